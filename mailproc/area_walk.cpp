/*
 * Turns the records of the area file, one after the other, into contexts and writes changed
 * records back without losing the place of the walk. rewindAreas has to come before the first
 * readNextArea: it sets the record counter to zero and keeps a failed rewind in run.walk, which
 * the next read then reports. The contexts take defaults from the network record and the system
 * address in the run, and asking isAreaSelected is left to the caller.
 */
#include "mailproc/area_walk.h"

#include "mailproc/console.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/run_fault.h"
#include "platform/ascii.h"
#include "platform/io_check.h"

namespace {
void buildContext(const MailRun& run, AreaContext& context) {
  const uint8_t* bytes = context.record.bytes.data();
  context.holding = fromPString(bytes, BOARD_HOLDING_PATH);
  context.name = asciiUpper(fromPString(bytes, BOARD_FILE_NAME));
  context.origin = fromPString(bytes, BOARD_ORIGIN_TEXT);
  if (context.origin.empty())
    context.origin = fromPString(run.networkRecord.bytes.data(), NET_ORIGIN_TEXT);
  context.address = run.systemAddress;
  int16_t zone = boardAreaZone(context.record);
  // Zone 0 means the area has no address of its own. Otherwise zone, net and node are replaced
  // together and the point stays the system's: 1:3/9.5 with an area at 2:40/7 gives 2:40/7.5.
  if (zone != 0) {
    context.address.zone = zone;
    context.address.net = boardAreaNet(context.record);
    context.address.node = boardAreaNode(context.record);
  }
  context.type = boardAreaType(context.record);
  // startingMark looks at context.type, so the type has to be filled in first.
  context.mark = startingMark(context);
}
}  // namespace

void rewindAreas(MailRun& run) {
  run.walk.nextRecordIndex = 0;
  run.walk.fault = rewindBoards(run.areaFile);
  run.walk.broken = !run.walk.fault.ok();
}

bool readNextArea(MailRun& run, AreaContext& context) {
  if (!run.walk.broken) {
    switch (readNextBoard(run.areaFile, context.record, &run.walk.fault)) {
      case BoardRead::Area:
        context.recordIndex = run.walk.nextRecordIndex++;
        buildContext(run, context);
        return true;
      case BoardRead::End:
      case BoardRead::Truncated:
        return false;
      case BoardRead::Failed:
        break;
    }
  }
  // Reached by a failed read now or by an earlier fault; once broken is set, a further call reads
  // nothing and reports the stored fault again until rewindAreas.
  run.walk.broken = true;
  reportRunFault(run, "Error occurred while reading BOARDS.DAT", run.walk.fault);
  return false;
}

bool readAreaAt(MailRun& run, int32_t recordIndex, AreaContext& context) {
  if (recordIndex < 0 ||
      !dosSeek(run.areaFile.file,
               static_cast<int64_t>(recordIndex) * static_cast<int64_t>(BOARD_RECORD_SIZE))
           .ok() ||
      readNextBoard(run.areaFile, context.record) != BoardRead::Area)
    return false;
  context.recordIndex = recordIndex;
  buildContext(run, context);
  return true;
}

bool writeAreaBack(MailRun& run, const AreaContext& context) {
  DosResult written =
      writeBoardBack(run.areaFile, static_cast<uint32_t>(context.recordIndex), context.record);
  if (!written.ok()) {
    reportRunFault(run, "Error occurred while writing BOARDS.DAT", written);
    // A failed or short write leaves the position anywhere in the record;
    // the walk goes on with the record after it, not with this one again.
    if (!dosSeek(run.areaFile.file, (static_cast<int64_t>(context.recordIndex) + 1) *
                                        static_cast<int64_t>(BOARD_RECORD_SIZE))
             .ok())
      run.walk.broken = true;
    return false;
  }
  return true;
}

bool isAreaSelected(const MailOptions& options, const AreaContext& context) {
  switch (context.type) {
    case AREA_NONE:
      return false;
    case AREA_ECHOMAIL:
      return !options.xmailOnly;
    case AREA_XMAIL:
      if (options.echoMailOnly) return false;
      // An XBase area passes only with includeXBase, and the flag is looked at for this type
      // alone.
      return !(boardAreaFlags(context.record) & AF_XBASE) || options.includeXBase;
    default:
      return true;
  }
}

const char* areaTypeLabel(const AreaContext& context) {
  return context.type == AREA_ECHOMAIL ? "EchoMail" : "XMail    ";
}

int16_t startingMark(const AreaContext& context) {
  return context.type == AREA_ECHOMAIL ? 1 : 0;
}
