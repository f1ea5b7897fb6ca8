/*
 * Replays a logged run on a model of the disk that keeps two versions side by side, what the
 * program sees and what has surely reached the disk, and collects the disks a crash could leave at
 * each boundary. Operations change the current version, syncs copy it to the durable one, and a
 * peer's changes go into both. An image is put together by choosing a version for each directory's
 * entries and, separately, for each file's bytes. Operations must be applied in log order, and the
 * images of a boundary taken before the next one is applied.
 */
#include "testsupport/power_cut_states.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "testsupport/scratch.h"

namespace fs = std::filesystem;

namespace {

// A path without a slash belongs to ".", the key of the root's own table: "D/A.DAT" gives "D", and
// "A.DAT" gives ".".
std::string parentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return directory == "." ? name : directory + "/" + name;
}

// A directory's own table is found by its path, so only a file needs an index, into DiskModel's
// files_. Comparing entries is how unsynced directories are found.
struct Entry {
  bool directory = false;
  int file = -1;
  bool operator==(const Entry&) const = default;
};
using Table = std::map<std::string, Entry>;

// Bytes belong to the file and not to a name, so hard links share them and a rename leaves them
// alone.
struct FileNode {
  Bytes current, durable;
  // What the file held after each of its writes and cuts since its last
  // fsync but the latest: where its unsynced writes may have stopped.
  std::vector<Bytes> steps;
  bool fresh = false;  // made or cut to 0 since its last fsync
  uint64_t inode = 0;
};

enum class Data { Current, Durable, Empty, Zeroed };

// The disk during the run: what the running program sees (current) and
// what is sure to be on the disk (durable), for each file and directory.
class DiskModel {
 public:
  DiskModel(const DiskBefore& before, const PowerCutModel& model) : model_(model) {
    current_["."] = {};
    for (const std::string& directory : before.image.directories) {
      // This empties the table, so a parent must come before its children or it would lose their
      // entries; the sorted set gives "D" before "D/E".
      current_[directory] = {};
      current_[parentOf(directory)][nameOf(directory)] = Entry{true, -1};
    }
    for (const auto& [path, bytes] : before.image.files) {
      uint64_t inode = before.inodes.at(path);
      int id;
      // A second path with a known inode is a hard link and gets the same file.
      if (auto known = byInode_.find(inode); known != byInode_.end()) {
        id = known->second;
      } else {
        id = newFile(inode);
        files_[id].current = files_[id].durable = bytes;
        // newFile marks its file as just made, but this one was on the disk before the run.
        files_[id].fresh = false;
      }
      current_[parentOf(path)][nameOf(path)] = Entry{false, id};
    }
    durable_ = current_;
  }

  // Names and bytes are kept apart: a write touches no table, and a file's fsync does not make its
  // name durable.
  void apply(const FileOp& op) {
    bool both = op.peer;
    switch (op.kind) {
      case 'C': {
        int id = newFile(op.inode);
        setEntry(op.path, Entry{false, id}, both);
        break;
      }
      case 'N':
        newFile(op.inode);
        break;
      case 'W': {
        FileNode& file = files_[fileOf(op.inode)];
        // Keeps the bytes this write is about to replace, unless they equal the durable ones,
        // which other states cover. For a new file written "hello", then "HE" at 0, then " world!"
        // at 5, steps becomes "hello", "HEllo" and current "HEllo world!".
        if (file.current != file.durable) file.steps.push_back(file.current);
        size_t end = static_cast<size_t>(op.offset) + op.data.size();
        // A write past the end leaves zeros in the gap: 3 bytes at offset 5 of a 2-byte file make
        // it 8 long, with bytes 2 to 4 zero.
        if (file.current.size() < end) file.current.resize(end, 0);
        std::copy(op.data.begin(), op.data.end(), file.current.begin() + op.offset);
        if (both) syncFile(file);
        break;
      }
      case 'T': {
        FileNode& file = files_[fileOf(op.inode)];
        if (file.current != file.durable) file.steps.push_back(file.current);
        file.current.resize(static_cast<size_t>(op.size), 0);
        // Must come before syncFile, which clears the flag again when a peer made the cut.
        if (op.size == 0) file.fresh = true;
        if (both) syncFile(file);
        break;
      }
      case 'S':
        if (!model_.fsyncIgnored) syncFile(files_[fileOf(op.inode)]);
        break;
      case 'D':
        // Only this directory's own names become durable; its entry in its parent waits for the
        // parent's sync.
        if (!model_.fsyncIgnored) durable_[op.path] = current_[op.path];
        break;
      case 'Y':
        if (!model_.fsyncIgnored) {
          for (FileNode& file : files_) syncFile(file);
          durable_ = current_;
        }
        break;
      case 'R': {
        // The inode serves when the source is "-" or not in its table. Otherwise the entry found
        // there decides, as it alone tells whether a directory is moved, and it must be read
        // before removeEntry drops it.
        Entry entry{false, fileOf(op.inode)};
        if (op.path != "-") {
          auto& table = current_[parentOf(op.path)];
          if (auto found = table.find(nameOf(op.path)); found != table.end()) entry = found->second;
          removeEntry(op.path, both);
        }
        if (entry.directory) moveTables(op.path, op.to, both);
        setEntry(op.to, entry, both);
        // A file cut to "by" and not synced, then moved by a peer, keeps "by" in every later state
        // until it is changed again.
        if (both && !entry.directory) syncFile(files_[entry.file]);
        break;
      }
      case 'L':
        setEntry(op.path, Entry{false, fileOf(op.inode)}, both);
        break;
      case 'U':
        removeEntry(op.path, both);
        break;
      case 'M':
        setEntry(op.path, Entry{true, -1}, both);
        current_.try_emplace(op.path);
        // With an empty durable table, a new directory without entries is not listed as unsynced
        // itself; its missing name counts against its parent.
        durable_.try_emplace(op.path);
        break;
      case 'K':
        removeEntry(op.path, both);
        // The durable table stays unless a peer removed the directory: if the removal is lost, the
        // parent's durable entry still leads to it.
        current_.erase(op.path);
        if (both) durable_.erase(op.path);
        break;
      default:
        break;
    }
  }

