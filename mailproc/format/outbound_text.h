// The body of an exported message, from the line records of the message
// base to the CR-ended text of a *.MSG.
//
// The BBS editor stores a paragraph as lines of at most 79 characters; the
// FidoNet side expects paragraphs that the reader's program wraps. So a long
// plain line flows on into the next one (joined by a blank), while short
// lines, quotes, indented lines, tear and origin lines and special lines
// end hard with CR. Special lines are those the BBS marks with a leading
// byte 2 or the tag "`#[" (a grave accent, a number sign and an opening
// square bracket); they lose the mark and may be centred in 80 columns.
//
// The body begins with the MSGID line (EchoMail) and the PID line, and ends
// with a tear and origin line when the area adds them and the text has no
// " * Origin: " line of its own, then CR LF. It is kept within its buffer:
// room for the closing lines and the zero byte is held back, and the text
// ends at the last whole line that fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct OutboundTextRules {
  bool echoMail = false;                       // type 1: MSGID line
  bool filter = false;                         // TF_FILTER
  bool markedLines = false;                    // AF_MARKED_LINES
  bool taggedLines = false;                    // AF_TAGGED_LINES
  bool centre = false;                         // AF_CENTRE
  bool addOrigin = false;                      // AF_ADD_ORIGIN
  int zone = 0, net = 0, node = 0, point = 0;  // the area's address
  std::string origin;                          // plain origin text
  uint32_t serial = 0;                         // MSGID serial
};

// The base text: available bytes of the .BRD from textOffset; limit is
// textLength, at most 16,383. A line record that begins before the limit is
// read whole. The body, with its terminating zero byte behind it, stays
// within capacity bytes; returns its length without the zero byte.
size_t buildOutboundBody(const OutboundTextRules& rules, const uint8_t* baseText, size_t available,
                         size_t limit, uint8_t* body, size_t capacity);
