// The command line of DOVRECAL: options through the option table, then
// the function words.
#include "mailproc/command_line.h"

#include <strings.h>

#include "mailproc/console.h"
#include "mailproc/format/option_parser.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/usage.h"
#include "platform/ascii.h"

namespace {

bool sameWord(const std::string& word, const char* functionWord) {
  return strcasecmp(word.c_str(), functionWord) == 0;
}

// Sets the flags of a function word; false for any other word.
bool selectFunction(MailOptions& o, const std::string& word) {
  if (sameWord(word, "TOSS")) {
    o.doToss = true;
  } else if (sameWord(word, "SCAN")) {
    o.doScan = true;
  } else if (sameWord(word, "PURGE")) {
    o.doPurge = true;
  } else if (sameWord(word, "RESET")) {
    o.doReset = true;
  } else if (sameWord(word, "PACK")) {
    // PACK takes in SCAN and the XBase areas; doScan also satisfies the test for a missing
    // function in readCommandLine.
    o.doPack = o.doScan = o.includeXBase = true;
  } else if (sameWord(word, "ALL")) {
    o.doToss = o.doScan = o.doPurge = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void readCommandLine(MailOptions& o, const std::vector<std::string>& words) {
  // The parser stores into 16-bit numbers; the switches are taken from
  // them once it is done.
  int16_t useBios = 0, deletion = 0, echoOnly = 0, force = 0, xmailOnly = 0, noLog = 0, quiet = 0,
          suppress = 0, xbase = 0;
  // Starts from the level already in o, unlike the switches above, which start at 0, so o.logLevel
  // keeps its value without a V option.
  int16_t logLevel = o.logLevel;
  const OptionEntry table[] = {
      {'B', OPTION_BOOLEAN, &useBios},   {'D', OPTION_BOOLEAN, &deletion},
      {'E', OPTION_BOOLEAN, &echoOnly},  {'F', OPTION_BOOLEAN, &force},
      {'G', OPTION_BOOLEAN, &xmailOnly}, {'L', OPTION_BOOLEAN, &noLog},
      {'Q', OPTION_BOOLEAN, &quiet},     {'S', OPTION_BOOLEAN, &suppress},
      {'T', OPTION_BOOLEAN, &xbase},     {'V', OPTION_INTEGER, &logLevel},
  };
  std::vector<std::string> argv;
  argv.reserve(words.size() + 1);
  // Stands in the place of the program name, which argv[0] holds in C, so the words begin at index
  // 1.
  argv.emplace_back("DOVRECAL");
  argv.insert(argv.end(), words.begin(), words.end());
  int count = parseOptionTable(argv, table, sizeof table / sizeof table[0], true);

  o.useBios = useBios != 0;
  o.deletionEnabled = deletion != 0;
  o.echoMailOnly = echoOnly != 0;
  o.forceCommands = force != 0;
  o.xmailOnly = xmailOnly != 0;
  o.noLog = noLog != 0;
  o.quiet = quiet != 0;
  o.suppressCommands = suppress != 0;
  o.includeXBase = xbase != 0;
  o.logLevel = logLevel;

  // count takes in argv[0], so 1 means that no function word is left; testing that first keeps
  // argv[1] from being read when there is none.
  if (count == 1 || argv[1].starts_with('?')) printUsage();

  // The function words come after the switches were stored: PACK sets includeXBase, which the line
  // for xbase would otherwise put back to false. The flags add up, so TOSS PURGE does both.
  for (int i = 1; i < count; ++i) {
    if (selectFunction(o, argv[i])) continue;
    writeInColour(3, "Unknown argument \"");
    writeInColour(14, asciiUpper(argv[i]));
    writeInColour(3, "\" ignored.\r\n");
  }
  if (!o.doToss && !o.doScan && !o.doPurge && !o.doReset) fatalError("No functions specified");
}
