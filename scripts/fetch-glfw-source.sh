#!/usr/bin/env bash
# Fetches GLFW's source for the builds that compile it (Windows, the Wayland build): Debian's
# source package glfw3 into .cache/glfw3/ (scripts/fetch-debian-source.sh). Prints the path of
# the orig tarball on its last line.
set -euo pipefail
exec bash "$(dirname "$0")/fetch-debian-source.sh" glfw3
