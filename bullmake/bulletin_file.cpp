#include "bullmake/bulletin_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "bullmake/bulletin_row.h"
#include "platform/dos_replace.h"
#include "platform/io_check.h"

std::string colourCode(int colour) {
  return std::string{static_cast<char>(COLOUR_CODE), static_cast<char>(colour)};
}

std::string alignedText(std::string_view text, int width) {
  std::string result;
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    result.assign(static_cast<size_t>(width) - text.size(), ' ');
  }
  result.append(text);
  return result;
}

std::string numberText(int64_t value, int width) {
  return alignedText(std::to_string(value), width);
}

namespace {

constexpr int MAX_REAL_DECIMALS = 40;

// A non-negative finite value with decimals digits after the point,
// rounded half away from zero. The value is taken as its shortest decimal
// form (the digits that read back as the same double): a ratio such as
// 3 / 40 is 0.075 to the sysop and must show as 0.08, although the nearest
// double lies a trifle below 0.075.
std::string roundedMagnitude(double magnitude, int decimals) {
  // The largest double has 309 digits before the point, the smallest
  // positive one 324 zeros behind it.
  char buffer[400];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  std::string digits = error == std::errc{} ? std::string(buffer, end) : std::to_string(magnitude);
  size_t point = digits.find('.');
  if (point == std::string::npos) {
    point = digits.size();
    digits.push_back('.');
  }
  size_t kept = point + 1 + static_cast<size_t>(decimals);
  if (digits.size() < kept) digits.append(kept - digits.size(), '0');
  bool roundUp = digits.size() > kept && digits[kept] >= '5';
  digits.resize(kept);
  if (decimals == 0) digits.pop_back();  // the point
  if (roundUp) {
    size_t i = digits.size();
    while (i > 0) {
      --i;
      if (digits[i] == '.') continue;
      if (digits[i] == '9') {
        digits[i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
      } else {
        ++digits[i];
        break;
      }
    }
  }
  return digits;
}

}  // namespace

std::string realText(double value, int width, int decimals) {
  if (std::isnan(value)) return alignedText("NAN", width);
  if (std::isinf(value)) return alignedText(value < 0 ? "-INF" : "INF", width);
  std::string digits =
      roundedMagnitude(std::fabs(value), std::clamp(decimals, 0, MAX_REAL_DECIMALS));
  bool zero = digits.find_first_not_of("0.") == std::string::npos;
  if (value < 0 && !zero) digits.insert(digits.begin(), '-');
  return alignedText(digits, width);
}

std::string centredHeader(std::string_view header) {
  std::string result;
  if (header.size() < 80) result.assign((80 - header.size()) / 2, ' ');
  result.append(header);
  return result;
}

std::string filledTo(std::string text, size_t length) {
  if (text.size() < length) text.append(length - text.size(), ' ');
  return text;
}

std::string boxRule(char left, char tee, char right, std::initializer_list<int> runs) {
  std::string rule(1, left);
  bool first = true;
  for (int run : runs) {
    if (!first) rule.push_back(tee);
    rule.append(static_cast<size_t>(run), BOX_HORIZONTAL);
    first = false;
  }
  rule.push_back(right);
  return rule;
}

namespace {

// The buffer goes to the disk when this much waits; a line goes in whole
// first, and a longer one than the room behind it gets a buffer of its own.
constexpr size_t BULLETIN_BUFFER_BYTES = 262144;
constexpr size_t LINE_ROOM_BYTES = 4096;

// The buffer of the last bulletin closed, taken by the next one, so that
// a run does not take fresh memory from the system for every bulletin.
std::string spareBuffer;

}  // namespace

void createBulletinFile(BulletinFile& bulletin, std::string_view dosPath) {
  if (bulletin.buffer.size() < spareBuffer.size()) bulletin.buffer.swap(spareBuffer);
  if (bulletin.buffer.size() < BULLETIN_BUFFER_BYTES + LINE_ROOM_BYTES)
    bulletin.buffer.resize(BULLETIN_BUFFER_BYTES + LINE_ROOM_BYTES);
  bulletin.used = 0;
  checkIo(dosBeginReplace(bulletin.file, dosPath));
}

void flushBulletinFile(BulletinFile& bulletin) {
  if (bulletin.used == 0) return;
  size_t written = 0;
  checkIo(dosWrite(bulletin.file, bulletin.buffer.data(), bulletin.used, written));
  bulletin.used = 0;
  dosStartWriteBack(bulletin.file);
}

char* beginBulletinLine(BulletinFile& bulletin, size_t room) {
  constexpr size_t CR_LF = 2;
  if (bulletin.used + room + CR_LF > bulletin.buffer.size()) {
    flushBulletinFile(bulletin);
    if (room + CR_LF > bulletin.buffer.size()) bulletin.buffer.resize(room + CR_LF);
  }
  return bulletin.buffer.data() + bulletin.used;
}

void endBulletinLine(BulletinFile& bulletin, char* end) {
  *end++ = '\r';
  *end++ = '\n';
  bulletin.used = static_cast<size_t>(end - bulletin.buffer.data());
  if (bulletin.used >= BULLETIN_BUFFER_BYTES) flushBulletinFile(bulletin);
}

void writeBulletinLine(BulletinFile& bulletin, std::string_view text) {
  char* at = beginBulletinLine(bulletin, text.size());
  putText(at, text);
  endBulletinLine(bulletin, at);
}

void closeBulletinFile(BulletinFile& bulletin) {
  flushBulletinFile(bulletin);
  checkIo(dosFinishReplace(bulletin.file));
  spareBuffer.swap(bulletin.buffer);
}
