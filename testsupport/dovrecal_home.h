// A BBS home in a scratch directory to run the built DOVRECAL in, its data
// files written byte by byte from their layouts (testsupport/mail_fixtures.h):
// STATUS.DAT in the home naming the DATA and MSGS directories, FIDONET.DAT,
// and an empty BOARDS.DAT until a test gives areas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/mail_fixtures.h"
#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

enum class HomeLayout {
  // The scratch directory is drive C: (TALVENOR_DRIVES), the home C:\BBS;
  // STATUS.DAT names C:\BBS\DATA\ and C:\BBS\MSGS\, the holding directories
  // lie below C:\BBS\MAIL\; the address is 1:234/56 with the setup
  // program's origin.
  OnDriveC,
  // The home is the scratch directory, on no drive; STATUS.DAT names the
  // relative DATA\ and MSGS\; the address is 1:234/56.7, origin "Test BBS".
  Relative,
};

class DovrecalHome {
 public:
  explicit DovrecalHome(HomeLayout layout = HomeLayout::OnDriveC);

  const ScratchDir& scratch() const { return scratch_; }
  // Host path of the home, and of a file below it ("DATA/BOARDS.DAT").
  std::string path() const;
  std::string file(const std::string& relative) const;
  // DOS path of the holding directory of an area name, made on the host.
  std::string holding(const std::string& name);
  std::string holdingFile(const std::string& name, const std::string& file) const;

  void writeNetwork(int16_t zone, int16_t net, int16_t node, int16_t point,
                    const std::string& originText = DEFAULT_ORIGIN);
  void writeBoards(const std::vector<AreaFixture>& areas);
  void writeBoardsBytes(const Bytes& bytes);
  void writeMessage(const std::string& areaName, int number, const FidoFixture& message);
  void writeConfig(const std::string& text);  // DOVRECAL.CFG in the home
  // Any file below the home, as text.
  void write(const std::string& relative, std::string_view text);
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;

  Bytes boards() const;
  // The next serial of BOARDS.DAT's record (offset 50); 0 past its end.
  uint32_t nextSerial(int record = 0) const;
  Bytes base(const std::string& fileName, const std::string& extension) const;
  int16_t mark(const std::string& areaName) const;  // HI-WATER.MRK, -32768 when missing
  std::string log() const;                          // DOVRECAL.LOG of the home

  // Runs the built dovrecal in the home with the fixed clock.
  BinaryResult run(std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env = {}) const;

 private:
  HomeLayout layout_;
  ScratchDir scratch_;
};
