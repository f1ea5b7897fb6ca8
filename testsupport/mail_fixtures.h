// Fixtures for tests of the mail processor, written byte by byte from the
// record layouts (not through the program's own writers, so a test catches
// a layout fault instead of repeating it): area records, STATUS.DAT,
// FIDONET.DAT, *.MSG files, message headers, line and index records, and
// the setup program's origin text (the home to run DOVRECAL in is in
// testsupport/dovrecal_home.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/bytes.h"
#include "platform/clock.h"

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
Bytes boardRecordBytes(const AreaFixture& area);
// An area of a file name, a holding directory (a DOS path) and an area
// type, the rest as the setup program leaves it.
AreaFixture areaHeldIn(const std::string& fileName, const std::string& holdingPath,
                       int16_t areaType, uint8_t areaFlags = 0x0F);

// STATUS.DAT: 5721 bytes, the DATA path at 0 and the MSGS path at 320.
Bytes statusDatBytes(const std::string& dataPath, const std::string& msgsPath);

// FIDONET.DAT: 2048 bytes.
Bytes fidonetDatBytes(int16_t zone, int16_t net, int16_t node, int16_t point,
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
Bytes fidoMessageBytes(const FidoFixture& message);

// postedAt, 48 bits most significant byte first: year-1800 (15 bits),
// month (4), day (5), hour (5), minute (6), second (6), hundredths (7).
Bytes postedAtBytes(const DosDateTime& when);
DosDateTime dosDateTime(int year, int month, int day, int hour, int minute, int second,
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
Bytes baseHeaderBytes(const BaseMessageFixture& header);

// A line record: 0xFF, L, the content.
Bytes lineRecordBytes(const std::string& content);
// A line record coloured as the toss writes it: 3, colour, text, 3, normal.
Bytes colouredLineRecordBytes(uint8_t colour, const std::string& text, uint8_t normalColour = 1);

// An index record (26 bytes) as the toss writes it, with the given status.
Bytes indexRecordBytes(uint32_t headerOffset, uint32_t serial, const DosDateTime& postedAt,
                       uint8_t status);

// The setup program's origin text.
inline const std::string DEFAULT_ORIGIN = "Talvenor BBS (000-000-0000)";
