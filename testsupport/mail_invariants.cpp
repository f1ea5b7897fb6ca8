/*
 * Lays out a night of mail on disk, and later rereads that disk to judge what a run did to it. The
 * constructor writes the area records and configuration, then the areas in ascending order,
 * keeping the inbound ids and the original base bytes in vectors indexed by area. The check
 * identifies messages by their subjects, counts where they turned up, and compares the counts with
 * those kept records. Its findings go into lists that the counts, the names and the summary walk
 * in one common order.
 */
#include "testsupport/mail_invariants.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "testsupport/record_bytes.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t HEADER = 333;
constexpr size_t INDEX = 26;
constexpr size_t FIDO_HEADER = 190;
constexpr size_t FIDO_SUBJECT_AT = 72;
constexpr size_t FIDO_SUBJECT_WIDTH = 72;
// Bit of an index record's status byte (offset 21) that the check reads as "sent".
constexpr uint8_t DONE = 0x80;

// The packer of the echo utility: one grep and one move per area, so that
// a night of a few hundred exports costs a handful of processes.
const char* const PACKER =
    "#!/bin/sh\n"
    "for d in MAIL/*/; do\n"
    "  a=$(basename \"$d\")\n"
    "  files=$(grep -L -a -F 'IN AREA' \"$d\"*.[Mm][Ss][Gg] 2>/dev/null | grep -v -i '/1\\.msg$')\n"
    "  [ -n \"$files\" ] || continue\n"
    "  mkdir -p \"SENT/$a\"\n"
    "  dest=$(mktemp -d \"SENT/$a/run.XXXXXX\")\n"
    "  mv $files \"$dest\"/\n"
    "done\n";

// "IN AREA1 17" -> {"IN", "AREA1", 17}; false for anything else.
bool parseSubject(const std::string& subject, std::string& kind, std::string& area, int& n) {
  // A fourth word, a missing one or a number that does not parse fails the whole subject, which is
  // how a damaged message shows itself to the check.
  std::istringstream in(subject);
  std::string rest;
  if (!(in >> kind >> area >> n) || (in >> rest)) return false;
  return kind == "IN" || kind == "OUT";
}

std::string key(const std::string& area, int n) {
  // The kind is left out, and inbound ids and local numbers overlap, so counts for the two kinds
  // need separate maps.
  return area + " " + std::to_string(n);
}

bool isMsgName(const std::string& name) {
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".MSG") == 0;
}

int16_t markOf(const std::string& hostPath) {
  // A missing or too short mark file counts as mark 1, the same value writeArea stores, so 2.MSG
  // and up are waiting either way.
  if (!fileExists(hostPath)) return 1;
  Bytes bytes = readFileBytes(hostPath);
  if (bytes.size() < 2) return 1;  // counts as missing
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

void add(std::vector<std::string>& list, const std::string& text) {
  list.push_back(text);
}

}  // namespace

bool MailViolations::holds() const {
  for (size_t count : violationCounts(*this))
    if (count) return false;
  return true;
}

std::vector<std::string> invariantNames() {
  // The order must match lists() entry for entry, because summary() pairs the two by index.
  return {"inbound stored twice", "inbound lost",     "exported twice",   "export marked, not out",
          "exported, unmarked",   "torn *.MSG",       "ours tossed back", "index off a message",
          "serial twice",         "BBS bytes changed"};
}

namespace {
std::vector<const std::vector<std::string>*> lists(const MailViolations& v) {
  // These pointers refer into v, which must outlive the result. A list left out here would be
  // ignored by holds(), the counts and the summary alike.
  return {&v.inboundTwice, &v.inboundLost, &v.exportedTwice, &v.exportLost,      &v.exportUnmarked,
          &v.tornMessage,  &v.tossedBack,  &v.badIndex,      &v.duplicateSerial, &v.baseDamaged};
}
}  // namespace

std::vector<size_t> violationCounts(const MailViolations& violations) {
  std::vector<size_t> counts;
  for (const auto* list : lists(violations)) counts.push_back(list->size());
  return counts;
}

