// DOVRECAL.CFG: one setting per line, "KEYWORD argument", ";" starting a
// comment. Read after the command line, so its switches can only switch
// on what the options left off, and LOG_LEVEL overrides -V.
#include "mailproc/config_file.h"

#include <strings.h>

#include <cstdint>
#include <string>

#include "mailproc/console.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/format/search_path.h"
#include "mailproc/run_fault.h"
#include "platform/ascii.h"
#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"

namespace {

// Characters of a line, its line end aside. A longer line is refused
// whole: taken in pieces, its first piece would run a cut command and the
// rest would be read as lines of their own.
constexpr size_t CONFIG_LINE_LIMIT = 127;
// How much of a refused line the warning shows.
constexpr size_t SHOWN_OF_LONG_LINE = 40;

enum class Setting {
  EchoToss,
  EchoScan,
  GroupToss,
  GroupScan,
  GroupPack,
  PostProcess,
  LogLevel,
  UseBios,
  NoLog,
  Quiet,
  TopStar,
  Delete
};

struct Keyword {
  const char* word;  // its whole length is compared
  Setting setting;
};

// In this order; the first that matches the start of the line decides. A
// switch keyword also matches as the start of a longer word (QUIETLY).
constexpr Keyword KEYWORDS[] = {
    {"ECHO_TOSS", Setting::EchoToss},   {"ECHO_SCAN", Setting::EchoScan},
    {"GROUP_TOSS", Setting::GroupToss}, {"GROUP_SCAN", Setting::GroupScan},
    {"GROUP_PACK", Setting::GroupPack}, {"POST_PROCESS", Setting::PostProcess},
    {"LOG_LEVEL", Setting::LogLevel},   {"USE_BIOS", Setting::UseBios},
    {"NO_LOG", Setting::NoLog},         {"QUIET", Setting::Quiet},
    {"TOP_STAR", Setting::TopStar},     {"DELETE", Setting::Delete},
};

// atoi as the C library has it, without its overflow: a number far out of
// range only has to come out as "not 0, 1 or 2".
long signedNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < 1000000) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// Anything of a line not understood: on the console, in the colours of
// the unknown-command report, and on standard error (the log is not open
// yet), so that a sysop reading a cron mail sees it too.
void warnAboutLine(const std::string& shown, const std::string& detail) {
  writeInColour(3, shown);
  writeText("\r\n");
  writeErrorLine("DOVRECAL.CFG: " + detail);
}

bool isLineBlank(char c) {
  return c == ' ' || c == '\t';
}

// Whether text is a plain signed decimal number (blanks around it allowed),
// as LOG_LEVEL takes it.
bool isPlainNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isLineBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  while (i < text.size() && isLineBlank(text[i])) ++i;
  return i == text.size();
}

void applySetting(MailOptions& o, Setting setting, const std::string& argument) {
  switch (setting) {
    case Setting::EchoToss:
      o.echoTossCommand = argument;
      break;
    case Setting::EchoScan:
      o.echoScanCommand = argument;
      break;
    case Setting::GroupToss:
      o.groupTossCommand = argument;
      break;
    case Setting::GroupScan:
      o.groupScanCommand = argument;
      break;
    case Setting::GroupPack:
      o.groupPackCommand = argument;
      break;
    case Setting::PostProcess:
      o.postProcessCommand = argument;
      break;
    case Setting::LogLevel: {
      long level = signedNumber(argument);
      o.logLevel = static_cast<int16_t>(level < 0 || level > 2 ? 1 : level);
      if (!isPlainNumber(argument) || level < 0 || level > 2) {
        std::string text = "LOG_LEVEL \"" + argument + "\" is not 0, 1 or 2; level " +
                           std::to_string(o.logLevel) + " is used.";
        warnAboutLine(text, text);
      }
      break;
    }
    case Setting::UseBios:
      o.useBios = true;
      break;
    case Setting::NoLog:
      o.noLog = true;
      break;
    case Setting::Quiet:
      o.quiet = true;
      break;
    case Setting::TopStar:
      o.includeXBase = true;
      break;
    case Setting::Delete:
      o.deletionEnabled = true;
      break;
  }
}

