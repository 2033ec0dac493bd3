// The generated entry-point table and loadGLFunctions on real contexts.
#include "gfx/gl_api.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tests/gfx/gl_test_support.h"

namespace {

// A std::set drops repeats, so its size equals kProcCount only when no name in the table appears
// twice; the loop then checks that every listed entry point the drawing code calls is present.
TEST(GlApiTable, HoldsEachNameOnceAndEveryFunctionTheDrawingCodeCalls) {
    const std::set<std::string> names(glapi::kProcNames, glapi::kProcNames + glapi::kProcCount);
    EXPECT_EQ(names.size(), glapi::kProcCount);
    for (const char* used : {"glAttachShader",
                             "glBindBuffer",
                             "glBindFramebuffer",
                             "glBufferData",
                             "glClear",
                             "glCompileShader",
                             "glCreateProgram",
                             "glCreateShader",
                             "glCullFace",
                             "glDeleteShader",
                             "glDisable",
                             "glDrawElements",
                             "glEnableVertexAttribArray",
                             "glFrontFace",
                             "glGenBuffers",
                             "glGetAttribLocation",
                             "glGetIntegerv",
                             "glGetProgramInfoLog",
                             "glGetProgramiv",
                             "glDeleteProgram",
                             "glGetShaderInfoLog",
                             "glGetShaderiv",
                             "glGetUniformLocation",
                             "glLinkProgram",
                             "glShaderSource",
                             "glUniform1f",
                             "glUniformMatrix4fv",
                             "glUseProgram",
                             "glVertexAttribPointer",
                             "glViewport",
                             "glGetDebugMessageLogARB",
                             "glGetGraphicsResetStatusARB"}) {
        // count on a set is 0 or 1, so 1 means the name is in the table; the streamed name labels
        // whichever entry fails.
        EXPECT_EQ(names.count(used), 1u) << used;
    }
}

using LoadGlFunctionsTest = GlContextTest;

// With the fixture's context current, reloading returns 0 and fills the entries; GL_MAJOR_VERSION
// is answered only by 3.0 or newer contexts, so a major of at least 3 confirms the kind of context
// loaded.
TEST_F(LoadGlFunctionsTest, ResolvesTheTableForAThreeOrNewerContext) {
    EXPECT_EQ(context.reloadGLFunctions(), 0);
    EXPECT_NE(glapi::glGetIntegerv, nullptr);
    EXPECT_NE(glapi::glDrawElements, nullptr);
    GLint major = 0;
    glapi::glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(major, 3);
}

// Releasing the current context makes every lookup fail: loadGLFunctions returns -1 and leaves the
// entries null rather than holding stale pointers.
TEST_F(LoadGlFunctionsTest, WithoutACurrentContextNothingResolvesAndTheResultIsFailure) {
    glfwMakeContextCurrent(nullptr);
    EXPECT_EQ(loadGLFunctions(), -1);
    EXPECT_EQ(glapi::glGetIntegerv, nullptr);
    EXPECT_EQ(glapi::glClear, nullptr);
    // The fixture's context is made current and the table reloaded, so the test ends with a
    // resolved table on a current context.
    glfwMakeContextCurrent(context.window);
    EXPECT_EQ(context.reloadGLFunctions(), 0);
}

// Opening the context also runs the loader, whose result is kept in loadResult.
TEST(LoadGlFunctionsOldContext, ReportsFailureBelowOpenGl3) {
    // Mesa can be told to offer an OpenGL 2.1 context, which knows no GL_MAJOR_VERSION query.
    // It reads the override when the driver starts, so only in a fresh process (as under ctest).
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    OffscreenContext old;
    ASSERT_TRUE(old.open(16, 16));
    // The variable is read only when the driver starts, so it can go once the context exists and
    // does not stay in this process's environment.
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    // glGetString stays resolved even when the load reports failure, so the version can be read
    // back.
    ASSERT_NE(glapi::glGetString, nullptr);
    const std::string version = reinterpret_cast<const char*>(glapi::glGetString(GL_VERSION));
    // rfind at position 0 tests for the "2." prefix; any other version means the override was
    // ignored and the case proves nothing.
    if (version.rfind("2.", 0) != 0) {
        GTEST_SKIP() << "the driver had started before the override (" << version
                     << "); run this case in a process of its own";
    }
    // The load reports -1 although glGetIntegerv was resolved, so the failure comes from the
    // context's version and not from an unresolved entry.
    EXPECT_EQ(old.loadResult, -1);
    EXPECT_NE(glapi::glGetIntegerv, nullptr);
}

}  // namespace

namespace {

TEST(OffscreenContext, DrawsIntoAFramebufferObjectOfTheRequestedSize) {
    // An odd size that no window default would give; framebuffer 0 stands for the object.
    OffscreenContext context;
    // 37 x 11 cannot be mistaken for a default window size.
    ASSERT_TRUE(context.open(37, 11));
    GLint bound = 0;
    glapi::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glapi::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The non-zero name shows the binding points at a real object and not at a window's own
    // framebuffer.
    EXPECT_EQ(static_cast<GLuint>(bound), context.framebuffer);
    EXPECT_NE(context.framebuffer, 0u);
    GLint viewport[4] = {};
    // The viewport is set to the requested size, width 37 and height 11.
    glapi::glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 37);
    EXPECT_EQ(viewport[3], 11);

    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, the bytes checked below.
    glapi::glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glapi::glClear(GL_COLOR_BUFFER_BIT);
    const FrameImage image = context.readPixels();
    // Four bytes per pixel: 37 * 11 * 4 = 1628.
    ASSERT_EQ(image.rgba.size(), 37u * 11u * 4u);
    // The four corners (0, 0), (36, 0), (0, 10) and (36, 10) cover the full extent of the object.
    for (int y : {0, 10}) {
        for (int x : {0, 36}) {
            const std::uint8_t* p = image.pixel(x, y);
            EXPECT_EQ(p[0], 51);
            EXPECT_EQ(p[1], 102);
            EXPECT_EQ(p[2], 153);
        }
    }
}

}  // namespace