std::string MailViolations::summary() const {
  std::string text;
  std::vector<std::string> names = invariantNames();
  auto all = lists(*this);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->empty()) continue;
    text += names[i] + ": " + std::to_string(all[i]->size()) + " (";
    // At most three cases are printed; with five, the line ends in "; ...)".
    for (size_t k = 0; k < all[i]->size() && k < 3; ++k) text += (k ? "; " : "") + (*all[i])[k];
    text += all[i]->size() > 3 ? "; ...)\n" : ")\n";
  }
  return text;
}

MailNight::MailNight(const MailNightShape& shape) : shape_(shape) {
  std::vector<AreaFixture> areas;
  for (int a = 0; a < shape_.areas; ++a) {
    AreaFixture area;
    area.fileName = areaName(a);
    area.title = "Echo " + areaName(a);
    area.holdingPath = site_.holding(areaName(a));
    // The local messages use serials 1 to localPerArea, so with 300 of them the next free one is
    // 301. A new area starts at 1.
    area.nextSerial = static_cast<uint32_t>(hasBase(a) ? shape_.localPerArea + 1 : 1);
    areas.push_back(area);
  }
  site_.writeBoards(areas);
  if (shape_.echoUtility) {
    writeFileText(site_.file("pack.sh"), PACKER);
    site_.writeConfig("ECHO_SCAN sh pack.sh\r\n");
  }
  for (int a = 0; a < shape_.areas; ++a) writeArea(a);
  // This is the last id used: 600 inbound messages have ids 2 to 601, and deliver() goes on from
  // 602.
  nextId_ = 1 + shape_.inboundPerArea;
}

bool MailNight::hasBase(int area) const {
  // The area number must be below the bit width of unsigned for the shift to be defined.
  return (shape_.baseFileAreas >> area) & 1u;
}

std::string MailNight::areaName(int area) const {
  // The packer script recognises inbound files by the text "IN AREA", so these names must go on
  // starting with "AREA".
  return "AREA" + std::to_string(area + 1);
}

void MailNight::writeInbound(int a, int id, int number) {
  std::string name = areaName(a);
  FidoFixture message;
  message.from = "Far Away";
  message.to = "All";
  message.subject = "IN " + key(name, id);
  message.body = "Inbound message " + std::to_string(id) + "\rSecond line\r";
  site_.writeMessage(name, number, message);
  // The id stays with the message for good, while the number only names its file; after a toss
  // empties the directory, the two can differ.
  inbound_[static_cast<size_t>(a)].push_back({id, number});
}

void MailNight::deliver(int count) {
  for (int a = 0; a < shape_.areas; ++a) {
    // Starting at 1 keeps 1.MSG free for the high-water message. An unreadable directory yields no
    // entries and is treated as empty.
    int highest = 1;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(site_.file("MAIL/" + areaName(a)), ignored)) {
      std::string file = entry.path().filename().string();
      if (isMsgName(file)) highest = std::max(highest, std::atoi(file.c_str()));
    }
    for (int i = 1; i <= count; ++i) writeInbound(a, nextId_ + i, highest + i);
  }
  // Advanced only after the loop, so the areas share the same new ids; the area name in the
  // subject keeps the messages apart.
  nextId_ += count;
}

