// Fixtures for tests of the mail processor, written byte by byte from the
// record layouts (not through the program's own writers, so a test catches
// a layout fault instead of repeating it): area records, STATUS.DAT,
// FIDONET.DAT, *.MSG files, message headers, line and index records, and a
// small BBS installation in a scratch directory to run DOVRECAL in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/bytes.h"
#include "platform/clock.h"
#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

// An area record (256 bytes) with the setup program's defaults.
struct AreaFixture {
  std::string title = "General Messages";
  std::string fileName = "GENERAL";
  uint32_t nextSerial = 0;
  std::string holdingPath;  // DOS path with trailing backslash
  uint8_t textFlags = 0x60;
  uint8_t areaFlags = 0x0F;
  int16_t areaType = 1;
  std::string originText;
  uint8_t normalColour = 1, quoteColour = 3, kludgeColour = 9, originColour = 5;
  int16_t areaZone = 0, areaNet = 0, areaNode = 0;
};
Bytes areaRecord(const AreaFixture& area);

// STATUS.DAT: 5721 bytes, the DATA path at 0 and the MSGS path at 320.
Bytes statusRecord(const std::string& dataPath, const std::string& msgsPath);

// FIDONET.DAT: 2048 bytes.
Bytes networkRecord(int16_t zone, int16_t net, int16_t node, int16_t point,
                    const std::string& originText);

// A *.MSG file: the 190-byte header (the four texts zero-terminated, every
// number 0) and the body as given, followed by a zero byte unless
// terminate is false.
struct FidoFixture {
  std::string from = "JOHN DOE";
  std::string to = "ALL";
  std::string subject = "Hello";
  std::string dateTime = "04 Feb 96  22:10:00";
  std::string body = "Hello world\r";
  bool terminate = true;
};
Bytes fidoMessage(const FidoFixture& message);

// postedAt, 48 bits most significant byte first: year-1800 (15 bits),
// month (4), day (5), hour (5), minute (6), second (6), hundredths (7).
Bytes postedAtBytes(const DosDateTime& when);
DosDateTime dateTime(int year, int month, int day, int hour, int minute, int second,
                     int hundredths = 0);

// A message header of the base (333 bytes) as the BBS writes one.
struct BaseMessageFixture {
  std::string fromName1 = "John Doe", fromName2 = "John Doe", fromName3 = "John Doe";
  std::string toName1 = "All";
  std::string subject = "Hello";
  std::string receivedDateText;
  uint32_t textOffset = 0;
  uint32_t textLength = 0;
};
Bytes baseMessageHeader(const BaseMessageFixture& header);

// A line record: 0xFF, L, the content.
Bytes lineRecord(const std::string& content);
// A line record coloured as the toss writes it: 3, colour, text, 3, normal.
Bytes colouredLineRecord(uint8_t colour, const std::string& text, uint8_t normalColour = 1);

// An index record (26 bytes) as the toss writes it, with the given status.
Bytes indexRecord(uint32_t headerOffset, uint32_t serial, const DosDateTime& postedAt,
                  uint8_t status);

// The setup program's origin text.
inline const std::string DEFAULT_ORIGIN = "Talvenor BBS (000-000-0000)";

// A small BBS installation: the scratch directory is drive C:, the BBS home
// is C:\BBS with STATUS.DAT, the data files in C:\BBS\DATA\, the message
// bases in C:\BBS\MSGS\ and the holding directories below C:\BBS\MAIL\.
class MailSite {
 public:
  MailSite();

  const ScratchDir& scratch() const { return scratch_; }
  // Host path of a file below the BBS home ("DATA/BOARDS.DAT").
  std::string file(const std::string& relative) const;
  // DOS path of the holding directory of an area name, made on the host.
  std::string holding(const std::string& name);
  std::string holdingFile(const std::string& name, const std::string& file) const;

  void writeNetwork(int16_t zone, int16_t net, int16_t node, int16_t point,
                    const std::string& originText = DEFAULT_ORIGIN);
  void writeBoards(const std::vector<AreaFixture>& areas);
  void writeBoardsBytes(const Bytes& bytes);
  void writeMessage(const std::string& areaName, int number, const FidoFixture& message);
  void writeConfig(const std::string& text);  // DOVRECAL.CFG in the BBS home

  Bytes boards() const;
  Bytes base(const std::string& fileName, const std::string& extension) const;
  int16_t mark(const std::string& areaName) const;  // HI-WATER.MRK, -32768 when missing
  std::string log() const;                          // DOVRECAL.LOG of the BBS home

  // Runs the built dovrecal in the BBS home with the fixed clock.
  BinaryResult run(const std::vector<std::string>& args,
                   std::vector<std::pair<std::string, std::string>> env = {}) const;

 private:
  ScratchDir scratch_;
};
