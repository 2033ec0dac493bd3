// The ocean pass: builds the scene once and draws each frame.
#include "gfx/ocean_scene.h"

#include <algorithm>
#include <cmath>

#include "gfx/gl_api.h"
#include "math/matrix4.h"
#include "resources/resource_ids.h"

OceanScene::OceanScene(const ScreenMetrics* metrics) : metrics(metrics) {}

void OceanScene::setupScene() {
    // The registry is made before anything that compiles programs or looks up locations through
    // it.
    registry = std::make_unique<ProgramRegistry>();
    clock = std::make_unique<SceneClock>(0.0f);
    camera = std::make_unique<Camera>(0.0f, 0.0f, 100.0f);
    camera->pitch(1.0f);
    camera->updateView(0);
    registry->add(kProgramName, IDR_BACKGROUND_VERTEX, IDR_BACKGROUND_FRAGMENT);
    sky = std::make_unique<GLFWDrawableSky>(clock.get(), camera.get(), registry.get(), kProgramName,
                                            IDR_RECTANGLE_OBJ, IDR_RECTANGLE_MTL, 1.0f);
    sky->init();

    const auto uniform = [this](const char* name) {
        return registry->location(kProgramName, LocationKind::Uniform, name).value_or(-1);
    };
    backgroundTextureSizeLocation = uniform("backgroundTextureSize");
    screenWidthLocation = uniform("screenWidth");
    screenHeightLocation = uniform("screenHeight");
    renderModeLocation = uniform("renderMode");
    backgroundTextureLocation = uniform("backgroundTexture");
    // glUniform1i sets a value on the current program, so each program is made current before its
    // sampler is set.
    registry->use(kProgramName);
    glapi::glUniform1i(backgroundTextureLocation, 0);  // texture unit 0

    registry->add(kUpscaleProgramName, IDR_BACKGROUND_VERTEX, IDR_UPSCALE_FRAGMENT);
    upscaleRectangle = std::make_unique<GLFWDrawableSky>(
        clock.get(), camera.get(), registry.get(), kUpscaleProgramName, IDR_RECTANGLE_OBJ,
        IDR_RECTANGLE_MTL, 1.0f);
    upscaleRectangle->init();
    upscaleRectangle->setModelMatrix(translation(0.0f, 0.0f, -100.0f));
    const auto upscaleUniform = [this](const char* name) {
        return registry->location(kUpscaleProgramName, LocationKind::Uniform, name).value_or(-1);
    };
    upscaleScreenWidthLocation = upscaleUniform("screenWidth");
    upscaleScreenHeightLocation = upscaleUniform("screenHeight");
    registry->use(kUpscaleProgramName);
    glapi::glUniform1i(upscaleUniform("scaledFrame"), 0);  // texture unit 0
    // The ocean program is left current at the end, as drawScene expects.
    registry->use(kProgramName);
}

std::int32_t OceanScene::seaRows(std::int32_t height) {
    // The sea covers the lower half plus kRowsAboveHorizon rows, capped at the full height. For a
    // 720-row target that is min(720, 360 + kRowsAboveHorizon).
    return std::min(height, (height + 1) / 2 + kRowsAboveHorizon);
}

std::int32_t OceanScene::scaledSide(std::int32_t side, float scale) {
    // The side is rounded to the nearest pixel and kept between 1 and the full side. Example: 1920
    // at scale 0.5 gives 960. A side of 0 gives 1.
    const long scaled = std::lround(static_cast<double>(side) * scale);
    return static_cast<std::int32_t>(std::clamp<long>(scaled, 1, std::max(side, 1)));
}

