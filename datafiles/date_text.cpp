/*
 * Turns a DosDateTime into fixed-width texts by padding or cutting each number to two digits. The
 * overloads without an argument read the clock anew on each call.
 */
#include "datafiles/date_text.h"

std::string padTwoDigits(std::string_view text) {
  if (text.size() > 2) return std::string(text.substr(text.size() - 2));
  // Not "0" + std::string(text): GCC 12 at -O3 takes that for an
  // overlapping copy (a false -Wrestrict).
  if (text.size() == 1) return std::string(1, '0').append(text);
  return std::string(text);
}

std::string dateText(const DosDateTime& when) {
  // 1996 gives 96; 2000 gives 100, which is cut to "00".
  return padTwoDigits(std::to_string(when.month)) + "/" + padTwoDigits(std::to_string(when.day)) +
         "/" + padTwoDigits(std::to_string(when.year - 1900));
}

std::string timeText(const DosDateTime& when) {
  return padTwoDigits(std::to_string(when.hour)) + ":" + padTwoDigits(std::to_string(when.minute)) +
         ":" + padTwoDigits(std::to_string(when.second));
}

std::string dateText() {
  return dateText(dosNow());
}
std::string timeText() {
  return timeText(dosNow());
}
