// The files the bulletin run reads: the input is USER.LST, uploads.dat,
// UTILS.DIR, zlog.dat, talvenor.dat and config.DAT, joined by separators
// (a missing part keeps the site's file), worked through by BULLMAKE B.
// The run changes no data file: while talvenor.dat and config.DAT are the
// site's own (the bulletins go into ANSI), every file outside ANSI stays.
#include <cstddef>
#include <cstdint>

#include "bullmake/bulletin_creator.h"
#include "fuzz/support/bulletin_site.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitParts(data, size, 6);
  FuzzDrive drive;
  writeBulletinSite(drive);
  const char* files[] = {BULLETIN_USERS, BULLETIN_AREAS,  BULLETIN_LIST,
                         BULLETIN_DAYS,  BULLETIN_SYSTEM, BULLETIN_CONFIG};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i]) drive.write(files[i], *parts[i]);
  }
  FileTree before = snapshotTree(drive.root());

  checkExitCode(drive.run(BULLETIN_HOME, {"B"}, runBulletinCreator), BULLMAKE_EXIT_CODES,
                "bullmake");
  if (!parts[4] && !parts[5]) {
    checkFilesKept(before, snapshotTree(drive.root()),
                   [](const std::string& name) { return name.starts_with("BBS/ANSI/"); });
  }
  return 0;
}
