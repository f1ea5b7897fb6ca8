// Files that no directory listing shows until they are whole.
#pragma once

#include <string_view>

#include "platform/dos_files.h"
#include "platform/dos_result.h"

// A new file that no directory listing shows and no other program can
// open until dosPublish gives it the name dosPath (a name known to be
// absent, spelled as dosCreateNew spells it): a reader never meets it half
// written. The host keeps it without a name (O_TMPFILE), so a program
// killed before dosPublish leaves nothing; where it cannot, the file is
// written as dosPath with its last character made "~" ("12.MS~") and
// renamed.
DosResult dosCreateUnlisted(DosFile& file, std::string_view dosPath);
// Gives an open unlisted file its name; refused when the name exists.
DosResult dosPublish(DosFile& file);
// Closes an unlisted file and removes it if it never got its name.
void dosDiscard(DosFile& file);
