#include "phraser/string_compiler.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return runProgram(argc, argv, runStringCompiler);
}
