// The bulletin file: a DOS text file in the ANSI directory that the BBS
// shows to callers. Every generator writes the same kind of file: lines end
// with CR LF, characters are CP437, tables are drawn with the single-line
// box characters, and the two bytes 0x03, n switch the BBS's display to
// colour n of its scheme (C(n) below; the generators use 1 to 7). No other
// control bytes occur.
//
// Numbers and texts are written right-aligned in a width, as the BBS's own
// tools print them; a longer value takes the room it needs and pushes the
// rest of its line to the right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

constexpr uint8_t COLOUR_CODE = 0x03;

constexpr char BOX_TOP_LEFT = '\xDA';
constexpr char BOX_TOP_RIGHT = '\xBF';
constexpr char BOX_BOTTOM_LEFT = '\xC0';
constexpr char BOX_BOTTOM_RIGHT = '\xD9';
constexpr char BOX_TEE_DOWN = '\xC2';
constexpr char BOX_TEE_UP = '\xC1';
constexpr char BOX_HORIZONTAL = '\xC4';
constexpr char BOX_VERTICAL = '\xB3';
constexpr char INFINITY_SIGN = '\xEC';

// C(n).
std::string colourCode(int colour);

// value in decimal, right-aligned in width characters.
std::string numberText(int64_t value, int width);
// text right-aligned in width characters.
std::string alignedText(std::string_view text, int width);
// value with exactly decimals digits after the point, rounded half away from
// zero, right-aligned in width characters.
std::string realText(double value, int width, int decimals);
// The header preceded by (80 - its length) / 2 spaces, whole part; none when
// it is 80 bytes or longer.
std::string centredHeader(std::string_view header);
// text with spaces appended until it is length bytes long (nothing when it
// is already as long or longer).
std::string filledTo(std::string text, size_t length);

// A box rule: left corner, the runs of horizontal lines separated by tee,
// right corner. boxRule(TOP_LEFT, TEE_DOWN, TOP_RIGHT, {4, 25}) gives
// 0xDA, 4 x 0xC4, 0xC2, 25 x 0xC4, 0xBF.
std::string boxRule(char left, char tee, char right, std::initializer_list<int> runs);

// The open bulletin file. Lines collect in a buffer that goes to the disk
// when it is full, on flushBulletinFile and on close. The bulletin is a
// replacement (platform/dos_replace.h): callers find last night's bulletin
// whole until the run puts the new ones in place, and a run stopped on the
// way (a missing input, a full disk) leaves last night's of the bulletin
// it was writing and of every later one. The bulletins closed before it
// are put in place all the same.
struct BulletinFile {
  DosFile file;
  std::string buffer;  // its whole size is room; the first `used` bytes wait
  size_t used = 0;
};

// Begins the new bulletin under I/O checking.
void createBulletinFile(BulletinFile& bulletin, std::string_view dosPath);
// text, then CR LF.
void writeBulletinLine(BulletinFile& bulletin, std::string_view text = {});
// A line built in place, for the writers of a line per user or file:
// beginBulletinLine gives room for room bytes, the line's pieces go there
// through the pointer returned (bulletin_row.h), and endBulletinLine takes
// the line up to end and adds CR LF.
char* beginBulletinLine(BulletinFile& bulletin, size_t room);
void endBulletinLine(BulletinFile& bulletin, char* end);
void flushBulletinFile(BulletinFile& bulletin);
// Writes the rest; the new bulletin goes in place with the run's others
// (dosCommitFinished).
void closeBulletinFile(BulletinFile& bulletin);
