/*
 * Writes the macro file as one zeroed record, in which each of the four length bytes means an
 * empty text.
 */
#include "datafiles/macro_list.h"

#include "datafiles/record_file.h"
#include "platform/io_check.h"

void writeMacroList() {
  MacroListRecord macros;  // four empty texts
  RecordFile records;
  checkIo(createRecordFile(records, "macro.lst", MACRO_LIST_RECORD_SIZE));
  checkIo(seekRecord(records, 0));
  checkIo(writeRecord(records, macros.bytes.data()));
  checkIo(closeRecordFile(records));
}
