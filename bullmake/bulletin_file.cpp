#include "bullmake/bulletin_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// The exact decimal expansion of a non-negative finite value, cut to
// decimals digits after the point and rounded half up. The C library
// prints the exact binary value, so twenty more digits than needed show
// whether the cut falls on a half.
std::string roundedMagnitude(double magnitude, int decimals) {
  constexpr int extra = 20;
  // The largest double has 309 digits before the point.
  char buffer[320 + MAX_REAL_DECIMALS + extra];
  int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals + extra, magnitude);
  std::string digits(buffer, static_cast<size_t>(length));
  bool roundUp = digits[digits.size() - static_cast<size_t>(extra)] >= '5';
  digits.resize(digits.size() - static_cast<size_t>(extra));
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

constexpr size_t BULLETIN_BUFFER_BYTES = 32768;

}  // namespace

void createBulletinFile(BulletinFile& bulletin, std::string_view dosPath) {
  bulletin.buffer.clear();
  dosCreate(bulletin.file, dosPath);
}

void flushBulletinFile(BulletinFile& bulletin) {
  if (bulletin.buffer.empty()) return;
  size_t written = 0;
  dosWrite(bulletin.file, bulletin.buffer.data(), bulletin.buffer.size(), written);
  bulletin.buffer.clear();
}

void writeBulletinLine(BulletinFile& bulletin, std::string_view text) {
  bulletin.buffer.append(text);
  bulletin.buffer.append("\r\n");
  if (bulletin.buffer.size() >= BULLETIN_BUFFER_BYTES) flushBulletinFile(bulletin);
}

void closeBulletinFile(BulletinFile& bulletin) {
  flushBulletinFile(bulletin);
  dosClose(bulletin.file);
}
