/*
 * Builds, writes and reads the main configuration record of the BBS. The defaults are set field by
 * field at fixed offsets in a zeroed record, with small helpers for runs of bytes and for the
 * level tables. The BBS side reads the file under I/O checking and stops on a failure, while the
 * mail processor's reader reports a result and accepts a short file. The text getters work on a
 * record from either reader or straight from the builder.
 */
#include "datafiles/system_config.h"

#include <initializer_list>

#include "datafiles/bytes.h"
#include "datafiles/date_text.h"
#include "datafiles/record_file.h"
#include "platform/dos_errors.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"

namespace {

// The length of the list alone decides how far this writes, so it must match the field. The 12
// values at 1283, for example, end at 1294, right before the word at 1295.
void putByteRun(uint8_t* record, size_t offset, std::initializer_list<uint8_t> values) {
  for (uint8_t value : values) record[offset++] = value;
}

struct ArchiverRow {
  uint8_t firstByte;
  const char* extension;
  const char* list;
  const char* compress;
  const char* extract;
  const char* test;
  const char* comment;
  int16_t lastWord;
};

constexpr ArchiverRow ARCHIVER_DEFAULTS[ARCHIVER_ROWS_FILLED] = {
    {1, "ZIP", "/1", "PKZIP -aex %F %I", "PKUNZIP %F %I", "PKUNZIP -t %F", "PKZIP -z %F", 0},
    {0, "ARC", "/2", "PKPAK a %F %I", "PKUNPAK %F %I", "PKUNPAK -t %F", "PKPAK x %F", 0},
    {0, "PAK", "/2", "PAK a %F %I", "PAK e %F %I", "PAK t %F", "", -1},
    {0, "LZH", "/4", "LHARC a %F %I", "LHARC e %F %I", "LHARC t %F", "", 0},
    {0, "ZOO", "/3", "ZOO aP: %F %I", "ZOO x %F %I", "ZOO xNd %F", "ZOO cA %F", 0},
    {0, "DWC", "DWC v %F", "DWC a %F %I", "DWC x %F %I", "DWC t %F", "", 0},
};

// A level table is a list of ranges; each range runs from its first index
// up to the next range's first index (the last one to 255).
struct LevelRange {
  int first;
  uint16_t value;
};

// Walks the 256 entries once and moves on to the next range when its first index is reached. The
// ranges must therefore not be empty, must start at 0 and must rise. In table 1 the ranges {0, 1}
// and {20, 3} give entries 0 to 19 the value 1 and entry 20 the value 3; that entry lies at 2895 +
// 512 + 40 = 3447.
void putLevelTable(uint8_t* record, size_t table, std::initializer_list<LevelRange> ranges) {
  const LevelRange* range = ranges.begin();
  for (int n = 0; n < static_cast<int>(LEVEL_TABLE_ENTRIES); ++n) {
    while (range + 1 != ranges.end() && (range + 1)->first <= n) ++range;
    putWord(record, SC_LEVEL_TABLES.at(table, 2 * n), range->value);
  }
}

void putPath(uint8_t* record, Field field, const std::string& path) {
  putPString(record, field, path);
}

}  // namespace

