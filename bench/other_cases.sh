# shellcheck shell=bash disable=SC2034  # LABEL and HAVE_CRASHMAIL belong to run.sh
# The bulletin and string cases of run.sh (sourced).

# bullmake B over bulletin_bench's home: 65,535 users, 100 file areas of
# 1,000 files, one bulletin of every kind. One floor reads each input once;
# the other also writes files of the sizes of the 12 bulletins (13.1 MB) as
# bullmake must, each old or new whole at every instant: under temporary
# names, synced, renamed, the directory synced once.
bullmake_case() {
  "$BIN/bulletin_bench" --home "$WORK/bull" 65535 100 1000
  reset_bullmake
  run_bullmake >/dev/null
  rm -rf "$WORK/bull-sample" && cp -r "$WORK/bull/ANSI" "$WORK/bull-sample"
  LABEL["bullmake:"]="bullmake B"
  LABEL["bullfloor:"]="floor: read each input file once"
  LABEL["bullwritefloor:"]="floor: read inputs, write 13 MB of bulletins"
  compare "bullmake B, 65,535 users, 100 x 1,000 files" bullmake: bullfloor: bullwritefloor:
  expect "bulletins written" "$(find "$WORK/bull/ANSI" -type f | wc -l)" 12
  expect "floor's files written" "$(find "$WORK/bull-out" -type f | wc -l)" 12
}

reset_bullmake() { rm -rf "$WORK/bull/ANSI" && mkdir "$WORK/bull/ANSI"; }
run_bullmake() { (cd "$WORK/bull" && exec "$BIN/bullmake" B); }
reset_bullfloor() { :; }
run_bullfloor() {
  "$TOOLS/read_floor" "$WORK/bull/talvenor.dat" "$WORK/bull/config.DAT" "$WORK/bull/DATA"
}
reset_bullwritefloor() { rm -rf "$WORK/bull-out" && mkdir "$WORK/bull-out"; }
run_bullwritefloor() {
  "$TOOLS/write_floor" "$WORK/bull-out" "$WORK/bull-sample" "$WORK/bull/talvenor.dat" \
    "$WORK/bull/config.DAT" "$WORK/bull/DATA"
}

# phraser on 32,768 lines of 40 to 80 characters with colour codes.
phraser_case() {
  mkdir -p "$WORK/phraser"
  awk 'BEGIN { for (n = 0; n < 32768; n++) {
                 line = sprintf("|%02dString %d of the board|07, ", n % 16, n)
                 while (length(line) < 40 + n % 41) line = line "more text "
                 printf "%s\r\n", substr(line, 1, 40 + n % 41) } }' >"$WORK/phraser/STRINGS.TXT"
  LABEL["phraser:"]="phraser"
  LABEL["phraserfloor:"]="floor: read STRINGS.TXT, write STRINGS.DAT once"
  compare "phraser, 32,768 lines" phraser: phraserfloor:
  # TALVENOR_NAMES=lower: phraser names it strings.dat
  expect "STRINGS.DAT size" "$(stat -c %s "$WORK"/phraser/[Ss][Tt][Rr][Ii][Nn][Gg][Ss].[Dd][Aa][Tt])" \
    $((32768 * 256))
  expect "floor's STRINGS.DAT size" "$(stat -c %s "$WORK/phraser/floor.dat")" $((32768 * 256))
}

reset_phraser() { rm -f "$WORK/phraser/STRINGS.DAT" "$WORK/phraser/strings.dat"; }
run_phraser() { (cd "$WORK/phraser" && exec "$BIN/phraser"); }
reset_phraserfloor() { rm -f "$WORK/phraser/floor.dat"; }
run_phraserfloor() { "$TOOLS/phraser_floor" "$WORK/phraser/STRINGS.TXT" "$WORK/phraser/floor.dat"; }
