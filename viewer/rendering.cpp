/*
 * Builds the three outputs from the same parsed lines, each as one string. All of them turn the
 * text's CP437 bytes into UTF-8 one at a time; they differ in what they put around a run and at a
 * line's end. The terminal form uses escape sequences, the page uses one CSS class per colour, and
 * the plain form ignores colour.
 */
#include "viewer/rendering.h"

#include "platform/cp437.h"

namespace {

std::string sgr(int colour) {
  // The leading 0 clears the colour before, including its bold: colour 3 gives "\x1b[0;1;36m".
  return std::string("\x1b[0;") + BULLETIN_SGR[colour] + "m";
}

// The characters that HTML reserves, as entities; nullptr for any other.
const char* htmlEntity(uint8_t b) {
  switch (b) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

// The reserved characters are looked for in the CP437 bytes, before conversion, so the entities
// themselves are not escaped again.
void appendHtmlEscaped(std::string& out, const Bytes& cp437) {
  for (uint8_t b : cp437) {
    if (const char* entity = htmlEntity(b))
      out += entity;
    else
      appendCp437AsUtf8(out, b);
  }
}

std::string htmlEscaped(const std::string& utf8) {
  std::string out;
  // The title is UTF-8 already and is copied by byte. Bytes of a multi-byte character are 0x80 or
  // above and cannot match a reserved character.
  for (char c : utf8) {
    if (const char* entity = htmlEntity(static_cast<uint8_t>(c)))
      out += entity;
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string renderForTerminal(const std::vector<ColourLine>& lines) {
  std::string out;
  for (const ColourLine& line : lines) {
    // Every line end resets, so each line sets its colours afresh.
    int shown = DEFAULT_COLOUR;
    for (const ColourRun& run : line) {
      // A line that begins in the default colour gets no code; a line still in colour 3 from the
      // one before gets it again.
      if (run.colour != shown) out += sgr(run.colour);
      shown = run.colour;
      for (uint8_t b : run.text) appendCp437AsUtf8(out, b);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

std::string renderPlain(const std::vector<ColourLine>& lines) {
  std::string out;
  for (const ColourLine& line : lines) {
    for (const ColourRun& run : line)
      for (uint8_t b : run.text) appendCp437AsUtf8(out, b);
    out += '\n';
  }
  return out;
}

std::string renderHtmlPage(const std::vector<ColourLine>& lines, const std::string& title) {
  std::string out =
      "<!DOCTYPE html>\n"
      "<html>\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>" +
      htmlEscaped(title) +
      "</title>\n"
      "<style>\n"
      "body { background: #000000; color: #aaaaaa; margin: 1em; }\n"
      "pre { font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", monospace; "
      "line-height: 1.15; margin: 0; }\n";
  // These class names must match the ones given to the spans below, c0 to c7.
  for (int c = 0; c < 8; ++c)
    out += ".c" + std::to_string(c) + " { color: " + BULLETIN_RGB[c] + "; }\n";
  out +=
      "</style>\n"
      "</head>\n"
      "<body>\n"
      // A browser drops a line end right after <pre>; this one, so that an
      // empty first line of the text stays.
      "<pre>\n";
  for (const ColourLine& line : lines) {
    for (const ColourRun& run : line) {
      out += "<span class=\"c" + std::to_string(run.colour) + "\">";
      appendHtmlEscaped(out, run.text);
      out += "</span>";
    }
    out += '\n';
  }
  out +=
      "</pre>\n"
      "</body>\n"
      "</html>\n";
  return out;
}
