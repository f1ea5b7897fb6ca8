/*
 * Starts the bulletin creator: answerInfoOption gets the arguments first, and if it has answered
 * them the program ends with 0; otherwise runProgram runs runBulletinCreator, whose result becomes
 * the exit code.
 */
#include "bullmake/bulletin_creator.h"
#include "cli/program_info.h"
#include "platform/program.h"

namespace {

constexpr char HELP[] =
    "Usage: {name} [B | C]\n"
    "The bulletin creator of the Talvenor BBS, run in the BBS home (where TALVENOR.DAT lies).\n"
    "\n"
    "  B             write the bulletins listed in config.DAT into the ANSI directory\n"
    "  C             edit the bulletin list config.DAT\n"
    "  (nothing)     the start menu\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "config.DAT comes with the starter package; see man talvenor-bullmake.\n";

}  // namespace

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, HELP)) return 0;
  return runProgram(argc, argv, runBulletinCreator);
}
