// DOSBox (Debian's dosbox package) as the DOS side of a shared drive in
// tests: it runs headless (SDL's dummy video and audio drivers), mounts a
// host directory as C: with the mount line a sysop uses, runs DOS commands
// there and leaves their output in a file on that drive.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* DOSBOX_PROGRAM = "/usr/bin/dosbox";

struct DosboxResult {
  int exitCode = -1;
  std::string output;  // what the commands printed, CR LF line ends kept
  std::string log;     // DOSBox's own messages
};

// Whether DOSBox is installed and starts here, tried once per test run.
bool dosboxStarts();

// Runs the commands in DOSBox with hostDrive mounted as C: ("mount c
// hostDrive") and C:\ the current directory. They run from a batch file
// on a drive D: of the helper's own, and each one's output is appended to
// a file there (a command with its own redirection keeps it). DOSBox is
// bounded by timeoutSeconds and killed.
DosboxResult runDosbox(const std::string& hostDrive, const std::vector<std::string>& commands,
                       unsigned timeoutSeconds = 20);

// One entry of a DIR listing: the DOS name as "NAME.EXT" (or "NAME"),
// whether it is a directory, and the size of a file.
struct DirEntry {
  std::string name;
  bool directory = false;
  long long size = 0;
  bool operator==(const DirEntry&) const = default;
};

// The entries of every DIR listing in a DOSBox output, "." and ".."
// left out, in the order listed.
std::vector<DirEntry> dirEntries(const std::string& output);