  // The directories whose entries a power cut may take back.
  std::vector<std::string> unsyncedDirectories() const {
    std::vector<std::string> list;
    for (const auto& [path, table] : current_) {
      auto durable = durable_.find(path);
      // Removed directories have no current table and are not listed; their loss shows in the
      // parent's table.
      if (durable == durable_.end() || durable->second != table) list.push_back(path);
    }
    return list;
  }

  // The files whose bytes a power cut may take back.
  std::vector<int> unsyncedFiles() const {
    std::vector<int> list;
    // Files without a name are listed too; the states they add equal "nothing lost" and are
    // merged.
    for (size_t id = 0; id < files_.size(); ++id)
      if (files_[id].current != files_[id].durable) list.push_back(static_cast<int>(id));
    return list;
  }

  // The reference holds only until the next apply, which may grow files_ or change the steps.
  const std::vector<Bytes>& stepsOf(int id) const { return files_[id].steps; }

  std::string inodeName(uint64_t inode) const {
    auto found = byInode_.find(inode);
    return found == byInode_.end() ? "?" : fileName(found->second);
  }

  // Current names come first, then durable ones, so a deleted file can still be called by its old
  // name. Of several links, the first in path order is given.
  std::string fileName(int id) const {
    for (const auto* tables : {&current_, &durable_})
      for (const auto& [path, table] : *tables)
        for (const auto& [name, entry] : table)
          if (!entry.directory && entry.file == id) return joinPath(path, name);
    return "unnamed #" + std::to_string(files_[id].inode);
  }

  // The disk after a power cut, each directory's entries durable where
  // durableEntries says so, each file's bytes as data says.
  DiskImage image(const std::function<bool(const std::string&)>& durableEntries,
                  const std::function<Data(int)>& data, int steppedFile = -1,
                  size_t step = 0) const {
    DiskImage disk;
    // Only entries of the chosen version are followed, so a directory whose name is lost takes
    // everything below it along, even synced files.
    std::function<void(const std::string&)> walk = [&](const std::string& directory) {
      const auto& tables = durableEntries(directory) ? durable_ : current_;
      auto found = tables.find(directory);
      // A directory without a table in the chosen version stays in the image, but empty.
      if (found == tables.end()) return;
      for (const auto& [name, entry] : found->second) {
        std::string path = joinPath(directory, name);
        if (entry.directory) {
          disk.directories.insert(path);
          walk(path);
        } else {
          // The stepped file ignores data, and step must be below the number of its steps. The
          // default of -1 matches no file, as indexes start at 0.
          disk.files[path] = entry.file == steppedFile ? files_[entry.file].steps[step]
                                                       : bytesOf(entry.file, data(entry.file));
        }
      }
    };
    walk(".");
    return disk;
  }

 private:
  // Files are not taken out of files_, so an index stays valid for the whole run. If an inode
  // number is used again, byInode_ moves on to the new file while older entries keep pointing at
  // the old one.
  int newFile(uint64_t inode) {
    files_.push_back(FileNode{});
    files_.back().inode = inode;
    files_.back().fresh = true;
    int id = static_cast<int>(files_.size() - 1);
    byInode_[inode] = id;
    return id;
  }

  // An inode not met before gets an empty file, so the operation can still be applied.
  int fileOf(uint64_t inode) {
    auto found = byInode_.find(inode);
    return found != byInode_.end() ? found->second : newFile(inode);
  }

