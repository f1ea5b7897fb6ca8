#include "bases/base_tool.h"
#include "cli/program_info.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, BASE_TOOL_HELP)) return 0;
  // Output goes straight to standard output, not through the PC screen.
  return runProgram(argc, argv, runBaseTool);
}
