/*
 * Builds mail records and configuration files as byte strings in memory, without touching the
 * disk. The fixed-size ones start as a zero-filled buffer of full length and get their fields at
 * fixed offsets, so a byte that no field covers stays zero. The pieces join through offsets the
 * caller supplies: a message header carries the place and length of its line records, and an index
 * record carries the place of that header.
 */
#include "testsupport/mail_fixtures.h"

#include <stdexcept>

#include "testsupport/record_bytes.h"
#include "testsupport/scratch.h"

Bytes boardRecordBytes(const AreaFixture& area) {
  Bytes record(256, 0);
  // A text field takes its width plus one length byte, which is why the field of width 40 at 0 is
  // followed by one at 41.
  putPStringField(record, 0, 40, area.title);
  putPStringField(record, 41, 8, area.fileName);
  put32(record, 50, area.nextSerial);
  putPStringField(record, 54, 40, area.holdingPath);
  putPStringField(record, 116, 20, "vv");
  putPStringField(record, 137, 20, "%");
  put16(record, 158, 50);
  record[182] = area.textFlags;
  record[183] = area.areaFlags;
  put16(record, 184, 1);
  put16(record, 188, static_cast<uint16_t>(area.areaType));
  putPStringField(record, 190, 50, area.originText);
  record[241] = area.normalColour;
  record[242] = area.quoteColour;
  record[243] = area.kludgeColour;
  record[244] = area.originColour;
  put16(record, 245, static_cast<uint16_t>(area.areaZone));
  put16(record, 247, static_cast<uint16_t>(area.areaNet));
  put16(record, 249, static_cast<uint16_t>(area.areaNode));
  return record;
}

AreaFixture areaHeldIn(const std::string& fileName, const std::string& holdingPath,
                       int16_t areaType, uint8_t areaFlags) {
  AreaFixture area;
  area.fileName = fileName;
  area.holdingPath = holdingPath;
  area.areaType = areaType;
  area.areaFlags = areaFlags;
  return area;
}

Bytes statusDatBytes(const std::string& dataPath, const std::string& msgsPath) {
  Bytes record(5721, 0);
  putPStringField(record, 0, 79, dataPath);
  putPStringField(record, 320, 79, msgsPath);
  putPStringField(record, 560, 80, "Talvenor BBS");
  return record;
}

Bytes fidonetDatBytes(int16_t zone, int16_t net, int16_t node, int16_t point,
                      const std::string& originText) {
  Bytes record(2048, 0);
  put16(record, 0, static_cast<uint16_t>(zone));
  put16(record, 2, static_cast<uint16_t>(net));
  put16(record, 4, static_cast<uint16_t>(node));
  put16(record, 6, static_cast<uint16_t>(point));
  putPStringField(record, 8, 50, originText);
  // These four bytes hold the same values, in the same order, as the default colours of
  // AreaFixture.
  record[59] = 1;
  record[60] = 3;
  record[61] = 9;
  record[62] = 5;
  // Bytes 63 to 69 become 1 1 0 1 1 1 1.
  for (size_t i = 0; i < 7; ++i) record[63 + i] = i == 2 ? 0 : 1;
  return record;
}

Bytes fidoMessageBytes(const FidoFixture& message) {
  Bytes file(190, 0);
  putZeroTextField(file, 0, 35, message.from);
  putZeroTextField(file, 36, 35, message.to);
  putZeroTextField(file, 72, 71, message.subject);
  putZeroTextField(file, 144, 19, message.dateTime);
  file += bytesOf(message.body);
  // MailNight::check takes a file whose last byte is not zero as torn, so clearing terminate
  // yields such a file.
  if (message.terminate) file.push_back(0);
  return file;
}

DosDateTime dosDateTime(int year, int month, int day, int hour, int minute, int second,
                        int hundredths) {
  DosDateTime when;
  when.year = year;
  when.month = month;
  when.day = day;
  // The weekday is derived from the date, so the two cannot disagree in an index record.
  when.weekday = weekdayOf(year, month, day);
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  when.hundredths = hundredths;
  return when;
}

Bytes postedAtBytes(const DosDateTime& when) {
  // The fields are not masked, so a value wider than its bits would spill into the field above,
  // and the year must be 1800 or later. 5 February 1996, 10:00:00.00 packs year 196, month 2, day
  // 5 and hour 10 into the bytes 01 88 45 50 00 00.
  uint64_t packed =
      (static_cast<uint64_t>(when.year - 1800) << 33) | (static_cast<uint64_t>(when.month) << 29) |
      (static_cast<uint64_t>(when.day) << 24) | (static_cast<uint64_t>(when.hour) << 19) |
      (static_cast<uint64_t>(when.minute) << 13) | (static_cast<uint64_t>(when.second) << 7) |
      static_cast<uint64_t>(when.hundredths);
  Bytes bytes(6, 0);
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<uint8_t>(packed >> (8 * (5 - i)));
  return bytes;
}

Bytes baseHeaderBytes(const BaseMessageFixture& header) {
  Bytes record(333, 0);
  put16(record, 0, 0xFFFF);
  put16(record, 2, 0xFFFF);
  put32(record, 4, header.textOffset);
  put32(record, 8, header.textLength);
  putPStringField(record, 15, 42, header.fromName1);
  putPStringField(record, 58, 36, header.fromName2);
  putPStringField(record, 95, 36, header.fromName3);
  putPStringField(record, 135, 42, header.toName1);
  // The second and third recipient fields are narrower than the first (36 against 42), so the name
  // is cut to fit them.
  putPStringField(record, 178, 36, header.toName1.substr(0, 36));
  putPStringField(record, 215, 36, header.toName1.substr(0, 36));
  putPStringField(record, 252, 60, header.subject);
  putPStringField(record, 313, 19, header.receivedDateText);
  return record;
}

Bytes lineRecordBytes(const std::string& content) {
  // The length is stored in one byte, so 255 is the longest content a record can describe.
  if (content.size() > 255) throw std::logic_error("line record too long");
  Bytes record = {0xFF, static_cast<uint8_t>(content.size())};
  return record + bytesOf(content);
}

Bytes colouredLineRecordBytes(uint8_t colour, const std::string& text, uint8_t normalColour) {
  // The length counts the four colour bytes as well: "Hello" gives 9. The text may therefore have
  // at most 251 characters.
  Bytes record = {0xFF, static_cast<uint8_t>(text.size() + 4), 0x03, colour};
  record += bytesOf(text);
  record += Bytes{0x03, normalColour};
  return record;
}

Bytes indexRecordBytes(uint32_t headerOffset, uint32_t serial, const DosDateTime& postedAt,
                       uint8_t status) {
  Bytes record(26, 0);
  put32(record, 2, headerOffset);
  put32(record, 6, serial);
  Bytes posted = postedAtBytes(postedAt);
  std::copy(posted.begin(), posted.end(), record.begin() + 14);
  record[20] = static_cast<uint8_t>(postedAt.weekday);
  record[21] = status;
  put16(record, 22, 0xFFFF);
  return record;
}
