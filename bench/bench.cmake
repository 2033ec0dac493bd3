# Benchmarks: they print figures and never pass or fail on time; not part of the test suite.
# velmorant_frame_bench draws ocean frames through the frame tool's code path at 1280x720 and
# 640x360. Run it on a display, e.g.:
#   LIBGL_ALWAYS_SOFTWARE=1 bash scripts/with-xvfb.sh <build>/bench/velmorant_frame_bench
velmorant_embed_resources(velmorant_bench_resources ${CMAKE_CURRENT_SOURCE_DIR}/bench_resources.rc)
add_executable(velmorant_frame_bench ${CMAKE_CURRENT_SOURCE_DIR}/frame_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shader_comparison.cpp)
target_link_libraries(velmorant_frame_bench PRIVATE velmorant_offscreen velmorant_bench_resources)
velmorant_warnings(velmorant_frame_bench)

# The process benchmark (process_bench.py) runs the real executable on Xvfb next to a bare
# GLFW program with the same window and context that draws nothing: the baseline of the memory
# a window costs. The benchmarks' builds of the screensaver (a frame line per paced frame, the
# same without waits, the render scale held at 1) are in the table of tests/builds.
add_executable(velmorant_bare_window ${CMAKE_CURRENT_SOURCE_DIR}/bare_window.cpp)
target_link_libraries(velmorant_bare_window PRIVATE glfw)
velmorant_warnings(velmorant_bare_window)

# The upscale benchmark: the scene pass and the upscale pass of a scaled frame, timed apart.
add_executable(velmorant_upscale_bench ${CMAKE_CURRENT_SOURCE_DIR}/upscale_bench.cpp)
target_link_libraries(velmorant_upscale_bench PRIVATE velmorant_offscreen velmorant_resources)
velmorant_warnings(velmorant_upscale_bench)