void MailNight::writeArea(int a) {
  std::string name = areaName(a);
  // Must come before writeInbound(), which indexes this entry. The vectors grow by one per call,
  // so areas have to be written in ascending order.
  inbound_.emplace_back();
  for (int n = 2; n < 2 + shape_.inboundPerArea; ++n) writeInbound(a, n, n);
  if (shape_.markFileAreas & (1u << a))
    writeFileBytes(site_.holdingFile(name, "HI-WATER.MRK"), Bytes{1, 0});
  Bytes brd, mix;
  if (!hasBase(a)) {
    // Empty copies keep the vectors aligned with the area numbers, and leave the check no original
    // bytes to compare.
    brd_.push_back(brd);
    mix_.push_back(mix);
    return;
  }
  for (int k = 1; k <= shape_.localPerArea; ++k) {
    // The closing line is the check's proof that an exported copy is whole.
    Bytes text = lineRecordBytes("Local message " + std::to_string(k)) +
                 lineRecordBytes("End of OUT " + key(name, k));
    BaseMessageFixture header;
    header.subject = "OUT " + key(name, k);
    header.receivedDateText = "05 Feb 96  10:00:00";
    // The header goes at the current end of brd and its text right behind it: the first message
    // has its header at 0 and its text at 333.
    header.textOffset = static_cast<uint32_t>(brd.size() + HEADER);
    header.textLength = static_cast<uint32_t>(text.size());
    // Taken before brd grows, since the index record must point at the header.
    uint32_t at = static_cast<uint32_t>(brd.size());
    brd += baseHeaderBytes(header) + text;
    // Status 0x01 lacks the DONE bit, so the message counts as unsent. The time is derived from k:
    // 75 gives 10:01:15.
    mix += indexRecordBytes(at, static_cast<uint32_t>(k),
                            dosDateTime(1996, 2, 5, 10, k / 60 % 60, k % 60), 0x01);
  }
  writeFileBytes(site_.file("MSGS/" + name + ".BRD"), brd);
  writeFileBytes(site_.file("MSGS/" + name + ".MIX"), mix);
  brd_.push_back(brd);
  mix_.push_back(mix);
}

BinaryRun MailNight::binaryRun(const std::vector<std::string>& args) const {
  BinaryRun run;
  run.program = "dovrecal";
  run.args = args;
  run.directory = site_.file("");
  run.env = {{"TALVENOR_DRIVES", "C=" + site_.scratch().path()}};
  return run;
}

