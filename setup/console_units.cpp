#include "setup/console_units.h"

#include <cctype>
#include <limits>
#include <vector>

#include "platform/ascii.h"
#include "platform/drives.h"
#include "platform/io_check.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

constexpr size_t BULLET_TEXT_CAPACITY = 255;
constexpr uint8_t BULLET_SIGN = 0xAF;
constexpr uint8_t RULE_CHARACTER = 0xC4;

bool isSeparator(char ch) {
  return ch == '\\' || ch == '/';
}

}  // namespace

std::string yesNoText(bool flag) {
  return flag ? "Yes" : "No ";
}

bool readYesNo() {
  int key;
  for (;;) {
    key = readKey();
    if (key == 0) {
      // An extended key: its scan code is no answer, whatever letter its
      // value happens to be.
      readKey();
      continue;
    }
    key = std::toupper(key);
    if (key == 'Y' || key == 'N' || key == KEY_ENTER) break;
  }
  bool answer = key == 'Y';
  writeText(yesNoText(answer));
  return answer;
}

bool askYesNo(std::string_view prompt) {
  writePrompt(prompt);
  setForegroundColour(15);
  return readYesNo();
}

void writePrompt(std::string_view text) {
  setForegroundColour(9);
  writeText(text);
  flushScreen();
}

void writeBullet(std::string_view text) {
  setForegroundColour(9);
  writeChar(BULLET_SIGN);
  writeChar(' ');
  setForegroundColour(15);
  writeColoured(text.substr(0, BULLET_TEXT_CAPACITY));
  writeLine();
  flushScreen();
}

void writeColoured(std::string_view text) {
  bool backgroundPending = false;
  bool foregroundPending = false;
  for (char ch : text) {
    uint8_t byte = static_cast<uint8_t>(ch);
    if (backgroundPending || foregroundPending) {
      if (backgroundPending)
        setBackgroundColour(byte);
      else
        setForegroundColour(byte);
      backgroundPending = foregroundPending = false;
    } else if (ch == COLOUR_BACKGROUND) {
      backgroundPending = true;
    } else if (ch == COLOUR_FOREGROUND) {
      foregroundPending = true;
    } else {
      writeChar(byte);
    }
  }
  flushScreen();
}

void writeSectionHeading(std::string_view title) {
  writeLine();
  setForegroundColour(9);
  writeChar(RULE_CHARACTER);
  writeChar(RULE_CHARACTER);
  writeChar('<');
  setBackgroundColour(1);
  setForegroundColour(15);
  writeChar(' ');
  writeText(title);
  writeChar(' ');
  setBackgroundColour(0);
  setForegroundColour(9);
  writeChar('>');
  // The rule runs up to column 79, leaving the cursor in column 80. In a
  // window narrower than the screen column 80 never comes; one screen
  // width of rule is then enough.
  for (int written = 0; whereX() < SCREEN_COLUMNS && written < SCREEN_COLUMNS; ++written)
    writeChar(RULE_CHARACTER);
  writeLine();
  flushScreen();
}

std::string expandPath(std::string_view path) {
  char drive;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    drive = asciiUpper(path[0]);
    rest = path.substr(2);
  } else {
    drive = currentDrive();
    // Outside every mapped drive there is no DOS form of the working
    // directory; this stops the program with a message that says so.
    if (drive == 0) drive = currentDosDirectoryOrStop()[0];
  }

  std::string full;
  if (rest.empty() || !isSeparator(rest[0])) {
    // A drive that is not mapped has no current directory; DOS would name
    // its root.
    std::string directory = currentDirectoryOfDrive(drive);
    if (directory != "\\") full.append(directory);
    full.push_back('\\');
  }
  full += rest;

  // The components after the drive; the first is the empty one before the
  // leading backslash (the root), which ".." never removes. Empty
  // components elsewhere are doubled or trailing backslashes and stay.
  std::vector<std::string> components;
  std::string component;
  auto finishComponent = [&] {
    if (component == "..") {
      if (components.size() > 1) components.pop_back();
    } else if (component != ".") {
      components.push_back(component);
    }
    component.clear();
  };
  for (char ch : full) {
    if (isSeparator(ch))
      finishComponent();
    else
      component += asciiUpper(ch);
  }
  finishComponent();

  std::string result(1, drive);
  result += ':';
  for (size_t i = 0; i < components.size(); ++i) {
    if (i > 0) result += '\\';
    result += components[i];
  }
  if (result.size() == 2) result += '\\';
  return result;
}

int driveNumberOfPath(std::string_view path) {
  return expandPath(path)[0] - 64;
}

int32_t freeKilobytes(int driveNumber) {
  int64_t bytes = dosFreeBytes(driveNumber);
  if (bytes < 0) return 0;
  // A host disk may hold more than a 32-bit count of kilobytes; it is then
  // as good as unlimited.
  int64_t kilobytes = bytes / 1024;
  if (kilobytes > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(kilobytes);
}
