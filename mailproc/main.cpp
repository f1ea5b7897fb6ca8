#include "mailproc/mail_processor.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return runProgram(argc, argv, runMailProcessor);
}
