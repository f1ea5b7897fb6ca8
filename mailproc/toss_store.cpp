#include "mailproc/toss_store.h"

#include <algorithm>
#include <cstdlib>

#include "datafiles/boards.h"
#include "mailproc/area_end.h"
#include "mailproc/area_report.h"
#include "mailproc/console.h"
#include "mailproc/journal.h"
#include "mailproc/run_fault.h"
#include "platform/clock.h"
#include "platform/dos_errors.h"

namespace {

void reportWriteError(AreaToss& toss, const AppendOutcome& outcome) {
  reportAreaFault(toss.run,
                  formatMessage("Error occurred while writing %s.%s", toss.area.name.c_str(),
                                outcome.result == AppendResult::IndexNotWritten ? "MIX" : "BRD"),
                  outcome.cause);
}

// What is stored so far goes to the disk as an area's end would put it,
// and the step is cleared: when another program appended to the base
// behind our bytes, so that one claim no longer holds only ours. False
// when it could not be done (reported, the area held back).
bool settleAppend(AreaToss& toss) {
  toss.area.mark = static_cast<int16_t>(toss.lastWritten);
  AreaEnd end;
  end.base = &toss.base;
  end.mark = true;
  end.record = true;
  toss.claimed = false;
  return finishArea(toss.run, toss.area, end);
}

// Claims, in the area's step, brdBytes behind the .BRD's end brdSize and
// slots index slots from slot on (at the end of the .MIX when atEnd), for
// the messages up to number lastNumber: on the disk before they are
// written (journal.h, rule 2). False (reported) when it could not be.
bool claimAppend(AreaToss& toss, int64_t brdSize, size_t brdBytes, uint32_t slot, uint32_t slots,
                 bool atEnd, int firstNumber, int lastNumber) {
  AppendStep& step = toss.step;
  if (toss.claimed && brdSize > step.brdEnd && !settleAppend(toss)) return false;
  if (!toss.claimed) {
    int64_t mixSize = 0;
    if (DosResult measured = dosFileSize(toss.base.mix, mixSize); !measured.ok()) {
      reportAreaFault(toss.run,
                      formatMessage("Error occurred while reading %s.MIX", toss.area.name.c_str()),
                      measured);
      return false;
    }
    step = AppendStep{};
    step.area = {toss.area.recordIndex, toss.area.name};
    step.markBefore = static_cast<int16_t>(toss.lastWritten);
    step.serialBefore = boardNextSerial(toss.area.record);
    step.brdStart = step.brdEnd = static_cast<uint32_t>(brdSize);
    step.mixStart = step.mixEnd =
        static_cast<uint32_t>(mixSize / static_cast<int64_t>(INDEX_RECORD_SIZE)) *
        INDEX_RECORD_SIZE;
    step.firstSlot = slot;
    step.firstNumber = static_cast<int16_t>(firstNumber);
  }
  step.brdEnd = std::max<uint32_t>(step.brdEnd, static_cast<uint32_t>(brdSize + brdBytes));
  if (atEnd) step.mixEnd = std::max<uint32_t>(step.mixEnd, (slot + slots) * INDEX_RECORD_SIZE);
  step.firstSlot = std::min(step.firstSlot, slot);
  step.lastNumber = static_cast<int16_t>(lastNumber);
  step.count += slots;
  if (DosResult recorded = writeStep(toss.run, step); !recorded.ok()) {
    reportAreaFault(toss.run, "Error occurred while writing DOVRECAL.JNL", recorded);
    return false;
  }
  toss.claimed = true;
  return true;
}

void show(const AreaToss& toss, const AreaToss::Waiting& line) {
  showProgress(toss.run, "%d.MSG --> #%d", line.number, line.position);
}

void stored(AreaToss& toss, int number, uint32_t serial) {
  ++toss.tossed;
  toss.lastWritten = number;
  setBoardNextSerial(toss.area.record, serialAfter(serial));
}

// One message at indexCount, its step in the journal first. index holds
// its serial.
bool storeOne(AreaToss& toss, int number, MessageHeaderRecord& header, const uint8_t* text,
              size_t textLength, IndexRecord& index) {
  AppendPlan plan;
  AppendOutcome outcome = planAppend(toss.base, toss.indexCount, textLength, plan);
  if (outcome.appended()) {
    if (!claimAppend(toss, plan.brdSize, MESSAGE_HEADER_SIZE + textLength, plan.slotPosition, 1,
                     !plan.slotWasInside, number, number))
      return false;
    outcome = appendPlanned(toss.base, plan, toss.indexCount, header, text, textLength, index);
  }
  if (!outcome.appended()) {
    reportWriteError(toss, outcome);
    return false;
  }
  stored(toss, number, indexSerial(index));
  return true;
}

void clearWaiting(AreaToss& toss) {
  toss.waiting.clear();
  toss.numbers.clear();
  toss.serials.clear();
  startBatch(toss.batch, toss.indexCount);
}

// The batch's messages one at a time from its first slot, each progress
// line in its turn: what storing each as it was read would have done.
bool storeOneByOne(AreaToss& toss) {
  toss.indexCount = toss.batch.firstSlot;
  toss.nextSerial = toss.serials.empty() ? toss.nextSerial : toss.serials.front();
  for (const AreaToss::Waiting& line : toss.waiting) {
    show(toss, line);
    if (line.message < 0) continue;
    size_t i = static_cast<size_t>(line.message);
    MessageHeaderRecord header;
    const uint8_t* text = nullptr;
    size_t textLength = 0;
    IndexRecord index;
    batchMessage(toss.batch, i, header, text, textLength, index);
    if (!storeOne(toss, line.number, header, text, textLength, index)) {
      clearWaiting(toss);
      return false;
    }
    toss.nextSerial = serialAfter(toss.serials[i]);
  }
  clearWaiting(toss);
  return true;
}

}  // namespace

