/*
 * Runs one sample through the parser and each renderer and compares the exact output, so these
 * tests depend on the parsing too. The sample has colour changes within a line, a colour carried
 * into the next line, reserved characters and a control byte.
 */
#include "viewer/rendering.h"

#include <gtest/gtest.h>

namespace {

// A bulletin's first lines: C(3) header, C(4) box line with a bar, then text
// that HTML reserves and an escape byte that a terminal must never receive.
Bytes sample() {
  Bytes b;
  b += {3, 3};
  // Bytes holds uint8_t, hence the cast; the append stops at the literal's closing zero.
  b += reinterpret_cast<const uint8_t*>("Top <5>");
  b += {'\r', '\n', 3, 4, 0xB3, ' ', 3, 7};
  b += reinterpret_cast<const uint8_t*>("A&B \"x\"");
  // No code stands before the z, so it must come out in colour 7, left over from the line above.
  b += {0x1B, '\r', '\n', 'z', '\r', '\n'};
  return b;
}

TEST(Rendering, TerminalTextStartsEachLineInItsColourAndResetsAtItsEnd) {
  EXPECT_EQ(renderForTerminal(parseColourText(sample())),
            "\x1b[0;1;36mTop <5>\x1b[0m\n"
            "\x1b[0;1;31m\u2502 \x1b[0;1;37mA&B \"x\"\u2190\x1b[0m\n"
            "\x1b[0;1;37mz\x1b[0m\n");
}

TEST(Rendering, TextInTheDefaultColourGetsNoColourCode) {
  // The explicit code for colour 0 changes nothing shown, so no sequence is expected for b either.
  Bytes b = {'a', '\r', '\n', 3, 0, 'b'};
  EXPECT_EQ(renderForTerminal(parseColourText(b)), "a\x1b[0m\nb\x1b[0m\n");
}

TEST(Rendering, PlainTextHasNoCodesAndShowsCp437AsUtf8) {
  EXPECT_EQ(renderPlain(parseColourText(sample())), "Top <5>\n\u2502 A&B \"x\"\u2190\nz\n");
}

TEST(Rendering, HtmlPageEscapesTextAndTitleAndColoursEachRun) {
  std::string page = renderHtmlPage(parseColourText(sample()), "<BULLET&1>");
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;BULLET&amp;1&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find(".c3 { color: #55ffff; }"), std::string::npos);
  EXPECT_NE(page.find("<pre>\n<span class=\"c3\">Top &lt;5&gt;</span>\n"
                      "<span class=\"c4\">\u2502 </span>"
                      "<span class=\"c7\">A&amp;B &quot;x&quot;\u2190</span>\n"
                      "<span class=\"c7\">z</span>\n</pre>"),
            std::string::npos)
      << page;
  // 15 and 8 are the lengths of the two expected strings; nothing may precede the doctype or
  // follow the last line end.
  EXPECT_EQ(page.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
