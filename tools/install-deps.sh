#!/bin/sh
# Installs what building, testing and benchmarking need on a fresh Debian 12
# machine. Runs apt-get only for packages that are missing; needs root for that.
set -eu
packages="g++ cmake make libgtest-dev libbenchmark-dev libboost1.81-dev libicu-dev unicode-data python3 binutils"
# The 32-bit ARM build: Debian's cross toolchain, user-mode emulation to run
# its tests, and GoogleTest's sources to build it for the target.
packages="$packages g++-arm-linux-gnueabihf qemu-user googletest"
# The fuzzers: clang with libFuzzer and the sanitizer runtimes, and the
# symbolizer that names the lines of a crash.
packages="$packages clang-14 libclang-rt-14-dev llvm-14"
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
fi
