/*
 * Finds the board's directories through STATUS.DAT, loads the area records of BOARDS.DAT and opens
 * an area's two base files for reading. A caller takes the site from locateSite, passes it to
 * readAreas, picks from that list with findArea or selectAreas, and hands site and area to
 * openReadOnlyBase. Failures leave as a thrown BaseToolFailure, so no caller has a status to test.
 */
#include "bases/base_site.h"

#include <algorithm>
#include <optional>

#include "datafiles/system_config.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/format/search_path.h"
#include "mailproc/run_fault.h"
#include "platform/ascii.h"
#include "platform/dos_errors.h"
#include "platform/dos_open.h"

void failTool(const std::string& message, int exitCode) {
  throw BaseToolFailure{message, exitCode};
}

namespace {

[[noreturn]] void failOn(const std::string& what, const DosResult& cause) {
  failTool(what + " (" + describeCause(cause) + ")");
}

// Reads at most one block at a time: a damaged size must not make us
// reserve more than the file holds.
constexpr size_t WHOLE_FILE_BLOCK = 4 << 20;

}  // namespace

BoardSite locateSite() {
  std::optional<std::string> status = findOnPath("STATUS.DAT");
  if (!status)
    failTool(
        "STATUS.DAT not found in the current directory or on PATH (run talvenor-base in the "
        "BBS home, where DOVRECAL runs; TALVENOR_DRIVES maps its drives)");
  SystemConfigRecord config;
  DosResult cause;
  if (readStatusFile(*status, config, &cause) != LoadResult::Loaded)
    failOn("could not read " + *status, cause);
  BoardSite site;
  site.statusPath = *status;
  site.dataPath = fromPString(config.bytes.data(), SC_DATA_PATH);
  site.msgsPath = fromPString(config.bytes.data(), SC_MSGS_PATH);
  return site;
}

// Plain joining works because the stored path keeps its closing backslash; without it the
// directory would run into the file name.
std::string boardsPath(const BoardSite& site) {
  return site.dataPath + "BOARDS.DAT";
}

std::vector<BaseArea> readAreas(const BoardSite& site) {
  std::string path = boardsPath(site);
  DosFile file;
  DosResult opened = dosOpen(file, path, OpenAccess::ReadOnly);
  if (!opened.ok())
    failOn("cannot open " + path + " (the DATA path of " + site.statusPath + ")", opened);
  int64_t size = 0;
  DosResult measured = dosFileSize(file, size);
  if (!measured.ok()) {
    // Closed before failOn, which throws and would skip the close further down.
    dosCloseQuietly(file);
    failOn("cannot read " + path, measured);
  }
  Bytes bytes = readWholeFile(file, size, path);
  dosCloseQuietly(file);
  std::vector<BaseArea> areas;
  // Testing the end of record k leaves out a cut-off tail: with two records and 10 stray bytes, k
  // = 2 would need three full records, so the loop stops after k = 1.
  for (size_t k = 0; (k + 1) * BOARD_RECORD_SIZE <= bytes.size(); ++k) {
    BaseArea area;
    std::copy_n(bytes.data() + k * BOARD_RECORD_SIZE, BOARD_RECORD_SIZE, area.record.bytes.data());
    // The position in the file, not in the returned list: if record 1 has an empty name, record 2
    // becomes the second element but keeps recordIndex 2.
    area.recordIndex = static_cast<int32_t>(k);
    area.name = asciiUpper(fromPString(area.record.bytes.data(), BOARD_FILE_NAME));
    area.holding = fromPString(area.record.bytes.data(), BOARD_HOLDING_PATH);
    area.type = boardAreaType(area.record);
    if (!area.name.empty()) areas.push_back(area);
  }
  return areas;
}

// Returns a reference into the caller's vector, which must stay alive and unchanged while the area
// is used. Only the wanted name is folded here, since readAreas has already put the stored ones in
// upper case. With duplicate names the first record wins.
const BaseArea& findArea(const std::vector<BaseArea>& areas, std::string_view name) {
  std::string wanted = asciiUpper(name);
  for (const BaseArea& area : areas)
    if (area.name == wanted) return area;
  std::string known;
  for (const BaseArea& area : areas) known += (known.empty() ? "" : ", ") + area.name;
  failTool("no area " + std::string(name) + " in BOARDS.DAT" +
           (known.empty() ? " (it has none)" : " (its areas: " + known + ")"));
}

// Returns copies, so the source list may be a temporary. The result follows the order of names, a
// name given twice appears twice, and one unknown name fails the whole selection.
std::vector<BaseArea> selectAreas(const std::vector<BaseArea>& areas,
                                  const std::vector<std::string>& names) {
  if (names.empty()) return areas;
  std::vector<BaseArea> selected;
  for (const std::string& name : names) selected.push_back(findArea(areas, name));
  return selected;
}

std::string brdPath(const BoardSite& site, const BaseArea& area) {
  return site.msgsPath + area.name + ".BRD";
}

std::string mixPath(const BoardSite& site, const BaseArea& area) {
  return site.msgsPath + area.name + ".MIX";
}

// Also runs when openReadOnlyBase throws after opening the first file, because the caller already
// owns a fully constructed base.
ReadOnlyBase::~ReadOnlyBase() {
  dosCloseQuietly(brd);
  dosCloseQuietly(mix);
}

namespace {

// A missing file or directory leaves found and size at the false and 0 that ReadOnlyBase starts
// with. found is set last, so true means that size was measured too.
void openIfThere(DosFile& file, const std::string& path, bool& found, int64_t& size) {
  DosResult opened = dosOpen(file, path, OpenAccess::ReadOnly);
  if (opened.error == DOS_FILE_NOT_FOUND || opened.error == DOS_PATH_NOT_FOUND) return;
  if (!opened.ok()) failOn("cannot open " + path, opened);
  DosResult measured = dosFileSize(file, size);
  if (!measured.ok()) failOn("cannot read " + path, measured);
  found = true;
}

}  // namespace

void openReadOnlyBase(const BoardSite& site, const BaseArea& area, ReadOnlyBase& base) {
  base.brdName = area.name + ".BRD";
  base.mixName = area.name + ".MIX";
  openIfThere(base.brd, brdPath(site, area), base.brdFound, base.brdSize);
  openIfThere(base.mix, mixPath(site, area), base.mixFound, base.mixSize);
}

Bytes readWholeFile(DosFile& file, int64_t size, const std::string& name) {
  // Sized once for what the file held when it was measured, so that no
  // pass of zeros goes over more than that; what it grew by since is
  // appended.
  Bytes bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), 0);
  size_t at = 0;
  // Both loops below read through this, so at is both the next file position and the count of
  // bytes obtained so far.
  auto readAt = [&](uint8_t* into, size_t want) {
    size_t got = 0;
    DosResult read = dosReadAt(file, static_cast<int64_t>(at), into, want, got);
    if (!read.ok()) failOn("cannot read " + name, read);
    at += got;
    return got;
  };
  // A read of nothing means the file is now shorter than measured. A 10 MiB file takes reads of 4,
  // 4 and 2 MiB when each is filled.
  while (at < bytes.size())
    if (readAt(bytes.data() + at, std::min(bytes.size() - at, WHOLE_FILE_BLOCK)) == 0) break;
  // Drops the zeros that no read replaced, so a file that shrank does not end in made-up bytes.
  bytes.resize(at);
  uint8_t more[65536];
  while (size_t got = readAt(more, sizeof more)) bytes.append(more, got);
  return bytes;
}
