// The keyboard. On a terminal: raw input without echo, the escape sequences
// of the cursor and editing keys arriving as PC extended keys (0, then the
// scan code). Otherwise the bytes of standard input (or of the test's key
// script) are the keys: CR, LF and CR LF are each one Enter (13), ESC "["
// sequences are decoded as on a terminal, any other ESC is Esc (27).
//
// When input ends while a program waits for a key, the program stops with a
// message on standard error and exit code 255: a DOS program would wait
// forever, a script must not hang.
#pragma once

#include <cstddef>
#include <string>

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_BACKSPACE = 8;
constexpr int SCAN_HOME = 0x47;
constexpr int SCAN_UP = 0x48;
constexpr int SCAN_LEFT = 0x4B;
constexpr int SCAN_RIGHT = 0x4D;
constexpr int SCAN_END = 0x4F;
constexpr int SCAN_DOWN = 0x50;
constexpr int SCAN_INSERT = 0x52;
constexpr int SCAN_DELETE = 0x53;
constexpr int SCAN_CTRL_LEFT = 0x73;
constexpr int SCAN_CTRL_RIGHT = 0x74;
constexpr int SCAN_CTRL_END = 0x75;

// The next key character, 0-255 (an extended key gives 0 and then its scan
// code on the next call). Flushes the screen first.
int readKey();

// True when a key can be read within timeoutMs (at once from a key
// script); on a terminal it is in raw mode from then on. False too when a
// signal ends the wait early.
bool keyWaiting(int timeoutMs);

// Puts the terminal back as it was (program exit).
void restoreKeyboard();

// A new run: keys not yet read are dropped and the key script (if any)
// starts from its beginning. runProgramWith calls it.
void resetKeyboard();
