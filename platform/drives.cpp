#include "platform/drives.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ascii.h"
#include "platform/directory_lookups.h"
#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/test_hooks.h"

namespace {

const std::vector<DriveMapping>& effectiveDrives() {
  static const std::vector<DriveMapping> hostRootAsC{DriveMapping{'C', ""}};
  return hostSetup().drives.empty() ? hostRootAsC : hostSetup().drives;
}

// The working directory as the kernel spells it; empty when it has none any
// more (deleted under the running program) or it cannot be named. Such a
// directory lies under no drive: taking it for the host root instead would
// send every relative name to "/".
std::string hostWorkingDirectory() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer) || buffer[0] != '/') return "";
  return buffer;
}

bool isUnder(const std::string& root, const std::string& path) {
  if (root.empty()) return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The mapped drive holding the working directory (the deepest root), and
// the working directory's components below that root.
bool locateWorkingDirectory(char& drive, std::vector<std::string>& components) {
  std::string cwd = hostWorkingDirectory();
  if (cwd.empty()) return false;
  std::string rest;
  if (!locateOnDrives(cwd, drive, rest)) return false;
  components.clear();
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) components.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::string joinHost(const std::string& root, const std::vector<std::string>& components) {
  std::string path = root;
  for (const auto& c : components) path += "/" + c;
  return path.empty() ? "/" : path;
}

// Finds a directory entry by name: exactly first, then case-blind, the
// first match in byte order. isLink tells whether the entry found is a
// symbolic link. With trustCache, what an earlier lookup found is taken (see
// directory_lookups.h); either way the result is kept, except for a link,
// which is looked at afresh each time so that its target is checked.
bool lookUpEntry(const std::string& directory, const std::string& name, std::string& found,
                 bool& isLink, bool trustCache) {
  isLink = false;
  bool exact = false;
  if (trustCache && cachedLookup(directory, name, found, exact)) return true;
  struct stat info;
  std::string exactPath = directory == "/" ? "/" + name : directory + "/" + name;
  if (lstat(exactPath.c_str(), &info) == 0) {
    found = name;
    isLink = S_ISLNK(info.st_mode);
    if (isLink) {
      forgetLookup(directory, name);
    } else {
      rememberExactLookup(directory, name);
    }
    return true;
  }
  if (findCaseBlind(directory, name, found)) {
    std::string path = directory == "/" ? "/" + found : directory + "/" + found;
    isLink = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    if (isLink) forgetLookup(directory, name);
    return true;
  }
  forgetLookup(directory, name);
  return false;
}

bool isHostDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool locateOnDrives(const std::string& hostPath, char& drive, std::string& below) {
  const DriveMapping* best = nullptr;
  std::vector<DriveMapping> drives = effectiveDrives();
  for (const auto& mapping : drives) {
    if (isUnder(mapping.hostRoot, hostPath) &&
        (!best || mapping.hostRoot.size() > best->hostRoot.size()))
      best = &mapping;
  }
  if (!best) return false;
  drive = best->letter;
  below = hostPath.substr(best->hostRoot.size());
  return true;
}

bool linkStaysOnDrives(const std::string& hostPath) {
  char target[PATH_MAX];
  // A link that leads nowhere (or round in a circle) leads nowhere safe:
  // creating through it would make its target, wherever that lies.
  if (!realpath(hostPath.c_str(), target)) return false;
  for (const auto& mapping : effectiveDrives()) {
    char root[PATH_MAX];
    if (!realpath(mapping.hostRoot.empty() ? "/" : mapping.hostRoot.c_str(), root)) continue;
    std::string rootText = root;
    if (rootText == "/") return true;
    if (isUnder(rootText, target)) return true;
  }
  return false;
}

char currentDrive() {
  char drive = 0;
  std::vector<std::string> components;
  return locateWorkingDirectory(drive, components) ? drive : 0;
}

bool isDriveMapped(char drive) {
  drive = asciiUpper(drive);
  for (const auto& mapping : effectiveDrives())
    if (mapping.letter == drive) return true;
  return false;
}

std::string driveHostRoot(char drive) {
  drive = asciiUpper(drive);
  for (const auto& mapping : effectiveDrives())
    if (mapping.letter == drive) return mapping.hostRoot;
  return "";
}

std::string currentDirectoryOfDrive(char drive) {
  drive = asciiUpper(drive);
  if (!isDriveMapped(drive)) return "";
  char current = 0;
  std::vector<std::string> components;
  if (!locateWorkingDirectory(current, components) || current != drive) return "\\";
  std::string text;
  for (const auto& c : components) text += "\\" + c;
  return text.empty() ? "\\" : text;
}

bool currentDosDirectory(std::string& directory, std::string& whyNone) {
  char drive = currentDrive();
  if (drive == 0) {
    std::string cwd = hostWorkingDirectory();
    whyNone = cwd.empty()
                  ? "the working directory no longer exists (or cannot be named), so it lies "
                    "under no drive of TALVENOR_DRIVES"
                  : "the working directory " + cwd +
                        " lies under no drive of TALVENOR_DRIVES; map a drive that holds it, "
                        "for example TALVENOR_DRIVES=\"C=/srv/bbs\"";
    return false;
  }
  directory = std::string(1, drive) + ":" + currentDirectoryOfDrive(drive);
  return true;
}

namespace {

// A DOS path taken apart: the host directory it starts from, the host
// components of the working directory it starts in (for a relative path),
// and its own parts.
struct DosPathParts {
  std::string root;
  std::vector<std::string> components;
  std::vector<std::string> parts;
  size_t last = 0;  // parts[last - 1] is the last part that names something
};

// 0, or the error of a path that names nothing (hostPath then set).
int splitDosPath(std::string_view dosPath, DosPathParts& split, std::string& hostPath) {
  // DOS takes no control characters in a name. A damaged record can hand
  // one over ("ECHO" and four zero bytes as an area's file name); cut at
  // the zero, GENERAL.BRD and GENERAL.MIX would become one host file, so
  // such a path names nothing instead.
  for (char c : dosPath) {
    if (static_cast<unsigned char>(c) < 0x20) {
      hostPath = std::string(dosPath.substr(0, dosPath.find(c)));
      return DOS_PATH_NOT_FOUND;
    }
  }
  std::string_view rest = dosPath;
  std::string& root = split.root;
  std::vector<std::string>& components = split.components;
  bool hasDrive =
      rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]));
  bool startsAtRoot;
  if (hasDrive) {
    char drive = asciiUpper(rest[0]);
    rest.remove_prefix(2);
    if (!isDriveMapped(drive)) {
      hostPath = std::string(dosPath);
      return DOS_PATH_NOT_FOUND;
    }
    root = driveHostRoot(drive);
    startsAtRoot = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    char current = 0;
    std::vector<std::string> cwdComponents;
    if (!startsAtRoot && locateWorkingDirectory(current, cwdComponents) && current == drive)
      components = cwdComponents;
  } else {
    startsAtRoot = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    char current = 0;
    std::vector<std::string> cwdComponents;
    if (locateWorkingDirectory(current, cwdComponents)) {
      root = driveHostRoot(current);
      if (!startsAtRoot) components = cwdComponents;
    } else if (startsAtRoot) {
      hostPath = std::string(dosPath);
      return DOS_PATH_NOT_FOUND;
    } else {
      // Outside every mapped drive a relative name still means the
      // working directory, also one that was deleted under the program
      // (where nothing is found and nothing can be made).
      root = hostWorkingDirectory();
      // assign(1, '.'), not = ".": GCC 12 at -O3 takes the latter for an
      // overlapping copy (a false -Wrestrict).
      if (root.empty()) root.assign(1, '.');
      if (root == "/") root = "";
    }
  }

  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rest.size();
    split.parts.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  // The last non-empty part is the one that may be missing on creation.
  split.last = split.parts.size();
  while (split.last > 0 &&
         (split.parts[split.last - 1].empty() || split.parts[split.last - 1] == "."))
    --split.last;
  return DOS_OK;
}

