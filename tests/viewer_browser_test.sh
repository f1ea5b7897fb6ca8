#!/bin/sh
# talvenor-view --html in a real browser: headless chromium loads the page,
# and a probe script reads back the character and the computed colour of
# every cell of the text.
set -eu
build=$(cd "$1" && pwd)
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: no chromium on this machine (apt-get install chromium)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# An empty line, then a bulletin's first lines: C(3) header with text HTML
# reserves, then a row start as the ranking bulletins write it: C(4) bar,
# C(7) name, C(2) number.
printf '\r\n\003\003Top <Users>\r\n\003\004\263 \003\007Arne & Co\003\002 97\r\n' >BULLET1.MSG
"$build/bin/talvenor-view" --html BULLET1.MSG >page.html

cat >probe.js <<'JS'
const cells = [];
let row = 0, col = 0;
const walker = document.createTreeWalker(document.querySelector('pre'), NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const colour = getComputedStyle(node.parentElement).color;
  for (const ch of node.data) {
    if (ch === '\n') { row++; col = 0; continue; }
    cells.push('cell ' + row + ',' + col + ' U+' +
               ch.codePointAt(0).toString(16).toUpperCase().padStart(4, '0') + ' ' + colour);
    col++;
  }
}
cells.push('background ' + getComputedStyle(document.body).backgroundColor);
cells.push('title ' + document.title);
const out = document.createElement('div');
out.id = 'probe';
out.textContent = '\n' + cells.join('\n') + '\n';
document.body.appendChild(out);
JS
sed 's|</body>|<script src="probe.js"></script></body>|' page.html >probe.html
HOME=$work timeout 120 "$browser" --headless --no-sandbox --disable-gpu \
  --user-data-dir="$work/profile" --dump-dom "file://$work/probe.html" >dom.html 2>browser.log || {
  echo "SKIPPED: chromium could not load a page:"; tail -5 browser.log; exit 77; }

failed=0
expect() {
  grep -qxF "$1" dom.html || { echo "missing in the browser's view: $1"; failed=1; }
}
expect "cell 1,0 U+0054 rgb(85, 255, 255)"    # "T" light cyan
expect "cell 1,4 U+003C rgb(85, 255, 255)"    # "<" shown, not markup
expect "cell 1,10 U+003E rgb(85, 255, 255)"   # ">"
expect "cell 2,0 U+2502 rgb(255, 85, 85)"     # CP437 0xB3, light red
expect "cell 2,2 U+0041 rgb(255, 255, 255)"   # "A" white
expect "cell 2,7 U+0026 rgb(255, 255, 255)"   # "&"
expect "cell 2,12 U+0039 rgb(85, 255, 85)"    # "9" light green
expect "background rgb(0, 0, 0)"
expect "title BULLET1.MSG"
if grep -q "cell 3," dom.html; then echo "a fourth line appeared"; failed=1; fi
[ $failed -eq 0 ] || { sed -n '/id="probe"/,/<\/div>/p' dom.html; exit 1; }
echo "chromium shows the page's text and colours"
