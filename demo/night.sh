#!/bin/sh
# The built-in example: compiles the bundled STRINGS.TXT in build/demo.
set -eu
build=${1:-build}
bin=$(cd "$build/bin" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp "$here/phraser/example/STRINGS.TXT" "$demo/"
cd "$demo"
"$bin/phraser"
echo
echo "STRINGS.DAT: $(wc -c < STRINGS.DAT) bytes in $(pwd)"
