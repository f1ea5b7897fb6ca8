/*
 * Turns a command line into output text, an error line and an exit code. runBaseTool calls
 * runBaseCommand, which parses the arguments into Options and passes them to the function for the
 * first word; that function appends its report to a string. A BaseToolFailure thrown on the way
 * ends up in runBaseCommand, which makes the error line from it. Standard output is written once
 * the command has finished.
 */
#include "bases/base_tool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bases/base_check.h"
#include "bases/base_list.h"
#include "bases/base_post.h"
#include "bases/base_site.h"
#include "bases/base_stats.h"
#include "bases/message_page.h"
#include "bases/post_text.h"
#include "bases/text_output.h"
#include "datafiles/message_base.h"
#include "platform/host_file.h"
#include "platform/program_exit.h"
#include "viewer/rendering.h"

// A const array would be local to this file by default; the extern declaration in the included
// header is what lets other files link to it.
const char BASE_TOOL_HELP[] =
    "Usage: talvenor-base COMMAND ...\n"
    "Lists, reads, checks and counts the message bases of a Talvenor BBS, and posts\n"
    "messages for sending. Run it in the BBS home, where STATUS.DAT is (as DOVRECAL).\n"
    "\n"
    "  list AREA [--json]          one row per message: number, serial, date, state,\n"
    "                              from, to, subject\n"
    "  read AREA N [--html] [--colour]\n"
    "                              message N of AREA: in colour on a terminal, plain text\n"
    "                              otherwise, or an HTML page\n"
    "  check [AREA...]             checks the bases (all areas when none is named);\n"
    "                              exit 0 when sound, 1 when a base is damaged\n"
    "  post AREA --from NAME [--to NAME] --subject TEXT [FILE]\n"
    "                              posts the text of FILE (or standard input) for sending,\n"
    "                              to All without --to; the next talvenor-dovrecal SCAN\n"
    "                              sends it\n"
    "  stats [--json]              per area: messages, bytes, waiting, held, next serial,\n"
    "                              bytes left before the base's 4 GiB limit\n"
    "\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Exit: 0 done (check: all sound), 1 a base is damaged (check), 2 failed,\n"
    "4 DOVRECAL's lock stayed held (post). See man talvenor-base.\n";

namespace {

// words[0] is the command and its operands start at words[1]. The Given flags tell an option that
// was left out from one given an empty value; to needs none because it has a default.
struct Options {
  std::vector<std::string> words;  // the command and its operands
  bool json = false, html = false, colour = false;
  std::string from, to = "All", subject;
  bool fromGiven = false, subjectGiven = false;
};

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  bool optionsEnded = false;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Takes the next argument whatever it looks like and moves k past it, so the loop does not
    // parse it again: in "--subject --json" the subject is "--json" and json stays false.
    auto value = [&]() -> std::string {
      if (k + 1 >= args.size()) failTool(arg + " needs a value");
      return args[++k];
    };
    // A lone "-" is too short to be an option and becomes an operand, which post takes as standard
    // input. After "--" everything is an operand, so "post GENERAL -- -x" names a file called -x.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.words.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--html") {
      options.html = true;
    } else if (arg == "--colour" || arg == "--color") {
      options.colour = true;
    } else if (arg == "--from") {
      options.from = value();
      options.fromGiven = true;
    } else if (arg == "--to") {
      options.to = value();
    } else if (arg == "--subject") {
      options.subject = value();
      options.subjectGiven = true;
    } else {
      failTool("unknown option " + arg + " (see --help)");
    }
  }
  return options;
}

// Needs at least one word, or the subtraction would wrap around; runBaseCommand makes sure of it
// before calling a command.
void expectOperands(const Options& options, size_t least, size_t most, const char* usage) {
  size_t operands = options.words.size() - 1;
  if (operands < least || operands > most)
    failTool(options.words[0] + " takes " + usage + " (see --help)");
}