bool isCommandSetting(Setting setting) {
  return setting <= Setting::PostProcess;
}

void readConfigLine(MailOptions& options, std::string line) {
  // The line is a C string: a zero byte ends it.
  line = line.substr(0, line.find('\0'));
  line = line.substr(0, line.find('\n'));
  line = line.substr(0, line.find(';'));
  // A line of blanks (or blanks and a comment) says nothing, as an empty
  // line says nothing; it is not reported as an unknown command "". A tab
  // is a blank here, as in any editor.
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  std::string text = line.substr(start);

  for (const Keyword& keyword : KEYWORDS) {
    size_t length = std::char_traits<char>::length(keyword.word);
    if (text.size() < length || strncasecmp(text.c_str(), keyword.word, length) != 0) continue;
    size_t argumentStart = text.find_first_not_of(" \t", length);
    std::string argument =
        argumentStart == std::string::npos ? std::string() : text.substr(argumentStart);
    // A switch takes no value: "QUIET NO" still turns quiet on, so it is
    // said. The prefix match stays (QUIETLY is QUIET).
    if (!isCommandSetting(keyword.setting) && keyword.setting != Setting::LogLevel) {
      size_t end = text.find_last_not_of(" \t");
      std::string behind = text.substr(length, end + 1 - length);
      if (!behind.empty() && behind.find_first_not_of(" \t") != 0) {
        std::string said = std::string(keyword.word) + " takes no value; \"" +
                           behind.substr(behind.find_first_not_of(" \t")) + "\" is ignored and " +
                           keyword.word + " is on.";
        warnAboutLine(said, said);
      }
    }
    applySetting(options, keyword.setting, argument);
    return;
  }
  std::string word = asciiUpper(text.substr(0, text.find_first_of(" \t")));
  writeInColour(3, "Unknown configuration command \"");
  writeInColour(14, word);
  writeInColour(3, "\" ignored.\r\n");
  writeErrorLine("DOVRECAL.CFG: unknown configuration command \"" + word + "\" ignored");
}

// Reads one line of at most CONFIG_LINE_LIMIT characters into line. A
// longer one is read to its end and refused: false with tooLong set.
bool readWholeLine(DosFile& file, std::string& line, bool& tooLong) {
  tooLong = false;
  if (!dosReadTextLine(file, line, CONFIG_LINE_LIMIT + 1)) return false;
  if (line.size() <= CONFIG_LINE_LIMIT || line.back() == '\n') return true;
  tooLong = true;
  std::string rest;
  while (line.back() != '\n' && dosReadTextLine(file, rest, 4096)) line += rest;
  return true;
}

}  // namespace

void readConfigFile(MailOptions& options) {
  std::optional<std::string> path = findOnPath("DOVRECAL.CFG");
  if (!path) return;
  DosFile file;
  if (!dosOpen(file, *path, OpenAccess::ReadOnly).ok()) return;
  std::string line;
  bool tooLong = false;
  for (int number = 1; readWholeLine(file, line, tooLong); ++number) {
    if (!tooLong) {
      readConfigLine(options, line);
      continue;
    }
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::string length = std::to_string(line.size());
    warnAboutLine("Configuration line " + std::to_string(number) + " is longer than " +
                      std::to_string(CONFIG_LINE_LIMIT) + " characters (" + length +
                      "); ignored whole:\r\n  " + line.substr(0, SHOWN_OF_LONG_LINE) + "...",
                  "line " + std::to_string(number) + " is longer than " +
                      std::to_string(CONFIG_LINE_LIMIT) + " characters (" + length +
                      "); ignored whole: " + line.substr(0, SHOWN_OF_LONG_LINE) + "...");
  }
  dosCloseQuietly(file);
}
