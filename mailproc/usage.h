// The banner and the syntax help of DOVRECAL.
#pragma once

// The banner: program, version, year, maker.
void writeBanner();

// The syntax help; ends the program with exit code 1.
[[noreturn]] void printUsage();
