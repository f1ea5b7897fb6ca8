// The banner and the syntax help of DOVRECAL.
#include "mailproc/usage.h"

#include <string>

#include "mailproc/console.h"
#include "platform/program.h"

namespace {
// The banner's bars are 14 + 17 + 32 columns wide; the name line is padded
// to the same width so that its colour ends where the bars end.
constexpr size_t BANNER_WIDTH = 14 + 17 + 32;
// At 56 characters this is 7 short of BANNER_WIDTH (63), so writeBanner adds 7 spaces; a text over
// 63 is written unpadded and runs past the bars.
constexpr const char* BANNER_LINE = "DOVRECAL v2.01 - Copyright (C) 1996 Merrowfield Software";
}  // namespace

void writeBanner() {
  writeInColour(14, "\r\n" + std::string(14, ' '));
  writeInColour(12, std::string(17, ' '));
  writeInColour(15, std::string(32, ' ') + "\r\n");
  std::string line = BANNER_LINE;
  // The sizes are unsigned: without this test a line longer than 63 would wrap the difference
  // round to an enormous count.
  if (line.size() < BANNER_WIDTH) line.append(BANNER_WIDTH - line.size(), ' ');
  writeInColour(11, line + "\r\n");
  writeInColour(9, "For use with the Orrinth Host System." + std::string(10, ' ') + "\r\n\n");
}

void printUsage() {
  struct Piece {
    uint8_t attribute;
    const char* text;
  };
  // Pieces are printed in this order with nothing put between them, so line ends and column
  // padding have to be inside the texts. In the option rows the left description is padded to 34
  // characters, which after a 4-character option starts the right-hand one at column 39; the -G
  // row instead carries on the -Vx description of the row above.
  static constexpr Piece PIECES[] = {
      {3, "Syntax:  "},
      {10, "DOVRECAL functions [options]\r\n\nTOSS   "},
      {3, "Toss inbound messages into message bases.\r\n"},
      {10, "SCAN   "},
      {3, "Scan message bases for outbound messages.\r\n"},
      {10, "PACK   "},
      {3, "Pack Xmail XBases (Implies SCAN and -T).           \r\n"},
      {10, "PURGE  "},
      {3, "Remove all messages in holding directories.\r\n"},
      {10, "RESET  "},
      {3, "Reset high-water marks to highest messages.\r\n"},
      {10, "ALL    "},
      {3, "Combines TOSS, SCAN, and PURGE functions.\r\n\n"},
      {10, "-B  "},
      {3, "Use BIOS for video output.        "},
      {10, "-Q   "},
      {3, "Limited video output.\r\n"},
      {10, "-D  "},
      {3, "Enable message deletion feature.  "},
      {10, "-S   "},
      {3, "Suppress all DOS commands.\r\n"},
      {10, "-E  "},
      {3, "Process EchoMail bases only.      "},
      {10, "-T   "},
      {3, "Process Xmail XBase bases       \r\n"},
      {10, "-F  "},
      {3, "Force DOS commands during SCAN.   "},
      {10, "-Vx  "},
      {3, "Set log file detail level\r\n"},
      {10, "-G  "},
      {3, "Process XMail bases only.               (0=minimum, 1=normal, 2=maximum).\r\n"},
      {10, "-L  "},
      {3,
       "Do not output a log file.\r\n\nRefer to the documentation for more specific "
       "information.\r\n"},
  };
  for (const Piece& piece : PIECES) writeInColour(piece.attribute, piece.text);
  // The function is declared [[noreturn]], so exitProgram must not come back here.
  exitProgram(1);
}
