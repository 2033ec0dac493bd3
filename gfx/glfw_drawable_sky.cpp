// The ocean pass's rectangle: which attributes it feeds and which uniforms it sets.
#include "gfx/glfw_drawable_sky.h"

#include <utility>

#include "gfx/gl_api.h"
#include "gfx/program_registry.h"
#include "math/scene_clock.h"

GLFWDrawableSky::GLFWDrawableSky(SceneClock* clock, Camera* camera, ProgramRegistry* registry,
                                 const char* programName, unsigned short objResourceId,
                                 unsigned short mtlResourceId, float scale)
    : GLFWDrawableObject(clock, camera, registry, programName, objResourceId, mtlResourceId,
                         scale) {}

void GLFWDrawableSky::setupAttributes() {
    // Offsets in floats within the 24-float vertex: position, texture coordinate, normal.
    buffers->addAttribute(programName, "position", 3, 0);
    buffers->addAttribute(programName, "position_tex", 2, 3);
    buffers->addAttribute(programName, "position_normal", 3, 5);
}

void GLFWDrawableSky::setUniforms() {
    const std::pair<const char*, float> uniforms[] = {
        {"iTime", clock->getTime()},
        {"viewportWidth", clock->getViewportWidth()},
        {"viewportHeight", clock->getViewportHeight()},
        {"fadeTime", clock->fadeTime},
        {"fadeWeight", clock->fadeWeight},
    };
    for (const auto& [name, value] : uniforms) {
        if (const auto location = registry->location(programName, LocationKind::Uniform, name)) {
            glapi::glUniform1f(*location, value);
        }
    }
}

// The last step before the draw call. The sky has nothing to add there: its program, uniforms
// and buffers are all set by then, and it uses no texture or state of its own.
void GLFWDrawableSky::beginDraw() {}
