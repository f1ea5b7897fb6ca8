// --help and --version of every program. They are answered before the DOS
// command line is read, so the DOS forms (dovrecal's -Vn, bullmake's C and
// B) keep their meaning and a Linux user still gets the usual answers.
#pragma once

#include <string>
#include <string_view>

// The version of the utility set, as the build names it ("1.0.0").
std::string_view utilitiesVersion();

// Where the installation keeps the starter package of a new board, found
// from where the running program lies (see platform/own_executable.h).
std::string starterPackageDirectory();

// Where a help text names the program: it speaks of itself by the name it
// was run under (talvenor-setup installed, setup in build/bin). Manual
// pages exist only under the installed names, so a help text names its
// page as talvenor-NAME.
inline constexpr std::string_view PROGRAM_NAME_MARK = "{name}";

// help with each PROGRAM_NAME_MARK replaced by name.
std::string helpUnderName(std::string_view help, std::string_view name);

// When an argument is --help or --version, writes the help text (under
// the name of argv[0] without its directory) or the version line on
// standard output and returns true (the caller exits with 0).
bool answerInfoOption(int argc, char** argv, std::string_view help);
