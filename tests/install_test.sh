#!/bin/sh
# cmake --install puts the programs under their installed names, their
# manual pages, the README, the documentation, the examples and the starter
# package under the prefix; the uninstall script then removes every one of
# them again.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
prefix=$work/prefix
# cmake --install rewrites build/install_manifest.txt; a sysop's own
# `make install` record must survive the tests for `make uninstall`.
manifest=$build/install_manifest.txt
if [ -f "$manifest" ]; then cp "$manifest" "$work/kept_manifest"; fi
restore() {
  if [ -f "$work/kept_manifest" ]; then cp "$work/kept_manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
cp "$manifest" "$work/manifest"
for program in talvenor-setup talvenor-dovrecal talvenor-bullmake talvenor-phraser talvenor-view talvenor-areas; do
  test -x "$prefix/bin/$program" || { echo "missing bin/$program"; exit 1; }
  gzip -dc "$prefix/share/man/man1/$program.1.gz" | grep -q "^$program \\\\-" ||
    { echo "missing or misnamed man1/$program.1.gz"; exit 1; }
done
for bare in setup dovrecal bullmake phraser; do
  test ! -e "$prefix/bin/$bare" || { echo "bin/$bare installed under its bare name"; exit 1; }
done
doc=$prefix/share/doc/talvenor-utilities
for file in README.md copyright changelog.gz examples/night.sh docs/decisions.md docs/host.md \
  examples/systemd/talvenor-night.service examples/systemd/talvenor-night.timer; do
  test -s "$doc/$file" || { echo "missing share/doc/talvenor-utilities/$file"; exit 1; }
done
# The developer's documents stay in the source tree.
for file in BENCHMARKS.md design.md building.md; do
  test ! -e "$doc/docs/$file" || { echo "developer document $file installed"; exit 1; }
done

for file in config.DAT SYSOP.DIR general.brd STRINGS.TXT MAIN.MNU mail/DOVRECAL.CFG mail/DOVRECAL.DEL; do
  test -f "$prefix/share/talvenor/package/$file" || { echo "missing package/$file"; exit 1; }
done
test -x "$prefix/share/talvenor/package/mail/night.sh" || { echo "night.sh not executable"; exit 1; }

# A directory the package did not create stays, empty or not.
mkdir -p "$prefix/share/elsewhere"
cmake -DMANIFEST="$work/manifest" -P "$source/packaging/uninstall.cmake" >/dev/null
left=$(find "$prefix" -type f)
[ -z "$left" ] || { echo "left after uninstall: $left"; exit 1; }
test ! -e "$doc" || { echo "share/doc/talvenor-utilities left after uninstall"; exit 1; }
test -d "$prefix/bin" && test -d "$prefix/share/elsewhere" ||
  { echo "uninstall removed a shared directory"; exit 1; }
echo "install and uninstall: 6 programs, their manual pages, the documentation, the starter package"