uint32_t messageNumber(const std::string& text) {
  char* end = nullptr;
  // Too many digits make strtoull return its largest value, which the range test rejects, and
  // "12x" is caught because end stops at the x. A leading minus is tested separately since
  // strtoull accepts it and negates: -18446744073709551615 would come out as 1.
  unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || value == 0 || value > UINT32_MAX)
    failTool("'" + text + "' is not a message number (1 or above, as list shows them)");
  return static_cast<uint32_t>(value);
}

int listCommand(const Options& options, std::string& out) {
  expectOperands(options, 1, 1, "one area");
  BoardSite site = locateSite();
  // Kept in a variable because area below refers into it; calling findArea on a temporary list
  // would leave the reference dangling.
  std::vector<BaseArea> areas = readAreas(site);
  const BaseArea& area = findArea(areas, options.words[1]);
  std::vector<ListedMessage> messages = listMessages(site, area);
  out += options.json ? formatListJson(area, messages) : formatMessageList(messages);
  return 0;
}

int readCommand(const Options& options, bool stdoutIsTerminal, std::string& out) {
  expectOperands(options, 2, 2, "an area and a message number");
  // Parsed before any board file is opened, so a mistyped number is reported even outside the BBS
  // home.
  uint32_t number = messageNumber(options.words[2]);
  BoardSite site = locateSite();
  std::vector<BaseArea> areas = readAreas(site);
  MessagePage page = readMessagePage(site, findArea(areas, options.words[1]), number);
  // --html wins over --colour and over the terminal test, so a page carries no terminal colours
  // even when printed to a screen.
  if (options.html)
    out += renderHtmlPage(page.lines, displayField(page.title));
  else if (options.colour || stdoutIsTerminal)
    out += renderForTerminal(page.lines);
  else
    out += renderPlain(page.lines);
  return 0;
}

int checkCommand(const Options& options, std::string& out) {
  BoardSite site = locateSite();
  std::vector<std::string> names(options.words.begin() + 1, options.words.end());
  // All names are resolved before the first check, so a misspelled area fails the command without
  // a partial report.
  std::vector<BaseArea> areas = selectAreas(readAreas(site), names);
  int damaged = 0;
  for (const BaseArea& area : areas) {
    AreaCheck check = checkArea(site, area);
    // Counts areas, not faults: one area with three faults adds 1.
    if (!check.faults.empty()) ++damaged;
    out += formatAreaCheck(check);
  }
  out += (std::to_string(areas.size()) + (areas.size() == 1 ? " area" : " areas") + " checked, " +
          std::to_string(damaged) + " damaged\n");
  // Returned rather than thrown, because damage is a result of the check and its report belongs on
  // standard output.
  return damaged > 0 ? EXIT_DAMAGED : 0;
}

// The text to post: a host file, or standard input when file is empty.
std::string readPostText(const std::string& file) {
  if (!file.empty()) {
    std::basic_string<uint8_t> bytes;
    if (!readHostFile(file, bytes)) failTool("cannot read " + file + ": " + std::strerror(errno));
    return std::string(bytes.begin(), bytes.end());
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure, so the read is tried again. Fewer bytes
    // than asked for are normal on a pipe; only 0 ends the text.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failTool(std::string("cannot read standard input: ") + std::strerror(errno));
    if (got == 0) return text;
    text.append(buffer, static_cast<size_t>(got));
  }
}

