#!/usr/bin/env bash
# Fetches a Debian source package's files into .cache/<package>/ of the repository (git-ignored),
# checked by apt against the archive's signed index: glfw3 (GLFW's source for the builds that
# compile it) and wlroots (the layer-shell protocol's XML for the Wayland build).
# Adds a deb-src entry of its own (URI and Signed-By copied from the system's Debian entry)
# when none is there yet. Idempotent: with the orig tarball present it changes nothing and
# needs no network. Prints the path of the orig tarball on its last line.
set -euo pipefail
package=${1:?usage: fetch-debian-source.sh PACKAGE}
cd "$(dirname "$0")/.."
cache=$PWD/.cache/$package
sources=/etc/apt/sources.list.d/velmorant-src.sources
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

find_tarball() {
  [ -d "$cache" ] || return 0
  find "$cache" -maxdepth 1 -name "${package}_*.orig.tar.*" ! -name '*.asc' | sort | tail -n 1
}

tarball=$(find_tarball)
if [ -z "$tarball" ]; then
  if [ ! -f "$sources" ]; then
    # The URI and key of the archive the system already installs its packages from.
    uri=$(grep -h -m1 -E '^URIs:.*debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null \
          | awk 'NR == 1 {print $2}' || true)
    key=$(grep -h -m1 -E '^Signed-By:' /etc/apt/sources.list.d/*.sources 2>/dev/null \
          | awk 'NR == 1 {print $2}' || true)
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
      uri=$(awk '$1 == "deb" && $0 ~ /debian\/? / {for (i = 2; i <= NF; i++) if ($i ~ /^http/) {print $i; exit}}' \
            /etc/apt/sources.list)
    fi
    uri=${uri:-http://deb.debian.org/debian}
    key=${key:-/usr/share/keyrings/debian-archive-keyring.gpg}
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
      "$uri" "$suite" "$key" | $sudo tee "$sources" >/dev/null
  fi
  $sudo apt-get update -qq
  mkdir -p "$cache"
  # Downloads the .dsc, the orig tarball and the Debian changes; unpacks nothing.
  (cd "$cache" && $sudo apt-get source --download-only -qq "$package")
  [ "$(id -u)" -eq 0 ] || $sudo chown -R "$(id -u):$(id -g)" "$cache"
  tarball=$(find_tarball)
fi
if [ -z "$tarball" ]; then
  echo "fetch-debian-source: no $package orig tarball in $cache" >&2
  exit 1
fi
echo "$tarball"
