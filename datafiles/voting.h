// voting.dat: the voting booth, twenty 512-byte VotingRecords, one
// question with ten answers each. SETUP writes twenty empty questions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/bytes.h"

constexpr size_t VOTING_RECORD_SIZE = 512;
constexpr size_t VOTING_QUESTION_COUNT = 20;

constexpr size_t VT_QUESTION_CAPACITY = 79;
constexpr Field VT_QUESTION{0, VT_QUESTION_CAPACITY};  // PString 79
constexpr size_t VT_WORD_80 = 80;
constexpr RecordTable VT_CHOICES{82, 43, 10};  // 10 choices of 43 bytes
// The columns of a choice.
constexpr Field VC_TEXT{0, 40};  // PString 40
constexpr size_t VC_WORD = 41;
static_assert(VC_WORD + 2 == VT_CHOICES.rowSize);
static_assert(VT_CHOICES.end() == VOTING_RECORD_SIZE);

struct VotingRecord {
  std::array<uint8_t, VOTING_RECORD_SIZE> bytes{};
};

VotingRecord buildDefaultVotingRecord();
// Creates "voting.dat" in the current directory with twenty default
// questions, under I/O checking.
void writeVotingDat();
