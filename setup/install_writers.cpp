// WIP stand-in until the data file writers land: files of the right sizes.
#include "setup/install_writers.h"

#include <string>
#include <vector>

#include "datafiles/record_file.h"

namespace {
void zeros(const char* name, size_t recordSize, int records) {
  RecordFile f;
  createRecordFile(f, name, recordSize);
  std::vector<uint8_t> r(recordSize, 0);
  for (int i = 0; i < records; ++i) writeRecord(f, r.data());
  closeRecordFile(f);
}
}  // namespace

void writeMainConfig() {
  zeros("TALVENOR.DAT", 5721, 1);
}
void writeStringFile() {
  zeros("string.dat", 236, 1);
}

const std::array<InstallWriter, INSTALL_WRITER_COUNT> INSTALL_WRITERS = {
    writeMainConfig,
    [] { zeros("modem.dat", 246, 1); },
    writeStringFile,
    [] { zeros("fidonet.dat", 2048, 1); },
    [] { zeros("user.lst", 811, 2); },
    [] { zeros("names.lst", 39, 2); },
    [] { zeros("macro.lst", 964, 1); },
    [] { zeros("boards.dat", 256, 1); },
    [] { zeros("uploads.dat", 237, 2); },
    [] { zeros("zlog.dat", 45, 2); },
    [] { zeros("events.dat", 63, 2); },
    [] { zeros("laston.dat", 72, 10); },
    [] { zeros("voting.dat", 512, 20); },
    [] { zeros("shortmsg.dat", 163, 1); },
    [] { zeros("misc.DIR", 146, 1); },
};
