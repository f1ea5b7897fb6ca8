#include "testsupport/mail_fixtures.h"

#include <stdexcept>

namespace {

void putText(Bytes& record, size_t offset, size_t capacity, const std::string& text) {
  if (text.size() > capacity) throw std::logic_error("fixture text too long: " + text);
  record[offset] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) record[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}

void putZeroText(Bytes& record, size_t offset, size_t width, const std::string& text) {
  for (size_t i = 0; i < text.size() && i < width; ++i) {
    record[offset + i] = static_cast<uint8_t>(text[i]);
  }
}

void put16(Bytes& record, size_t offset, uint16_t value) {
  record[offset] = static_cast<uint8_t>(value);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(Bytes& record, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

Bytes areaRecord(const AreaFixture& area) {
  Bytes record(256, 0);
  putText(record, 0, 40, area.title);
  putText(record, 41, 8, area.fileName);
  put32(record, 50, area.nextSerial);
  putText(record, 54, 40, area.holdingPath);
  putText(record, 116, 20, "vv");
  putText(record, 137, 20, "%");
  put16(record, 158, 50);
  record[182] = area.textFlags;
  record[183] = area.areaFlags;
  put16(record, 184, 1);
  put16(record, 188, static_cast<uint16_t>(area.areaType));
  putText(record, 190, 50, area.originText);
  record[241] = area.normalColour;
  record[242] = area.quoteColour;
  record[243] = area.kludgeColour;
  record[244] = area.originColour;
  put16(record, 245, static_cast<uint16_t>(area.areaZone));
  put16(record, 247, static_cast<uint16_t>(area.areaNet));
  put16(record, 249, static_cast<uint16_t>(area.areaNode));
  return record;
}

Bytes statusRecord(const std::string& dataPath, const std::string& msgsPath) {
  Bytes record(5721, 0);
  putText(record, 0, 79, dataPath);
  putText(record, 320, 79, msgsPath);
  putText(record, 560, 80, "Talvenor BBS");
  return record;
}

Bytes networkRecord(int16_t zone, int16_t net, int16_t node, int16_t point,
                    const std::string& originText) {
  Bytes record(2048, 0);
  put16(record, 0, static_cast<uint16_t>(zone));
  put16(record, 2, static_cast<uint16_t>(net));
  put16(record, 4, static_cast<uint16_t>(node));
  put16(record, 6, static_cast<uint16_t>(point));
  putText(record, 8, 50, originText);
  record[59] = 1;
  record[60] = 3;
  record[61] = 9;
  record[62] = 5;
  for (size_t i = 0; i < 7; ++i) record[63 + i] = i == 2 ? 0 : 1;
  return record;
}

Bytes fidoMessage(const FidoFixture& message) {
  Bytes file(190, 0);
  putZeroText(file, 0, 35, message.from);
  putZeroText(file, 36, 35, message.to);
  putZeroText(file, 72, 71, message.subject);
  putZeroText(file, 144, 19, message.dateTime);
  file += bytesOf(message.body);
  if (message.terminate) file.push_back(0);
  return file;
}

DosDateTime dateTime(int year, int month, int day, int hour, int minute, int second,
                     int hundredths) {
  DosDateTime when;
  when.year = year;
  when.month = month;
  when.day = day;
  when.weekday = weekdayOf(year, month, day);
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  when.hundredths = hundredths;
  return when;
}

Bytes postedAtBytes(const DosDateTime& when) {
  uint64_t packed =
      (static_cast<uint64_t>(when.year - 1800) << 33) | (static_cast<uint64_t>(when.month) << 29) |
      (static_cast<uint64_t>(when.day) << 24) | (static_cast<uint64_t>(when.hour) << 19) |
      (static_cast<uint64_t>(when.minute) << 13) | (static_cast<uint64_t>(when.second) << 7) |
      static_cast<uint64_t>(when.hundredths);
  Bytes bytes(6, 0);
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<uint8_t>(packed >> (8 * (5 - i)));
  return bytes;
}

Bytes baseMessageHeader(const BaseMessageFixture& header) {
  Bytes record(333, 0);
  put16(record, 0, 0xFFFF);
  put16(record, 2, 0xFFFF);
  put32(record, 4, header.textOffset);
  put32(record, 8, header.textLength);
  putText(record, 15, 42, header.fromName1);
  putText(record, 58, 36, header.fromName2);
  putText(record, 95, 36, header.fromName3);
  putText(record, 135, 42, header.toName1);
  putText(record, 178, 36, header.toName1.substr(0, 36));
  putText(record, 215, 36, header.toName1.substr(0, 36));
  putText(record, 252, 60, header.subject);
  putText(record, 313, 19, header.receivedDateText);
  return record;
}

Bytes lineRecord(const std::string& content) {
  if (content.size() > 255) throw std::logic_error("line record too long");
  Bytes record = {0xFF, static_cast<uint8_t>(content.size())};
  return record + bytesOf(content);
}

Bytes colouredLineRecord(uint8_t colour, const std::string& text, uint8_t normalColour) {
  Bytes record = {0xFF, static_cast<uint8_t>(text.size() + 4), 0x03, colour};
  record += bytesOf(text);
  record += Bytes{0x03, normalColour};
  return record;
}

Bytes indexRecord(uint32_t headerOffset, uint32_t serial, const DosDateTime& postedAt,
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

MailSite::MailSite() {
  makeDirectories(scratch_.file("BBS/DATA"));
  makeDirectories(scratch_.file("BBS/MSGS"));
  makeDirectories(scratch_.file("BBS/MAIL"));
  writeFileBytes(file("STATUS.DAT"), statusRecord("C:\\BBS\\DATA\\", "C:\\BBS\\MSGS\\"));
  writeNetwork(1, 234, 56, 0);
  writeBoards({});
}

std::string MailSite::file(const std::string& relative) const {
  return scratch_.file("BBS/" + relative);
}

std::string MailSite::holding(const std::string& name) {
  makeDirectories(file("MAIL/" + name));
  return "C:\\BBS\\MAIL\\" + name + "\\";
}

std::string MailSite::holdingFile(const std::string& name, const std::string& fileName) const {
  return file("MAIL/" + name + "/" + fileName);
}

void MailSite::writeNetwork(int16_t zone, int16_t net, int16_t node, int16_t point,
                            const std::string& originText) {
  writeFileBytes(file("DATA/FIDONET.DAT"), networkRecord(zone, net, node, point, originText));
}

void MailSite::writeBoards(const std::vector<AreaFixture>& areas) {
  Bytes bytes;
  for (const AreaFixture& area : areas) bytes += areaRecord(area);
  writeBoardsBytes(bytes);
}

void MailSite::writeBoardsBytes(const Bytes& bytes) {
  writeFileBytes(file("DATA/BOARDS.DAT"), bytes);
}

void MailSite::writeMessage(const std::string& areaName, int number, const FidoFixture& message) {
  holding(areaName);
  writeFileBytes(holdingFile(areaName, std::to_string(number) + ".MSG"), fidoMessage(message));
}

void MailSite::writeConfig(const std::string& text) {
  writeFileText(file("DOVRECAL.CFG"), text);
}

Bytes MailSite::boards() const {
  return readFileBytes(file("DATA/BOARDS.DAT"));
}

Bytes MailSite::base(const std::string& fileName, const std::string& extension) const {
  std::string path = file("MSGS/" + fileName + "." + extension);
  return fileExists(path) ? readFileBytes(path) : Bytes();
}

int16_t MailSite::mark(const std::string& areaName) const {
  std::string path = holdingFile(areaName, "HI-WATER.MRK");
  if (!fileExists(path)) return -32768;
  Bytes bytes = readFileBytes(path);
  if (bytes.size() != 2) throw std::logic_error("HI-WATER.MRK of " + std::to_string(bytes.size()));
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

std::string MailSite::log() const {
  std::string path = file("DOVRECAL.LOG");
  return fileExists(path) ? readFileText(path) : std::string();
}

BinaryResult MailSite::run(const std::vector<std::string>& args,
                           std::vector<std::pair<std::string, std::string>> env) const {
  BinaryRun binary;
  binary.program = "dovrecal";
  binary.args = args;
  binary.directory = file("");
  env.emplace_back("TALVENOR_DRIVES", "C=" + scratch_.path());
  binary.env = env;
  return runBinary(binary);
}
