// Test-only stand-ins for a few GLFW functions. A test executable that links glfw_spy.cpp
// defines these functions itself, so its own code calls them instead of the shared library's;
// each records the call and forwards it to GLFW.
//
//   glfwTerminate      also writes "glfwTerminate" on a line of standard error, so death tests
//                      can see it among the process's last words
//   glfwWindowHint     recorded as "hint <hint> <value>"
//   glfwSwapInterval   recorded as "swapInterval <interval>"
//   glfwSwapBuffers    recorded as "swap"
//   glfwPollEvents     recorded as "poll"
//   glfwGetTime        recorded as "time"; its answer is kept in lastTime
#pragma once

#include <string>
#include <vector>

namespace glfw_spy {

// The calls recorded since the last clear, in order; recording is on while `recording` is.
std::vector<std::string>& calls();
extern bool recording;
extern double lastTime;

}  // namespace glfw_spy