  static void syncFile(FileNode& file) {
    // Once synced, the file can no longer fall back to an earlier write.
    file.steps.clear();
    file.durable = file.current;
    file.fresh = false;
  }

  // The directory of path and those above it, made where a peer made them
  // out of sight (mkdtemp makes its directory inside the C library).
  void ensureDirectory(const std::string& directory, bool both) {
    if (directory == "." || current_.count(directory)) return;
    // Parents come first: for "a/b", "a" is entered in "." before "b" is entered in "a".
    ensureDirectory(parentOf(directory), both);
    current_[parentOf(directory)][nameOf(directory)] = Entry{true, -1};
    current_[directory];
    durable_.try_emplace(directory);
    if (both) durable_[parentOf(directory)][nameOf(directory)] = Entry{true, -1};
  }

  void setEntry(const std::string& path, Entry entry, bool both) {
    ensureDirectory(parentOf(path), both);
    current_[parentOf(path)][nameOf(path)] = entry;
    // Without both, the durable table keeps its old entry or none, and that difference marks the
    // directory as unsynced.
    if (both) durable_[parentOf(path)][nameOf(path)] = entry;
  }

  void removeEntry(const std::string& path, bool both) {
    current_[parentOf(path)].erase(nameOf(path));
    if (both) durable_[parentOf(path)].erase(nameOf(path));
  }

  // Tables are keyed by full path, so renaming a directory must rekey those below it too: from "D"
  // to "E", "D/X" becomes "E/X", while the slash in the test keeps "D1" out. Renamed tables wait
  // in moved so that the loop cannot meet them again.
  void moveTables(const std::string& from, const std::string& to, bool both) {
    auto move = [&](std::map<std::string, Table>& tables) {
      std::map<std::string, Table> moved;
      for (auto it = tables.begin(); it != tables.end();) {
        if (it->first == from || it->first.rfind(from + "/", 0) == 0) {
          moved[to + it->first.substr(from.size())] = std::move(it->second);
          it = tables.erase(it);
        } else {
          ++it;
        }
      }
      for (auto& [path, table] : moved) tables[path] = std::move(table);
    };
    move(current_);
    if (both) move(durable_);
  }

  Bytes bytesOf(int id, Data data) const {
    const FileNode& file = files_[id];
    // A synced file has nothing to lose, so every choice gives the same bytes.
    if (file.current == file.durable || data == Data::Current) return file.current;
    if (data == Data::Durable) return file.durable;
    if (data == Data::Empty) return file.fresh ? Bytes() : file.durable;
    Bytes zeroed(file.current.size(), 0);
    // Bytes the file held at its last fsync survive, up to its present size: "hello" grown to 8
    // bytes gives "hello" and three zeros. A fresh file gets zeros only, since its older bytes
    // were cut away.
    if (!file.fresh)
      std::copy_n(file.durable.begin(), std::min(file.durable.size(), zeroed.size()),
                  zeroed.begin());
    return zeroed;
  }

  PowerCutModel model_;
  std::vector<FileNode> files_;
  std::map<uint64_t, int> byInode_;
  // Keyed by directory path, each table holding the names directly in that directory.
  std::map<std::string, Table> current_, durable_;
};

// The operation, its file named as the disk names it then.
std::string describeOp(const DiskModel& disk, const FileOp& op) {
  // The name comes from the disk as it is now, so op must have been applied already.
  std::string text = describeFileOp(op);
  if (std::string("NWTSX").find(op.kind) != std::string::npos)
    text += " (" + disk.inodeName(op.inode) + ")";
  return text;
}

// Both containers are sorted, so equal images give equal text. A zero byte cannot occur in a path
// and so ends each part clearly; contents go in as size and hash to keep the key short.
std::string fingerprint(const DiskImage& disk) {
  std::string text;
  for (const std::string& directory : disk.directories) text += "D" + directory + '\0';
  for (const auto& [path, bytes] : disk.files) {
    text += "F" + path + '\0' + std::to_string(bytes.size()) + '\0';
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text += std::to_string(std::hash<std::string_view>{}(view)) + '\0';
  }
  return text;
}

}  // namespace

DiskImage readDiskImage(const std::string& root) {
  return readDiskBefore(root).image;
}

DiskBefore readDiskBefore(const std::string& root) {
  DiskBefore before;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Cuts off root and the slash after it, so root must be given without a trailing slash.
    std::string path = entry.path().string().substr(root.size() + 1);
    // Tested first because is_directory and is_regular_file follow a link to its target.
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) {
      before.image.directories.insert(path);
    } else if (entry.is_regular_file()) {
      struct stat info;
      if (lstat(entry.path().c_str(), &info) != 0)
        throw std::runtime_error("cannot look at " + path);
      before.image.files[path] = readFileBytes(entry.path().string());
      before.inodes[path] = info.st_ino;
    }
  }
  return before;
}

