/*
 * Answers an information option from HELP and returns 0 before any setup screen is drawn;
 * otherwise runProgram carries out runSetup and its result becomes the exit code.
 */
#include "cli/program_info.h"
#include "platform/program.h"
#include "setup/setup_program.h"

namespace {

constexpr char HELP[] =
    "Usage: {name}\n"
    "The installer of the Talvenor BBS. Run it in the directory that is to become the BBS\n"
    "home, after copying the starter package there. Its menu creates a new system (paths,\n"
    "directories, TALVENOR.DAT, the default data files, the moves into DATA, MSGS, ANSI and\n"
    "MENUS), writes a new TALVENOR.DAT or re-creates string.dat.\n"
    "\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "See man talvenor-setup.\n";

}  // namespace

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, HELP)) return 0;
  return runProgram(argc, argv, runSetup);
}
