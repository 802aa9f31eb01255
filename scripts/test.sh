#!/usr/bin/env bash
# Installs what is missing, checks that headers are named after what they define, builds the
# program with warnings as errors, makes its Debian package and checks what it installs (runs the
# program, reads its units, manual page, completion and icons), checks that a Release tree is
# hardened, then builds and runs every test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings as errors too), then runs every fuzz target for a bounded
# time (scripts/fuzz.sh), then the backtest and scanner suites under ThreadSanitizer
# (scripts/tsan.sh). The suites run once, in the sanitized build: it sees all that a plain one
# would, and more.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCOTALYS_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== Headers named after what they define"
scripts/check-names.py

# Unoptimised builds without full debug information: they compile fastest, and assertions stay on.
echo "== Build of the program (warnings as errors)"
cmake -S . -B build/ci -G Ninja -DCOTALYS_WERROR=ON -DCOTALYS_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O0"
cmake --build build/ci -j "$jobs"

echo "== Debian package of the build/ci tree, unpacked into a temporary root"
package_root=$(mktemp -d)
cpack --config build/ci/CPackConfig.cmake -G DEB -B "$package_root/out" >/dev/null
deb=$(ls "$package_root"/out/cotalys_*.deb)
dpkg-deb -x "$deb" "$package_root/root"
for file in usr/bin/cotalys usr/share/applications/io.github.cotalys.Cotalys.desktop \
  usr/share/metainfo/io.github.cotalys.Cotalys.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/cotalys.svg usr/share/cotalys/demo/AI.PA.csv \
  usr/lib/systemd/user/cotalys-scan.service usr/lib/systemd/user/cotalys-scan.timer \
  usr/share/man/man1/cotalys.1.gz usr/share/bash-completion/completions/cotalys; do
  test -f "$package_root/root/$file" || { echo "absent du paquet : $file"; exit 1; }
done
# The packaged units run the packaged program, at the exchange's time.
grep -qx 'ExecStart="/usr/bin/cotalys" scan --notify --notify-wait 14400' \
  "$package_root/root/usr/lib/systemd/user/cotalys-scan.service"
grep -qx 'OnCalendar=Mon..Fri \*-\*-\* 18:15:00 Europe/Paris' \
  "$package_root/root/usr/lib/systemd/user/cotalys-scan.timer"
"$package_root/root/usr/bin/cotalys" --version | grep -qx "Cotalys [0-9.]*"
# The manual page is dated and versioned, and bash reads the completion.
zcat "$package_root/root/usr/share/man/man1/cotalys.1.gz" |
  grep -q '^\.TH COTALYS 1 "[0-9-]*" "Cotalys [0-9.]*"'
bash -n "$package_root/root/usr/share/bash-completion/completions/cotalys"
# The icon at every size of the theme, each a PNG of that size.
for size in 16 24 32 48 64 128 256; do
  python3 - "$package_root/root/usr/share/icons/hicolor/${size}x${size}/apps/cotalys.png" "$size" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
if data[:8] != b'\x89PNG\r\n\x1a\n' or struct.unpack('>II', data[16:24]) != (size, size):
    sys.exit('icone %s : pas un PNG de %dx%d' % (sys.argv[1], size, size))
PY
done
rm -rf "$package_root"

echo "== A Release tree is hardened without flags from outside"
release=$(mktemp -d)
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOTALYS_BUILD_TESTS=OFF >/dev/null
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Werror=format-security; do
  grep -q -- "$flag" "$release/compile_commands.json" || { echo "Release sans $flag"; exit 1; }
done
for flag in -Wl,-z,relro -Wl,-z,now; do
  grep -q -- "$flag" "$release/build.ninja" || { echo "Release sans $flag"; exit 1; }
done
rm -rf "$release"

echo "== Build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/sanitize -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O0 -g1" -DCOTALYS_SANITIZE=ON

echo "== Fuzz targets, ${COTALYS_FUZZ_SECONDS:=10} s each"
export COTALYS_FUZZ_SECONDS
scripts/fuzz.sh

echo "== Batch runs under ThreadSanitizer"
scripts/tsan.sh

echo "== All tests passed"
