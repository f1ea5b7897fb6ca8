/*
 * Lays out a BBS with mail waiting in both directions, and judges a run by comparing file contents
 * from before and after it. A target writes the site, may replace some files with its input, reads
 * the shared files, runs the program and hands both copies to the checks. These keep no state and
 * abort through fuzzCheck at the first broken promise. The index and board checks allow for files
 * that end in a partial record.
 */
#include "fuzz/support/mail_site.h"

#include "datafiles/boards.h"
#include "datafiles/message_base.h"
#include "testsupport/dovrecal_home.h"

namespace {

// Reads four bytes, lowest first: 3, 1, 0, 0 gives 259. The caller must know that offset + 4 lies
// within the bytes. Each byte is widened before its shift, as a byte from 0x80 up shifted by 24
// would not fit a signed int.
uint32_t get32(const Bytes& bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Returns record k, or nothing when it is not there in full: with two and a half records in the
// file, k = 2 gives an empty result, the same as past the end.
Bytes record(const Bytes& file, size_t k, size_t size) {
  if ((k + 1) * size > file.size()) return Bytes();
  return file.substr(k * size, size);
}

void checkWholeMessage(const Bytes& brdAfter, size_t oldBrdSize, uint32_t headerOffset,
                       size_t position) {
  std::string where = "index record " + std::to_string(position) + ": ";
  fuzzCheck(headerOffset >= oldBrdSize, where + "points into the old .BRD");
  // The sum is taken in 64 bits so that an offset near 4 GB cannot wrap to a small number and
  // pass. This must come before the get32 calls, which read inside the header.
  fuzzCheck(static_cast<uint64_t>(headerOffset) + MESSAGE_HEADER_SIZE <= brdAfter.size(),
            where + "header cut short");
  uint32_t textOffset = get32(brdAfter, headerOffset + MSG_TEXT_OFFSET);
  uint32_t textLength = get32(brdAfter, headerOffset + MSG_TEXT_LENGTH);
  fuzzCheck(textOffset == headerOffset + MESSAGE_HEADER_SIZE, where + "text not behind header");
  fuzzCheck(static_cast<uint64_t>(textOffset) + textLength <= brdAfter.size(),
            where + "text cut short");
  size_t at = textOffset;
  size_t end = static_cast<size_t>(textOffset) + textLength;
  while (at < end) {
    fuzzCheck(brdAfter[at] == LINE_MARK, where + "text is not line records");
    // The first half keeps the length byte inside the text before the second half reads it.
    fuzzCheck(at + 2 <= end && at + 2 + brdAfter[at + 1] <= end, where + "last line cut short");
    at += 2 + brdAfter[at + 1];
  }
}

}  // namespace

// Lines end in a bare CR, and control lines begin with \x01. A hex escape takes in every hex digit
// behind it, so a new control line starting with A to F needs its literal split after \x01:
// "\x01CHRS" would begin with the byte 0x1C.
Bytes inboundMessage(const std::string& from, const std::string& subject) {
  FidoFixture message;
  message.from = from;
  message.to = "All";
  message.subject = subject;
  message.body =
      "\x01MSGID: 1:234/99 2f3a11c0\r"
      "\x01PID: Crashmail 1.6\r"
      "Hello everybody,\r\r"
      " JD> Is the GENERAL echo still alive?\r"
      "It is, and this line is long enough to be wrapped at the last blank before the "
      "seventy-eighth character of the line.\r\r"
      "--- Crashmail 1.6\r"
      " * Origin: The Far Side (1:234/99)\r"
      "SEEN-BY: 234/56 99\r"
      "\x01PATH: 234/99\r";
  return fidoMessageBytes(message);
}

void writeMailSite(const FuzzDrive& drive) {
  drive.write(MAIL_STATUS, statusDatBytes("C:\\BBS\\DATA\\", "C:\\BBS\\MSGS\\"));
  drive.write(MAIL_CONFIG, bytesOf("; nightly mail\r\nLOG_LEVEL 2\r\nNO_LOG\r\n"));
  // The first rule names the area and sender of 3.MSG below, while 2.MSG has another sender, so
  // the site holds a message of either sort.
  drive.write(MAIL_DELETIONS, bytesOf("GENERAL FROM Spam King\r\n*ALL* TO *Nobody\r\n"));
  drive.write(MAIL_NETWORK, fidonetDatBytes(1, 234, 56, 0, DEFAULT_ORIGIN));

  AreaFixture general;
  general.holdingPath = "C:\\BBS\\MAIL\\GENERAL\\";
  general.nextSerial = 3;
  AreaFixture group;
  group.title = "Group Mail";
  group.fileName = "GROUP";
  group.holdingPath = "C:\\BBS\\MAIL\\GROUP\\";
  group.areaType = 2;
  drive.write(MAIL_BOARDS, boardRecordBytes(general) + boardRecordBytes(group));

  // The mark is two bytes, low byte first: 1, leaving 2.MSG and 3.MSG above it.
  drive.write(std::string(GENERAL_HOLDING) + "HI-WATER.MRK", Bytes{1, 0});
  drive.write(std::string(GENERAL_HOLDING) + "2.MSG", inboundMessage("Jane Roe", "GENERAL alive"));
  drive.write(std::string(GENERAL_HOLDING) + "3.MSG", inboundMessage("Spam King", "Buy now"));
  // Writing the mark also makes the holding directory, which has no messages.
  drive.write("BBS/MAIL/GROUP/HI-WATER.MRK", Bytes{0, 0});

  // The BBS wrote a few bytes of its own before the first message.
  Bytes brd = bytesOf("BBS");
  Bytes mix;
  DosDateTime posted = dosDateTime(1996, 2, 4, 20, 0, 0);
  for (int i = 0; i < 2; ++i) {
    Bytes text = lineRecordBytes(i == 0 ? "A kept message." : "A local message for the echo.") +
                 lineRecordBytes("") + lineRecordBytes("Bye");
    BaseMessageFixture header;
    header.subject = i == 0 ? "Kept" : "Outgoing";
    // Both offsets come from the size of brd before the message is appended: the first header lies
    // at 3, behind "BBS", and its text at 3 + MESSAGE_HEADER_SIZE.
    header.textOffset = static_cast<uint32_t>(brd.size() + MESSAGE_HEADER_SIZE);
    header.textLength = static_cast<uint32_t>(text.size());
    uint32_t headerOffset = static_cast<uint32_t>(brd.size());
    brd += baseHeaderBytes(header) + text;
    mix += indexRecordBytes(headerOffset, 1 + i, posted, i == 0 ? 0x80 : MIX_LIVE);
    // The index thus reads used, free, used, which puts the free slot in the middle and not at the
    // end.
    if (i == 0) mix += indexRecordBytes(FREE_SLOT, 0, posted, 0);
  }
  drive.write(GENERAL_BRD, brd);
  drive.write(GENERAL_MIX, mix);
}

void checkTossedBase(const Bytes& brdBefore, const Bytes& mixBefore, const Bytes& brdAfter,
                     const Bytes& mixAfter) {
  fuzzCheck(
      brdAfter.size() >= brdBefore.size() && brdAfter.compare(0, brdBefore.size(), brdBefore) == 0,
      "TOSS changed bytes of the .BRD that were there before");
  // The longer index sets the count, so a used record that was cut off is visited too: it reads as
  // empty afterwards and fails the comparison.
  size_t records = std::max(mixBefore.size(), mixAfter.size()) / INDEX_RECORD_SIZE;
  for (size_t k = 0; k < records; ++k) {
    Bytes before = record(mixBefore, k, INDEX_RECORD_SIZE);
    Bytes after = record(mixAfter, k, INDEX_RECORD_SIZE);
    bool wasUsed = !before.empty() && get32(before, INDEX_HEADER_OFFSET) != FREE_SLOT;
    if (wasUsed) {
      fuzzCheck(after == before, "TOSS changed the used index record " + std::to_string(k));
      continue;
    }
    // An unused slot may stay as it was; what remains is a new record or a filled slot.
    if (after.empty() || after == before) continue;
    fuzzCheck(after[INDEX_STATUS] == (MIX_LIVE | MIX_DONE),
              "a tossed index record has the status " + std::to_string(after[INDEX_STATUS]));
    checkWholeMessage(brdAfter, brdBefore.size(), get32(after, INDEX_HEADER_OFFSET), k);
  }
}

void checkScannedBase(const Bytes& brdBefore, const Bytes& mixBefore, const Bytes& brdAfter,
                      const Bytes& mixAfter) {
  fuzzCheck(brdAfter == brdBefore, "SCAN changed the .BRD");
  fuzzCheck(mixAfter.size() == mixBefore.size(), "SCAN changed the size of the .MIX");
  // Bytes in whole records. A stray tail may happen to reach the status offset, so the position
  // within a record alone does not permit a change.
  size_t whole = mixBefore.size() / INDEX_RECORD_SIZE * INDEX_RECORD_SIZE;
  for (size_t i = 0; i < mixBefore.size(); ++i) {
    if (mixAfter[i] == mixBefore[i]) continue;
    fuzzCheck(i < whole && i % INDEX_RECORD_SIZE == INDEX_STATUS,
              "SCAN changed byte " + std::to_string(i) + " of the .MIX, not a status byte");
  }
}

// All four bytes of the counter may differ, since one step can carry: from 255 to 256 changes two
// of them. The equal sizes are checked first, which keeps after[i] in range.
void checkBoardsKept(const Bytes& before, const Bytes& after) {
  fuzzCheck(after.size() == before.size(), "BOARDS.DAT changed its size");
  size_t whole = before.size() / BOARD_RECORD_SIZE * BOARD_RECORD_SIZE;
  for (size_t i = 0; i < before.size(); ++i) {
    if (after[i] == before[i]) continue;
    size_t field = i % BOARD_RECORD_SIZE;
    fuzzCheck(i < whole && field >= BOARD_NEXT_SERIAL && field < BOARD_NEXT_SERIAL + 4,
              "BOARDS.DAT changed at byte " + std::to_string(i) + ", not a serial counter");
  }
}

void checkExportedMessages(const FileTree& before, const FileTree& after) {
  for (const auto& [name, bytes] : after) {
    // Names are relative to the directory of the snapshot, so 1.MSG is recognised only when the
    // snapshot is of the holding directory itself.
    if (before.count(name) || name == "1.MSG" || !name.ends_with(".MSG")) continue;
    fuzzCheck(bytes.size() > 190 && bytes.back() == 0, "the exported " + name + " is cut short");
    // The last bytes of four adjoining fields of 36, 36, 72 and 20 bytes. Each must be zero even
    // if the text ends earlier; the size check above makes them readable.
    for (size_t fieldEnd : {35, 71, 143, 163}) {
      fuzzCheck(bytes[fieldEnd] == 0, "a header text of the exported " + name + " runs over");
    }
  }
}
