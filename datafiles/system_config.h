// TALVENOR.DAT, the main configuration record of the BBS, also read by the
// mail processor under the name STATUS.DAT.
//
// Design note. The file is one record of 5721 bytes with no header,
// signature or version: the BBS program reads it as a typed file, so the
// only thing that identifies the layout is its size. Most fields are
// settings of the BBS program itself; this system fixes their place, width
// and default and reads only the paths. Fields that have no role here are
// named after their offset (SC_WORD_685) rather than given a guessed
// meaning.
//
// Every text field is a PString. As SETUP writes the record every byte that
// the layout gives no value is 0, and so are the bytes behind each string,
// with two deliberate exceptions the BBS has always had: the 50 character
// bytes behind the empty string at 1372 are "0", and archiver row 6 keeps
// "DWC" behind its emptied extension. Readers never look behind a length.
//
// Paths are prefixes: a file name is appended without a separator, so a
// usable path ends with a backslash. A path longer than 79 characters is
// stored as its first 79.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"
#include "datafiles/load_result.h"
#include "platform/clock.h"
#include "platform/dos_result.h"

constexpr size_t SYSTEM_CONFIG_SIZE = 5721;
constexpr size_t CONFIG_PATH_CAPACITY = 79;

// Directory paths, PString 79 each.
constexpr Field SC_DATA_PATH{0, CONFIG_PATH_CAPACITY};
constexpr Field SC_ANSI_PATH{80, CONFIG_PATH_CAPACITY};
constexpr Field SC_MENUS_PATH{160, CONFIG_PATH_CAPACITY};
constexpr Field SC_TRAP_PATH{240, CONFIG_PATH_CAPACITY};
constexpr Field SC_MSGS_PATH{320, CONFIG_PATH_CAPACITY};
constexpr Field SC_TFILES_PATH{400, CONFIG_PATH_CAPACITY};
constexpr Field SC_TEMP_PATH{480, CONFIG_PATH_CAPACITY};

constexpr size_t SC_BBS_NAME_CAPACITY = 80;
constexpr Field SC_BBS_NAME{560, SC_BBS_NAME_CAPACITY};  // PString 80
constexpr size_t SC_BBS_PHONE_CAPACITY = 12;
constexpr Field SC_BBS_PHONE{641, SC_BBS_PHONE_CAPACITY};  // PString 12
constexpr Field SC_TEXT_654{654, 30};                      // PString 30
constexpr size_t SC_WORD_685 = 685;
constexpr size_t SC_WORDS_687 = 687;  // 4 words
constexpr size_t SC_BYTE_695 = 695;
constexpr size_t SC_BYTE_696 = 696;
constexpr RecordTable SC_SHORT_STRINGS{697, 21, 3};  // 3 x PString 20
constexpr Field SC_SHORT_STRING{0, 20};
constexpr size_t SC_WORDS_760 = 760;  // 4 words
constexpr size_t SC_BYTE_768 = 768;
constexpr size_t SC_BYTE_769 = 769;
constexpr size_t SC_WORD_770 = 770;
constexpr size_t SETUP_DATE_CAPACITY = 8;
constexpr Field SC_SETUP_DATE_FIRST{772, SETUP_DATE_CAPACITY};  // PString 8, mm/dd/yy
constexpr size_t SC_UNWRITTEN_781 = 781;                        // 4 bytes
constexpr size_t SC_BYTES_785 = 785;                            // 20 bytes
constexpr RecordTable SC_LEVEL_STRINGS{805, 21, 18};            // 18 x PString 20
constexpr Field SC_LEVEL_STRING{0, 20};
constexpr size_t SC_BYTES_1183 = 1183;  // 100 bytes
constexpr size_t SC_BYTES_1283 = 1283;  // 12 bytes
constexpr size_t SC_WORD_1295 = 1295;
constexpr size_t SC_WORD_1297 = 1297;
constexpr size_t SC_BYTES_1299 = 1299;     // 4 bytes
constexpr size_t SC_BYTES_1303 = 1303;     // 18 bytes
constexpr size_t SC_SWITCHES_1321 = 1321;  // 18 Booleans
constexpr size_t SC_INTEGER_1339 = 1339;
constexpr size_t SC_INTEGER_1341 = 1341;
constexpr size_t SC_INTEGER_1343 = 1343;
constexpr size_t SC_INTEGER_1345 = 1345;
constexpr size_t SC_BYTE_1347 = 1347;
constexpr size_t SC_BYTE_1348 = 1348;
constexpr size_t SC_BYTES_1349 = 1349;     // 16 bytes
constexpr size_t SC_SWITCHES_1365 = 1365;  // 6 Booleans
constexpr size_t SC_CHAR_1371 = 1371;
constexpr size_t SC_TEXT_1372_CAPACITY = 50;
constexpr Field SC_TEXT_1372{1372, SC_TEXT_1372_CAPACITY};  // PString 50

