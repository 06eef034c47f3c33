#!/bin/sh
# Checks that the folders of src/ depend on each other one way only:
#   capi -> persist (index files) -> index -> tokenize -> text -> base
#   json -> text -> base, and only capi and persist use json
# A folder may include its own headers and those of any folder below it,
# never one above or beside it; and every member of Index is defined in
# src/index/, so the index keeps its own tables. A new folder must be given
# its place here before anything may include it.
# usage: include_direction.sh SRC_FOLDER
set -eu
src="$1"

below() {
  case "$1" in
    base) echo "base" ;;
    text) echo "text base" ;;
    json) echo "json text base" ;;
    tokenize) echo "tokenize text base" ;;
    index) echo "index tokenize text base" ;;
    persist) echo "persist index tokenize json text base" ;;
    capi) echo "capi persist index tokenize json text base" ;;
    *) echo "" ;;
  esac
}

status=0
for folder in "$src"/*/; do
  folder=$(basename "$folder")
  allowed=$(below "$folder")
  if [ -z "$allowed" ]; then
    echo "src/$folder has no place in the order of folders" >&2
    status=1
    continue
  fi
  # Every quoted include of a folder of ours that is not below this one.
  wrong=$(grep -rnE '^#include "[a-z_]+/' "$src/$folder" |
          awk -v allowed=" $allowed " -v folder="$folder" '{
            used = $0; sub(/^[^"]*"/, "", used); sub(/\/.*/, "", used)
            if (index(allowed, " " used " ") == 0) print $0 "   (src/" folder " includes src/" used ")"
          }')
  if [ -n "$wrong" ]; then
    echo "$wrong" >&2
    status=1
  fi
done

# Definitions of Index's members outside src/index/.
outside=$(grep -rnE '^[A-Za-z].*[^:]\bIndex::[A-Za-z_]+\(' "$src" --include=*.cc --include=*.h |
          grep -v "^$src/index/" || true)
if [ -n "$outside" ]; then
  echo "members of Index defined outside src/index/:" >&2
  echo "$outside" >&2
  status=1
fi

[ "$status" -eq 0 ] && echo "includes run one way"
exit "$status"
