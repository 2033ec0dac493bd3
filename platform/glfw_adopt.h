// Turning a native window that already exists into a GLFW window with an
// OpenGL context. On Win32 the function belongs to GLFW's own window code (the
// GLFW that the Windows build compiles carries it, declared there with HWND);
// the handle is passed as a pointer so that this header needs no Win32 types.
// Where no implementation exists yet it returns null, so a preview run ends
// through the window failure path.
#pragma once

#include <GLFW/glfw3.h>

extern "C" GLFWwindow* glfwAdoptNativeWindow(void* handle, GLFWwindow* share);
