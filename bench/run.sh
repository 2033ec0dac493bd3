#!/usr/bin/env bash
# Runs every benchmark of a build and prints their figures: the frame benchmark (both
# fragment shader texts, the loop's own time) and the upscale benchmark (a scaled frame's two
# passes timed apart, against the direct frame) on a virtual display, then the process
# benchmark (start to first frame, frame rate and CPU time with and without pacing, peak
# memory against a bare GLFW window), then the multi-monitor benchmark (two monitors against
# one of the same pixel count, on an Xorg with the dummy driver), then the render-scale
# benchmark (frame rate, settled scale and PSNR against a build fixed at scale 1, and the
# settled scale under an emulated vertical-sync driver), then the pause benchmark (CPU time
# of a full-screen run drawing and blanked), then, with the Wayland build, the Wayland benchmark
# (frame rate and CPU time under a headless sway against X11 on Xvfb). Figures only; nothing
# passes or fails on time.
# Usage: bench/run.sh [BUILD_DIR] [--frames N]   (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
export LIBGL_ALWAYS_SOFTWARE=1
# The Python benchmarks start their X servers with the tests' support package.
export PYTHONPATH=$PWD/tests/support${PYTHONPATH:+:$PYTHONPATH}
bash scripts/with-xvfb.sh "$dir/bench/velmorant_frame_bench" "$@" | grep -v -e '| vertices > ' -e '^\s*$'
bash scripts/with-xvfb.sh "$dir/bench/velmorant_upscale_bench" | grep -v -e '| vertices > ' -e '^\s*$'
python3 bench/process_bench.py "$dir"
python3 bench/multi_monitor_bench.py "$dir"
python3 bench/render_scale_bench.py "$dir"
python3 bench/pause_bench.py "$dir"
# The Wayland run under a headless sway against the X11 run on Xvfb (a build with the Wayland
# program, as root: sway runs as a user the benchmark creates).
if [ -x "$dir/app/velmorant-wayland" ] && [ "$(id -u)" -eq 0 ]; then
  python3 bench/wayland_bench.py "$dir"
fi
