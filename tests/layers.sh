#!/bin/bash
# Fails when code of src reaches up the layer order, and prints each fault:
# - a folder that includes a header of a folder above it, or links its library;
# - a library that links a library made after it (src/CMakeLists.txt adds the folders
#   lowest first, each folder's CMakeLists.txt makes its libraries lowest first: an
#   engine before its dialog);
# - a library whose files include a header of a library it does not link, directly or
#   through the libraries it links (a header without a .cpp of its name, constants or
#   inline code alone, needs no link).
# Usage: layers.sh SRC_FOLDER
set -u
src=${1:?usage: layers.sh SRC_FOLDER}
cd "$src" || exit 2

# The folders, lowest first, one level a line: each uses only the levels before it.
# Folders on one line share a level and do not use one another.
levels=(
  "platform"
  "pdf tables"
  "app/core"
  "controls"
  "registry"
  "rif"
  "vfu"
  "raee"
  "verify"
  "exchange"
  "print"
  "design"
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

# True when folder $2 may be used from folder $1: the same folder or a lower level.
mayUse() {
  [ "$1" = "$2" ] || [ "${level[$2]}" -lt "${level[$1]}" ]
}

# Every folder holding code is in the order.
for dir in */ app/*/; do
  dir=${dir%/}
  [ "$dir" = app ] && continue
  [ -n "${level[$dir]+x}" ] || fault "src/$dir is not in the layer order of $0"
done

# The folders src/CMakeLists.txt adds, in its order; they follow the layer order.
subdirs=$(sed -n '/set(QUV_FOLDERS/,/)/p' CMakeLists.txt | sed 's/set(QUV_FOLDERS//; s/)//')
previous=
for dir in $subdirs; do
  folderOf "$dir/"
  if [ -z "$folder" ]; then
    fault "src/CMakeLists.txt adds $dir, which is not in the layer order of $0"
  elif [ -n "$previous" ] && [ "${level[$folder]}" -lt "${level[$previous]}" ]; then
    fault "src/CMakeLists.txt adds $dir after $previous, which is above it"
  fi
  [ -n "$folder" ] && previous=$folder
done

# The libraries, in the order they are made: "lib FOLDER NAME", "src FILE" and
# "dep NAME LIBRARY" lines from quv_library(), add_library() and target_link_libraries()
# of the CMakeLists.txt files given, in one awk run.
cmakeTargets() {
  awk '
    FNR == 1 { dir = FILENAME; sub(/\/CMakeLists\.txt$/, "", dir); command = "" }
    {
      sub(/#.*/, ""); gsub(/\(/, " ( "); gsub(/\)/, " ) ")
      for (i = 1; i <= NF; ++i) {
        t = $i
        if (t ~ /^(quv_library|add_library|target_link_libraries)$/) { command = t; name = ""; mode = ""; continue }
        if (command == "" || t == "(") continue
        if (t == ")") { command = ""; continue }
        if (name == "") {
          name = t
          if (command != "target_link_libraries") print "lib " dir " " name
          mode = command == "add_library" ? "src" : command == "target_link_libraries" ? "dep" : ""
          continue
        }
        if (t == "SOURCES") mode = "src"
        else if (t == "DEPENDS") mode = "dep"
        else if (t ~ /^(STATIC|SHARED|OBJECT|PUBLIC|PRIVATE|INTERFACE)$/) continue
        else if (mode == "src") print "src " dir "/" t
        else if (mode == "dep" && t ~ /^quv_/) print "dep " name " " t
      }
    }' "$@"
}
declare -A libRank libFolder libOf links
libs=()
lists=()
for dir in $subdirs; do
  [ -f "$dir/CMakeLists.txt" ] && lists+=("$dir/CMakeLists.txt")
done
while read -r kind a b; do
  case $kind in
    lib) folderOf "$a/"; lib=$b; libRank[$lib]=${#libs[@]}; libFolder[$lib]=$folder; libs+=("$lib") ;;
    src) libOf[$a]=$lib ;;
    dep) links[$a]="${links[$a]:-} $b" ;;
  esac
done < <(cmakeTargets "${lists[@]}")

# Links: a library links only libraries made before it, of its folder or one below.
for lib in "${libs[@]}"; do
  for to in ${links[$lib]:-}; do
    [ -n "${libRank[$to]+x}" ] || continue
    if ! mayUse "${libFolder[$lib]}" "${libFolder[$to]}"; then
      fault "$lib links $to: ${libFolder[$to]} is not below ${libFolder[$lib]}"
    elif [ "${libRank[$to]}" -ge "${libRank[$lib]}" ]; then
      fault "$lib links $to, which is made after it"
    fi
  done
done

# The libraries each library reaches through its links, itself included.
declare -A reach
for lib in "${libs[@]}"; do
  seen=" $lib "
  todo=${links[$lib]:-}
  while [ -n "${todo// /}" ]; do
    read -r next todo <<<"$todo"
    case $seen in *" $next "*) continue ;; esac
    seen="$seen$next "
    todo="$todo ${links[$next]:-}"
  done
  reach[$lib]=$seen
done

# Includes: each #include "..." under src but at its top, checked in one awk run. A
# header is named from src, or from the including file's folder.
includeFaults() {
  local f lib
  for f in "${!level[@]}"; do echo "level $f ${level[$f]}"; done
  for f in "${!libOf[@]}"; do echo "lib $f ${libOf[$f]}"; done
  for lib in "${libs[@]}"; do echo "reach $lib${reach[$lib]}"; done
  find . -type f -name '*.h' | sed 's#^\./#file #'
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.cpp' --include='*.h' */ \
    | sed -E 's/^([^:]*):([0-9]+):[^"]*"([^"]*)".*/include \1 \2 \3/'
}
while IFS= read -r line; do
  fault "$line"
done < <(includeFaults | awk '
  function folderOf(path,   f) {
    for (f in level) if (index(path, f "/") == 1) return f
    return ""
  }
  $1 == "level" { level[$2] = $3; next }
  $1 == "lib" { libOf[$2] = $3; next }
  $1 == "reach" { for (i = 3; i <= NF; ++i) reaches[$2 " " $i] = 1; next }
  $1 == "file" { exists[$2] = 1; next }
  $1 == "include" {
    file = $2; header = $4; path = header
    dir = file; sub(/\/[^\/]*$/, "", dir)
    if (!(path in exists) && ((dir "/" header) in exists)) path = dir "/" header
    from = folderOf(file); to = folderOf(path)
    if (from != "" && to != "" && from != to && level[to] >= level[from]) {
      print "src/" file ":" $3 " includes " header ": " to " is not below " from
      next
    }
    user = libOf[file]; owner = libOf[path]; code = path; sub(/\.h$/, ".cpp", code)
    if (user != "" && owner != "" && libOf[code] != "" && !((user " " owner) in reaches))
      print "src/" file ":" $3 " includes " header " of " owner ", which " user " does not link"
  }')

if [ "$faults" -gt 0 ]; then
  echo "$faults includes or links reach up the layer order"
  exit 1
fi
echo "layer order kept"
