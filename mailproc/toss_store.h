// How TOSS stores the messages of an area that it has read: a run of
// them at the end of the .MIX goes into the base together (one look at the
// .BRD's end, one journal step, one write to each file), a message over a
// free slot inside the .MIX alone.
//
// What the console shows stays as if each message were stored as it was
// read: the progress line of each number waits with the batch and is shown
// when the batch is written, so that a fault met on the way appears after
// the lines of the messages in front of it and before those behind it.
// When a batch cannot be written (a full disk), it is taken back whole and
// its messages are stored one by one, so that the messages stored, the
// report and the mark are those of storing one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/message_base.h"
#include "mailproc/area_walk.h"
#include "mailproc/journal.h"
#include "mailproc/mail_run.h"

// A batch is written when it holds this many messages or bytes of the .BRD;
// each batch claims its place in the area's step first (one sync of the
// journal a batch, journal.h rule 2).
// TALVENOR_TOSS_BATCH (1 to 4096) takes fewer messages a batch.
constexpr size_t BATCH_MESSAGES = 4096;
constexpr size_t BATCH_BYTES = 8 * 1024 * 1024;

struct AreaToss {
  AreaToss(MailRun& r, AreaContext& a, MessageBase& b) : run(r), area(a), base(b) {}
  MailRun& run;
  AreaContext& area;
  MessageBase& base;
  uint32_t indexCount = 0;  // where the next message read goes
  int lastWritten = 0;      // the last message stored whole
  int tossed = 0;
  uint32_t nextSerial = 0;  // of the next message read

  // The progress lines not yet shown, each with its message in the batch
  // (-1: a number with no message to store).
  struct Waiting {
    int number;
    int position;
    int message;
  };
  std::vector<Waiting> waiting;
  AppendBatch batch;
  std::vector<int> numbers;       // of the batch's messages
  std::vector<uint32_t> serials;  // of the batch's messages

  // The area's step: what its writes so far have claimed (claimed false
  // until the first write).
  AppendStep step;
  bool claimed = false;
  size_t batchMessages = BATCH_MESSAGES;
};

// Starts the toss of an area whose base is open, the mark loaded.
void beginAreaToss(AreaToss& toss);
// The progress line of message number, before it is read.
void noteProgress(AreaToss& toss, int number);
// Whether the batch is full: it is then written before the next number.
bool batchIsFull(const AreaToss& toss);
// Stores message number (read and converted: header and text); false when
// a write failed, which has been reported: the area stops.
bool storeMessage(AreaToss& toss, int number, MessageHeaderRecord& header, const uint8_t* text,
                  size_t textLength);
// Writes what waits and shows the waiting progress lines; false (the area
// stops) when a write failed, which has been reported.
bool writeWaiting(AreaToss& toss);
