#!/bin/sh
# Installs the Debian 12 packages that one command of this repository needs
# and that are missing, with apt-get (as root):
#   demo          tools/demo.sh: a C++ compiler, CMake and the Boost headers,
#                 enough to build the library and the demo
#   test          tools/test.sh: the demo's, and GoogleTest, Google Benchmark,
#                 ICU, Python, pkg-config, binutils, the 32-bit ARM cross
#                 toolchain with user-mode emulation, and clang with libFuzzer
#   bench CORPUS  tools/corpus-bench.sh: the demo's, Google Benchmark, Python,
#                 and the Debian package the corpus is made from
# With --check, or when it does not run as root, it installs nothing: if a
# package is missing it names them all and exits with status 1.
# usage: tools/install-deps.sh [--check] demo|test|bench [kdoc|kjv|zipf]
set -eu
usage="usage: $0 [--check] demo|test|bench [kdoc|kjv|zipf]"
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi

build="g++ cmake make libboost1.81-dev"
case "${1:-}" in
  demo) packages=$build ;;
  test)
    packages="$build libgtest-dev libbenchmark-dev libicu-dev python3 pkgconf binutils"
    # The 32-bit ARM build: Debian's cross toolchain, user-mode emulation to
    # run its tests, and GoogleTest's sources to build it for the target.
    packages="$packages g++-arm-linux-gnueabihf qemu-user googletest"
    # The fuzzers: clang with libFuzzer and the sanitizer runtimes, and the
    # symbolizer that names the lines of a crash.
    packages="$packages clang-14 libclang-rt-14-dev llvm-14"
    ;;
  bench)
    packages="$build libbenchmark-dev python3"
    case "${2:-}" in
      kdoc) packages="$packages linux-doc-6.1" ;;
      kjv) packages="$packages bible-kjv bible-kjv-text" ;;
      zipf) ;;
      *) echo "$usage" >&2; exit 2 ;;
    esac
    ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -n "$missing" ] || exit 0

if $check || [ "$(id -u)" != 0 ]; then
  echo "$0: missing Debian packages:$missing" >&2
  echo "install them as root with: apt-get install$missing" >&2
  exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086 # one word per package
apt-get install -y -qq --no-install-recommends $missing
