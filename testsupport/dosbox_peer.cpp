#include "testsupport/dosbox_peer.h"

#include <unistd.h>

#include <cctype>

#include "testsupport/bounded_process.h"
#include "testsupport/scratch.h"

namespace {

const char* const OUTPUT_NAME = "DOSBOX.OUT";

// Nothing but what a headless run needs: no sound, no joystick, captures
// and the configuration kept out of the shared drive.
std::string dosboxConf(const std::string& home) {
  return "[sdl]\noutput=surface\n"
         "[dosbox]\ncaptures=" +
         home +
         "/capture\n"
         "[mixer]\nnosound=true\n"
         "[speaker]\npcspeaker=false\n"
         "[joystick]\njoysticktype=none\n"
         "[autoexec]\n";
}

std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

}  // namespace

DosboxResult runDosbox(const std::string& hostDrive, const std::vector<std::string>& commands,
                       unsigned timeoutSeconds) {
  // DOSBox writes its own configuration into $HOME/.dosbox; it gets a
  // scratch home of its own.
  ScratchDir home;
  std::string conf = home.file("dosbox.conf");
  writeFileText(conf, dosboxConf(home.path()));

  // DOSBox 0.74 runs no more than about ten -c commands, so the test's
  // commands go into a batch file on a drive D: of their own, which also
  // takes their output; C: holds only what the test put there.
  std::string batch = "@echo off\r\n";
  for (const std::string& line : commands) {
    bool redirected = line.find('>') != std::string::npos;
    batch += (redirected ? line : line + " >> D:\\" + OUTPUT_NAME) + "\r\n";
  }
  writeFileText(home.file("RUN.BAT"), batch);

  BoundedCommand command;
  command.argv = {DOSBOX_PROGRAM,
                  "-conf",
                  conf,
                  "-c",
                  "mount c " + hostDrive,
                  "-c",
                  "mount d " + home.path(),
                  "-c",
                  "c:",
                  "-c",
                  "call D:\\RUN.BAT",
                  "-c",
                  "exit"};
  command.timeoutSeconds = timeoutSeconds;
  command.errorFile = home.file("dosbox.log");
  command.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.path()}};

  DosboxResult result;
  {
    BoundedProcess dosbox(command);
    result.exitCode = dosbox.wait();
  }
  std::string output = home.file(OUTPUT_NAME);
  if (fileExists(output)) result.output = readFileText(output);
  if (fileExists(command.errorFile)) result.log = readFileText(command.errorFile);
  return result;
}

bool dosboxStarts() {
  static const bool starts = [] {
    if (access(DOSBOX_PROGRAM, X_OK) != 0 || access("/usr/bin/timeout", X_OK) != 0) return false;
    ScratchDir drive;
    DosboxResult probe = runDosbox(drive.path(), {"echo started"});
    return probe.exitCode == 0 && probe.output.find("started") != std::string::npos;
  }();
  return starts;
}

std::vector<DirEntry> dirEntries(const std::string& output) {
  // DOSBox 0.74: the name in columns 1-8, the extension in 10-12, then
  // "<DIR>" or the size (digits, maybe with separators) before the date.
  std::vector<DirEntry> entries;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 24 || line[0] == ' ' || line.rfind("Directory of", 0) == 0) continue;
    std::string name = trimmed(line.substr(0, 8));
    std::string extension = trimmed(line.substr(9, 3));
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = extension.empty() ? name : name + "." + extension;
    std::string rest = trimmed(line.substr(12));
    if (rest.rfind("<DIR>", 0) == 0) {
      entry.directory = true;
    } else {
      size_t at = 0;
      std::string digits;
      while (at < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[at])) ||
                                  rest[at] == ',' || rest[at] == '.')) {
        if (std::isdigit(static_cast<unsigned char>(rest[at]))) digits += rest[at];
        ++at;
      }
      if (digits.empty()) continue;
      entry.size = std::stoll(digits);
    }
    entries.push_back(entry);
  }
  return entries;
}
