/*
 * Builds a BBS home under a scratch directory, runs the program in it and reads back what the run
 * left. The constructor writes a complete minimal home, so a test only overwrites the files it
 * cares about before calling run(). Host paths for data files go through file(), which puts BBS/
 * in front for the drive C: layout, while holding() and STATUS.DAT use DOS paths for the same
 * places.
 */
#include "testsupport/dovrecal_home.h"

#include <stdexcept>

#include "testsupport/record_bytes.h"

// The body calls file(), which needs both layout_ and scratch_; both members are ready by then,
// whatever the initialiser list names.
DovrecalHome::DovrecalHome(HomeLayout layout) : layout_(layout) {
  makeDirectories(file("DATA"));
  makeDirectories(file("MSGS"));
  if (layout_ == HomeLayout::OnDriveC) {
    makeDirectories(file("MAIL"));
    writeFileBytes(file("STATUS.DAT"), statusDatBytes("C:\\BBS\\DATA\\", "C:\\BBS\\MSGS\\"));
    writeNetwork(1, 234, 56, 0);
  } else {
    writeFileBytes(file("STATUS.DAT"), statusDatBytes("DATA\\", "MSGS\\"));
    writeNetwork(1, 234, 56, 7, "Test BBS");
  }
  writeBoards({});
}

std::string DovrecalHome::path() const {
  return layout_ == HomeLayout::OnDriveC ? scratch_.file("BBS") : scratch_.path();
}

std::string DovrecalHome::file(const std::string& relative) const {
  return layout_ == HomeLayout::OnDriveC ? scratch_.file("BBS/" + relative)
                                         : scratch_.file(relative);
}

std::string DovrecalHome::holding(const std::string& name) {
  makeDirectories(file("MAIL/" + name));
  std::string home = layout_ == HomeLayout::OnDriveC ? "C:\\BBS\\" : "";
  return home + "MAIL\\" + name + "\\";
}

std::string DovrecalHome::holdingFile(const std::string& name, const std::string& fileName) const {
  return file("MAIL/" + name + "/" + fileName);
}

void DovrecalHome::writeNetwork(int16_t zone, int16_t net, int16_t node, int16_t point,
                                const std::string& originText) {
  writeFileBytes(file("DATA/FIDONET.DAT"), fidonetDatBytes(zone, net, node, point, originText));
}

void DovrecalHome::writeBoards(const std::vector<AreaFixture>& areas) {
  Bytes bytes;
  for (const AreaFixture& area : areas) bytes += boardRecordBytes(area);
  writeBoardsBytes(bytes);
}

void DovrecalHome::writeBoardsBytes(const Bytes& bytes) {
  writeFileBytes(file("DATA/BOARDS.DAT"), bytes);
}

void DovrecalHome::writeMessage(const std::string& areaName, int number,
                                const FidoFixture& message) {
  // Called only to make the directory; the DOS path it returns is not needed here.
  holding(areaName);
  writeFileBytes(holdingFile(areaName, std::to_string(number) + ".MSG"), fidoMessageBytes(message));
}

void DovrecalHome::writeConfig(const std::string& text) {
  write("DOVRECAL.CFG", text);
}

void DovrecalHome::write(const std::string& relative, std::string_view text) {
  writeFileText(file(relative), text);
}

std::string DovrecalHome::read(const std::string& relative) const {
  return readFileText(file(relative));
}

bool DovrecalHome::exists(const std::string& relative) const {
  return fileExists(file(relative));
}

Bytes DovrecalHome::boards() const {
  return readFileBytes(file("DATA/BOARDS.DAT"));
}

uint32_t DovrecalHome::nextSerial(int record) const {
  Bytes records = boards();
  // Records are 256 bytes long, so the serial of record 1 lies at 256 + 50 = 306 and needs at
  // least 310 bytes in the file.
  size_t at = static_cast<size_t>(record) * 256 + 50;
  return at + 4 > records.size() ? 0 : readLe32(records, at);
}

Bytes DovrecalHome::base(const std::string& fileName, const std::string& extension) const {
  std::string path = file("MSGS/" + fileName + "." + extension);
  return fileExists(path) ? readFileBytes(path) : Bytes();
}

int16_t DovrecalHome::mark(const std::string& areaName) const {
  std::string path = holdingFile(areaName, "HI-WATER.MRK");
  if (!fileExists(path)) return -32768;
  Bytes bytes = readFileBytes(path);
  if (bytes.size() != 2) throw std::logic_error("HI-WATER.MRK of " + std::to_string(bytes.size()));
  // The low byte comes first and the cast restores the sign: FF FF gives -1, and 00 80 gives
  // -32768, the same value as a missing file.
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

std::string DovrecalHome::log() const {
  std::string path = file("DOVRECAL.LOG");
  return fileExists(path) ? readFileText(path) : std::string();
}

BinaryResult DovrecalHome::run(std::vector<std::string> args,
                               std::vector<std::pair<std::string, std::string>> env) const {
  BinaryRun binary;
  binary.program = "dovrecal";
  binary.args = std::move(args);
  binary.directory = layout_ == HomeLayout::OnDriveC ? file("") : scratch_.path();
  if (layout_ == HomeLayout::OnDriveC) env.emplace_back("TALVENOR_DRIVES", "C=" + scratch_.path());
  binary.env = std::move(env);
  return runBinary(binary);
}
