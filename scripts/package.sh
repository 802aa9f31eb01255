#!/usr/bin/env bash
# Builds the Release tree without the tests and makes the Debian package from it:
# build/package/cotalys_VERSION_ARCH.deb. Usage: scripts/package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/package}
# The Release build has Debian's hardening flags of its own (stack protector, fortified
# functions, read-only relocations bound at start).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOTALYS_BUILD_TESTS=OFF
cmake --build "$dir" -j "$(nproc)" --target cotalys cotalys_generated
(cd "$dir" && cpack -G DEB)
deb=$(ls -t "$dir"/cotalys_*.deb | head -1)
echo "Paquet : $deb"
dpkg-deb -f "$deb"
