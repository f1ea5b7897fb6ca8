// DOVRECAL.DEL: the rules by which TOSS drops inbound messages, one per
// line: an area name (or *ALL*), a kind word (FROM, TO or BOTH) and a
// name (a leading "*" makes it a prefix), separated by blanks; ";" starts
// a comment. At most MAX_DELETION_RULES rules are taken.
#include "mailproc/deletion_file.h"

#include <strings.h>

#include <string>

#include "mailproc/console.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/format/search_path.h"
#include "platform/ascii.h"
#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"

namespace {

// Characters of a line read at once; a longer line comes in pieces, each
// taken as a line of its own.
constexpr size_t DELETION_LINE_LIMIT = 79;

uint8_t kindOfWord(const std::string& text, size_t at) {
  const char* word = text.c_str() + at;
  if (strncasecmp(word, "FROM", 4) == 0) return DELETE_FROM;
  if (strncasecmp(word, "TO", 2) == 0) return DELETE_TO;
  if (strncasecmp(word, "BOTH", 4) == 0) return DELETE_BOTH;
  return DELETE_NONE;
}

size_t skipWord(const std::string& text, size_t at) {
  while (at < text.size() && text[at] != ' ') ++at;
  return at;
}

size_t skipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

// The rule of one line; its kind stays DELETE_NONE when the line is not
// a complete rule.
DeletionRule parseRule(std::string line) {
  DeletionRule rule;
  line = line.substr(0, line.find('\0'));  // the line is a C string
  size_t lastLf = line.rfind('\n');
  if (lastLf != std::string::npos) line.resize(lastLf);
  line = line.substr(0, line.find(';'));
  size_t at = skipBlanks(line, 0);
  if (at == line.size()) return rule;

  size_t wordEnd = skipWord(line, at);
  rule.areaName = asciiUpper(line.substr(at, std::min(wordEnd - at, DELETION_AREA_LENGTH)));
  at = skipBlanks(line, wordEnd);

  rule.kind = kindOfWord(line, at);
  at = skipBlanks(line, skipWord(line, at));

  std::string name = line.substr(at, DELETION_NAME_LENGTH);
  size_t last = name.find_last_not_of(' ');
  name.resize(last == std::string::npos ? 0 : last + 1);
  rule.name = asciiUpper(name);

  if (rule.areaName.empty() || rule.kind == DELETE_NONE || rule.name.empty()) return DeletionRule{};
  return rule;
}

const char* kindText(uint8_t kind) {
  switch (kind) {
    case DELETE_FROM:
      return " from ";
    case DELETE_TO:
      return " to ";
    default:
      return " from/to ";
  }
}

}  // namespace

void loadDeletionFile(MailRun& run) {
  std::optional<std::string> path = findOnPath("DOVRECAL.DEL");
  if (!path) return;
  DosFile file;
  if (!dosOpen(file, *path, OpenAccess::ReadOnly).ok()) return;

  writeInColour(3, "\r\nLoading deletion file:\r\n");
  int& count = run.deletionRuleCount;
  count = 0;
  std::string line;
  while (count < MAX_DELETION_RULES && dosReadTextLine(file, line, DELETION_LINE_LIMIT)) {
    DeletionRule rule = parseRule(line);
    if (rule.kind == DELETE_NONE) continue;
    if (count == 0) writeText("\r\n");
    writeInColour(2, "- Delete messages in area ");
    writeInColour(15, rule.areaName);
    writeInColour(2, kindText(rule.kind));
    writeInColour(15, rule.name + "\r\n");
    run.deletionRules[count++] = rule;
  }
  dosCloseQuietly(file);

  if (count >= 1) {
    writeInColour(3, "\r\nDeletion file loaded, total of ");
    setForeground(14);
    writeFormatted("%d", count);
    writeInColour(3, count == 1 ? " name.\r\n" : " names.\r\n");
  } else {
    run.options.deletionEnabled = false;
  }
}
