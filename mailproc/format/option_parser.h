// A table-driven parser of single-letter options. The caller hands over
// its arguments and a table of the letters it accepts; the parser stores
// each option's value in the variable its row names and leaves the other
// arguments (the function words) packed at the front, in their order.
//
// An argument that begins with "-" or "/" is a group of options: -BQ is -B
// and -Q, -V2Q is -V2 and -Q. A letter that is not in the table is fatal:
// "Parameter 'x' invalid" on standard error, exit code 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum OptionType : uint8_t {
  OPTION_INTEGER = 0,    // signed decimal number after the letter
  OPTION_BOOLEAN = 1,    // the letter alone: 1
  OPTION_CHARACTER = 2,  // the one character after the letter (0 at the end)
  OPTION_STRING = 3,     // the rest of the argument
};

struct OptionEntry {
  char letter;
  uint8_t type;  // an OptionType; any other value is reported as an internal error
  // Integer, boolean and character options store into number, string
  // options into text.
  int16_t* number = nullptr;
  std::string* text = nullptr;
};

// argv[0] is the program; argv[1..] are examined. On return argv holds the
// program and the arguments that were not options, in their order; the
// result is their number plus one (argv.size()).
int parseOptionTable(std::vector<std::string>& argv, const OptionEntry* table, size_t tableSize,
                     bool caseFold);

// The first row whose letter is the given one, or nullptr.
const OptionEntry* findOption(char letter, const OptionEntry* table, size_t tableSize);

// Stores the value of the option whose letter stands at argument[letterAt]
// and returns the position where parsing goes on.
size_t applyOption(const OptionEntry& row, const std::string& argument, size_t letterAt);
