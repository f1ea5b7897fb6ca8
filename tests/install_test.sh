#!/bin/sh
# cmake --install puts the programs under their installed names, their
# manual pages, the README, the documentation, the examples and the starter
# package under the prefix; the uninstall script then removes every one of
# them again. Done for two prefixes in turn: whatever names an installed
# path (the night script's PATH, bullmake's hint) follows the prefix of the
# install, not one fixed when the build was configured.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
# cmake --install rewrites build/install_manifest.txt; a sysop's own
# `make install` record must survive the tests for `make uninstall`.
manifest=$build/install_manifest.txt
if [ -f "$manifest" ]; then cp "$manifest" "$work/kept_manifest"; fi
restore() {
  if [ -f "$work/kept_manifest" ]; then cp "$work/kept_manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT
fail() { echo "FAIL ($prefix): $*"; exit 1; }

for prefix in "$work/first" "$work/second/usr"; do
  cmake --install "$build" --prefix "$prefix" >/dev/null
  cp "$manifest" "$work/manifest"
  for program in talvenor-setup talvenor-dovrecal talvenor-bullmake talvenor-phraser talvenor-view talvenor-areas talvenor-base; do
    test -x "$prefix/bin/$program" || fail "missing bin/$program"
    gzip -dc "$prefix/share/man/man1/$program.1.gz" | grep -q "^$program \\\\-" ||
      fail "missing or misnamed man1/$program.1.gz"
    # The manual sends the reader to the other programs by their installed names.
    strays=$(gzip -dc "$prefix/share/man/man1/$program.1.gz" | grep -E '^\.BR? (setup|dovrecal|bullmake|phraser)( |$)' || true)
    [ -z "$strays" ] || fail "man1/$program.1.gz names a program that is not installed: $strays"
    # Installed, a program speaks of itself and its manual by that name.
    help=$("$prefix/bin/$program" --help)
    printf '%s\n' "$help" | head -n 1 | grep -q "^Usage: $program" || fail "$program --help: $help"
    if printf '%s\n' "$help" | grep -q "man "; then
      printf '%s\n' "$help" | grep -q "man $program\\b" || fail "$program --help names another manual"
    fi
  done
  for bare in setup dovrecal bullmake phraser; do
    test ! -e "$prefix/bin/$bare" || fail "bin/$bare installed under its bare name"
  done
  doc=$prefix/share/doc/talvenor-utilities
  for file in README.md copyright changelog.gz examples/night.sh docs/decisions.md docs/host.md \
    examples/systemd/talvenor-night.service examples/systemd/talvenor-night.timer; do
    test -s "$doc/$file" || fail "missing share/doc/talvenor-utilities/$file"
  done
  # The developer's documents stay in the source tree.
  for file in BENCHMARKS.md design.md building.md; do
    test ! -e "$doc/docs/$file" || fail "developer document $file installed"
  done
  for file in config.DAT SYSOP.DIR general.brd STRINGS.TXT MAIN.MNU mail/DOVRECAL.CFG mail/DOVRECAL.DEL; do
    test -f "$prefix/share/talvenor/package/$file" || fail "missing package/$file"
  done
  for night in "$prefix/share/talvenor/package/mail/night.sh" "$doc/examples/night.sh"; do
    test -x "$night" || fail "$night not executable"
    grep -qx "PATH=$prefix/bin:/usr/bin:/bin  # cron's own PATH is /usr/bin:/bin" "$night" ||
      fail "$night: $(grep '^PATH' "$night")"
  done
  # A board set up without the starter package: bullmake names where the
  # installation keeps its config.DAT.
  mkdir "$work/bbs" && cd "$work/bbs"
  printf '1\r' | TALVENOR_DRIVES="C=$work/bbs" "$prefix/bin/talvenor-setup" >/dev/null 2>&1 ||
    fail "talvenor-setup: $?"
  hint=$(TALVENOR_DRIVES="C=$work/bbs" "$prefix/bin/talvenor-bullmake" B 2>&1 >/dev/null </dev/null) &&
    fail "bullmake B without config.DAT ended with 0"
  case $hint in
    *"($prefix/share/talvenor/package/config.DAT)"*"talvenor-bullmake C"*) ;;
    *) fail "bullmake's hint: $hint" ;;
  esac
  cd "$work" && rm -rf "$work/bbs"

  # A directory the package did not create stays, empty or not.
  mkdir -p "$prefix/share/elsewhere"
  cmake -DMANIFEST="$work/manifest" -P "$source/packaging/uninstall.cmake" >/dev/null
  left=$(find "$prefix" -type f)
  [ -z "$left" ] || fail "left after uninstall: $left"
  test ! -e "$doc" || fail "share/doc/talvenor-utilities left after uninstall"
  test -d "$prefix/bin" && test -d "$prefix/share/elsewhere" || fail "uninstall removed a shared directory"
done
echo "install and uninstall into two prefixes: 7 programs under their names, their manual pages, the documentation, the starter package and its night"
