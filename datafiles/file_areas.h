// uploads.dat, the file areas of the download section (one 237-byte
// FileAreaRecord each, record 0 a real area), and the areas' list files
// <listName>.DIR (one 146-byte DirFileRecord per file, record 0 a
// placeholder every reader skips).
//
// Design note. The BBS program keeps both; this system writes SETUP's two
// areas and the empty misc.DIR, and the bulletin creator reads names,
// descriptions, download counts and sizes. Unnamed fields are named after
// their offset. The two paths of an area are the start directory with a
// suffix, joined as they stand: a start directory that is a drive's root
// (C:\) gives two backslashes in a row, which is stored as built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"

constexpr size_t FILE_AREA_RECORD_SIZE = 237;

constexpr size_t FA_AREA_NAME_CAPACITY = 40;
constexpr Field FA_AREA_NAME{0, FA_AREA_NAME_CAPACITY};  // PString 40
constexpr size_t FA_LIST_NAME_CAPACITY = 12;
constexpr Field FA_LIST_NAME{41, FA_LIST_NAME_CAPACITY};  // PString 12
constexpr size_t FA_PATH_CAPACITY = 40;
constexpr Field FA_PATH_54{54, FA_PATH_CAPACITY};  // PString 40
constexpr Field FA_PATH_95{95, FA_PATH_CAPACITY};  // PString 40
constexpr size_t FA_WORD_136 = 136;
constexpr size_t FA_BYTE_138 = 138;
constexpr size_t FA_BYTE_159 = 159;
constexpr size_t FA_BYTE_160 = 160;
constexpr size_t FA_WORD_161 = 161;
constexpr size_t FA_BYTE_163 = 163;
constexpr size_t FA_ACCESS_CAPACITY = 20;
constexpr Field FA_ACCESS_164{164, FA_ACCESS_CAPACITY};  // PString 20
constexpr size_t FA_BYTE_185 = 185;
constexpr Field FA_ACCESS_206{206, FA_ACCESS_CAPACITY};  // PString 20
constexpr size_t FA_INDEX_227 = 227;                     // long: the record's own index
constexpr size_t FA_BYTES_231 = 231;                     // 6 bytes
static_assert(FA_BYTES_231 + 6 == FILE_AREA_RECORD_SIZE);

constexpr size_t DIR_FILE_RECORD_SIZE = 146;

constexpr size_t DIR_FILE_NAME_CAPACITY = 12;
constexpr Field DIR_FILE_NAME{0, DIR_FILE_NAME_CAPACITY};  // PString 12
constexpr size_t DIR_DESCRIPTION_CAPACITY = 62;
constexpr Field DIR_DESCRIPTION{13, DIR_DESCRIPTION_CAPACITY};  // PString 62: may not run past 75
constexpr size_t DIR_DOWNLOAD_COUNT = 76;                       // integer
constexpr size_t DIR_BYTE_78 = 78;
constexpr size_t DIR_SIZE_BLOCKS = 79;  // integer, blocks of 128 bytes
constexpr size_t DIR_TAIL = 81;         // 65 bytes
static_assert(DIR_TAIL + 65 == DIR_FILE_RECORD_SIZE);

struct FileAreaRecord {
  std::array<uint8_t, FILE_AREA_RECORD_SIZE> bytes{};
};

struct DirFileRecord {
  std::array<uint8_t, DIR_FILE_RECORD_SIZE> bytes{};
};

std::string fileAreaName(const FileAreaRecord& area);
std::string fileAreaListName(const FileAreaRecord& area);
std::string dirFileName(const DirFileRecord& file);
std::string dirFileDescription(const DirFileRecord& file);
int16_t dirFileDownloadCount(const DirFileRecord& file);
int16_t dirFileSizeBlocks(const DirFileRecord& file);

// SETUP's area 0 (SysOp directory) or 1 (Miscellaneous) below the start
// directory as DOS reports it ("C:\BBS", "C:\").
FileAreaRecord buildDefaultFileArea(int areaIndex, std::string_view startDirectory);
// Creates "uploads.dat" in the current directory with SETUP's two areas,
// under I/O checking.
void writeDefaultAreas(std::string_view startDirectory);
// Creates listName + ".DIR" in the current directory holding only the
// placeholder record (146 zero bytes), under I/O checking.
void writeEmptyDirFile(std::string_view listName);
