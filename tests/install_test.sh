#!/bin/sh
# cmake --install puts the programs, their manual pages and the starter package
# under the prefix.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in setup dovrecal bullmake phraser talvenor-areas; do
  test -x "$prefix/bin/$program" || { echo "missing bin/$program"; exit 1; }
  test -s "$prefix/share/man/man1/$program.1" || { echo "missing man1/$program.1"; exit 1; }
done
for file in config.DAT SYSOP.DIR general.brd STRINGS.TXT MAIN.MNU mail/DOVRECAL.CFG mail/DOVRECAL.DEL; do
  test -f "$prefix/share/talvenor/package/$file" || { echo "missing package/$file"; exit 1; }
done
test -x "$prefix/share/talvenor/package/mail/night.sh" || { echo "night.sh not executable"; exit 1; }
echo "install: 5 programs, their manual pages and the starter package"