// Fields not set here stay 0 from the record's initialisation. The order matters in a few places:
// the name and phone must be stored before the line that joins them, and two strings are written
// in full before their length is set to 0.
SystemConfigRecord buildDefaultSystemConfig(const InstallPaths& paths, const DosDateTime& today) {
  SystemConfigRecord config;
  uint8_t* r = config.bytes.data();
  const std::string date = dateText(today);

  putPath(r, SC_DATA_PATH, paths.data);
  putPath(r, SC_ANSI_PATH, paths.ansi);
  putPath(r, SC_MENUS_PATH, paths.menus);
  putPath(r, SC_TRAP_PATH, paths.trap);
  putPath(r, SC_MSGS_PATH, paths.msgs);
  putPath(r, SC_TFILES_PATH, paths.tfiles);
  putPath(r, SC_TEMP_PATH, paths.temp);

  putPString(r, SC_BBS_NAME, "Talvenor BBS");
  putPString(r, SC_BBS_PHONE, "000-000-0000");
  putPString(r, SC_TEXT_654, "Talvenor Beta Tester");
  putWord(r, SC_WORD_685, 9999);
  // The strings must match the number of rows: with fewer, the rest of the array would be null
  // pointers handed on as text.
  const char* shortStrings[SC_SHORT_STRINGS.rows] = {"QUILT", "", "BEACON"};
  for (size_t k = 0; k < SC_SHORT_STRINGS.rows; ++k)
    putPString(r, SC_SHORT_STRINGS.field(k, SC_SHORT_STRING), shortStrings[k]);
  putWord(r, SC_WORD_770, 60);
  putPString(r, SC_SETUP_DATE_FIRST, date);

  const char* levelStrings[SC_LEVEL_STRINGS.rows] = {"s255", "s250", "s199", "s230", "s250", "s255",
                                                     "s11",  "s11",  "s100", "s100", "s100", "s100",
                                                     "s50",  "s230", "s255", "s200", "s255", "s21"};
  for (size_t k = 0; k < SC_LEVEL_STRINGS.rows; ++k)
    putPString(r, SC_LEVEL_STRINGS.field(k, SC_LEVEL_STRING), levelStrings[k]);

  putByteRun(r, SC_BYTES_1283, {20, 5, 20, 3, 15, 255, 200, 200, 4, 20, 7, 5});
  putWord(r, SC_WORD_1295, 10);
  putWord(r, SC_WORD_1297, 100);
  putByteRun(r, SC_BYTES_1299, {7, 3, 80, 24});
  // One byte for each of the 18 switches, filling 1321 to 1338 up to the integer at 1339.
  putByteRun(r, SC_SWITCHES_1321, {1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0});
  putInteger(r, SC_INTEGER_1339, 1);
  // Stored as a signed 16-bit value, both bytes 0xFF.
  putInteger(r, SC_INTEGER_1341, -1);
  putInteger(r, SC_INTEGER_1343, 2);
  putInteger(r, SC_INTEGER_1345, 5);
  putByteRun(r, SC_SWITCHES_1365, {1, 1, 1, 0, 1, 1});
  putByte(r, SC_CHAR_1371, '1');
  // An empty string whose fifty character bytes are all "0".
  putPString(r, SC_TEXT_1372, std::string(SC_TEXT_1372_CAPACITY, '0'));
  // The write above set the length to 50; only that byte goes back to 0, so the two steps can't be
  // swapped.
  putByte(r, SC_TEXT_1372.offset, 0);

  // Rows 6 and 7, counted from 0, are not touched and stay zero.
  for (size_t row = 0; row < ARCHIVER_ROWS_FILLED; ++row) {
    const ArchiverRow& a = ARCHIVER_DEFAULTS[row];
    putByte(r, SC_ARCHIVERS.at(row, AE_FIRST_BYTE), a.firstByte);
    putPString(r, SC_ARCHIVERS.field(row, AE_EXTENSION), a.extension);
    putPString(r, SC_ARCHIVERS.field(row, AE_LIST_COMMAND), a.list);
    putPString(r, SC_ARCHIVERS.field(row, AE_COMPRESS_COMMAND), a.compress);
    putPString(r, SC_ARCHIVERS.field(row, AE_EXTRACT_COMMAND), a.extract);
    putPString(r, SC_ARCHIVERS.field(row, AE_TEST_COMMAND), a.test);
    putPString(r, SC_ARCHIVERS.field(row, AE_COMMENT_COMMAND), a.comment);
    putInteger(r, SC_ARCHIVERS.at(row, AE_LAST_WORD), a.lastWord);
  }
  // Row 6 is written whole and then its extension emptied: "DWC" stays in
  // the character bytes behind the length 0.
  putByte(r, SC_ARCHIVERS.field(5, AE_EXTENSION).offset, 0);

  // Both parts are read back from the record, so they come as stored, already cut to their fields.
  // The default line has 12 + 2 + 12 = 26 characters; a full name and phone would make 94, cut to
  // 80.
  putPString(r, SC_NAME_PHONE_LINE, configBbsName(config) + "  " + configBbsPhone(config));
  putByteRun(r, SC_BYTES_2762, {1, 0, 3, 10, 100, 0, 0});
  putPString(r, SC_COM_PORT, "COM1");
  putWord(r, SC_WORD_2780, 500);
  putWord(r, SC_WORD_2782, 100);
  putByte(r, SC_BYTE_2784, 20);
  putByte(r, SC_BYTE_2785, 20);
  putByte(r, SC_BYTE_2816, 20);
  putByte(r, SC_BYTE_2817, 20);
  // Both calls add to the same set. Its first byte covers 0 to 7, so members 5 and 8 fall in
  // different bytes.
  putSetElement(r, SC_SET_2822, 0, 5);
  putSetElement(r, SC_SET_2822, 0, 8);
  putByte(r, SC_BYTE_2827, 50);
  putByte(r, SC_BYTE_2828, 50);
  putPString(r, SC_TEXT_2836, "MAIN");
  putPString(r, SC_TEXT_2871, "BULLET");

  // Entry 250 has a range of its own with the value 250; entries 251 to 255 get 6000, which needs
  // the full word.
  putLevelTable(r, 0,
                {{0, 1},
                 {10, 10},
                 {20, 20},
                 {30, 40},
                 {40, 50},
                 {50, 80},
                 {60, 90},
                 {70, 100},
                 {80, 110},
                 {90, 120},
                 {100, 130},
                 {200, 150},
                 {240, 200},
                 {250, 250},
                 {251, 6000}});
  putLevelTable(r, 1, {{0, 1}, {20, 3}, {30, 5}, {50, 10}, {100, 15}, {200, 20}});
  putLevelTable(r, 2, {{0, 2}, {20, 3}, {60, 5}});
  putLevelTable(r, 3, {{0, 2}, {20, 5}, {60, 10}});
  // A single range covers all 256 entries.
  putLevelTable(r, 4, {{0, 100}});

  // The same text as in the first date field, since the date was formatted once at the top.
  putPString(r, SC_SETUP_DATE_SECOND, date);
  putByte(r, SC_BYTE_5464, 1);
  putWord(r, SC_WORD_5466, 1);
  putWord(r, SC_WORD_5470, 1);
  putByte(r, SC_BYTE_5521, 1);
  putPath(r, SC_SWAP_PATH, paths.swap);
  return config;
}

