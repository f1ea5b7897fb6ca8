// Find first / find next over a host directory with DOS wildcards and
// attributes, and the attributes of a single entry.
#include "platform/dos_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/ascii.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_open.h"
#include "platform/drives.h"

namespace {

uint8_t attributesOf(const std::string& name, const struct stat& info) {
  uint8_t attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= ATTR_DIRECTORY;
  } else {
    attributes |= ATTR_ARCHIVE;
  }
  if (ownerMayNotWrite(info)) attributes |= ATTR_READ_ONLY;
  if (!name.empty() && name[0] == '.') attributes |= ATTR_HIDDEN;
  return attributes;
}

bool wildcardPart(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  while (p < pattern.size()) {
    char c = pattern[p];
    if (c == '*') return true;
    if (c == '?') {
      // A question mark also matches the end of the name, as on DOS.
      if (n < name.size()) ++n;
      ++p;
      continue;
    }
    if (n >= name.size() || asciiUpper(c) != asciiUpper(name[n])) return false;
    ++p;
    ++n;
  }
  return n == name.size();
}

// The attributes of a listed entry from its name and the kind the listing
// gave, when they do not depend on its mode: a plain file or a directory.
// A link (its target decides) or an unknown kind needs the stat.
bool attributesFromListing(const std::string& name, unsigned char kind, uint8_t& attributes) {
  if (kind != DT_REG && kind != DT_DIR) return false;
  attributes = kind == DT_DIR ? ATTR_DIRECTORY : ATTR_ARCHIVE;
  if (!name.empty() && name[0] == '.') attributes |= ATTR_HIDDEN;
  return true;
}

DosResult nextMatch(DosFindState& state, DosDirEntry& entry) {
  while (state.next < state.names.size()) {
    size_t at = state.next++;
    const std::string& name = state.names[at];
    if (!dosWildcardMatch(state.pattern, name)) continue;
    uint8_t attributes = 0;
    if (state.details == FindDetails::Names &&
        attributesFromListing(name, state.kinds[at], attributes)) {
      uint8_t special = attributes & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
      if ((special & ~state.attributeMask) != 0) continue;
      entry = DosDirEntry{};
      entry.name = name;
      entry.attributes = attributes;
      return {};
    }
    std::string hostPath = state.hostDirectory + "/" + name;
    struct stat info;
    if (lstat(hostPath.c_str(), &info) != 0) continue;
    // A link is listed as what it leads to, and only when that lies on the
    // mapped drives: one that leads out of them names nothing.
    if (S_ISLNK(info.st_mode) &&
        (!linkStaysOnDrives(hostPath) || stat(hostPath.c_str(), &info) != 0))
      continue;
    // A FIFO, socket or device has no place in a DOS directory: opening
    // one for reading would wait for a writer.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
    attributes = attributesOf(name, info);
    uint8_t special = attributes & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
    if ((special & ~state.attributeMask) != 0) continue;
    entry.name = name;
    entry.attributes = attributes;
    entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
    entry.stamp = dosFileTimeOf(info.st_mtime);
    return {};
  }
  return DosResult{DOS_NO_MORE_FILES, "find next", state.hostDirectory, ""};
}

}  // namespace

DosResult dosGetAttributes(std::string_view dosPath, uint8_t& attributes) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Existing, hostPath);
  if (error) return dosFailure(error, "get attributes", hostPath, unresolvedErrno(hostPath));
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return dosHostFailure("get attributes", hostPath, errno);
  size_t slash = hostPath.rfind('/');
  attributes = attributesOf(hostPath.substr(slash + 1), info);
  return {};
}

bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
  auto split = [](std::string_view text, std::string_view& base, std::string_view& extension) {
    size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
      base = text;
      extension = {};
    } else {
      base = text.substr(0, dot);
      extension = text.substr(dot + 1);
    }
  };
  std::string_view patternBase, patternExtension, nameBase, nameExtension;
  split(pattern, patternBase, patternExtension);
  split(name, nameBase, nameExtension);
  return wildcardPart(patternBase, nameBase) && wildcardPart(patternExtension, nameExtension);
}

DosResult dosFindFirst(std::string_view dosPattern, uint8_t attributeMask, DosFindState& state,
                       DosDirEntry& entry, FindDetails details) {
  state = DosFindState{};
  state.details = details;
  size_t cut = dosPattern.find_last_of("\\/:");
  std::string_view directoryPart =
      cut == std::string_view::npos ? "" : dosPattern.substr(0, cut + 1);
  state.pattern =
      std::string(cut == std::string_view::npos ? dosPattern : dosPattern.substr(cut + 1));
  state.attributeMask = attributeMask;
  std::string directory = directoryPart.empty() ? "." : std::string(directoryPart);
  int error = resolveDosPath(directory, PathUse::Existing, state.hostDirectory);
  if (error) return dosFailure(DOS_PATH_NOT_FOUND, "find first", state.hostDirectory, ENOENT);
  DIR* dir = opendir(state.hostDirectory.c_str());
  if (!dir) {
    int savedErrno = errno;
    // Out of handles is 4 as anywhere else; any other failure to list the
    // directory leaves its path unusable.
    int error =
        savedErrno == EMFILE || savedErrno == ENFILE ? DOS_TOO_MANY_OPEN_FILES : DOS_PATH_NOT_FOUND;
    return dosFailure(error, "find first", state.hostDirectory, savedErrno);
  }
  std::vector<std::pair<std::string, unsigned char>> listed;
  while (dirent* found = readdir(dir)) {
    std::string name = found->d_name;
    if (name != "." && name != "..") listed.emplace_back(std::move(name), found->d_type);
  }
  closedir(dir);
  std::sort(listed.begin(), listed.end());
  state.names.reserve(listed.size());
  state.kinds.reserve(listed.size());
  for (auto& [name, kind] : listed) {
    state.names.push_back(std::move(name));
    state.kinds.push_back(kind);
  }
  if (state.hostDirectory == "/") state.hostDirectory.clear();
  return nextMatch(state, entry);
}

DosResult dosFindNext(DosFindState& state, DosDirEntry& entry) {
  return nextMatch(state, entry);
}