void beginAreaToss(AreaToss& toss) {
  if (const char* text = std::getenv("TALVENOR_TOSS_BATCH")) {
    char* end = nullptr;
    long messages = std::strtol(text, &end, 10);
    if (*text != '\0' && *end == '\0' && messages >= 1 &&
        messages <= static_cast<long>(BATCH_MESSAGES))
      toss.batchMessages = static_cast<size_t>(messages);
  }
  toss.lastWritten = toss.area.mark;
  toss.nextSerial = boardNextSerial(toss.area.record);
  toss.batch.brd.reserve(BATCH_BYTES + MESSAGE_HEADER_SIZE + 16 * 1024);
  toss.batch.mix.reserve(BATCH_MESSAGES * INDEX_RECORD_SIZE);
  clearWaiting(toss);
}

void noteProgress(AreaToss& toss, int number) {
  toss.waiting.push_back({number, static_cast<int>(toss.indexCount + 1), -1});
}

bool batchIsFull(const AreaToss& toss) {
  return toss.batch.count() >= toss.batchMessages || toss.batch.brd.size() >= BATCH_BYTES;
}

bool storeMessage(AreaToss& toss, int number, MessageHeaderRecord& header, const uint8_t* text,
                  size_t textLength) {
  uint32_t serial = toss.nextSerial;
  IndexRecord index = tossedIndexRecord(serial, dosNow());
  if (toss.batch.count() == 0 && !slotAtEnd(toss.base, toss.indexCount)) {
    // Over a free slot inside the .MIX: alone, after what waits.
    if (!writeWaiting(toss)) return false;
    if (!storeOne(toss, number, header, text, textLength, index)) return false;
    toss.nextSerial = serialAfter(serial);
    return true;
  }
  if (toss.batch.count() == 0) startBatch(toss.batch, toss.indexCount);
  toss.waiting.back().message = static_cast<int>(toss.batch.count());
  addToBatch(toss.batch, header, text, textLength, index);
  toss.numbers.push_back(number);
  toss.serials.push_back(serial);
  toss.nextSerial = serialAfter(serial);
  ++toss.indexCount;
  return true;
}

bool writeWaiting(AreaToss& toss) {
  if (toss.batch.count() == 0) {
    for (const AreaToss::Waiting& line : toss.waiting) show(toss, line);
    clearWaiting(toss);
    return true;
  }
  int64_t brdSize = 0;
  if (!planBatch(toss.base, toss.batch, brdSize)) return storeOneByOne(toss);
  if (!claimAppend(toss, brdSize, toss.batch.brd.size(), toss.batch.firstSlot,
                   static_cast<uint32_t>(toss.batch.count()), true, toss.numbers.front(),
                   toss.numbers.back())) {
    // As the step of the batch's first message would have been refused.
    for (const AreaToss::Waiting& line : toss.waiting) {
      show(toss, line);
      if (line.message >= 0) break;
    }
    toss.indexCount = toss.batch.firstSlot;
    toss.nextSerial = toss.serials.front();
    clearWaiting(toss);
    return false;
  }
  uint32_t indexCount = toss.indexCount;
  if (!appendBatch(toss.base, brdSize, toss.batch, indexCount).appended())
    return storeOneByOne(toss);
  // On its way to the disk while the next batch is read: the commit at the
  // area's end finds little left to wait for.
  dosStartWriteBack(toss.base.brd);
  dosStartWriteBack(toss.base.mix);
  for (const AreaToss::Waiting& line : toss.waiting) show(toss, line);
  toss.tossed += static_cast<int>(toss.batch.count());
  toss.lastWritten = toss.numbers.back();
  setBoardNextSerial(toss.area.record, serialAfter(toss.serials.back()));
  toss.indexCount = indexCount;
  clearWaiting(toss);
  return true;
}
