#!/bin/sh
# The built library exports nothing but the 17 functions of the public header,
# needs nothing at run time but the C library (the dynamic loader and, on
# 32-bit ARM, libm come with it), and names itself libquillrank.so.0, the name
# that hosts linked against it ask the loader for.
set -eu
readelf=$1
library=$2
allowed_exports=" HelloBM25 NewBM25Index AddDocument Search SetBM25Parameters CreateEnglishSmartTokenizer CreateSmartTokenizer TokenizeText BatchSearch GetMatches GetTermIDF GetAllTermIDFs GetTermIDFsSorted GetTermStats SaveIndex LoadIndex GetTokenizedDocuments "
status=0

needed=$("$readelf" -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in $needed; do
  case "$lib" in
    libc.so.*|ld-linux*.so.*|libm.so.*) ;;
    *) echo "needs a library beyond libc: $lib"; status=1 ;;
  esac
done

soname=$("$readelf" -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libquillrank.so.0 ] || { echo "SONAME is '$soname', not libquillrank.so.0"; status=1; }

# Defined symbols (section index not UND) that are global or weak and visible.
exports=$("$readelf" --dyn-syms -W "$library" | awk '$5 != "LOCAL" && $7 != "UND" && $8 != "" && NR > 3 {print $8}' | sed 's/@.*//')
for name in $exports; do
  case "$allowed_exports" in
    *" $name "*) ;;
    *) echo "exports a symbol beyond the public header: $name"; status=1 ;;
  esac
done
[ -n "$exports" ] || { echo "exports nothing"; status=1; }
exit $status