// Options, text and area are all checked before postMessage is called, so the messages that say
// nothing was posted hold true. The text is read before the site is located, so standard input is
// consumed even if the area then proves unknown.
int postCommand(const Options& options, std::string& out) {
  expectOperands(options, 1, 2, "an area and at most one file");
  if (!options.fromGiven || !options.subjectGiven)
    failTool("post needs --from NAME and --subject TEXT");
  PostRequest request;
  request.from = postedField(options.from, MSG_FROM_NAME_2.capacity);
  request.to = postedField(options.to, MSG_TO_NAME_2.capacity);
  request.subject = postedField(options.subject, MSG_SUBJECT.capacity);
  // Tests the value postedField returned, not the raw option, since that is what would be stored.
  // An empty subject is let through.
  if (request.from.empty()) failTool("--from needs a name");
  if (request.to.empty()) failTool("--to needs a name");
  // None or "-": standard input.
  std::string file = options.words.size() < 3 || options.words[2] == "-" ? "" : options.words[2];
  std::string source = file.empty() ? "standard input" : file;
  std::vector<std::string> lines = postedLines(readPostText(file));
  if (lines.empty()) failTool("the text is empty (" + source + "); nothing was posted");
  request.text = lineRecordsOf(lines);
  // Measured on the line records, the form the base stores, so the figure can differ from the size
  // of the file given.
  if (request.text.size() > MAX_POST_TEXT)
    failTool("the text of " + source + " takes " + std::to_string(request.text.size()) +
             " bytes in the base, more than the " + std::to_string(MAX_POST_TEXT) +
             " dovrecal sends; nothing was posted");
  BoardSite site = locateSite();
  std::vector<BaseArea> areas = readAreas(site);
  const BaseArea& area = findArea(areas, options.words[1]);
  if (area.type == AREA_NONE)
    failTool("the area " + area.name +
             " is of type 0, which dovrecal passes over; nothing was "
             "posted");
  PostOutcome outcome = postMessage(site, area, request);
  out += "Posted to " + area.name + " as #" + std::to_string(outcome.number) + " (serial " +
         std::to_string(outcome.serial) + "); the next talvenor-dovrecal SCAN sends it\n";
  return 0;
}

int statsCommand(const Options& options, std::string& out) {
  expectOperands(options, 0, 0, "no operands");
  BoardSite site = locateSite();
  std::vector<AreaStats> stats;
  // The loop keeps the temporary list alive until it ends, so area stays valid throughout. An area
  // that cannot be read throws and ends the command with no table at all.
  for (const BaseArea& area : readAreas(site)) stats.push_back(areaStats(site, area));
  out += options.json ? formatStatsJson(stats) : formatStats(stats);
  return 0;
}

}  // namespace

// Catches BaseToolFailure alone; other exceptions pass to the caller. Text appended before a
// failure stays in out, so if checkArea throws at the third area, the reports of the first two are
// still delivered along with the error.
BaseToolResult runBaseCommand(const std::vector<std::string>& args, bool stdoutIsTerminal) {
  BaseToolResult result;
  try {
    Options options = parseOptions(args);
    // Must come before words[0] is read here and before expectOperands counts the operands.
    if (options.words.empty()) failTool("no command given (see --help)");
    const std::string& command = options.words[0];
    if (command == "list") {
      result.exitCode = listCommand(options, result.out);
    } else if (command == "read") {
      result.exitCode = readCommand(options, stdoutIsTerminal, result.out);
    } else if (command == "check") {
      result.exitCode = checkCommand(options, result.out);
    } else if (command == "post") {
      result.exitCode = postCommand(options, result.out);
    } else if (command == "stats") {
      result.exitCode = statsCommand(options, result.out);
    } else {
      failTool("unknown command '" + command + "' (see --help)");
    }
  } catch (const BaseToolFailure& failure) {
    result.exitCode = failure.exitCode;
    // The message can quote arguments and names from the board's files, so it goes through
    // displayField before it reaches a terminal.
    result.err = programName() + ": " + displayField(failure.message) + "\n";
  }
  return result;
}

// Writes the report before the error line. If standard output cannot be written, EXIT_FAILED
// replaces the command's own code, so a lost report does not end as success.
int runBaseTool(const std::vector<std::string>& args) {
  BaseToolResult result = runBaseCommand(args, isatty(STDOUT_FILENO) == 1);
  try {
    writeStandardOutput(result.out);
  } catch (const BaseToolFailure& failure) {
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), failure.message.c_str());
    return EXIT_FAILED;
  }
  std::fputs(result.err.c_str(), stderr);
  return result.exitCode;
}
