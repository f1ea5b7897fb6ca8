// The built-in example of a BBS night: lays out the day's traffic after
// SETUP has installed the starter package (inbound EchoMail, a local message
// waiting, users, file areas, yesterday's statistics, the bulletin list),
// and shows stored messages (the bulletins are shown by talvenor-view).
//
//   talvenor-demo night            in the BBS home, after SETUP
//   talvenor-demo show-msg F       a FidoNet *.MSG file

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "bullmake/bulletin_list.h"
#include "datafiles/boards.h"
#include "datafiles/bytes.h"
#include "datafiles/day_stats.h"
#include "datafiles/file_areas.h"
#include "datafiles/message_base.h"
#include "datafiles/record_file.h"
#include "datafiles/system_config.h"
#include "datafiles/users.h"
#include "mailproc/format/fido_message.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/dos_replace.h"
#include "platform/io_check.h"
#include "platform/program.h"

namespace {

// Writes a whole file in one go. The bytes go in between the begin and the commit of a replace, so
// the commit has to stay last.
void writeDosFile(const std::string& dosPath, const Bytes& bytes) {
  DosFile file;
  checkIo(dosBeginReplace(file, dosPath));
  size_t written = 0;
  checkIo(dosWrite(file, bytes.data(), bytes.size(), written));
  checkIo(dosCommitReplace(file));
}

// The size is asked first and fixes the length of the result, which a single read then fills; an
// empty file gives empty Bytes.
Bytes readDosFile(const std::string& dosPath) {
  DosFile file;
  checkIo(dosOpen(file, dosPath, OpenAccess::ReadOnly));
  int64_t size = 0;
  checkIo(dosFileSize(file, size));
  Bytes bytes(static_cast<size_t>(size), 0);
  size_t got = 0;
  checkIo(dosRead(file, bytes.data(), bytes.size(), got));
  checkIo(dosClose(file));
  return bytes;
}

// writeRecord gets a pointer and no length, so each element must hold at least size bytes; a
// shorter one would be read past its end.
void writeRecords(const std::string& dosPath, size_t size, const std::vector<Bytes>& records) {
  RecordFile file;
  checkIo(createRecordFile(file, dosPath, size));
  for (const auto& record : records) checkIo(writeRecord(file, record.data()));
  checkIo(closeRecordFile(file));
}

// ---- file lists --------------------------------------------------------

Bytes dirListBytes(const std::vector<std::tuple<const char*, const char*, int, int>>& files) {
  Bytes list(DIR_FILE_RECORD_SIZE, 0);  // record 0, the placeholder
  for (const auto& [name, description, downloads, kilobytes] : files) {
    // A fresh zeroed record for each file leaves the fields not set below at zero. Three files
    // give a list of four records, the placeholder included.
    Bytes record(DIR_FILE_RECORD_SIZE, 0);
    // The BBS keeps file names blank-padded to the 8.3 width.
    std::string padded = name;
    // resize does both jobs: it adds blanks behind a short name such as "DSZ.ZIP" and would cut
    // one longer than the field.
    padded.resize(DIR_FILE_NAME_CAPACITY, ' ');
    putPString(record.data(), DIR_FILE_NAME, padded);
    putPString(record.data(), DIR_DESCRIPTION, description);
    putInteger(record.data(), DIR_DOWNLOAD_COUNT, static_cast<int16_t>(downloads));
    // Eight blocks to the kilobyte: 420 KB is stored as 3360. The field is a signed 16-bit
    // integer, so 4095 KB (32760 blocks) is the largest size that fits.
    putInteger(record.data(), DIR_SIZE_BLOCKS, static_cast<int16_t>(kilobytes * 8));
    list += record;
  }
  return list;
}

// ---- the night ---------------------------------------------------------

Bytes fidoMessage(const char* from, const char* to, const char* subject, const char* date,
                  std::string_view body) {
  // Header fields that are not set below stay zero. The text fields go in by name and width, and
  // the body follows directly behind the fixed-size header.
  Bytes message(FIDO_HEADER_SIZE, 0);
  putFidoText(message.data(), FIDO_FROM_USER_NAME, from);
  putFidoText(message.data(), FIDO_TO_USER_NAME, to);
  putFidoText(message.data(), FIDO_SUBJECT, subject);
  putFidoText(message.data(), FIDO_DATE_TIME, date);
  // Both demo messages get 250/2 as origin and 250/1 as destination in the header. The second
  // writer's own address, 2:250/7, appears just in the sender's name and the body.
  putWord(message.data(), FIDO_ORIG_NODE, 2);
  putWord(message.data(), FIDO_ORIG_NET, 250);
  putWord(message.data(), FIDO_DEST_NODE, 1);
  putWord(message.data(), FIDO_DEST_NET, 250);
  putWord(message.data(), FIDO_ATTRIBUTE, 0);
  message.append(body.begin(), body.end());
  // The zero byte ends the body; showMessage stops at it.
  message.push_back(0);
  return message;
}

// Puts two EchoMail messages into the holding directory, with a high-water mark below them. The
// file names are appended directly to holding, so it must end with a path separator. Body lines
// end in a bare CR, and lines starting with byte 1 are control lines.
void inboundMail(const std::string& holding) {
  writeDosFile(holding + "12.MSG",
               fidoMessage("ARNE VOSS", "All", "Fire in the old mill", "30 Dec 26  21:14:08",
                           "\x01MSGID: 2:250/2 6b2f1a01\r"
                           "Hello all,\r\r"
                           "Did anybody else see the smoke over the river tonight? The old mill "
                           "on Brookside Road was burning for an hour before the brigade came.\r\r"
                           "Arne\r\r"
                           "--- GoldMsg 2.1\r"
                           " * Origin: Riverside Node (2:250/2)\r"
                           "SEEN-BY: 250/1 2\r"
                           "\x01PATH: 250/2\r"));
  // A reply to 12.MSG: its REPLY line repeats that message's MSGID, "2:250/2 6b2f1a01", so the two
  // must be changed together.
  writeDosFile(holding + "13.MSG",
               fidoMessage("Mira Holt@2:250/7", "Arne Voss", "Re: Fire in the old mill",
                           "30 Dec 26  22:40:51",
                           "\x01MSGID: 2:250/7 6b2f3c44\r"
                           "\x01REPLY: 2:250/2 6b2f1a01\r"
                           " AV> Did anybody else see the smoke over the river tonight?\r\r"
                           "Yes, from the bridge. Nobody was hurt, the paper says.\r\r"
                           "--- GoldMsg 2.1\r"
                           " * Origin: Hilltop Point (2:250/7)\r"
                           "SEEN-BY: 250/1 2 7\r"));
  // The mark is a two-byte integer holding 11, one less than the lower of the two message numbers,
  // so 12 and 13 both lie above it.
  Bytes mark(2, 0);
  putInteger(mark.data(), 0, 11);
  writeDosFile(holding + "HI-WATER.MRK", mark);
}

// Appends one message written on this board to the GENERAL base. When the base cannot be opened
// the function just returns, and the rest of the night is still laid out.
void localMessageWaiting(const std::string& msgsPath) {
  MessageBase base;
  if (!openMessageBase(base, msgsPath, "GENERAL").ok()) return;
  // Counted before the append, which needs the number of records already in the index.
  uint32_t count = countIndexRecords(base);
  MessageHeaderRecord header =
      tossedMessageHeader("Ysla Marren", "All", "Welcome to the new echo host", "");
  Bytes text;
  // Each string becomes a line record of its own; the empty ones make the blank lines between
  // paragraphs.
  for (const char* line : {"Hello everybody,", "",
                           "from tonight on this board carries the GENERAL echo for the "
                           "whole net. Be kind to each other.",
                           "", "Ysla, sysop"})
    appendLineRecord(text, line);
  DosDateTime written{2026, 12, 30, 3, 18, 5, 12, 0};
  IndexRecord index = tossedIndexRecord(0, written);
  setIndexStatus(index, MIX_LIVE);  // written by the BBS, waiting to be sent
  ignoreFailure(
      appendMessage(base, count, header, text, index).cause);  // a demo without it still runs
  closeMessageBase(base);
}

// Replaces the user list by the sysop's record and eight demo users. Each user starts as a copy of
// the sysop's record, so any field not set in the loop keeps the sysop's value. The old file must
// therefore be read before the new one is written.
void users(const std::string& dataPath) {
  // Takes the second record of the file, skipping the first. substr throws if the file is shorter
  // than one record.
  Bytes sysop = readDosFile(dataPath + "user.lst").substr(USER_RECORD_SIZE, USER_RECORD_SIZE);
  struct User {
    const char* name;
    int uploadKb, downloadKb, uploads, downloads, calls, posts;
    bool excluded;
  } list[] = {
      {"Ysla Marren", 5120, 880, 41, 12, 310, 220, true},
      {"Arne Voss", 2300, 9100, 18, 97, 142, 61, false},
      {"Mira Holt", 640, 1200, 6, 22, 88, 95, false},
      {"Tobias Lind", 0, 4800, 0, 51, 63, 4, false},
      {"Selma Ruud", 910, 300, 9, 3, 40, 37, false},
      {"Karel Dvorak", 120, 2600, 1, 30, 25, 0, false},
      {"Nadia Fenn", 3000, 1000, 25, 10, 0, 12, false},
      {"Old Guest", 0, 0, 0, 0, 2, 0, false},
  };
  // The unchanged sysop record goes in first, so the list's users follow from record 1 on and the
  // file ends up with nine records.
  std::vector<Bytes> records{sysop};
  for (const auto& u : list) {
    Bytes record = sysop;
    putPString(record.data(), USER_NAME, u.name);
    putByte(record.data(), USER_EXCLUDED, u.excluded);
    putLong(record.data(), USER_UPLOAD_KB, u.uploadKb);
    putLong(record.data(), USER_DOWNLOAD_KB, u.downloadKb);
    // The counts are 16-bit fields while the kilobyte totals above are 32-bit ones. The largest
    // count in the list is 310, so the casts lose nothing.
    putInteger(record.data(), USER_UPLOAD_COUNT, static_cast<int16_t>(u.uploads));
    putInteger(record.data(), USER_DOWNLOAD_COUNT, static_cast<int16_t>(u.downloads));
    putInteger(record.data(), USER_CALL_COUNT, static_cast<int16_t>(u.calls));
    putInteger(record.data(), USER_POST_COUNT, static_cast<int16_t>(u.posts));
    records.push_back(record);
  }
  writeRecords(dataPath + "USER.LST", USER_RECORD_SIZE, records);
}

// Adds a "Utilities" area to uploads.dat and writes the file lists of two areas. The new area is a
// copy of the file's second record with three fields changed, so its other settings come from
// there.
void fileAreas(const std::string& dataPath) {
  Bytes areas = readDosFile(dataPath + "uploads.dat");
  Bytes utilities = areas.substr(FILE_AREA_RECORD_SIZE, FILE_AREA_RECORD_SIZE);
  putPString(utilities.data(), FA_AREA_NAME, "Utilities");
  putPString(utilities.data(), FA_LIST_NAME, "UTILS");
  putLong(utilities.data(), FA_INDEX_227, 2);
  // The old records go back unchanged with the new one behind them, so the file grows by one
  // record on each run.
  writeDosFile(dataPath + "uploads.dat", areas + utilities);
  writeDosFile(dataPath + "MISC.DIR",
               dirListBytes({{"RECIPES.ZIP", "Two hundred recipes from the net", 14, 96},
                             {"MILLFIRE.GIF", "Photo of the mill fire, Brookside Road", 27, 310},
                             {"NODELIST.250", "Net 250 nodelist, week 52", 9, 41}}));
  // The file's base name has to match the "UTILS" put into the area's list name above.
  writeDosFile(dataPath + "UTILS.DIR",
               dirListBytes({{"PKZ204G.EXE", "Archiver, self-extracting", 53, 198},
                             {"TERMINAL.ZIP", "A friendly terminal program", 31, 420},
                             {"DSZ.ZIP", "Zmodem file transfer", 27, 87},
                             {"QEDIT.ZIP", "Fast text editor", 6, 150}}));
}

// Patches the day record at the start of zlog.dat and writes the whole file back, so bytes not
// touched here are kept. The fields are set through a raw pointer, so the file must already be
// long enough for these offsets.
void yesterday(const std::string& dataPath) {
  Bytes day = readDosFile(dataPath + "zlog.dat");
  putPString(day.data(), DS_DAY_DATE, "12/30/26");
  const std::pair<size_t, int> counts[] = {
      {DS_CALLERS_300, 0},    {DS_CALLERS_1200, 1},   {DS_CALLERS_2400, 4},
      {DS_CALLERS_4800, 2},   {DS_CALLERS_9600, 11},  {DS_TOTAL_MINUTES, 517},
      {DS_TOTAL_CALLS, 23},   {DS_NEW_USERS, 2},      {DS_PUBLIC_POSTS, 17},
      {DS_PRIVATE_EMAILS, 6}, {DS_FEEDBACK_COUNT, 1}, {DS_CRITICAL_ERRORS, 0},
      {DS_UPLOADS, 4},        {DS_DOWNLOADS, 19}};
  // Each pair is a field offset and its value, stored as a 16-bit integer; the two kilobyte totals
  // need 32 bits and are set separately below.
  for (const auto& [offset, value] : counts)
    putInteger(day.data(), offset, static_cast<int16_t>(value));
  putLong(day.data(), DS_UPLOAD_KB, 1890);
  putLong(day.data(), DS_DOWNLOAD_KB, 7420);
  writeDosFile(dataPath + "zlog.dat", day);
}

// Writes config.DAT in the current directory, not under the data path: the placeholder and twelve
// bulletins, thirteen records in all. Each entry names its heading, its sort type, the file it
// goes to and a count, which is 0 for the user list, the file list and the day's statistics.
void writeBulletinList() {
  struct Entry {
    const char* header;
    const char* type;
    const char* file;
    int count;
  } entries[] = {
      {"", "", "", 0},  // record 0, the placeholder the editor never shows
      {"Top Downloaders By Kilobytes", "DK", "BULLET1.MSG", 5},
      {"Top Uploaders By Kilobytes", "UK", "BULLET2.MSG", 5},
      {"Most Files Downloaded", "DN", "BULLET3.MSG", 5},
      {"Most Files Uploaded", "UN", "BULLET4.MSG", 5},
      {"Best Upload/Download Ratios", "RF", "BULLET5.MSG", 5},
      {"Most Posts Per Call", "RM", "BULLET6.MSG", 5},
      {"Most Messages Posted", "MP", "BULLET7.MSG", 5},
      {"Most Calls", "MC", "BULLET8.MSG", 5},
      {"Our Users", "CN", "BULLET9.MSG", 0},
      {"All Files Of Talvenor BBS", "FL", "BULLETA.MSG", 0},
      {"Most Downloaded Files", "TD", "BULLETB.MSG", 5},
      {"Yesterday On Talvenor BBS", "YS", "BULLETC.MSG", 0},
  };
  std::vector<Bytes> records;
  for (const auto& e : entries) {
    Bytes record(BULLETIN_RECORD_SIZE, 0);
    putPString(record.data(), BULLETIN_HEADER_OFFSET, e.header);
    putPString(record.data(), BULLETIN_SORT_TYPE_OFFSET, e.type);
    putPString(record.data(), BULLETIN_FILE_NAME_OFFSET, e.file);
    putInteger(record.data(), BULLETIN_USER_COUNT_OFFSET, static_cast<int16_t>(e.count));
    records.push_back(record);
  }
  writeRecords("config.DAT", BULLETIN_RECORD_SIZE, records);
}

// The toss command prints a line and unpacks nothing, whereas the scan command really copies the
// *.MSG files to ../OUTBOUND. mkdir -p succeeds on an existing directory too, so a repeated run
// still reaches the copy.
void mailConfiguration() {
  std::string cfg =
      "; DOVRECAL.CFG of the demo night\r\n"
      "ECHO_TOSS   echo '  (the echo processor would unpack inbound packets here)'\r\n"
      "ECHO_SCAN   mkdir -p ../OUTBOUND && cp MSGS/*.MSG ../OUTBOUND/\r\n"
      "POST_PROCESS echo '  Mail run finished.'\r\n"
      "LOG_LEVEL 2\r\n";
  writeDosFile("DOVRECAL.CFG", Bytes(cfg.begin(), cfg.end()));
}

// Must run in the BBS home after SETUP: the system record read first supplies both paths, and
// users, fileAreas and yesterday rework files that have to exist already. STATUS.DAT, the bulletin
// list and the mail configuration go into the current directory.
int night() {
  SystemConfigRecord config = readSystemConfig();
  std::string dataPath = configDataPath(config);
  std::string msgsPath = getPString(config.bytes.data(), SC_MSGS_PATH);
  // The BBS keeps its running copy of the system record as STATUS.DAT.
  writeDosFile("STATUS.DAT", Bytes(config.bytes.begin(), config.bytes.end()));
  inboundMail(msgsPath);
  localMessageWaiting(msgsPath);
  users(dataPath);
  fileAreas(dataPath);
  yesterday(dataPath);
  writeBulletinList();
  mailConfiguration();
  return 0;
}

// ---- showing -----------------------------------------------------------

int showMessage(const std::string& dosPath) {
  Bytes bytes = readDosFile(dosPath);
  // A file shorter than the header is no message: exit code 1, with nothing printed. The check
  // also keeps the header reads below inside the buffer.
  if (bytes.size() < FIDO_HEADER_SIZE) return 1;
  const uint8_t* h = bytes.data();
  std::printf("From: %s (%d:%d/%d)\nTo:   %s\nSubj: %s\nDate: %s\n\n",
              getFidoText(h, FIDO_FROM_USER_NAME, 35).c_str(), getInteger(h, FIDO_ORIG_ZONE),
              getInteger(h, FIDO_ORIG_NET), getInteger(h, FIDO_ORIG_NODE),
              getFidoText(h, FIDO_TO_USER_NAME, 35).c_str(),
              getFidoText(h, FIDO_SUBJECT, 71).c_str(), getFidoText(h, FIDO_DATE_TIME, 19).c_str());
  std::string body;
  // The body ends at the first zero byte or at the end of the file, so a message without its
  // closing zero is shown as well.
  for (size_t i = FIDO_HEADER_SIZE; i < bytes.size() && bytes[i]; ++i) {
    uint8_t b = bytes[i];
    // CR alone makes the line break and LF is dropped, so CR LF gives one newline, not two. Byte 1
    // is made visible: a PATH line shows as "^APATH: 250/2". Other bytes are converted from code
    // page 437 to UTF-8.
    if (b == '\r')
      body += '\n';
    else if (b == 1)
      body += "^A";
    else if (b != '\n')
      appendCp437AsUtf8(body, b);
  }
  std::fputs(body.c_str(), stdout);
  return 0;
}

// args starts with the command itself, without the program name. A wrong word or a wrong number of
// arguments prints the usage to stderr and gives exit code 2, distinct from the 1 of a file that
// is too short.
int demoMain(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "night") return night();
  if (args.size() == 2 && args[0] == "show-msg") return showMessage(args[1]);
  std::fputs("usage: talvenor-demo night | show-msg FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Output of this tool goes straight to stdout, not through the PC screen.
  return runProgram(argc, argv, demoMain);
}
