# Benchmarks: they print figures and never pass or fail on time; not part of the test suite.
# velmorant_frame_bench draws ocean frames through the frame tool's code path at 1280x720 and
# 640x360. Run it on a display, e.g.:
#   LIBGL_ALWAYS_SOFTWARE=1 bash scripts/with-xvfb.sh <build>/bench/velmorant_frame_bench
velmorant_embed_resources(velmorant_bench_resources ${CMAKE_CURRENT_SOURCE_DIR}/bench_resources.rc)
add_executable(velmorant_frame_bench ${CMAKE_CURRENT_SOURCE_DIR}/frame_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shader_comparison.cpp)
target_link_libraries(velmorant_frame_bench PRIVATE velmorant_offscreen velmorant_bench_resources)
velmorant_warnings(velmorant_frame_bench)

# The process benchmark (process_bench.py) runs the real executable on Xvfb next to these:
# a bare GLFW program with the same window and context that draws nothing (memory baseline),
# and a build of the screensaver whose pacer never waits (the loop as it was without pacing).
# The frame-report build comes from tests/e2e.
add_executable(velmorant_bare_window ${CMAKE_CURRENT_SOURCE_DIR}/bare_window.cpp)
target_link_libraries(velmorant_bare_window PRIVATE glfw)
velmorant_warnings(velmorant_bare_window)

velmorant_add_screensaver(velmorant_unpaced_report velmorant_resources
  ENTRY ${CMAKE_CURRENT_SOURCE_DIR}/unpaced.cpp)

# The render-scale benchmark (render_scale_bench.py) runs the real executable with --fps next
# to this build, whose windows always draw at render scale 1.
velmorant_add_screensaver(velmorant_fixed_scale velmorant_resources
  ENTRY ${CMAKE_CURRENT_SOURCE_DIR}/fixed_scale.cpp)

# The upscale benchmark: the scene pass and the upscale pass of a scaled frame, timed apart.
add_executable(velmorant_upscale_bench ${CMAKE_CURRENT_SOURCE_DIR}/upscale_bench.cpp)
target_link_libraries(velmorant_upscale_bench PRIVATE velmorant_offscreen velmorant_resources)
velmorant_warnings(velmorant_upscale_bench)
