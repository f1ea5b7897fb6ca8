#include "bullmake/bulletin_editor.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bullmake/bulletin_file.h"
#include "bullmake/bulletin_list.h"
#include "bullmake/bulletin_run.h"
#include "datafiles/record_file.h"
#include "platform/ascii.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/io_check.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

constexpr size_t EDITOR_HEADER_LIMIT = 100;
constexpr size_t EDITOR_SORT_TYPE_LIMIT = 2;
constexpr size_t EDITOR_FILE_NAME_LIMIT = 12;

// The entries of the file as the editor keeps them: slot k is record k,
// slot 0 unused. Sized by the file each time the list is shown.
std::vector<BulletinEntry> editorTable(1);

// Records in the file at the last showing of the list (record 0 included);
// entries 1 to recordCount - 1 are listed.
int64_t recordCount = 1;

// A refused command's word to the operator, shown below the list that is
// drawn again after it.
std::string pendingNotice;

std::string bulletinFileName(const std::string& code) {
  std::string name = "BULLET" + code + ".MSG";
  if (name.size() > EDITOR_FILE_NAME_LIMIT) name.resize(EDITOR_FILE_NAME_LIMIT);
  return asciiUpper(name);
}

// A key that is a character: an extended key (0 and its scan code) is
// passed over.
int readCharacterKey() {
  for (;;) {
    int key = readKey();
    if (key != 0) return key;
    readKey();
  }
}

constexpr std::array<std::string_view, 11> SORT_TYPE_HELP = {
    "DK - Download KB",          "UK - Upload KB",       "DN - Download Number",
    "UN - Upload Number",        "RF - Upload/Download", "RM - Post/Call",
    "MP - Messages Posted",      "MC - Message/ Calls ", "FL - List Of All Files",
    "TD - Top Downloaded Files", "YS - Yesterdays Stats"};

// The count question of the kinds that take one. Returns false when the
// operator answers 0, which abandons the command.
bool askUserCount(int16_t& count) {
  for (;;) {
    writeText("Enter Number Of Users To List (1-20):");
    int answer = readNumberAnswer();
    if (answer == 0) return false;
    if (answer >= 1 && answer <= MAX_BULLETIN_ROWS) {
      count = static_cast<int16_t>(answer);
      return true;
    }
  }
}

// An entry number from the operator, refused unless it names a listed
// entry: it never reaches the table or the file otherwise.
bool isListedEntry(int entry) {
  return entry >= 1 && entry < recordCount;
}

void refuseEntry(int entry) {
  pendingNotice = "There is no bulletin " + std::to_string(entry) + "; nothing was changed.";
}

void writeBulletinSlot(RecordFile& list, int64_t recordNumber, const BulletinEntry& slot) {
  std::array<uint8_t, BULLETIN_RECORD_SIZE> record;
  encodeBulletinRecord(slot, record.data());  // the header is cut to 80 here
  checkIo(seekRecord(list, recordNumber));
  checkIo(writeRecord(list, record.data()));
}

}  // namespace

int readNumberAnswer() {
  std::string line = readLine(255);
  size_t i = 0;
  auto blank = [&](size_t at) { return at < line.size() && (line[at] == ' ' || line[at] == '\t'); };
  while (blank(i)) ++i;
  if (i == line.size()) return 0;
  bool negative = false;
  if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
  size_t digitsStart = i;
  int64_t value = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && value <= 32768) {
    value = value * 10 + (line[i++] - '0');
  }
  bool wellFormed = i > digitsStart && (i == line.size() || blank(i));
  if (negative) value = -value;
  if (!wellFormed || value < -32768 || value > 32767) {
    runtimeError(DOS_INVALID_NUMERIC_FORMAT, "read a number", "standard input",
                 "not a number: \"" + line + "\"");
  }
  return static_cast<int>(value);
}

