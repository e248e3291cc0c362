#!/bin/bash
# Fails when a folder of src includes a header of a folder above it, or links its library,
# and prints each such include and link. Usage: layers.sh SRC_FOLDER
set -u
src=${1:?usage: layers.sh SRC_FOLDER}
cd "$src" || exit 2

# The folders, lowest first. Folders on one line share a level; each subsystem
# (registry to design) uses only the ones before it.
levels=(
  "platform pdf"
  "tables"
  "app/core"
  "controls"
  "registry" "rif" "vfu" "raee" "verify" "exchange" "print" "design"
  "app/shell"
)
declare -A level
for i in "${!levels[@]}"; do
  for f in ${levels[i]}; do level[$f]=$i; done
done

# Sets `folder` to the listed folder that path $1 lies in, or to nothing.
folderOf() {
  folder=
  local f
  for f in "${!level[@]}"; do
    case $1 in "$f"/*) folder=$f; return ;; esac
  done
}

faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

# Every folder holding code is in the order.
for dir in */ app/*/; do
  dir=${dir%/}
  [ "$dir" = app ] && continue
  [ -n "${level[$dir]+x}" ] || fault "src/$dir is not in the layer order of $0"
done

# Includes: "file:line:header" for each #include "..." under src but at its top.
while IFS=: read -r file line header; do
  folderOf "$file"
  from=$folder
  [ -n "$from" ] || continue
  folderOf "$header"
  [ -n "$folder" ] || continue
  if [ "${level[$folder]}" -gt "${level[$from]}" ]; then
    fault "src/$file:$line includes $header: $folder is above $from"
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.cpp' --include='*.h' */ \
           | sed -E 's/^([^:]*):([0-9]+):[^"]*"([^"]*)".*/\1:\2:\3/')

# Links: each library's folder, then the libraries named in each folder's CMakeLists.txt.
declare -A libFolder
for list in $(find . -mindepth 2 -name CMakeLists.txt | sed 's#^\./##' | sort); do
  folderOf "$list"
  for lib in $(sed -nE 's/.*(quv_library|add_library)\([[:space:]]*(quv_[A-Za-z0-9_]+).*/\2/p' "$list"); do
    libFolder[$lib]=$folder
  done
done
for list in $(find . -mindepth 2 -name CMakeLists.txt | sed 's#^\./##' | sort); do
  folderOf "$list"
  from=$folder
  [ -n "$from" ] || continue
  for lib in $(grep -oE 'quv_[A-Za-z0-9_]+' "$list" | sort -u); do
    to=${libFolder[$lib]:-}
    [ -n "$to" ] || continue
    if [ "${level[$to]}" -gt "${level[$from]}" ]; then
      fault "src/$list links $lib: $to is above $from"
    fi
  done
done

if [ "$faults" -gt 0 ]; then
  echo "$faults includes or links reach up the layer order"
  exit 1
fi
echo "layer order kept"
