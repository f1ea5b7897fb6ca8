#!/bin/sh
# cmake --install puts the four programs and their manual pages under the prefix.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in setup dovrecal bullmake phraser; do
  test -x "$prefix/bin/$program" || { echo "missing bin/$program"; exit 1; }
  test -s "$prefix/share/man/man1/$program.1" || { echo "missing man1/$program.1"; exit 1; }
done
echo "install: 4 programs and 4 manual pages"