std::string readCodeKeys() {
  int first = readCharacterKey();
  if (first == KEY_ENTER) return {};
  int second = readCharacterKey();
  std::string code(1, static_cast<char>(first));
  if (second != KEY_ENTER) code.push_back(static_cast<char>(second));
  return code;
}

void showBulletinList() {
  RecordFile list;
  explainBulletinListProblem(true);
  checkIo(openRecordFile(list, BULLETIN_LIST_FILE, BULLETIN_RECORD_SIZE, OpenAccess::ReadOnly));
  checkIo(countRecords(list, recordCount));
  std::array<uint8_t, BULLETIN_RECORD_SIZE> record;
  checkIo(readRecord(list, record.data()));  // record 0, never shown
  editorTable.assign(1, BulletinEntry{});
  for (int64_t k = 1; k < recordCount; ++k) {
    checkIo(readRecord(list, record.data()));
    BulletinEntry slot = decodeBulletinRecord(record.data());
    if (slot.header.size() > EDITOR_HEADER_LIMIT) slot.header.resize(EDITOR_HEADER_LIMIT);
    if (slot.sortType.size() > EDITOR_SORT_TYPE_LIMIT) slot.sortType.resize(EDITOR_SORT_TYPE_LIMIT);
    if (slot.fileName.size() > EDITOR_FILE_NAME_LIMIT) slot.fileName.resize(EDITOR_FILE_NAME_LIMIT);
    if (slot.userCount < 1 || slot.userCount > MAX_BULLETIN_ROWS)
      slot.userCount = MAX_BULLETIN_ROWS;
    editorTable.push_back(std::move(slot));
  }
  checkIo(closeRecordFile(list));

  clearWindow();
  setForegroundColour(WHITE);
  writeLine("Number   Sort Type    File Name    Header");
  setForegroundColour(LIGHT_CYAN);
  for (int64_t k = 1; k < recordCount; ++k) {
    const BulletinEntry& slot = editorTable[static_cast<size_t>(k)];
    std::string line = std::to_string(k);
    if (k < 10) line += " ";
    line += "       " + slot.sortType;
    if (sortTypeClass(slot.sortType) == SORT_TYPE_WITH_COUNT) {
      line += "    " + numberText(slot.userCount, 2) + "     ";
    } else {
      line += std::string(11, ' ');
    }
    line += slot.fileName + "  " + slot.header;
    writeLine(line);
  }
}

void editBulletinList() {
  for (;;) {
    if (!pendingNotice.empty()) {
      setForegroundColour(LIGHT_RED);
      writeText(pendingNotice);
      pendingNotice.clear();
    }
    writeLine();
    setForegroundColour(LIGHT_GREY);
    writeText("[Q=Quit] Do You Wish To (C)hange, (A)dd, Or (D)elete A Bulletin? ");
    int command = 0;
    do {
      command = std::toupper(readCharacterKey());
    } while (command != 'C' && command != 'A' && command != 'D' && command != 'Q');
    writeChar(static_cast<uint8_t>(command));
    writeLine();
    if (command == 'Q') return;
    if (command == 'C') changeBulletin();
    if (command == 'A') addBulletin();
    if (command == 'D') deleteBulletin();
    showBulletinList();
  }
}

namespace {

enum class TypeAnswer { Settled, AskAgain, Abandoned };

// A valid sort type settles the entry, after its count for a kind that
// takes one (a count of 0 abandons the command); any other text asks again.
TypeAnswer settleSortType(BulletinEntry& slot) {
  int kind = sortTypeClass(slot.sortType);
  if (kind == SORT_TYPE_WITH_COUNT)
    return askUserCount(slot.userCount) ? TypeAnswer::Settled : TypeAnswer::Abandoned;
  return kind == SORT_TYPE_PLAIN ? TypeAnswer::Settled : TypeAnswer::AskAgain;
}

}  // namespace