MailViolations MailNight::check(bool allTossed, bool allSent) const {
  MailViolations v;
  // Filled area by area; the keys contain the area name, so areas do not mix.
  std::map<std::string, int> inBase, outBase, copies;
  std::map<std::string, int> waitingAt;  // inbound id -> number of its file
  for (int a = 0; a < shape_.areas; ++a) {
    std::string name = areaName(a);
    Bytes brd = site_.base(name, "BRD");
    Bytes mix = site_.base(name, "MIX");
    if (mix.size() % INDEX) add(v.badIndex, name + ".MIX of " + std::to_string(mix.size()));
    // Only the original length is compared, because a toss may append messages behind it. A
    // shorter file fails too.
    if (brd.substr(0, brd_[a].size()) != brd_[a]) add(v.baseDamaged, name + ".BRD");
    std::set<uint32_t> serials;
    for (size_t r = 0; r + INDEX <= mix.size(); r += INDEX) {
      std::string where = name + ".MIX record " + std::to_string(r / INDEX);
      if (r < mix_[a].size()) {
        Bytes kept = mix.substr(r, INDEX), old = mix_[a].substr(r, INDEX);
        // A scan sets the sent bit in this byte, so it is blanked on both sides; any other
        // difference counts as damage.
        kept[21] = old[21] = 0;
        if (kept != old) add(v.baseDamaged, where);
      }
      uint32_t at = readLe32(mix, r + 2);
      // A record with this offset points at no message, so its serial is not held against the live
      // ones.
      if (at == 0xFFFFFFFF) continue;
      if (!serials.insert(readLe32(mix, r + 6)).second)
        add(v.duplicateSerial, where + " serial " + std::to_string(readLe32(mix, r + 6)));
      // The sum is made in 64 bits so that an offset near the 32-bit limit cannot wrap round to a
      // small one. This test must precede the reads from the header below.
      if (static_cast<uint64_t>(at) + HEADER > brd.size()) {
        add(v.badIndex, where + " past the end");
        continue;
      }
      uint32_t textAt = readLe32(brd, at + 4), length = readLe32(brd, at + 8);
      bool whole = textAt == at + HEADER && static_cast<uint64_t>(textAt) + length <= brd.size();
      // Steps from line record to line record and must land exactly on the end of the text. A line
      // of 15 characters advances p by 17; a wrong marker or a length reaching past the end clears
      // whole.
      for (size_t p = textAt; whole && p < textAt + length;) {
        whole = brd[p] == 0xFF && p + 2 + brd[p + 1] <= textAt + length;
        if (whole) p += 2 + brd[p + 1];
      }
      std::string subject, kind, area;
      int n = 0;
      // A length byte above the field's 60 leaves the subject empty, so the record is reported as
      // a bad index.
      if (brd[at + 252] <= 60) subject = textOf(brd.substr(at + 253, brd[at + 252]));
      if (!whole || !parseSubject(subject, kind, area, n) || area != name) {
        add(v.badIndex, where + " at " + std::to_string(at));
        continue;
      }
      ++(kind == "IN" ? inBase : outBase)[key(area, n)];
    }
    // The holding directory must stay first, as the loop below recognises it by that position.
    std::vector<std::string> directories = {site_.file("MAIL/" + name)};
    std::error_code ignored;
    if (fs::exists(site_.file("SENT/" + name)))
      for (const auto& entry :
           fs::recursive_directory_iterator(site_.file("SENT/" + name), ignored))
        if (entry.is_directory()) directories.push_back(entry.path().string());
    for (const std::string& directory : directories) {
      bool holding = directory == directories.front();
      for (const auto& entry : fs::directory_iterator(directory, ignored)) {
        std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !isMsgName(file)) continue;
        if (holding && strcasecmp(file.c_str(), "1.MSG") == 0) continue;
        std::string where = entry.path().string().substr(site_.file("").size());
        Bytes bytes = readFileBytes(entry.path().string());
        std::string subject, kind, area;
        int n = 0;
        // A file without a body leaves the subject empty and fails to parse. That also stops the
        // test below before bytes.back() is reached on an empty file.
        if (bytes.size() > FIDO_HEADER) {
          std::string field = textOf(bytes.substr(FIDO_SUBJECT_AT, FIDO_SUBJECT_WIDTH));
          subject = field.substr(0, field.find('\0'));
        }
        if (!parseSubject(subject, kind, area, n) || area != name || bytes.back() != 0) {
          add(v.tornMessage, where + " of " + std::to_string(bytes.size()) + " bytes");
        } else if (kind == "IN") {
          // Only a file still in the holding directory can be tossed later, so an inbound message
          // moved elsewhere does not count as waiting.
          if (holding) waitingAt[key(area, n)] = std::atoi(file.c_str());
        } else if (textOf(bytes).find("End of OUT " + key(area, n)) == std::string::npos) {
          add(v.tornMessage, where + " cut short");
        } else {
          // Copies in the holding directory and in the sent directories add up, so a message
          // exported again after its first copy was taken away counts as two.
          ++copies[key(area, n)];
        }
      }
    }
    int16_t mark = markOf(site_.holdingFile(name, "HI-WATER.MRK"));
    for (const Inbound& message : inbound_[static_cast<size_t>(a)]) {
      std::string k = key(name, message.id);
      int count = inBase.count(k) ? inBase[k] : 0;
      if (count > 1) add(v.inboundTwice, k + " x" + std::to_string(count));
      // Only numbers above the mark are still to be tossed: with mark 17, 18.MSG is waiting and
      // 17.MSG is not.
      bool pending = waitingAt.count(k) && waitingAt[k] > mark;
      // Missing from the base is allowed while the message is pending, unless a complete toss
      // should have taken it.
      if (count == 0 && (allTossed || !pending))
        add(v.inboundLost, k + (pending ? " waiting after a complete toss" : ""));
    }
    for (int k = 1; hasBase(a) && k <= shape_.localPerArea; ++k) {
      std::string id = key(name, k);
      // writeArea() wrote local message k as record k - 1, so message 3 is at byte 52.
      size_t r = static_cast<size_t>(k - 1) * INDEX;
      bool sent = r + INDEX <= mix.size() && (mix[r + 21] & DONE);
      int count = copies.count(id) ? copies[id] : 0;
      // The original itself counts as one, so only a second copy shows that an export came back.
      if (outBase.count(id) && outBase[id] > 1)
        add(v.tossedBack, id + " x" + std::to_string(outBase[id]));
      if (count > 1) add(v.exportedTwice, id + " x" + std::to_string(count));
      if ((sent || allSent) && count == 0)
        add(v.exportLost, id + (sent ? "" : " unsent after a complete scan"));
      if (!sent && count > 0) add(v.exportUnmarked, id);
    }
  }
  return v;
}
