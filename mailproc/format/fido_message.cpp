/*
 * Makes and reads the parts of a FidoNet *.MSG file: its name, the fixed-width header texts, the
 * date, the marker lines and the high-water message 1.MSG. Apart from writeMarkMessage, which
 * works on the disk, the functions touch only the memory given to them. writeMarkMessage takes the
 * content of a new file from markMessageFile, which fills its header through putFidoText and
 * formatFidoDate. New and existing files then go through the same steps: read the header, set
 * replyTo, write the header back.
 */
#include "mailproc/format/fido_message.h"

#include <array>
#include <cstdio>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"

namespace {

constexpr std::array<const char*, 12> MONTH_NAMES = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::string_view MARK_MESSAGE_BODY =
    "NOECHO\r\n\r\nIgnore this message!\r\rIt is only used by EchoMail processors.\r\r";

bool isLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The first bytes are compared first: nearly every line of a text begins
// with none of the prefixes looked for.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && (prefix.empty() || text[0] == prefix[0]) &&
         text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string fidoMessageName(std::string_view holding, int number) {
  return std::string(holding) + std::to_string(number) + ".MSG";
}

int messageNumberFromName(std::string_view name) {
  int number = 0;
  for (char c : name) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    // Tested after each digit, so number never goes above 32767 * 10 + 9 = 327679 and cannot
    // overflow, however long the name. Leading zeros do no harm: "007" gives 7.
    if (number > MAX_MESSAGE_NUMBER) return 0;
  }
  return number;
}

std::string getFidoText(const uint8_t* header, Field field, size_t maxChars) {
  const size_t offset = field.offset, width = field.capacity;
  size_t length = 0;
  while (length < width && length < maxChars && header[offset + length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(header + offset), length);
}

void putFidoText(uint8_t* header, Field field, std::string_view text) {
  const size_t offset = field.offset, width = field.capacity;
  // The last byte is kept for the zero. The width must be at least 1, or the unsigned subtraction
  // wraps round.
  size_t length = std::min(text.size(), width - 1);
  // The loop covers the whole field, so nothing of an earlier, longer text remains behind the new
  // one.
  for (size_t i = 0; i < width; ++i) {
    header[offset + i] = i < length ? static_cast<uint8_t>(text[i]) : 0;
  }
}

std::string formatFidoDate(const DosDateTime& when) {
  // A month outside 1 to 12 is shown as January, which keeps the index into MONTH_NAMES in range.
  int month = when.month >= 1 && when.month <= 12 ? when.month : 1;
  char text[64];
  std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", when.day % 100,
                MONTH_NAMES[month - 1], when.year % 100, when.hour % 100, when.minute % 100,
                when.second % 100);
  return text;
}

std::string capitaliseName(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // The byte before may already have been made a capital by this loop; isLetter takes both cases,
  // so that makes no difference. In "john o'brien" the b follows an apostrophe and becomes B.
  for (size_t i = 0; i < name.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(name[i]);
    bool afterNonLetter = i == 0 || !isLetter(static_cast<uint8_t>(name[i - 1]));
    if (afterNonLetter && c >= 'a' && c <= 'z') name[i] = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// One byte replaces one byte, so the length stays and callers can filter text already in its
// place.
void filterTextInPlace(bool filterOn, uint8_t* text, size_t length) {
  if (!filterOn) return;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] >= 127 || (text[i] < 32 && text[i] != 2)) text[i] = '*';
  }
}

std::string filterText(bool filterOn, std::string_view text) {
  std::string result(text);
  filterTextInPlace(filterOn, reinterpret_cast<uint8_t*>(result.data()), result.size());
  return result;
}

bool isControlLine(std::string_view line) {
  return !line.empty() && line[0] == 1;
}
bool isSeenBy(std::string_view line) {
  return startsWith(line, "SEEN-BY: ");
}
bool isTearLine(std::string_view line) {
  return line == "---" || startsWith(line, "--- ");
}
bool isStarOriginLine(std::string_view line) {
  return startsWith(line, " * Origin: ");
}
bool isOriginLine(std::string_view line) {
  return isStarOriginLine(line) || startsWith(line, " # Origin: ");
}

Bytes markMessageFile(int16_t mark, const DosDateTime& dateTime) {
  Bytes file(FIDO_HEADER_SIZE, 0);
  std::string signature = "Dovrecal v" + std::string(PROGRAM_VERSION);
  putFidoText(file.data(), FIDO_FROM_USER_NAME, signature);
  putFidoText(file.data(), FIDO_TO_USER_NAME, signature);
  putFidoText(file.data(), FIDO_SUBJECT, "EchoMail High Water Mark Stored Here");
  putFidoText(file.data(), FIDO_DATE_TIME, formatFidoDate(dateTime));
  putWord(file.data(), FIDO_ATTRIBUTE, FIDO_ATTR_PRIVATE | FIDO_ATTR_SENT);
  putInteger(file.data(), FIDO_REPLY_TO, mark);
  file.append(reinterpret_cast<const uint8_t*>(MARK_MESSAGE_BODY.data()), MARK_MESSAGE_BODY.size());
  file.push_back(0);
  return file;
}

DosResult writeMarkMessage(std::string_view holding, int16_t mark) {
  std::string path = std::string(holding) + std::string(MARK_MESSAGE_NAME);
  DosFile file;
  DosResult opened = dosOpen(file, path, OpenAccess::ReadWrite);
  bool created = false;
  if (opened.error == DOS_FILE_NOT_FOUND) {
    // Only a missing file is made anew: one that exists but cannot be
    // opened (read-only, in use) must not be truncated.
    if (!dosCreate(file, path).ok()) return {};
    created = true;
    Bytes fresh = markMessageFile(mark, dosNow());
    size_t written = 0;
    DosResult wrote = dosWrite(file, fresh.data(), fresh.size(), written);
    if (!wrote.ok()) {
      // The file is closed before it is deleted. A delete that fails is not reported, so that the
      // write error reaches the caller.
      dosCloseQuietly(file);
      ignoreFailure(dosDelete(path));
      return wrote;
    }
    // The write left the position at the end of the file, but the read below must start at the
    // header.
    opened = dosSeek(file, 0);
  }
  // An existing file that could not be opened ends here as a success. With created set, the file
  // is open and the seek has failed, so it is closed and the error returned.
  if (!opened.ok()) {
    if (created) dosCloseQuietly(file);
    return created ? opened : DosResult{};
  }
  // A 1.MSG shorter than a header gets zeros in the missing fields.
  std::array<uint8_t, FIDO_HEADER_SIZE> header{};
  size_t bytesRead = 0;
  DosResult done = dosRead(file, header.data(), header.size(), bytesRead);
  // Set even after a failed read, but then nothing is written, as the steps below run only while
  // done is ok.
  putInteger(header.data(), FIDO_REPLY_TO, mark);
  size_t written = 0;
  // Back to the start, so that the write replaces the header in place and the body behind it
  // stays.
  if (done.ok()) done = dosSeek(file, 0);
  if (done.ok()) done = dosWrite(file, header.data(), header.size(), written);
  dosCloseQuietly(file);
  return done;
}
