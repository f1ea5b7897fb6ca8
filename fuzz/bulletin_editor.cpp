// The keys of the bulletin list editor (BULLMAKE C): the input is the key
// stream and, after a separator, config.DAT. Only config.DAT (and its
// temporary file) may change; from the site's own list the editor keeps
// whole records, record 0 among them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bullmake/bulletin_creator.h"
#include "bullmake/bulletin_list.h"
#include "fuzz/support/bulletin_site.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitParts(data, size, 2);
  FuzzDrive drive;
  writeBulletinSite(drive);
  if (parts[1]) drive.write(BULLETIN_CONFIG, *parts[1]);
  FileTree before = snapshotTree(drive.root());
  std::string keys(parts[0]->begin(), parts[0]->end());

  checkExitCode(drive.run(BULLETIN_HOME, {"C"}, runBulletinCreator, keys), BULLMAKE_EXIT_CODES,
                "bullmake");
  checkFilesKept(before, snapshotTree(drive.root()), [](const std::string& name) {
    return name == std::string(BULLETIN_CONFIG) || name == "BBS/config.tmp";
  });
  if (!parts[1]) {
    Bytes list = drive.read(BULLETIN_CONFIG);
    fuzzCheck(list.size() >= BULLETIN_RECORD_SIZE && list.size() % BULLETIN_RECORD_SIZE == 0,
              "config.DAT no longer holds whole records: " + std::to_string(list.size()));
  }
  return 0;
}
