/*
 * Reads the command line, then loads, parses and renders each named file in turn. Nothing is
 * printed here: output, messages and exit code are gathered in a ViewerResult, which lets a caller
 * run it without a terminal or a process. Mistakes in the arguments return before any file is
 * read, whereas an unreadable file only adds a message.
 */
#include "viewer/viewer_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/program_info.h"
#include "platform/host_file.h"
#include "platform/host_path_lookup.h"
#include "viewer/colour_text.h"
#include "viewer/rendering.h"

namespace {

const char USAGE[] =
    "Usage: talvenor-view [--colour] FILE...\n"
    "       talvenor-view --html FILE > PAGE.html\n"
    "Shows the BBS's colour texts (bulletins, display files): in colour on a\n"
    "terminal, as plain text otherwise, or as a standalone HTML page.\n"
    "  --colour   colours even when standard output is not a terminal\n"
    "  --html     write an HTML page of FILE to standard output\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "See man talvenor-view.\n";

ViewerResult usageError(const std::string& message) {
  // Code 2 marks a wrong command line, apart from the 1 of an unreadable file. Standard output
  // stays empty, so the usage text does not land in a redirected page.
  return {2, "", std::string(VIEWER_NAME) + ": " + message + "\n" + USAGE};
}

}  // namespace

ViewerResult runViewer(const std::vector<std::string>& args, bool stdoutIsTerminal) {
  bool html = false;
  bool colour = stdoutIsTerminal;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // A lone "-" means standard input and is kept as a file. After "--" an argument such as
    // "--html" is a file name.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      // Arguments are taken in order, so --help wins over what follows it, but an unknown option
      // before it is still an error.
      return {0, USAGE, ""};
    } else if (arg == "--version") {
      return {0,
              std::string(VIEWER_NAME) + " (Talvenor utilities) " +
                  std::string(utilitiesVersion()) + "\n",
              ""};
    } else if (arg == "--html") {
      html = true;
    } else if (arg == "--colour" || arg == "--color") {
      colour = true;
    } else {
      return usageError("unknown option " + arg);
    }
  }
  if (files.empty()) return usageError("no file named");
  // Each page is a whole document, and two in one output would not be valid HTML.
  if (html && files.size() != 1) return usageError("--html makes a page of one file");

  ViewerResult result;
  for (const std::string& file : files) {
    Bytes bytes;
    // Names are case-blind as everywhere in the BBS: BULLET1.MSG finds the
    // bullet1.msg a night under TALVENOR_NAMES=lower wrote.
    bool ok = file == "-" ? readHostFile("/dev/stdin", bytes)
                          : readHostFile(findHostPathCaseBlind(file), bytes);
    if (!ok) {
      // The other files are still shown; the exit code tells of the failure.
      result.err +=
          std::string(VIEWER_NAME) + ": cannot read " + file + ": " + std::strerror(errno) + "\n";
      // A later file that reads well does not set this back.
      result.exitCode = 1;
      continue;
    }
    // --html takes precedence over --colour. Without it, the texts of several files follow each
    // other with no separator.
    std::vector<ColourLine> lines = parseColourText(bytes);
    if (html)
      result.out += renderHtmlPage(lines, lastPathComponent(file));
    else
      result.out += colour ? renderForTerminal(lines) : renderPlain(lines);
  }
  return result;
}
