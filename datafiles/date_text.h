// Date and time texts of the data files: mm/dd/yy and hh:mm:ss, two digits
// each, zero-padded, the year as the last two digits of (year - 1900).
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

// A text longer than two characters keeps its last two, one character gets
// a leading "0", zero or two characters stay as they are.
std::string padTwoDigits(std::string_view text);

std::string dateText(const DosDateTime& when);
std::string timeText(const DosDateTime& when);
// From the DOS clock.
std::string dateText();
std::string timeText();