SystemConfigRecord writeSystemConfig(const InstallPaths& paths, const DosDateTime& today) {
  SystemConfigRecord config = buildDefaultSystemConfig(paths, today);
  RecordFile records;
  checkIo(createRecordFile(records, "TALVENOR.DAT", SYSTEM_CONFIG_SIZE));
  checkIo(writeRecord(records, config.bytes.data()));
  // The new file takes the name only here; if an earlier step stops the program, an existing
  // configuration is still the old one.
  checkIo(closeRecordFile(records));
  return config;
}

SystemConfigRecord readSystemConfig() {
  SystemConfigRecord config;
  RecordFile records;
  checkIo(openRecordFile(records, "talvenor.dat", SYSTEM_CONFIG_SIZE, OpenAccess::ReadOnly));
  // Only the first record is read and the file's size is not compared, so extra bytes behind it go
  // unnoticed.
  checkIo(readRecord(records, config.bytes.data()));
  checkIo(closeRecordFile(records));
  return config;
}

std::string configDataPath(const SystemConfigRecord& config) {
  return getPString(config.bytes.data(), SC_DATA_PATH);
}
std::string configAnsiPath(const SystemConfigRecord& config) {
  return getPString(config.bytes.data(), SC_ANSI_PATH);
}
std::string configMsgsPath(const SystemConfigRecord& config) {
  return getPString(config.bytes.data(), SC_MSGS_PATH);
}
std::string configBbsName(const SystemConfigRecord& config) {
  return getPString(config.bytes.data(), SC_BBS_NAME);
}
std::string configBbsPhone(const SystemConfigRecord& config) {
  return getPString(config.bytes.data(), SC_BBS_PHONE);
}

// Unlike readSystemConfig this goes without checkIo and leaves the decision to the caller. A
// record is handed over only after a successful read; otherwise the caller's copy stays as it was.
LoadResult readStatusFile(std::string_view dosPath, SystemConfigRecord& record, DosResult* cause) {
  DosResult ignored;
  // Lets the steps below record their failure the same way whether or not the caller asked for it.
  DosResult& failure = cause ? *cause : ignored;
  DosFile file;
  failure = dosOpen(file, dosPath, OpenAccess::ReadOnly);
  if (!failure.ok()) return LoadResult::NotFound;
  // Starts zeroed, which is what makes the part behind a short file read as empty strings.
  SystemConfigRecord read;
  size_t got = 0;
  // The limit ends 55 bytes before the end of the record, inside the tail at 5602, so the named
  // fields before the tail are still covered.
  failure = dosRead(file, read.bytes.data(), STATUS_READ_LIMIT, got);
  bool wasRead = failure.ok();
  dosCloseQuietly(file);
  // The byte count is deliberately not part of the test. A file of 200 bytes is loaded with its
  // whole DATA path, while the MSGS path at 320 is empty; even a file of 0 bytes counts as loaded.
  if (!wasRead) return LoadResult::ReadFailed;
  record = read;
  return LoadResult::Loaded;
}
