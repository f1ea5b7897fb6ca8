// --help and --version of every program. They are answered before the DOS
// command line is read, so the DOS forms (dovrecal's -Vn, bullmake's C and
// B) keep their meaning and a Linux user still gets the usual answers.
#pragma once

#include <string>
#include <string_view>

// The version of the utility set, as the build names it ("1.0.0").
std::string_view utilitiesVersion();

// Where the installation keeps the starter package of a new board.
std::string_view starterPackageDirectory();

// When an argument is --help or --version, writes the help text or the
// version line on standard output and returns true (the caller exits
// with 0). help is written as it stands; it names the program itself.
bool answerInfoOption(int argc, char** argv, std::string_view help);
