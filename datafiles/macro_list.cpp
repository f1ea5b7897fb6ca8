#include "datafiles/macro_list.h"

#include "datafiles/record_file.h"

void writeMacroList() {
  MacroListRecord macros;  // four empty texts
  RecordFile records;
  createRecordFile(records, "macro.lst", MACRO_LIST_RECORD_SIZE);
  seekRecord(records, 0);
  writeRecord(records, macros.bytes.data());
  closeRecordFile(records);
}
