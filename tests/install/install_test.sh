#!/bin/sh
# What the README's "Installing" section tells a user, done in a folder of its
# own: configure the library alone where GoogleTest, Google Benchmark and ICU
# cannot be found, build it, install it into a prefix, then build the demo
# against the installed copy once with pkg-config and once with the CMake
# package, run both from another folder and compare what they print with the
# demo of the build tree.
# usage: install_test.sh SOURCE WORK CMAKE CC CXX DEMO
set -eu
source=$1 work=$2 cmake=$3 cc=$4 cxx=$5 demo=$6
prefix=$work/prefix
status=0
fail() { echo "$*"; status=1; }

"$cmake" --fresh -S "$source" -B "$work/library" --no-warn-unused-cli \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DQR_TESTS=OFF -DQR_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON >/dev/null
"$cmake" --build "$work/library" >/dev/null
rm -rf "$prefix"
"$cmake" --install "$work/library" --prefix "$prefix" >/dev/null

# The link name and the SONAME both lead to the one real file, which keeps
# every promise of the built library.
libdir=$prefix/lib
[ -f "$prefix/include/quillrank.h" ] || fail "no installed header"
[ -L "$libdir/libquillrank.so" ] || fail "the link name libquillrank.so is not a symbolic link"
[ -L "$libdir/libquillrank.so.0" ] || fail "libquillrank.so.0 is not a symbolic link"
real=$(readlink -f "$libdir/libquillrank.so.0")
case "$(basename "$real")" in
  libquillrank.so.0.*) ;;
  *) fail "libquillrank.so.0 leads to $real, not to a versioned real name" ;;
esac
[ "$(readlink -f "$libdir/libquillrank.so")" = "$real" ] || fail "libquillrank.so and libquillrank.so.0 differ"
"$source/tests/host/check_elf.sh" readelf "$real" || status=1

# A host built with pkg-config; the run path makes it find the prefix's copy.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion quillrank)" = "$(basename "$real" | sed 's/^libquillrank\.so\.//')" ] ||
  fail "quillrank.pc's version differs from the library's"
# shellcheck disable=SC2046 # pkg-config's flags are meant to split
"$cc" -o "$work/pkg-config-host" "$source/examples/demo.c" $(pkg-config --cflags --libs quillrank) \
  -Wl,-rpath,"$(pkg-config --variable=libdir quillrank)"

# A host built with the CMake package.
"$cmake" --fresh -S "$source/examples/cmake-host" -B "$work/cmake-host" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
"$cmake" --build "$work/cmake-host" >/dev/null

corpus=$source/examples/genesis.tsv
(cd / && "$demo" "$corpus") >"$work/expected.txt"
for host in "$work/pkg-config-host" "$work/cmake-host/demo"; do
  resolved=$(ldd "$host" | sed -n 's/.*libquillrank\.so\.0 => \([^ ]*\).*/\1/p')
  [ "$(readlink -f "$resolved")" = "$real" ] || fail "$host loads '$resolved', not the installed copy"
  (cd / && "$host" "$corpus") >"$work/actual.txt" || fail "$host failed"
  cmp -s "$work/expected.txt" "$work/actual.txt" || {
    fail "$host prints other text than the demo of the build tree:"
    diff "$work/expected.txt" "$work/actual.txt" || true
  }
done
[ "$status" = 0 ] && echo "installed library and both hosts work"
exit "$status"
