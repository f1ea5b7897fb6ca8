// What the lookups of names in host directories have found, kept for the
// rest of the run so that a path that is used again costs no search: the
// host name a DOS name was found under in a directory, and a directory's
// listing for the case-blind search.
//
// Other programs change the directories while we run (the mailer and the
// echo utility add and take *.MSG files, the BBS its data files), so
// nothing here is taken on trust where another program's change could make
// it wrong:
// - A name found as spelled is right for as long as it exists: an exact
//   match comes first whatever else the directory holds. Whoever uses it
//   sees a missing one fail, and then looks again (resolveDosPath).
// - A name found case-blind, and a listing, hold while their directory is
//   unchanged: adding, removing or renaming an entry changes a directory's
//   modification and change times (to the nanosecond where the file system
//   keeps them). They are checked against both, and kept only when both
//   lie before the moment the listing was taken: a later change in the
//   same tick of the file system's clock could otherwise leave the times
//   as they were.
// - Running a command (runHostCommand) forgets everything.
#pragma once

#include <string>

// A cached lookup of name in the host directory: the host spelling of the
// entry, still valid as described above. False when nothing valid is
// known.
bool cachedLookup(const std::string& directory, const std::string& name, std::string& found,
                  bool& exact);

// Records that name was found as spelled in directory, or forgets what was
// known of it (it was found nowhere).
void rememberExactLookup(const std::string& directory, const std::string& name);
void forgetLookup(const std::string& directory, const std::string& name);

// The first name in byte order that matches name case-blind, from a
// listing of the directory that is reused while the directory is
// unchanged. False when nothing matches or the directory cannot be read;
// a match is remembered for cachedLookup.
bool findCaseBlind(const std::string& directory, const std::string& name, std::string& found);

// Forgets every lookup and listing: after a command has run, which may have
// changed anything.
void forgetDirectoryLookups();
