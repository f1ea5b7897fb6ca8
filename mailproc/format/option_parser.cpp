#include "mailproc/format/option_parser.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/ascii.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

bool isOptionGroup(const std::string& argument) {
  return !argument.empty() && (argument[0] == '-' || argument[0] == '/');
}

// The C library's atoi over a 16-bit integer: leading white space, one
// sign, the digits up to the first other character, 0 without digits. The
// value is kept modulo 65536 as it is accumulated, which is what a 16-bit
// store of the full number gives, without overflowing on a long run of
// digits.
int16_t leadingInteger(const std::string& text, size_t from) {
  size_t i = from;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint16_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
  if (negative) value = static_cast<uint16_t>(-value);
  return static_cast<int16_t>(value);
}

// The options of the table as a user types them: "-B -Vn -Ntext".
std::string optionsOf(const OptionEntry* table, size_t tableSize) {
  std::string list;
  for (size_t i = 0; i < tableSize; ++i) {
    if (!list.empty()) list += ' ';
    list += '-';
    list += table[i].letter;
    if (table[i].type == OPTION_INTEGER) list += 'n';
    if (table[i].type == OPTION_CHARACTER) list += 'c';
    if (table[i].type == OPTION_STRING) list += "text";
  }
  return list;
}

}  // namespace

const OptionEntry* findOption(char letter, const OptionEntry* table, size_t tableSize) {
  for (size_t i = 0; i < tableSize; ++i)
    if (table[i].letter == letter) return &table[i];
  return nullptr;
}

size_t applyOption(const OptionEntry& row, const std::string& argument, size_t letterAt) {
  size_t rest = letterAt + 1;
  switch (row.type) {
    case OPTION_INTEGER: {
      if (row.number) *row.number = leadingInteger(argument, rest);
      // Only the digits right behind the letter are consumed: a blank or a
      // sign is read as the next option letter.
      while (rest < argument.size() && std::isdigit(static_cast<unsigned char>(argument[rest])))
        ++rest;
      return rest;
    }
    case OPTION_BOOLEAN:
      if (row.number) *row.number = 1;
      return rest;
    case OPTION_CHARACTER:
      if (rest < argument.size()) {
        if (row.number) *row.number = static_cast<unsigned char>(argument[rest]);
        return rest + 1;
      }
      if (row.number) *row.number = 0;
      return rest;
    case OPTION_STRING:
      if (row.text) *row.text = argument.substr(rest);
      return argument.size();
    default:
      flushScreen();
      std::fputs("getargs() internal error (bad type)\n", stderr);
      return rest;
  }
}

int parseOptionTable(std::vector<std::string>& argv, const OptionEntry* table, size_t tableSize,
                     bool caseFold) {
  size_t out = 1;
  for (size_t i = 1; i < argv.size(); ++i) {
    if (!isOptionGroup(argv[i])) {
      if (out != i) argv[out] = std::move(argv[i]);
      ++out;
      continue;
    }
    const std::string argument = argv[i];
    size_t at = 1;
    while (at < argument.size()) {
      char written = argument[at];
      char letter = caseFold ? asciiUpper(written) : written;
      const OptionEntry* row = findOption(letter, table, tableSize);
      if (!row) {
        flushScreen();  // the banner comes first
        std::fprintf(stderr, "Parameter '%c' invalid\n", written);
        // The DOS line names one character; this one the argument as typed
        // ("--bogus" where the DOS line says '-').
        std::string name = programName().empty() ? "" : programName() + ": ";
        std::fprintf(stderr, "%sinvalid option \"%s\"; the options are %s\n", name.c_str(),
                     argument.c_str(), optionsOf(table, tableSize).c_str());
        std::fflush(stderr);
        exitProgram(1);
      }
      at = applyOption(*row, argument, at);
    }
  }
  if (argv.empty()) argv.emplace_back();
  argv.resize(out);
  return static_cast<int>(out);
}
