#!/bin/sh
# The Debian package as a sysop meets it: built from the build tree with
# CPack, free of lintian errors, installed with apt-get, every program
# named in its description and answering --version, the night script
# naming /usr/bin, and removed again without a file left behind.
set -eu
build=$(cd "$1" && pwd)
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

# Every installed program: named in the package's description, its manual
# page, and --version with the one version of the build, exit code 0.
version=$(dpkg-deb -f "$deb" Version)
description=$(dpkg-deb -f "$deb" Description)
mkdir "$work/run"
failed=0
programs=$(grep '^/usr/bin/talvenor-' "$work/files")
[ "$(echo "$programs" | wc -l)" -ge 6 ] || { echo "programs installed: $programs"; failed=1; }
for program in $programs; do
  name=${program##*/}
  case $description in *"$name"*) ;; *) echo "the description does not name $name"; failed=1 ;; esac
  status=0
  (cd "$work/run" && timeout 20 "$program" --version </dev/null >"$work/version" 2>&1) || status=$?
  if [ $status -ne 0 ] || [ "$(cat "$work/version")" != "$name (Talvenor utilities) $version" ]; then
    echo "$name --version: exit $status, printed:"; cat "$work/version"; failed=1
  fi
  test -s "/usr/share/man/man1/$name.1.gz" || { echo "no manual page for $name"; failed=1; }
done
for night in /usr/share/talvenor/package/mail/night.sh /usr/share/doc/$package/examples/night.sh; do
  grep -q '^PATH=/usr/bin:/bin ' "$night" || { echo "$night: $(grep '^PATH' "$night")"; failed=1; }
done
for developer in BENCHMARKS.md design.md building.md; do
  test ! -e "/usr/share/doc/$package/docs/$developer" || { echo "$developer installed"; failed=1; }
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