// One walk over the parts. With trustCache the directories on the way are
// taken as earlier lookups found them; the last part is always checked on
// the host, so that a success holds. A failure with trustCache may come of
// a cached directory that went away, and is settled by a walk without it.
int resolveParts(DosPathParts split, PathUse use, std::string& hostPath, bool trustCache) {
  const std::string& root = split.root;
  std::vector<std::string>& components = split.components;
  for (size_t i = 0; i < split.parts.size(); ++i) {
    const std::string& part = split.parts[i];
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    std::string directory = joinHost(root, components);
    std::string found;
    bool isLast = i + 1 == split.last;
    bool isLink = false;
    if (lookUpEntry(directory, part, found, isLink, trustCache && !isLast)) {
      components.push_back(found);
      // A symbolic link is followed only to a place on the mapped drives:
      // one that leads out of them names nothing, as a DOS path never
      // reaches past its drives.
      if (isLink && !linkStaysOnDrives(joinHost(root, components))) {
        hostPath = joinHost(root, components);
        return DOS_PATH_NOT_FOUND;
      }
      if (!isLast && (!trustCache || isLink) && !isHostDirectory(joinHost(root, components))) {
        hostPath = joinHost(root, components);
        return DOS_PATH_NOT_FOUND;
      }
      continue;
    }
    if (!isLast || !isHostDirectory(directory)) {
      components.push_back(part);
      hostPath = joinHost(root, components);
      return DOS_PATH_NOT_FOUND;
    }
    std::string name = part;
    if (use == PathUse::Create && hostSetup().lowerCaseNames) {
      for (auto& c : name) c = asciiLower(c);
    }
    components.push_back(name);
    hostPath = joinHost(root, components);
    return use == PathUse::Create ? DOS_OK : DOS_FILE_NOT_FOUND;
  }
  hostPath = joinHost(root, components);
  return DOS_OK;
}

}  // namespace

