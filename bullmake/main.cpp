#include "bullmake/bulletin_creator.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return runProgram(argc, argv, runBulletinCreator);
}
