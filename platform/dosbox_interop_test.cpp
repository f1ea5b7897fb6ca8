// The drive a sysop shares with DOSBox (Debian's dosbox), mounted with the
// same line as in the README: DOSBox lists and reads what setup, dovrecal
// and bullmake write there, with DOS names, whether or not TALVENOR_NAMES
// asks for lower case; and what DOSBox creates or renames there, always in
// upper case, our programs find without regard to case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/bytes.h"
#include "datafiles/message_base.h"
#include "platform/dos_replace.h"
#include "platform/host.h"
#include "testsupport/dosbox_peer.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/param_names.h"
#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

std::string describe(const std::vector<DirEntry>& entries) {
  std::string text;
  for (const DirEntry& entry : entries)
    text += entry.name + (entry.directory ? " <DIR>" : " " + std::to_string(entry.size)) + "\n";
  return text;
}

std::vector<DirEntry> sorted(std::vector<DirEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

DirEntry dir(const std::string& name) {
  return DirEntry{name, true, 0};
}
DirEntry file(const std::string& name, long long size) {
  return DirEntry{name, false, size};
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The host path of root/relative with each component matched without
// regard to case, as it stands on the disk; "" when there is none.
std::string onHost(const std::string& root, const std::string& relative) {
  std::string path = root;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    start = end + 1;
    std::string match;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
      if (sameIgnoringCase(entry.path().filename().string(), part))
        match = entry.path().filename().string();
    if (match.empty()) return "";
    path += "/" + match;
  }
  return path;
}

// config.DAT: record 0 with an empty sort type (skipped), then one record
// of 166 bytes per bulletin: title PString 80 at 0, sort type PString 3 at
// 81, file name PString 78 at 85, count at 164.
Bytes bulletinList(const std::vector<std::vector<std::string>>& bulletins) {
  Bytes list(166, 0);
  for (const std::vector<std::string>& fields : bulletins) {
    Bytes record(166, 0);
    for (auto [offset, text] :
         {std::pair<size_t, std::string>{0, fields[0]}, {81, fields[1]}, {85, fields[2]}}) {
      record[offset] = static_cast<uint8_t>(text.size());
      std::copy(text.begin(), text.end(), record.begin() + static_cast<long>(offset) + 1);
    }
    record[164] = 3;
    list += record;
  }
  return list;
}

// A drive C: in a scratch directory, the BBS home C:\BBS on it, and our
// programs run there with TALVENOR_NAMES as the test's parameter says.
class SharedDrive : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!dosboxStarts())
      GTEST_SKIP() << DOSBOX_PROGRAM
                   << " is not installed or does not start headless here (Debian package dosbox,"
                      " SDL_VIDEODRIVER=dummy)";
    makeDirectories(home());
  }

  std::string home() const { return drive_.file("BBS"); }
  std::string at(const std::string& relative) const { return home() + "/" + relative; }

  Environment environment() const {
    Environment env = {{"TALVENOR_DRIVES", "C=" + drive_.path()}};
    if (std::string(GetParam()) == "lower") env.emplace_back("TALVENOR_NAMES", "lower");
    return env;
  }

  BinaryResult run(const std::string& program, const std::vector<std::string>& args,
                   const std::string& keys = "") {
    BinaryRun run;
    run.program = program;
    run.args = args;
    run.directory = home();
    run.stdinText = keys;
    run.env = environment();
    run.timeoutSeconds = 30;
    return runBinary(run);
  }

  void installBoard() {
    BinaryResult setup = run("setup", {}, "1\r");  // a new system in the default paths
    ASSERT_EQ(0, setup.exitCode) << setup.out << setup.err;
  }

  DosboxResult dos(const std::vector<std::string>& commands) {
    DosboxResult result = runDosbox(drive_.path(), commands);
    EXPECT_EQ(0, result.exitCode) << result.log;
    return result;
  }

  ScratchDir drive_;
};

