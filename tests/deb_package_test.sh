#!/bin/sh
# The Debian package as a sysop meets it: built from the build tree with
# CPack, free of lintian errors, installed with apt-get, every program
# answering --version, and removed again without a file left behind.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
package=talvenor-utilities
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg dpkg-shlibdeps cpack; do
  command -v $tool >/dev/null 2>&1 || skip "$tool is not installed (.ci/run installs dpkg-dev)"
done
if dpkg-query -W -f '${Status}' $package 2>/dev/null | grep -q "install ok installed"; then
  skip "$package is installed on this machine already; the test would remove it"
fi

work=$(mktemp -d)
manifest=$build/install_manifest.txt
if [ -f "$manifest" ]; then cp "$manifest" "$work/kept_manifest"; fi
installed=0
cleanup() {
  if [ $installed -eq 1 ]; then apt-get remove --purge -y -qq $package >/dev/null 2>&1 || true; fi
  # CPack rewrites install_manifest.txt with what it staged.
  if [ -f "$work/kept_manifest" ]; then cp "$work/kept_manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$work"/out/${package}_*.deb)

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; echo "lintian reports errors"; exit 1; }
else
  echo "note: lintian is not installed; the package was not checked by it"
fi

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
installed=1
dpkg -L $package >"$work/files"

# --version: a line with the program's name, exit code 0. A program whose
# sources do not know --version yet is reported, not failed.
mkdir "$work/run"
failed=0
for entry in setup:setup dovrecal:mailproc bullmake:bullmake phraser:phraser view:viewer base:cli; do
  name=${entry%%:*}
  folder=${entry#*:}
  program=/usr/bin/talvenor-$name
  test -x "$program" || { echo "missing $program"; failed=1; continue; }
  if ! grep -rqF -- '"--version"' "$source/$folder" "$source/platform"; then
    echo "note: $name does not take --version yet; only installed, not run"
    continue
  fi
  status=0
  (cd "$work/run" && timeout 20 "$program" --version </dev/null >"$work/version" 2>&1) || status=$?
  if [ $status -ne 0 ] || ! head -n 1 "$work/version" | grep -qi "$name"; then
    echo "talvenor-$name --version: exit $status, printed:"; cat "$work/version"; failed=1
  fi
  test -s "/usr/share/man/man1/talvenor-$name.1.gz" || { echo "no manual page for $name"; failed=1; }
done
[ $failed -eq 0 ] || exit 1

apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=120 $package >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
installed=0
left=0
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then echo "left after removal: $path"; left=1; fi
done <"$work/files"
test ! -d /usr/share/doc/$package || { echo "left after removal: /usr/share/doc/$package"; left=1; }
[ $left -eq 0 ]
echo "the package builds, installs, answers --version and is removed cleanly"
