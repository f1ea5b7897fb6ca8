#include "platform/directory_lookups.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <unordered_map>

#include "platform/ascii.h"

namespace {

// Bounds of what is kept: a run touches a few dozen directories; a process
// that runs many (the tests) starts afresh when they are reached.
constexpr size_t MAX_LOOKUPS = 65536;
constexpr size_t MAX_LISTINGS = 256;

// A change of a directory's entries shows in these.
struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
};

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}
bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
  return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
         sameTime(a.changed, b.changed);
}

// The directory's stamp, and whether it is settled: both times lie before
// the file system clock's present tick, so that any later change gives
// other times. The coarse clock is the one the kernel stamps files with.
bool stampOf(const std::string& directory, DirectoryStamp& stamp, bool& settled) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  struct stat info;
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.modified = info.st_mtim;
  stamp.changed = info.st_ctim;
  settled = before(info.st_mtim, now) && before(info.st_ctim, now);
  return true;
}

struct Lookup {
  std::string found;
  bool exact = false;
  DirectoryStamp stamp;  // of a case-blind match
};

struct Listing {
  DirectoryStamp stamp;
  // Each upper-cased name and the first entry in byte order that has it.
  std::unordered_map<std::string, std::string> firstByUpper;
};

std::unordered_map<std::string, Lookup> lookups;
std::unordered_map<std::string, Listing> listings;

std::string keyOf(const std::string& directory, const std::string& name) {
  std::string key = directory;
  key += '\0';
  key += name;
  return key;
}

void remember(const std::string& key, Lookup lookup) {
  if (lookups.size() >= MAX_LOOKUPS) lookups.clear();
  lookups[key] = std::move(lookup);
}

// The directory's listing: the one kept while the directory is unchanged,
// else read afresh (and kept when the directory is settled).
const Listing* listingOf(const std::string& directory) {
  DirectoryStamp stamp;
  bool settled = false;
  if (!stampOf(directory, stamp, settled)) return nullptr;
  auto kept = listings.find(directory);
  if (kept != listings.end()) {
    if (settled && sameStamp(kept->second.stamp, stamp)) return &kept->second;
    listings.erase(kept);
  }
  DIR* dir = opendir(directory.c_str());
  if (!dir) return nullptr;
  Listing listing;
  listing.stamp = stamp;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto [at, added] = listing.firstByUpper.emplace(asciiUpper(name), name);
    if (!added && name < at->second) at->second = name;
  }
  closedir(dir);
  if (listings.size() >= MAX_LISTINGS) listings.clear();
  // An unsettled listing serves this lookup only; the next one reads again.
  static Listing unsettled;
  if (!settled) {
    unsettled = std::move(listing);
    return &unsettled;
  }
  return &(listings[directory] = std::move(listing));
}

}  // namespace

bool cachedLookup(const std::string& directory, const std::string& name, std::string& found,
                  bool& exact) {
  auto kept = lookups.find(keyOf(directory, name));
  if (kept == lookups.end()) return false;
  if (!kept->second.exact) {
    DirectoryStamp stamp;
    bool settled = false;
    if (!stampOf(directory, stamp, settled) || !settled || !sameStamp(stamp, kept->second.stamp)) {
      lookups.erase(kept);
      return false;
    }
  }
  found = kept->second.found;
  exact = kept->second.exact;
  return true;
}

void rememberExactLookup(const std::string& directory, const std::string& name) {
  remember(keyOf(directory, name), Lookup{name, true, {}});
}

void forgetLookup(const std::string& directory, const std::string& name) {
  lookups.erase(keyOf(directory, name));
}

bool findCaseBlind(const std::string& directory, const std::string& name, std::string& found) {
  const Listing* listing = listingOf(directory);
  if (!listing) return false;
  auto match = listing->firstByUpper.find(asciiUpper(name));
  if (match == listing->firstByUpper.end()) return false;
  found = match->second;
  if (listings.count(directory))
    remember(keyOf(directory, name), Lookup{found, false, listing->stamp});
  return true;
}

void forgetDirectoryLookups() {
  lookups.clear();
  listings.clear();
}