INSTANTIATE_TEST_SUITE_P(Names, SharedDrive, ::testing::Values("default", "lower"),
                         ReadableParamName());

TEST_P(SharedDrive, ABoardInstalledBySetupHasTheDirectoryTreeAndNamesOfDos) {
  ASSERT_NO_FATAL_FAILURE(installBoard());
  DosboxResult listing =
      dos({"dir C:\\BBS", "dir C:\\BBS\\DATA", "dir C:\\BBS\\FILES", "dir C:\\BBS\\TEMP",
           "copy C:\\BBS\\DATA\\BOARDS.DAT C:\\BOARDS.CPY"});
  std::vector<DirEntry> entries = dirEntries(listing.output);
  std::vector<DirEntry> expected =
      sorted({// C:\BBS
              dir("ANSI"), dir("DATA"), dir("FILES"), dir("MENUS"), dir("MSGS"), dir("SWAP"),
              dir("TEMP"), dir("TFILES"), dir("TRAP"), file("TALVENOR.DAT", 5721),
              // C:\BBS\DATA
              file("BOARDS.DAT", 256), file("EVENTS.DAT", 126), file("FIDONET.DAT", 2048),
              file("LASTON.DAT", 720), file("MACRO.LST", 964), file("MISC.DIR", 146),
              file("MODEM.DAT", 246), file("NAMES.LST", 78), file("SHORTMSG.DAT", 163),
              file("STRING.DAT", 236), file("UPLOADS.DAT", 474), file("USER.LST", 1622),
              file("VOTING.DAT", 10240), file("ZLOG.DAT", 90),
              // C:\BBS\FILES and C:\BBS\TEMP
              dir("MISC"), dir("SYSOP"), dir("1"), dir("2"), dir("3")});
  EXPECT_EQ(describe(expected), describe(sorted(entries))) << listing.output;
  // DOSBox read a whole data file through the drive.
  ASSERT_TRUE(fileExists(drive_.file("BOARDS.CPY"))) << listing.output;
  EXPECT_EQ(readFileBytes(onHost(home(), "DATA/boards.dat")),
            readFileBytes(drive_.file("BOARDS.CPY")));
}

