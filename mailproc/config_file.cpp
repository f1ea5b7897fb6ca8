// DOVRECAL.CFG: one setting per line, "KEYWORD argument", ";" starting a
// comment. Read after the command line, so its switches can only switch
// on what the options left off, and LOG_LEVEL overrides -V.
#include <strings.h>

#include <cstdint>
#include <string>

#include "mailproc/console.h"
#include "mailproc/pstring_text.h"
#include "mailproc/search_path.h"
#include "mailproc/startup.h"
#include "platform/dos_files.h"
#include "platform/io_check.h"

namespace {

// Characters of a line read at once; a longer line comes in pieces, and
// each piece is taken as a line of its own.
constexpr size_t CONFIG_LINE_LIMIT = 127;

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

void readConfigLine(MailOptions& options, std::string line) {
  // The line is a C string: a zero byte ends it.
  line = line.substr(0, line.find('\0'));
  line = line.substr(0, line.find('\n'));
  line = line.substr(0, line.find(';'));
  // A line of blanks (or blanks and a comment) says nothing, as an empty
  // line says nothing; it is not reported as an unknown command "".
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return;
  std::string text = line.substr(start);

  for (const Keyword& keyword : KEYWORDS) {
    size_t length = std::char_traits<char>::length(keyword.word);
    if (text.size() < length || strncasecmp(text.c_str(), keyword.word, length) != 0) continue;
    size_t argumentStart = text.find_first_not_of(' ', length);
    applySetting(options, keyword.setting,
                 argumentStart == std::string::npos ? std::string() : text.substr(argumentStart));
    return;
  }
  writeInColour(3, "Unknown configuration command \"");
  writeInColour(14, upperCaseAscii(text.substr(0, text.find(' '))));
  writeInColour(3, "\" ignored.\r\n");
}

}  // namespace

void readConfigFile(MailOptions& options) {
  std::optional<std::string> path = findOnPath("DOVRECAL.CFG");
  if (!path) return;
  DosFile file;
  if (!dosOpen(file, *path, OpenAccess::ReadOnly).ok()) return;
  std::string line;
  while (dosReadTextLine(file, line, CONFIG_LINE_LIMIT)) readConfigLine(options, line);
  dosCloseQuietly(file);
}
