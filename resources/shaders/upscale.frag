#version 130
// Upscale pass, fragment stage: the frame drawn below full size, spread over the window.
// The scaled texture holds the sea alone, in the output's encoding (the power of 0.75).
// The sky, the horizon and the sea's weight cost a few operations a pixel, so they are
// computed here at the window's own resolution exactly as the ocean shader does; only the
// sea's colour comes from the texture, filtered bilinearly. (A Catmull-Rom filter was
// measured too: the sea's finest detail is finer than the scaled frame's texels, and the
// sharper filter brings out that aliasing, further from the exact frame than bilinear.)

uniform sampler2D scaledFrame;  // the sea at the scaled size
uniform float screenWidth;      // the window, pixels
uniform float screenHeight;

in vec2 fs_tex;

vec3 getSkyColor(vec3 e)
{
    float y = 1.0 - max(e.y, 0.0);
    return vec3(y * y, y, 0.6 + 0.4 * y);
}

void main()
{
    // The ray and the blend weight as the ocean shader computes them.
    vec2 uv = gl_FragCoord.xy / vec2(screenWidth, screenHeight);
    vec2 ray = uv * 2.0 - 1.0;
    ray.x *= screenWidth / screenHeight;
    vec3 dir = normalize(vec3(ray.xy, -2.0));
    dir.z += length(ray) * 0.15;
    dir = normalize(dir);
    vec3 sky = getSkyColor(dir);
    float t = clamp(dir.y / -0.05, 0.0, 1.0);
    float w = pow(t * t * (3.0 - 2.0 * t), 0.3);

    vec3 sea = texture(scaledFrame, uv).rgb;
    vec3 color;
    if (w >= 1.0) {
        color = sea;  // already encoded
    } else {
        color = pow(sky * (1.0 - w) + pow(sea, vec3(4.0 / 3.0)) * w, vec3(0.75));
    }
    gl_FragColor = vec4(color, 1.0);
}
//~