void addBulletin() {
  RecordFile list;
  checkIo(openRecordFile(list, BULLETIN_LIST_FILE, BULLETIN_RECORD_SIZE));
  checkIo(seekRecord(list, recordCount));
  BulletinEntry slot;  // a fresh slot: a kind without a count stores 0

  setForegroundColour(YELLOW);
  writeLine("Enter Header:");
  slot.header = readLine(255).substr(0, EDITOR_HEADER_LIMIT);
  writeLine();
  writeText("Enter Bulletin Number/Letter:");
  slot.fileName = bulletinFileName(readCodeKeys());
  writeLine();

  for (;;) {
    writeLine("Possible Sort types...");
    for (std::string_view help : SORT_TYPE_HELP) writeLine(help);
    writeText("Enter Sort Type:");
    std::string code = readCodeKeys();
    if (code.empty() || code == " " || code == "  ") {
      checkIo(closeRecordFile(list));
      return;
    }
    slot.sortType = asciiUpper(code);
    writeLine();
    TypeAnswer answer = settleSortType(slot);
    if (answer == TypeAnswer::Abandoned) {
      checkIo(closeRecordFile(list));
      return;
    }
    if (answer == TypeAnswer::Settled) break;
  }
  writeBulletinSlot(list, recordCount, slot);
  checkIo(closeRecordFile(list));
}

void changeBulletin() {
  setForegroundColour(YELLOW);
  writeText("Wich One Do You Want To Change? ");
  int entry = readNumberAnswer();
  if (!isListedEntry(entry)) {
    refuseEntry(entry);
    return;
  }
  RecordFile list;
  checkIo(openRecordFile(list, BULLETIN_LIST_FILE, BULLETIN_RECORD_SIZE));
  checkIo(seekRecord(list, entry));
  BulletinEntry& slot = editorTable[static_cast<size_t>(entry)];

  writeLine("Enter Header:");
  std::string header = readLine(255);
  if (!header.empty()) slot.header = header.substr(0, EDITOR_HEADER_LIMIT);
  setForegroundColour(LIGHT_RED);
  writeText("Enter Bulletin Number/Letter:");
  std::string code = readCodeKeys();
  if (!code.empty()) slot.fileName = bulletinFileName(code);
  slot.fileName = asciiUpper(slot.fileName);
  writeLine();

  for (;;) {
    setForegroundColour(LIGHT_RED);
    writeText("Enter Sort Type:");
    code = readCodeKeys();
    if (!code.empty()) slot.sortType = code;
    slot.sortType = asciiUpper(slot.sortType);
    TypeAnswer answer = settleSortType(slot);
    if (answer == TypeAnswer::Abandoned) {
      checkIo(closeRecordFile(list));
      return;
    }
    if (answer == TypeAnswer::Settled) break;
  }
  writeBulletinSlot(list, entry, slot);
  checkIo(closeRecordFile(list));
}

void deleteBulletin() {
  setForegroundColour(LIGHT_CYAN);
  writeText("Wich One Do You Want To Delete? ");
  int entry = readNumberAnswer();
  if (!isListedEntry(entry)) {
    refuseEntry(entry);
    return;
  }
  RecordFile list;
  RecordFile copy;
  checkIo(openRecordFile(list, BULLETIN_LIST_FILE, BULLETIN_RECORD_SIZE, OpenAccess::ReadOnly));
  // The list is saved whole: until its close the BBS finds the old one.
  checkIo(createRecordFile(copy, BULLETIN_LIST_FILE, BULLETIN_RECORD_SIZE));
  std::array<uint8_t, BULLETIN_RECORD_SIZE> record;
  for (int64_t k = 0; !atEndOfRecords(list); ++k) {
    checkIo(readRecord(list, record.data()));
    if (k != entry) checkIo(writeRecord(copy, record.data()));
  }
  checkIo(closeRecordFile(copy));
  checkIo(closeRecordFile(list));
}

void runConfigEditor() {
  // Nothing of the paths is used here, but talvenor.dat must be there.
  loadSystemPaths();
  clearWindow();
  writeLine();
  showBulletinList();
  editBulletinList();
}
