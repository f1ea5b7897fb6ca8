/*
 * Builds one default question record in memory and writes that same image twenty times to
 * voting.dat, passing each file step through checkIo.
 */
#include "datafiles/voting.h"

#include <string>

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

VotingRecord buildDefaultVotingRecord() {
  VotingRecord question;
  uint8_t* v = question.bytes.data();
  putPString(v, VT_QUESTION, "<< No Question >>");
  for (size_t i = 0; i < VT_CHOICES.rows; ++i) {
    // Row 0 has its own text, the others carry their row number: row 3, at 82 + 3 * 43 = 211, gets
    // "Selection 3".
    std::string answer = i == 0 ? "No Comment" : "Selection " + std::to_string(i);
    putPString(v, VT_CHOICES.field(i, VC_TEXT), answer);
  }
  return question;
}

void writeVotingDat() {
  VotingRecord question = buildDefaultVotingRecord();
  RecordFile records;
  checkIo(createRecordFile(records, "voting.dat", VOTING_RECORD_SIZE));
  for (size_t k = 0; k < VOTING_QUESTION_COUNT; ++k)
    checkIo(writeRecord(records, question.bytes.data()));
  checkIo(closeRecordFile(records));
}