// Archivers: 8 rows of 137 bytes, the first 6 filled.
constexpr RecordTable SC_ARCHIVERS{1423, 137, 8};  // 8 rows of 137 bytes
constexpr size_t ARCHIVER_ROWS_FILLED = 6;
// The columns of an archiver row.
constexpr size_t AE_FIRST_BYTE = 0;
constexpr Field AE_EXTENSION{1, 3};           // PString 3
constexpr Field AE_LIST_COMMAND{5, 25};       // PString 25
constexpr Field AE_COMPRESS_COMMAND{31, 25};  // PString 25
constexpr Field AE_EXTRACT_COMMAND{57, 25};   // PString 25
constexpr Field AE_TEST_COMMAND{83, 25};      // PString 25
constexpr Field AE_COMMENT_COMMAND{109, 25};  // PString 25
constexpr size_t AE_LAST_WORD = 135;          // integer
static_assert(AE_LAST_WORD + 2 == SC_ARCHIVERS.rowSize);

constexpr size_t SC_NAME_PHONE_LINE_CAPACITY = 80;
constexpr Field SC_NAME_PHONE_LINE{2519, SC_NAME_PHONE_LINE_CAPACITY};  // PString 80
constexpr size_t SC_TEXT_2600 = 2600;                                   // PString 80
constexpr size_t SC_TEXT_2681 = 2681;                                   // PString 80
constexpr size_t SC_BYTES_2762 = 2762;                                  // 7 bytes
constexpr size_t SC_COM_PORT_CAPACITY = 10;
constexpr Field SC_COM_PORT{2769, SC_COM_PORT_CAPACITY};  // PString 10
constexpr size_t SC_WORD_2780 = 2780;
constexpr size_t SC_WORD_2782 = 2782;
constexpr size_t SC_BYTE_2784 = 2784;
constexpr size_t SC_BYTE_2785 = 2785;
constexpr size_t SC_BYTES_2786 = 2786;  // 30 bytes
constexpr size_t SC_BYTE_2816 = 2816;
constexpr size_t SC_BYTE_2817 = 2817;
constexpr size_t SC_SET_2818 = 2818;  // set of 64..95, first byte 8, 4 bytes
constexpr size_t SC_SET_2822 = 2822;  // set of 0..23, first byte 0, 3 bytes
constexpr size_t SC_WORD_2825 = 2825;
constexpr size_t SC_BYTE_2827 = 2827;
constexpr size_t SC_BYTE_2828 = 2828;
constexpr size_t SC_SET_2829 = 2829;    // set of 64..95
constexpr size_t SC_SET_2833 = 2833;    // set of 0..23
constexpr Field SC_TEXT_2836{2836, 8};  // PString 8
constexpr size_t SC_TEXT_2845 = 2845;   // PString 12
constexpr size_t SC_TEXT_2858 = 2858;   // PString 12
constexpr Field SC_TEXT_2871{2871, 8};  // PString 8
constexpr size_t SC_BYTES_2880 = 2880;  // 15 bytes

