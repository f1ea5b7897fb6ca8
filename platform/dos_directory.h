// A directory held open while many of its files are opened by the names
// its listing gave (the *.MSG of a holding directory): each open is one
// call relative to the directory, not a walk of the whole path, and
// builds no path.
//
// The rules of dosOpen stay: a name is opened as spelled and never through
// a symbolic link; whatever that does not open at once as a plain file (a
// link, a name of another case, a directory, a missing entry, a host
// refusal) is left to dosOpen of the whole DOS path, which follows a link
// only where it stays on the mapped drives, looks the name up case-blind
// and reports. Files are opened for reading only.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/dos_result.h"

struct DosDirectory {
  int fd = -1;
  std::string dosPath;   // as given, with its trailing separator
  std::string hostPath;  // as resolved, with a trailing "/"
  bool isOpen() const { return fd >= 0; }
};

// Opens the directory dosPath ("C:\FIDO\GENERAL\"), resolved as dosOpen
// resolves the directories of a path.
DosResult dosOpenDirectory(DosDirectory& directory, std::string_view dosPath);
void dosCloseDirectory(DosDirectory& directory);

// dosOpen(directory.dosPath + name, OpenAccess::ReadOnly), name being an
// entry's name as the directory's listing spelled it. file may be reused
// from one open to the next: its path keeps its storage.
DosResult dosOpenListed(const DosDirectory& directory, DosFile& file, std::string_view name);
