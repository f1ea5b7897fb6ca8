/*
 * Starts the mail processor: an information option is answered here and ends the program with 0,
 * while any other command line goes to runProgram together with runMailProcessor, and its result
 * becomes the exit code.
 */
#include "cli/program_info.h"
#include "mailproc/mail_processor.h"
#include "platform/program.h"

namespace {

constexpr char HELP[] =
    "Usage: {name} TOSS|SCAN|PACK|PURGE|RESET|ALL ... [-B -D -E -F -G -L -Q -S -T -Vn]\n"
    "The mail processor of the Talvenor BBS: moves EchoMail and XMail between the FidoNet\n"
    "*.MSG files of each area's holding directory and the message bases.\n"
    "\n"
    "  TOSS    import the inbound messages      SCAN    export new local messages\n"
    "  PURGE   empty the holding directories    RESET   re-align the high-water marks\n"
    "  PACK    SCAN with the XBases (-T)        ALL     TOSS, SCAN and PURGE\n"
    "  --help  this text                        --version  the version\n"
    "\n"
    "Reads DOVRECAL.CFG, STATUS.DAT and DOVRECAL.DEL from the current directory or PATH.\n"
    "{name} with no function prints the options. See man talvenor-dovrecal.\n";

}  // namespace

int main(int argc, char** argv) {
  // Tested first, so that asking for the help text or the version starts no mail run.
  if (answerInfoOption(argc, argv, HELP)) return 0;
  return runProgram(argc, argv, runMailProcessor);
}