// Five tables of 256 words: entry n of table t at SC_LEVEL_TABLES.at(t, 2n).
constexpr size_t LEVEL_TABLE_ENTRIES = 256;
constexpr RecordTable SC_LEVEL_TABLES{2895, 2 * LEVEL_TABLE_ENTRIES, 5};

constexpr Field SC_SETUP_DATE_SECOND{5455, SETUP_DATE_CAPACITY};  // PString 8
constexpr size_t SC_BYTE_5464 = 5464;
constexpr size_t SC_BYTE_5465 = 5465;
constexpr size_t SC_WORD_5466 = 5466;
constexpr size_t SC_WORD_5468 = 5468;
constexpr size_t SC_WORD_5470 = 5470;
constexpr size_t SC_UNWRITTEN_5472 = 5472;  // 9 bytes
constexpr size_t SC_WORDS_5481 = 5481;      // 5 words
constexpr size_t SC_BYTES_5491 = 5491;      // 28 bytes
constexpr size_t SC_BYTE_5519 = 5519;
constexpr size_t SC_BYTE_5520 = 5520;
constexpr size_t SC_BYTE_5521 = 5521;
constexpr Field SC_SWAP_PATH{5522, CONFIG_PATH_CAPACITY};  // PString 79
constexpr size_t SC_TAIL = 5602;                           // 119 bytes
constexpr size_t SC_TAIL_SIZE = 119;
static_assert(SC_TAIL + SC_TAIL_SIZE == SYSTEM_CONFIG_SIZE);
static_assert(SC_ARCHIVERS.end() == SC_NAME_PHONE_LINE.offset);
static_assert(SC_LEVEL_TABLES.end() == SC_SETUP_DATE_SECOND.offset);
static_assert(SC_SHORT_STRINGS.end() == SC_WORDS_760);
static_assert(SC_LEVEL_STRINGS.end() == SC_BYTES_1183);

struct SystemConfigRecord {
  std::array<uint8_t, SYSTEM_CONFIG_SIZE> bytes{};
};

// The eight directories of an installation, as SETUP holds them.
struct InstallPaths {
  std::string data, ansi, menus, trap, msgs, tfiles, temp, swap;
};

// The default record SETUP writes, for the given paths and date.
SystemConfigRecord buildDefaultSystemConfig(const InstallPaths& paths, const DosDateTime& today);

// Builds the default record, creates "TALVENOR.DAT" in the current
// directory (replacing any such file) and writes it as record 0, under I/O
// checking. Returns the record: SETUP keeps it for the network record.
SystemConfigRecord writeSystemConfig(const InstallPaths& paths, const DosDateTime& today);

// Opens "talvenor.dat" in the current directory and reads record 0, under
// I/O checking: a missing or short file stops the program with the
// run-time error (2, or 100 for fewer than 5721 bytes).
SystemConfigRecord readSystemConfig();

std::string configDataPath(const SystemConfigRecord& config);
std::string configAnsiPath(const SystemConfigRecord& config);
std::string configMsgsPath(const SystemConfigRecord& config);
std::string configBbsName(const SystemConfigRecord& config);
std::string configBbsPhone(const SystemConfigRecord& config);

// STATUS.DAT for the mail processor: the same layout, of which only the
// DATA path (offset 0) and the MSGS path (offset 320) are used. At most the
// first 5666 bytes are read and a shorter file is accepted; the bytes not
// read stay 0, so a file too short to hold a path reads as an empty path.
// Never stops the program.
constexpr size_t STATUS_READ_LIMIT = 5666;
// cause, when given, gets the failure behind NotFound or ReadFailed.
LoadResult readStatusFile(std::string_view dosPath, SystemConfigRecord& record,
                          DosResult* cause = nullptr);
