#include "platform/screen_transcript.h"

#include "platform/cp437.h"
#include "platform/host_output.h"

namespace {
// The screen's state, as the screen handed it over (reset).
const ScreenState* state = nullptr;
// Written into since the row last went out.
bool pending[SCREEN_ROWS];

bool isBlank(uint8_t ch) {
  return ch == ' ' || ch == 0;
}

// The text is put together in place: a row is one line of the transcript,
// and a run such as PHRASER's writes tens of thousands of them.
void appendRowText(std::string& out, int row) {
  int end = SCREEN_COLUMNS;
  while (end > 0 && isBlank(state->character(row, end - 1))) --end;
  char plain[SCREEN_COLUMNS];
  int held = 0;
  for (int c = 0; c < end; ++c) {
    uint8_t ch = state->character(row, c);
    if (ch >= 0x20 && ch < 0x7F) {
      plain[held++] = static_cast<char>(ch);
      continue;
    }
    out.append(plain, held);
    held = 0;
    appendCp437AsUtf8(out, ch);
  }
  out.append(plain, held);
}

void sendRow(int row) {
  std::string& out = hostOutput();
  appendRowText(out, row);
  out += '\n';
  pending[row] = false;
  // Into standard output's buffer, which the screen writes out wherever
  // the order with other output counts (before a message on standard
  // error, a command, a key; at exit), so the transcript keeps its place
  // among them without a write for every line.
  bufferHostOutput();
}
class TranscriptRenderer : public ScreenRenderer {
 public:
  void reset(const ScreenState& screen) override;
  void characterWritten(int row, int) override;
  void charactersWritten(int row, int, int) override;
  void rowLeft(int row) override;
  void windowScrolled(ScreenRect window) override;
  void windowClearing(ScreenRect area) override;
  void finish() override;
};

}  // namespace

std::string transcriptRowText(const ScreenState& screen, int row) {
  const ScreenState* kept = state;
  state = &screen;
  std::string text;
  appendRowText(text, row);
  state = kept;
  return text;
}

void TranscriptRenderer::reset(const ScreenState& screen) {
  state = &screen;
  for (bool& p : pending) p = false;
}

void TranscriptRenderer::characterWritten(int row, int) {
  pending[row] = true;
}

void TranscriptRenderer::charactersWritten(int row, int, int) {
  pending[row] = true;
}

void TranscriptRenderer::rowLeft(int row) {
  sendRow(row);
}

void TranscriptRenderer::windowScrolled(ScreenRect window) {
  // The marks travel with the text of the rows; the new last row is empty.
  for (int r = window.top; r < window.bottom; ++r) pending[r] = pending[r + 1];
  pending[window.bottom] = false;
}

void TranscriptRenderer::windowClearing(ScreenRect area) {
  int row = state->row;
  if (pending[row]) sendRow(row);
  // What a clear wipes out of a whole row was never meant to go out later.
  if (area.left == 0 && area.right == SCREEN_COLUMNS - 1)
    for (int r = area.top; r <= area.bottom; ++r) pending[r] = false;
}

void TranscriptRenderer::finish() {
  int row = state->row;
  if (pending[row]) sendRow(row);
}

ScreenRenderer& transcriptRenderer() {
  static TranscriptRenderer renderer;
  return renderer;
}
