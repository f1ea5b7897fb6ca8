// SETUP's console units: the output forms that give the installer its look
// (prompts, yes/no questions, bullet lines with in-line colour changes,
// section headings) and the small path and disk routines it needs for its
// messages, its directories and its free-space test.
//
// The two-digit forms and the date and time texts are shared with the data
// file writers and live in datafiles/date_text.h (padTwoDigits, timeText,
// dateText); they are included here so that SETUP's code finds all its
// console units in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/date_text.h"

// Colour control pairs inside texts given to writeColoured and writeBullet:
// the byte after COLOUR_BACKGROUND sets the background, the byte after
// COLOUR_FOREGROUND the foreground; neither byte of a pair is written.
constexpr char COLOUR_BACKGROUND = 0x02;
constexpr char COLOUR_FOREGROUND = 0x03;

// "Yes" for true, "No " (three characters) for false.
std::string yesNoText(bool flag);

// Reads keys until Y, N (either case) or Enter; true only for Y, so Enter
// means No. Echoes yesNoText of the answer in the current colour, without a
// line end.
bool readYesNo();

// writePrompt of the prompt, then readYesNo in colour 15.
bool askYesNo(std::string_view prompt);

// Colour 9, the text, no line end.
void writePrompt(std::string_view text);

// Colour 9, the bullet sign 0xAF and a blank, colour 15, writeColoured of
// the text (up to 255 characters), line end.
void writeBullet(std::string_view text);

// Writes the text, obeying the colour control pairs; a control byte that
// ends the text is dropped.
void writeColoured(std::string_view text);

// An empty line, then "--< title >" followed by a rule of 0xC4 up to
// column 79, then a line end.
void writeSectionHeading(std::string_view title);

// The full form of a DOS path: drive, colon, the current directory of that
// drive when the path is relative, upper case, "." components dropped, ".."
// components removing the one before (never the drive), a bare drive given
// a trailing backslash. Trailing and doubled backslashes stay as they are.
std::string expandPath(std::string_view path);

// Drive number (A = 1) of the path's expanded form.
int driveNumberOfPath(std::string_view path);

// Free kilobytes of a drive (0 current, 1 A:, ...), the remainder dropped;
// a drive that DOS rejects has 0.
int32_t freeKilobytes(int driveNumber);
