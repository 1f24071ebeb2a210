#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, then starts the console
# ("run"), runs every test ("test"), runs every test in the AddressSanitizer
# and UndefinedBehaviorSanitizer build ("sanitize", directory build-asan) or
# builds the libFuzzer targets with clang ("fuzz", directory build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-run}"
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libhidapi-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-wqy-zenhei xvfb xauth)
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()

case "$mode" in
  run | test)
    build_dir="${BRELIX_BUILD_DIR:-build}"
    ;;
  sanitize)
    # gcc's sanitizers come with g++: nothing more to install.
    build_dir="${BRELIX_BUILD_DIR:-build-asan}"
    configure+=(-DBRELIX_SANITIZE=ON)
    ;;
  fuzz)
    packages+=(clang libclang-rt-14-dev)
    build_dir="${BRELIX_BUILD_DIR:-build-fuzz}"
    configure+=(-DCMAKE_CXX_COMPILER=clang++ -DBRELIX_FUZZ=ON -DBRELIX_BUILD_BENCH=OFF)
    targets=(--target fuzz_targets)
    ;;
  *)
    echo "usage: $0 [run|test|sanitize|fuzz]" >&2
    exit 2
    ;;
esac

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build_dir" -G Ninja "${configure[@]}"
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"

case "$mode" in
  run)
    exec "$build_dir/Brelix_Series"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300
    ;;
  sanitize)
    # The same options CTest gives each test, for anything run by hand.
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  fuzz)
    echo "fuzz targets in $build_dir/tests/fuzz (see tests/fuzz/README.md)"
    ;;
esac
