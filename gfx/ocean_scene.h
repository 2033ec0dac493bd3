// The ocean pass: the whole scene, one full-screen rectangle drawn with "BackgroundProgram".
// setupScene builds the scene objects once; renderFrame draws one frame into the window's
// default framebuffer. At render scale 1 it draws the ocean there directly (render mode 2.5).
// Below 1 it draws the sea alone into a texture of the scaled size (mode 0.5), only the rows
// up to just above the horizon, and then "UpscaleProgram", a small program of its own,
// spreads that texture over the window (mode 1.5): the sky, the horizon's blend and the
// sea's weight at the window's resolution, the sea's colour filtered bilinearly.
// After every frame the ocean program is current and its "renderMode" holds the mode of the
// frame's last pass (2.5 or 1.5), which test builds read back.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/glfw_drawable_sky.h"
#include "gfx/program_registry.h"
#include "math/camera.h"
#include "math/flight_times.h"
#include "math/scene_clock.h"
#include "math/screen_metrics.h"

struct OceanScene {
    static constexpr const char* kProgramName = "BackgroundProgram";
    static constexpr const char* kUpscaleProgramName = "UpscaleProgram";
    // Texture rows drawn above the horizon's row, for the upscale filter's reach.
    static constexpr std::int32_t kRowsAboveHorizon = 3;
    // Sent every frame; the ocean shader declares both without reading them.
    static constexpr std::int32_t kBackgroundTextureSize = 1024;
    static constexpr float kDirectRenderMode = 2.5f;   // the whole frame directly into the window
    static constexpr float kRenderToTexture = 0.5f;    // the sea into the scaled texture
    static constexpr float kRenderFromTexture = 1.5f;  // the scaled texture onto the window

    const ScreenMetrics* metrics;  // not owned; read at the start of every frame
    std::unique_ptr<ProgramRegistry> registry;
    std::unique_ptr<SceneClock> clock;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<GLFWDrawableSky> sky;
    std::unique_ptr<GLFWDrawableSky> upscaleRectangle;  // the same rectangle, upscale program
    std::int32_t backgroundTextureSizeLocation = -1;
    std::int32_t screenWidthLocation = -1;
    std::int32_t screenHeightLocation = -1;
    std::int32_t renderModeLocation = -1;
    std::int32_t backgroundTextureLocation = -1;
    std::int32_t upscaleScreenWidthLocation = -1;   // "screenWidth"
    std::int32_t upscaleScreenHeightLocation = -1;  // "screenHeight"

    // The share of the window's width and height that the next frame draws the ocean at,
    // 0 < renderScale <= 1 (the caller keeps it in range).
    float renderScale = 1.0f;
    // The scaled frame's texture and the framebuffer object that draws into it; made on the
    // first scaled frame and resized when the scaled size changes. Zero until then.
    std::uint32_t scaledTexture = 0;
    std::uint32_t scaledFramebuffer = 0;
    std::int32_t scaledWidth = 0;
    std::int32_t scaledHeight = 0;
    // The window size of a frame that drawScene drew into the texture and spreadScaledFrame
    // has yet to spread; 0 x 0 when the frame was drawn directly.
    std::int32_t pendingWidth = 0;
    std::int32_t pendingHeight = 0;

    explicit OceanScene(const ScreenMetrics* metrics);

    // Needs the context current and the GL entry points loaded; a shader that does not compile
    // or a model that does not load ends the process.
    void setupScene();
    // Draws the frame for the given flight times into the back buffer at the render scale;
    // presenting it is the caller's. The same as drawScene, then spreadScaledFrame.
    void renderFrame(const FlightTimes& times);
    // The frame's first part: the ocean at scale 1 directly into the window, or the sea into
    // the scaled texture below 1.
    void drawScene(const FlightTimes& times);
    // The second part: spreads the frame that drawScene drew into the texture over the
    // window; nothing after a direct frame.
    void spreadScaledFrame();
    // The frame of a single flight at time t (seconds).
    void renderFrame(float t) { renderFrame(FlightTimes{t, 0.0f, 0.0f}); }

    // The size a window side of `side` pixels is drawn at for `scale`: rounded, at least 1.
    static std::int32_t scaledSide(std::int32_t side, float scale);
    // The texture rows of a `height`-row scaled frame that the upscale pass reads: those
    // below the horizon (the middle row) and kRowsAboveHorizon more, at most `height`.
    static std::int32_t seaRows(std::int32_t height);

  private:
    // The pass's uploads and draw for one target: the size uniforms carry the size drawn at.
    void drawPass(std::int32_t width, std::int32_t height, float renderMode);
    // Makes the scaled texture width x height; false when its framebuffer is not complete.
    bool prepareScaledTarget(std::int32_t width, std::int32_t height);
};