TEST_P(SharedDrive, DosListsAndReadsWhatDovrecalAndBullmakeWrite) {
  // dovrecal: a DovrecalHome's board, its own drive, one message to send.
  DovrecalHome site;
  site.writeNetwork(2, 250, 1, 0, "Talvenor Test BBS");
  AreaFixture general;
  general.holdingPath = site.holding("GENERAL");
  general.nextSerial = 1;
  site.writeBoards({general});
  Bytes text = lineRecordBytes("Hello from the Linux side.");
  BaseMessageFixture header;
  header.subject = "Across the drive";
  header.textOffset = MESSAGE_HEADER_SIZE;
  header.textLength = static_cast<uint32_t>(text.size());
  writeFileBytes(site.file("MSGS/GENERAL.BRD"), baseHeaderBytes(header) + text);
  writeFileBytes(site.file("MSGS/GENERAL.MIX"),
                 indexRecordBytes(0, 0, dosDateTime(1996, 2, 4, 20, 15, 0), MIX_LIVE));
  Environment env;
  if (std::string(GetParam()) == "lower") env.emplace_back("TALVENOR_NAMES", "lower");
  BinaryResult scan = site.run({"SCAN"}, env);
  ASSERT_EQ(0, scan.exitCode) << scan.out << scan.err;

  const std::string lower = GetParam();
  std::string message = site.file(lower == "lower" ? "MAIL/GENERAL/2.msg" : "MAIL/GENERAL/2.MSG");
  std::string log = site.file(lower == "lower" ? "dovrecal.log" : "DOVRECAL.LOG");
  ASSERT_TRUE(fileExists(message));
  ASSERT_TRUE(fileExists(log));
  DosboxResult mail =
      runDosbox(site.scratch().path(),
                {"dir C:\\BBS\\MAIL\\GENERAL", "copy C:\\BBS\\MAIL\\GENERAL\\2.MSG C:\\2.CPY",
                 "type C:\\BBS\\DOVRECAL.LOG"});
  ASSERT_EQ(0, mail.exitCode) << mail.log;
  std::vector<DirEntry> entries = sorted(dirEntries(mail.output));
  ASSERT_FALSE(entries.empty()) << mail.output;
  EXPECT_EQ(file("2.MSG", static_cast<long long>(readFileBytes(message).size())), entries[0])
      << mail.output;
  EXPECT_EQ(readFileBytes(message), readFileBytes(site.scratch().file("2.CPY")));
  EXPECT_TRUE(contains(mail.output, readFileText(log))) << mail.output;

  // bullmake: two bulletins on a board installed by setup.
  ASSERT_NO_FATAL_FAILURE(installBoard());
  writeFileBytes(at("config.DAT"), bulletinList({{"Our users", "CN", "USERS.MSG"},
                                                 {"Top callers", "DK", "TOP.MSG"}}));
  BinaryResult bulletins = run("bullmake", {"B"});
  ASSERT_EQ(0, bulletins.exitCode) << bulletins.out << bulletins.err;
  std::string users = onHost(home(), "ANSI/USERS.MSG");
  ASSERT_FALSE(users.empty()) << bulletins.out;
  EXPECT_EQ(lower == "lower" ? "users.msg" : "USERS.MSG",
            std::filesystem::path(users).filename().string());

  DosboxResult shown = dos({"dir C:\\BBS\\ANSI", "type C:\\BBS\\ANSI\\USERS.MSG"});
  std::vector<DirEntry> ansi = sorted(dirEntries(shown.output));
  ASSERT_EQ(2u, ansi.size()) << shown.output;
  EXPECT_EQ("TOP.MSG", ansi[0].name);
  EXPECT_EQ(file("USERS.MSG", static_cast<long long>(readFileBytes(users).size())), ansi[1]);
  EXPECT_TRUE(contains(shown.output, readFileText(users))) << shown.output;
}

// A sysop at the DOS prompt makes STATUS.DAT from TALVENOR.DAT as the
// README says, writes DOVRECAL.CFG and puts a bulletin list in place, and
// DOS tools rewrite data files by renaming: every such name is upper case
// on the host, and dovrecal and bullmake, which ask for "config.DAT",
// "zlog.dat" and the like, find them.
TEST_P(SharedDrive, FilesThatDosCreatesOrRenamesAreFoundWithoutRegardToCase) {
  ASSERT_NO_FATAL_FAILURE(installBoard());
  writeFileBytes(drive_.file("bulls.in"), bulletinList({{"Our users", "CN", "USERS.MSG"}}));

  dos({"cd \\BBS", "copy TALVENOR.DAT STATUS.DAT", "echo ; the night's mail> DOVRECAL.CFG",
       "copy C:\\BULLS.IN CONFIG.DAT", "ren DATA\\zlog.dat ZLOG.OLD",
       "copy DATA\\ZLOG.OLD DATA\\ZLOG.DAT", "del DATA\\ZLOG.OLD", "ren DATA\\user.lst USERS.TMP",
       "ren DATA\\USERS.TMP USER.LST", "ren DATA\\boards.dat AREAS.TMP",
       "ren DATA\\AREAS.TMP BOARDS.DAT"});
  // On the host each of them now has its upper-case DOS name.
  for (const char* made : {"STATUS.DAT", "DOVRECAL.CFG", "CONFIG.DAT", "DATA/ZLOG.DAT",
                           "DATA/USER.LST", "DATA/BOARDS.DAT"}) {
    std::string path = onHost(home(), made);
    ASSERT_FALSE(path.empty()) << made << " was not made by DOSBox";
    std::string name = std::filesystem::path(made).filename().string();
    EXPECT_EQ(name, std::filesystem::path(path).filename().string());
  }

  BinaryResult bulletins = run("bullmake", {"B"});
  ASSERT_EQ(0, bulletins.exitCode) << bulletins.out << bulletins.err;
  EXPECT_FALSE(onHost(home(), "ANSI/USERS.MSG").empty()) << bulletins.out;

  BinaryResult mail = run("dovrecal", {"ALL"});
  EXPECT_EQ(0, mail.exitCode) << mail.out << mail.err;
  EXPECT_TRUE(contains(mail.out, "Network address: ")) << mail.out;
  EXPECT_FALSE(contains(mail.out + mail.err, "not found")) << mail.out << mail.err;
}

