/*
 * Starts the string compiler: a call that answerInfoOption answers, such as --help, ends with 0
 * before any file is opened; otherwise runProgram runs runStringCompiler and its result is the
 * exit code.
 */
#include "cli/program_info.h"
#include "phraser/string_compiler.h"
#include "platform/program.h"

namespace {

constexpr char HELP[] =
    "Usage: {name}\n"
    "The string compiler of the Talvenor BBS: compiles STRINGS.TXT of the current directory,\n"
    "one string per line, into STRINGS.DAT (move it into the DATA directory).\n"
    "\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "See man talvenor-phraser.\n";

}  // namespace

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, HELP)) return 0;
  return runProgram(argc, argv, runStringCompiler);
}
