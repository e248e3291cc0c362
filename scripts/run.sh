#!/usr/bin/env bash
# Sets up, builds what the program needs (the program, the design tool, the template
# database), installs the program into program/ (or $1) and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" quv quv-design quv_template
dest=${1:-"$root/program"}
mkdir -p "$dest"
install -m 755 "$root/build/src/quv" "$dest/quv"
# The user's database is never overwritten: the template is copied only when none is there.
if [ -f "$root/build/data/Quv2013.mdb" ] && [ ! -e "$dest/Quv2013.mdb" ]; then
  install -m 644 "$root/build/data/Quv2013.mdb" "$dest/Quv2013.mdb"
fi
exec "$dest/quv"