// A bulletin file name in config.DAT that is not 8.3 is written as given,
// and DOS sees only DOSBox's alias of it: six letters, "~1", the extension
// cut to three. DOS programs open the alias, never the long name.
TEST_P(SharedDrive, ANameThatIsNotEightThreeIsSeenByDosOnlyAsItsAlias) {
  ASSERT_NO_FATAL_FAILURE(installBoard());
  writeFileBytes(at("config.DAT"), bulletinList({{"Our users", "CN", "UserList.text"}}));
  BinaryResult bulletins = run("bullmake", {"B"});
  ASSERT_EQ(0, bulletins.exitCode) << bulletins.out << bulletins.err;
  std::string written = onHost(home(), "ANSI/UserList.text");
  ASSERT_FALSE(written.empty()) << bulletins.out;

  DosboxResult shown = dos({"dir C:\\BBS\\ANSI", "type C:\\BBS\\ANSI\\USERLI~1.TEX",
                            "type C:\\BBS\\ANSI\\UserList.text"});
  std::vector<DirEntry> entries = dirEntries(shown.output);
  ASSERT_EQ(1u, entries.size()) << shown.output;
  EXPECT_EQ(file("USERLI~1.TEX", static_cast<long long>(readFileBytes(written).size())),
            entries[0]);
  EXPECT_TRUE(contains(shown.output, readFileText(written))) << shown.output;
  EXPECT_TRUE(contains(shown.output, "File C:\\BBS\\ANSI\\UserList.text not found."))
      << shown.output;
}

// While a file is being replaced, DOS lists the old one under the patterns
// the BBS reads, and the temporary file only under an alias whose
// extension matches none of them.
TEST_P(SharedDrive, AFileBeingReplacedIsListedByDosOnlyAsTheOldOne) {
  writeFileText(at("STRINGS.DAT"), "old table");
  HostSetup setup;
  setup.drives = {{'C', drive_.path()}};
  setup.lowerCaseNames = std::string(GetParam()) == "lower";
  configureHost(setup);
  WorkingDirectory cwd(home());
  DosFile table, bulletin;
  ASSERT_TRUE(dosBeginReplace(table, "STRINGS.DAT").ok());
  ASSERT_TRUE(dosBeginReplace(bulletin, "BULLET1.MSG").ok());
  DosboxResult shown =
      dos({"dir C:\\BBS\\*.DAT", "dir C:\\BBS\\*.MSG", "dir C:\\BBS\\STRINGS.*", "dir C:\\BBS"});
  dosAbandonReplace(table);
  dosAbandonReplace(bulletin);
  configureHost(HostSetup{});
  std::vector<DirEntry> entries = dirEntries(shown.output);
  ASSERT_EQ(5u, entries.size()) << shown.output;
  EXPECT_EQ(file("STRINGS.DAT", 9), entries[0]) << "*.DAT";
  EXPECT_EQ(file("STRINGS.DAT", 9), entries[1]) << "STRINGS.*; *.MSG lists nothing";
  std::vector<DirEntry> all(entries.begin() + 2, entries.end());
  EXPECT_EQ(1, std::count(all.begin(), all.end(), file("STRINGS.DAT", 9))) << describe(all);
  for (const DirEntry& entry : all) {
    if (entry.name == "STRINGS.DAT") continue;
    EXPECT_EQ('~', entry.name[entry.name.find('.') + 1]) << describe(all);
  }
}

}  // namespace
