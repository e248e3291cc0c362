#!/bin/bash
# Breaks a copy of src one way at a time and expects layers.sh to fail naming the fault.
# Usage: layersCatch.sh SRC_FOLDER
set -u
src=${1:?usage: layersCatch.sh SRC_FOLDER}
layers=$(dirname "$0")/layers.sh
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

failures=0
failed() {
  echo "$1"
  failures=$((failures + 1))
}

cp -r "$src" "$work/src" || exit 2
bash "$layers" "$work/src" >/dev/null || failed "the unchanged copy of $src does not pass"

# Each case: the file changed, the sed script that breaks it, what layers.sh must say.
cases=(
  "verify/CMakeLists.txt|s/DEPENDS quv_tables quv_coredata/DEPENDS quv_verify quv_tables quv_coredata/|quv_verify_engine links quv_verify, which is made after it"
  "app/core/CMakeLists.txt|s/DEPENDS quv_text quv_ini quv_db Qt6::Core/DEPENDS quv_core quv_text quv_ini quv_db Qt6::Core/|quv_coredata links quv_core, which is made after it"
  "rif/CMakeLists.txt|s/DEPENDS quv_tables/DEPENDS quv_vfu quv_tables/|quv_rif links quv_vfu: vfu is not below rif"
  "verify/VerificaRun.cpp|1i #include \"app/core/ModalClass.h\"|includes app/core/ModalClass.h of quv_core, which quv_verify_engine does not link"
  "tables/TableSet.h|1i #include \"verify/Kg.h\"|includes verify/Kg.h: verify is not below tables"
  "pdf/FontMetrics.h|1i #include \"tables/TableSet.h\"|includes tables/TableSet.h: tables is not below pdf"
  "CMakeLists.txt|s#^  app/core controls\$#  app/core app/shell controls#|adds controls after app/shell, which is above it"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file script expected <<<"$entry"
  sed -i "$script" "$work/src/$file"
  if cmp -s "$src/$file" "$work/src/$file"; then
    failed "$file: '$script' changed nothing"
    continue
  fi
  if out=$(bash "$layers" "$work/src"); then
    failed "not caught: $file: $script"
  elif ! grep -qF -- "$expected" <<<"$out"; then
    failed "$file: $script: layers.sh did not say \"$expected\" but: $out"
  fi
  cp "$src/$file" "$work/src/$file" || exit 2
done

[ "$failures" -eq 0 ] || exit 1
echo "every fault caught"
