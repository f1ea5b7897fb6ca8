#include "phraser/string_compiler.h"

#include <cstdio>
#include <string>

#include "datafiles/strings_dat.h"
#include "datafiles/text_file.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

// Exit code when STRINGS.TXT holds more strings than the table can number.
constexpr int EXIT_TOO_MANY_STRINGS = 1;

// The strings up to the last number are compiled: the table takes them.
[[noreturn]] void stopAtTableLimit(StringTableWriter& table) {
  finishStringTable(table);
  std::string message = "Too many strings: STRINGS.DAT holds at most " +
                        std::to_string(MAX_STRING_NUMBER + 1) + ", lines from " +
                        std::to_string(MAX_STRING_NUMBER + 2) + " on were not compiled.";
  writeLine(message);
  flushScreen();
  std::fprintf(stderr, "%s: %s\n", programName().c_str(), message.c_str());
  exitProgram(EXIT_TOO_MANY_STRINGS);
}

}  // namespace

int runStringCompiler(const std::vector<std::string>&) {
  clearWindow();
  writeLine("Talvenor String Compiler Version 1.00");
  writeText(std::string(80, '\xC4'));

  TextReader input;
  if (DosResult opened = openTextReader(input, "STRINGS.TXT"); !opened.ok()) {
    writeLine("STRINGS.TXT is missing, please create this file and run again");
    // Nothing was compiled: the exit code is the DOS error of the open (2
    // when there is no STRINGS.TXT), as a run-time error gives it, so that
    // a script does not take the old table for a new one.
    flushScreen();
    std::fprintf(stderr, "%s: nothing compiled, STRINGS.DAT unchanged: open %s: %s\n",
                 programName().c_str(),
                 opened.hostPath.empty() ? "STRINGS.TXT" : opened.hostPath.c_str(),
                 opened.hostMessage.empty() ? "not found" : opened.hostMessage.c_str());
    return opened.error;
  }

  // One record buffer for the whole run: a short string leaves the tail of
  // a longer one behind it, as the table has always been written.
  uint8_t record[STRING_TABLE_RECORD_SIZE] = {};
  StringTableWriter table;
  int stringNumber = 0;
  bool anyText = false;
  do {
    if (stringNumber > MAX_STRING_NUMBER) stopAtTableLimit(table);
    std::string line = readTextLine(input, STRING_TABLE_TEXT_CAPACITY);
    // A read error stops the run; the old table stays as it was.
    checkIo(input.readError);
    writeLine(line);
    anyText = anyText || !line.empty();
    putStringTableText(record, line);
    writeStringRecord(table, stringNumber, record);
    ++stringNumber;
  } while (!endOfText(input));
  // The look at the next byte may have met a read error too.
  checkIo(input.readError);
  checkIo(closeTextReader(input));
  finishStringTable(table);
  if (!anyText) {
    // An empty STRINGS.TXT (a failed save, a wrong file) is compiled as
    // asked, but a table without a single string is worth a word.
    flushScreen();
    std::fprintf(stderr, "%s: STRINGS.TXT holds no strings; STRINGS.DAT now holds none\n",
                 programName().c_str());
  }
  return 0;
}
