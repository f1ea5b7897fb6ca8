#include "platform/screen_transcript.h"

#include "platform/cp437.h"
#include "platform/host.h"

namespace {
// Written into since the row last went out.
bool pending[SCREEN_ROWS];

bool isBlank(uint8_t ch) {
  return ch == ' ' || ch == 0;
}

void writeRow(int row) {
  std::string& out = hostOutput();
  out += transcriptRowText(row);
  out += '\n';
  pending[row] = false;
  // A line at a time, so that the transcript keeps its place among the
  // messages on standard error and the output of the commands run between.
  writeHostOutput();
}
class TranscriptRenderer : public ScreenRenderer {
 public:
  void reset() override;
  void characterWritten(int row, int) override;
  void rowLeft(int row) override;
  void windowScrolled(ScreenRect window) override;
  void windowClearing(ScreenRect area) override;
  void finish() override;
};

}  // namespace

std::string transcriptRowText(int row) {
  int end = SCREEN_COLUMNS;
  while (end > 0 && isBlank(cellCharacter(row, end - 1))) --end;
  std::string text;
  for (int c = 0; c < end; ++c) appendCp437AsUtf8(text, cellCharacter(row, c));
  return text;
}

void TranscriptRenderer::reset() {
  for (bool& p : pending) p = false;
}

void TranscriptRenderer::characterWritten(int row, int) {
  pending[row] = true;
}

void TranscriptRenderer::rowLeft(int row) {
  writeRow(row);
}

void TranscriptRenderer::windowScrolled(ScreenRect window) {
  // The marks travel with the text of the rows; the new last row is empty.
  for (int r = window.top; r < window.bottom; ++r) pending[r] = pending[r + 1];
  pending[window.bottom] = false;
}

void TranscriptRenderer::windowClearing(ScreenRect area) {
  int row = cursorScreenRow();
  if (pending[row]) writeRow(row);
  // What a clear wipes out of a whole row was never meant to go out later.
  if (area.left == 0 && area.right == SCREEN_COLUMNS - 1)
    for (int r = area.top; r <= area.bottom; ++r) pending[r] = false;
}

void TranscriptRenderer::finish() {
  int row = cursorScreenRow();
  if (pending[row]) writeRow(row);
}

ScreenRenderer& transcriptRenderer() {
  static TranscriptRenderer renderer;
  return renderer;
}
