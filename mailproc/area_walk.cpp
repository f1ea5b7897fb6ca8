#include "mailproc/area_walk.h"

#include "mailproc/console.h"
#include "mailproc/mail_options.h"
#include "mailproc/pstring_text.h"
#include "platform/io_check.h"

namespace {
int32_t nextRecordIndex = 0;
// Set when the walk cannot go on (a failed read or rewind); the next read
// then ends it.
bool walkBroken = false;

void buildContext(AreaContext& context) {
  const uint8_t* bytes = context.record.bytes.data();
  context.holding = fromPString(bytes, BOARD_HOLDING_PATH, BOARD_HOLDING_PATH_CAPACITY);
  context.name = upperCaseAscii(fromPString(bytes, BOARD_FILE_NAME, BOARD_FILE_NAME_CAPACITY));
  context.origin = fromPString(bytes, BOARD_ORIGIN_TEXT, BOARD_ORIGIN_TEXT_CAPACITY);
  if (context.origin.empty())
    context.origin =
        fromPString(networkRecord.bytes.data(), NET_ORIGIN_TEXT, NET_ORIGIN_TEXT_CAPACITY);
  context.address = systemAddress;
  int16_t zone = boardAreaZone(context.record);
  if (zone != 0) {
    context.address.zone = zone;
    context.address.net = boardAreaNet(context.record);
    context.address.node = boardAreaNode(context.record);
  }
  context.type = boardAreaType(context.record);
  context.mark = startingMark(context);
}
}  // namespace

void rewindAreas() {
  nextRecordIndex = 0;
  walkBroken = !rewindBoards(areaFile);
}

bool readNextArea(AreaContext& context) {
  if (!walkBroken) {
    switch (readNextBoard(areaFile, context.record)) {
      case BoardRead::Area:
        context.recordIndex = nextRecordIndex++;
        buildContext(context);
        return true;
      case BoardRead::End:
      case BoardRead::Truncated:
        return false;
      case BoardRead::Failed:
        break;
    }
  }
  walkBroken = true;
  showAreaError("Error occurred while reading BOARDS.DAT");
  return false;
}

void writeAreaBack(const AreaContext& context) {
  if (!writeBoardBack(areaFile, static_cast<uint32_t>(context.recordIndex), context.record)) {
    showAreaError("Error occurred while writing BOARDS.DAT");
    // A failed or short write leaves the position anywhere in the record;
    // the walk goes on with the record after it, not with this one again.
    if (!dosSeek(areaFile.file, (static_cast<int64_t>(context.recordIndex) + 1) *
                                    static_cast<int64_t>(BOARD_RECORD_SIZE))
             .ok())
      walkBroken = true;
  }
}

bool isAreaSelected(const AreaContext& context) {
  switch (context.type) {
    case AREA_NONE:
      return false;
    case AREA_ECHOMAIL:
      return !mailOptions.xmailOnly;
    case AREA_XMAIL:
      if (mailOptions.echoMailOnly) return false;
      return !(boardAreaFlags(context.record) & AF_XBASE) || mailOptions.includeXBase;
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