int resolveDosPath(std::string_view dosPath, PathUse use, std::string& hostPath) {
  DosPathParts split;
  if (int error = splitDosPath(dosPath, split, hostPath)) return error;
  // ".." is taken back on the names, not on the host: the directories it
  // passes over are checked each time.
  bool climbs = std::find(split.parts.begin(), split.parts.end(), "..") != split.parts.end();
  if (!climbs && resolveParts(split, use, hostPath, true) == DOS_OK) return DOS_OK;
  return resolveParts(split, use, hostPath, false);
}

bool cachedHostPath(std::string_view dosPath, std::string& hostPath, bool lastMayBeUnknown) {
  DosPathParts split;
  if (splitDosPath(dosPath, split, hostPath) != DOS_OK || split.last == 0) return false;
  std::vector<std::string>& components = split.components;
  for (size_t i = 0; i < split.last; ++i) {
    const std::string& part = split.parts[i];
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    std::string directory = joinHost(split.root, components);
    std::string found;
    bool exact = false;
    if (cachedLookup(directory, part, found, exact)) {
      components.push_back(found);
    } else if (i + 1 == split.last && lastMayBeUnknown) {
      components.push_back(part);
    } else {
      return false;
    }
  }
  hostPath = joinHost(split.root, components);
  return true;
}

int64_t dosFreeBytes(int driveNumber) {
  char drive = driveNumber == 0 ? currentDrive() : static_cast<char>('A' + driveNumber - 1);
  if (drive == 0 || !isDriveMapped(drive)) return -1;
  if (injectedFreeBytes()) return *injectedFreeBytes();
  std::string root = driveHostRoot(drive);
  struct statvfs info;
  if (statvfs(root.empty() ? "/" : root.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}