void writeDiskImage(const DiskImage& image, const std::string& root) {
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
  // Directories go first so that each file finds its parent in place; root itself must exist
  // already.
  for (const std::string& directory : image.directories) makeDirectories(root + "/" + directory);
  for (const auto& [path, bytes] : image.files) writeFileBytes(root + "/" + path, bytes);
}

size_t finalBoundary(const std::vector<FileOp>& ops) {
  // Four operations of kinds W, S, X, X give 2; an empty log, or one of closes alone, gives 0.
  size_t end = ops.size();
  while (end > 0 && ops[end - 1].kind == 'X') --end;
  return end;
}

std::vector<PowerCutState> powerCutStates(const DiskBefore& before, const std::vector<FileOp>& ops,
                                          const PowerCutModel& model) {
  DiskModel disk(before, model);
  std::vector<PowerCutState> states;
  std::unordered_map<std::string, size_t> seen;  // fingerprint -> index in states
  auto add = [&](size_t boundary, const std::string& variant, DiskImage image) {
    // The size of states is the index this image will get if it is new, so it is taken before the
    // push.
    auto [found, fresh] = seen.emplace(fingerprint(image), states.size());
    if (!fresh) {
      // The first variant and operation are kept. The disk may have differed in between, so the
      // two boundaries do not promise an unbroken span.
      states[found->second].lastBoundary = boundary;
      return;
    }
    PowerCutState state;
    state.boundary = state.lastBoundary = boundary;
    state.lastOp = boundary ? describeOp(disk, ops[boundary - 1]) : "";
    state.variant = variant;
    state.disk = std::move(image);
    states.push_back(std::move(state));
  };
  auto everyDirectory = [](bool durable) {
    return [durable](const std::string&) { return durable; };
  };
  auto everyFile = [](Data data) { return [data](int) { return data; }; };
  // A boundary counts the operations applied so far, hence one more boundary than operations, with
  // 0 for the untouched disk.
  for (size_t boundary = 0; boundary <= ops.size(); ++boundary) {
    if (boundary > 0) {
      disk.apply(ops[boundary - 1]);
      // A close changes nothing on the disk; the boundary before it stands.
      if (ops[boundary - 1].kind == 'X') continue;
    }
    // Goes first so that a disk with nothing unsynced is kept under this name; the variants after
    // it then give the same image and are merged.
    add(boundary, "nothing lost", disk.image(everyDirectory(false), everyFile(Data::Current)));
    add(boundary, "all unsynced lost", disk.image(everyDirectory(true), everyFile(Data::Durable)));
    add(boundary, "data lost, entries kept",
        disk.image(everyDirectory(false), everyFile(Data::Durable)));
    add(boundary, "entries lost, data kept",
        disk.image(everyDirectory(true), everyFile(Data::Current)));
    add(boundary, "delayed allocation, empty",
        disk.image(everyDirectory(false), everyFile(Data::Empty)));
    add(boundary, "delayed allocation, zero-filled",
        disk.image(everyDirectory(false), everyFile(Data::Zeroed)));
    // With a single unsynced file this repeats "data lost, entries kept" and is merged; it adds
    // states from two files on.
    for (int file : disk.unsyncedFiles()) {
      add(boundary, "data of " + disk.fileName(file) + " lost alone",
          disk.image(everyDirectory(false),
                     [file](int id) { return id == file ? Data::Durable : Data::Current; }));
    }
    // Its unsynced writes reached the disk in order, up to one of them.
    for (int file : disk.unsyncedFiles()) {
      for (size_t step = 0; step < disk.stepsOf(file).size(); ++step)
        add(boundary, "data of " + disk.fileName(file) + " back to an earlier write",
            disk.image(everyDirectory(false), everyFile(Data::Current), file, step));
    }
    // After an unsynced move from one directory to another, losing the source's entries alone
    // shows the file in both, and losing the target's alone shows it in neither.
    for (const std::string& directory : disk.unsyncedDirectories()) {
      add(boundary, "entries of " + directory + " lost alone",
          disk.image([&directory](const std::string& d) { return d == directory; },
                     everyFile(Data::Current)));
    }
  }
  return states;
}

std::string describeRun(const DiskBefore& before, const std::vector<FileOp>& ops) {
  DiskModel disk(before, PowerCutModel{});
  std::string text;
  for (size_t i = 0; i < ops.size(); ++i) {
    // Applied before it is described, so that a file just made or renamed appears under its new
    // name.
    disk.apply(ops[i]);
    text += std::to_string(i + 1) + ": " + describeOp(disk, ops[i]) + "\n";
  }
  return text;
}