bool OceanScene::prepareScaledTarget(std::int32_t width, std::int32_t height) {
    using namespace glapi;
    // A framebuffer name of 0 means nothing has been made yet, so both objects are made on the
    // first call only.
    if (scaledFramebuffer == 0) {
        glGenTextures(1, &scaledTexture);
        glGenFramebuffers(1, &scaledFramebuffer);
    }
    // Storage is reallocated only when the size changes. Other frames just rebind the framebuffer.
    if (width != scaledWidth || height != scaledHeight) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scaledTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Bilinear, and clamped so the edges do not blend with the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, scaledFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledTexture,
                               0);
        scaledWidth = width;
        scaledHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFramebuffer);
    // The scaled framebuffer is left bound either way. If it is incomplete, drawScene falls back
    // to a direct pass.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void OceanScene::drawPass(std::int32_t width, std::int32_t height, float renderMode) {
    clock->setViewport(static_cast<float>(width), static_cast<float>(height));
    glapi::glUniform1f(backgroundTextureSizeLocation, static_cast<float>(kBackgroundTextureSize));
    glapi::glUniform1f(screenWidthLocation, static_cast<float>(width));
    glapi::glUniform1f(screenHeightLocation, static_cast<float>(height));
    const bool toTexture = renderMode == kRenderToTexture;
    glapi::glBindFramebuffer(GL_FRAMEBUFFER, toTexture ? scaledFramebuffer : 0);
    if (toTexture) {
        // The sky's rows are the upscale pass's own: the sea's are all the texture needs.
        glapi::glEnable(GL_SCISSOR_TEST);
        // The scissor limits both the clear and the draw to the bottom seaRows rows of the
        // texture.
        glapi::glScissor(0, 0, width, seaRows(height));
    }
    glapi::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glapi::glUniform1f(renderModeLocation, renderMode);
    glapi::glViewport(0, 0, width, height);
    sky->draw();
    if (toTexture) {
        glapi::glDisable(GL_SCISSOR_TEST);
    }
}

void OceanScene::renderFrame(const FlightTimes& times) {
    drawScene(times);
    spreadScaledFrame();
}

void OceanScene::drawScene(const FlightTimes& times) {
    // The size is read once, so the whole frame uses one size even if it changes meanwhile.
    const std::int32_t width = metrics->width;
    const std::int32_t height = metrics->height;
    const float aspect = metrics->aspect;
    // The pending size is cleared first, so a frame drawn directly leaves spreadScaledFrame
    // nothing to do.
    pendingWidth = 0;
    pendingHeight = 0;

    clock->setFlight(times);
    camera->setProjection(perspective(50.0f, aspect, 0.1f, 1000.0f));
    camera->setViewIndex(0);
    sky->setModelMatrix(translation(0.0f, 0.0f, -100.0f));

    // Current before the uploads, so the first frame already gets the screen size.
    registry->use(kProgramName);

    const std::int32_t textureWidth = scaledSide(width, renderScale);
    const std::int32_t textureHeight = scaledSide(height, renderScale);
    // A zero-sized window, a scale that shrinks neither side, or an incomplete target each leads
    // to a direct draw. The size test comes first, so prepareScaledTarget never allocates a
    // 0-pixel texture.
    const bool scaled = width > 0 && height > 0 &&
                        (textureWidth < width || textureHeight < height) &&
                        prepareScaledTarget(textureWidth, textureHeight);
    if (!scaled) {
        drawPass(width, height, kDirectRenderMode);
        return;
    }
    // The texture may not be read while it is drawn into.
    glapi::glBindTexture(GL_TEXTURE_2D, 0);
    drawPass(textureWidth, textureHeight, kRenderToTexture);
    // The window size is recorded only after a pass to the texture, for the upscale pass to spread
    // the texture over.
    pendingWidth = width;
    pendingHeight = height;
}

void OceanScene::spreadScaledFrame() {
    // This runs only after a scaled scene, and it clears the pending size, so a second call in the
    // same frame does nothing.
    if (pendingWidth == 0 || pendingHeight == 0) {
        return;
    }
    using namespace glapi;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport goes back to the full window size: the scene pass left it at the texture's
    // smaller size.
    glViewport(0, 0, pendingWidth, pendingHeight);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaledTexture);
    registry->use(kUpscaleProgramName);
    glUniform1f(upscaleScreenWidthLocation, static_cast<float>(pendingWidth));
    glUniform1f(upscaleScreenHeightLocation, static_cast<float>(pendingHeight));
    upscaleRectangle->draw();
    // The record of the frame's last pass, on the ocean program.
    registry->use(kProgramName);
    // renderMode is set while the ocean program is current again, because uniforms belong to the
    // program that is current when they are set.
    glUniform1f(renderModeLocation, kRenderFromTexture);
    pendingWidth = 0;
    pendingHeight = 0;
}
