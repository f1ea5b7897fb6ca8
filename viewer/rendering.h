// The three ways the viewer shows a colour text: in colour on a terminal, as
// plain text for a pipe or a file, and as a standalone HTML page.
#pragma once

#include <string>
#include <vector>

#include "viewer/colour_text.h"

// UTF-8 with ANSI colours in the bulletin palette; each line starts in its
// colour and ends with a reset, so a pager or a cut-off line leaves the
// terminal in its own colours.
std::string renderForTerminal(const std::vector<ColourLine>& lines);

// UTF-8 text without colours, one line per line, LF line ends.
std::string renderPlain(const std::vector<ColourLine>& lines);

// A whole HTML page in UTF-8: the text in a <pre> on black, each run a
// <span> of its colour's class, the title HTML-escaped.
std::string renderHtmlPage(const std::vector<ColourLine>& lines, const std::string& title);
