#include "platform/program.h"
#include "setup/setup_program.h"

int main(int argc, char** argv) {
  return runProgram(argc, argv, runSetup);
}
