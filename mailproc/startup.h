// The steps of DOVRECAL's start-up, in the order it takes them: the
// command line, DOVRECAL.CFG, STATUS.DAT, FIDONET.DAT, BOARDS.DAT and
// DOVRECAL.DEL. Each reads into the run's state (mail_run.h); the
// fatal ones end the program through fatalError before the log is opened.
#pragma once

#include <string>
#include <vector>

#include "mailproc/mail_run.h"

// The banner: program, version, year, maker.
void writeBanner();

// The syntax help; ends the program with exit code 1.
[[noreturn]] void printUsage();

// Options and function words. words are the arguments without the program
// name. Prints the usage, the unknown words and "No functions specified"
// as the command line calls for.
void readCommandLine(MailOptions& options, const std::vector<std::string>& words);

void readConfigFile(MailOptions& options);
void loadStatusFile(MailRun& run);
void loadNetworkFile(MailRun& run);
void openAreaFile(MailRun& run);
// Switches deletion off when the file yields no rule.
void loadDeletionFile(MailRun& run);
