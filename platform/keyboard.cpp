#include "platform/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string_view>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "platform/terminal_restore.h"
#include "platform/test_hooks.h"

namespace {
constexpr int END_OF_INPUT = -1;
constexpr int NO_BYTE_YET = -2;
// How long the rest of an escape sequence may take to arrive after its ESC
// on a terminal; a lone ESC is the Esc key. Long enough for a remote login.
constexpr int SEQUENCE_TIMEOUT_MS = 100;

// Keys decoded but not yet handed out (the scan code of an extended key).
std::deque<int> pendingKeys;
// Bytes read ahead and given back (the byte after a lone ESC or a CR).
std::deque<int> pushedBack;
size_t scriptPosition = 0;
// Not on a terminal, a CR was the last key: an LF right behind it belongs
// to the same Enter. Decided when the next key is read, so that a CR alone
// is answered at once.
bool lineFeedBelongsToEnter = false;

bool rawMode = false;
termios savedTerminal;
bool exitHooksInstalled = false;

void enterRawMode() {
  if (rawMode || !isatty(0) || tcgetattr(0, &savedTerminal) != 0) return;
  termios raw = savedTerminal;
  // Keys one at a time without echo; Enter arrives as CR; Ctrl-S and
  // Ctrl-Q are keys. Ctrl-C still interrupts, as Ctrl-Break does on DOS.
  raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Noted before the change, so that a signal in between still finds the
  // settings to put back.
  noteTerminalSettings(savedTerminal);
  if (tcsetattr(0, TCSANOW, &raw) != 0) {
    noteTerminalSettingsRestored();
    return;
  }
  rawMode = true;
  if (!exitHooksInstalled) {
    exitHooksInstalled = true;
    std::atexit(restoreKeyboard);
  }
}

bool fromTerminal() {
  return hostSetup().inputIsTerminal;
}

// Waits until standard input has something to read (or is at its end), or
// timeoutMs passes (-1: no limit); false when the time ran out. A resize
// of the terminal draws the screen anew before the wait goes on. The
// resize signal is let through only inside ppoll, so one that comes
// between the program's last drawing and the wait is not lost until the
// next key: it is seen by the flush before the wait.
bool inputArrives(int timeoutMs) {
  sigset_t resize, duringWait;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigprocmask(SIG_BLOCK, &resize, &duringWait);
  const bool wasBlocked = sigismember(&duringWait, SIGWINCH) == 1;
  sigdelset(&duringWait, SIGWINCH);
  flushScreen();
  timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  pollfd in{0, POLLIN, 0};
  int ready;
  do {
    ready = ppoll(&in, 1, timeoutMs >= 0 ? &limit : nullptr, &duringWait);
    if (ready < 0 && errno == EINTR) flushScreen();
  } while (ready < 0 && errno == EINTR);
  if (!wasBlocked) sigprocmask(SIG_UNBLOCK, &resize, nullptr);
  return ready != 0;
}

// The next byte of input: from the test's key script or standard input.
// With a timeout, NO_BYTE_YET when nothing came in time (a script has no
// later: what is not there has not come).
int nextByte(int timeoutMs = -1) {
  if (!pushedBack.empty()) {
    int b = pushedBack.front();
    pushedBack.pop_front();
    return b;
  }
  if (const auto& script = scriptedKeys()) {
    if (scriptPosition >= script->size()) return timeoutMs >= 0 ? NO_BYTE_YET : END_OF_INPUT;
    return static_cast<unsigned char>((*script)[scriptPosition++]);
  }
  if (timeoutMs >= 0 && !inputArrives(timeoutMs)) return NO_BYTE_YET;
  if (timeoutMs < 0) inputArrives(-1);
  unsigned char byte;
  for (;;) {
    ssize_t n = read(0, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) {
      flushScreen();
      continue;
    }
    return END_OF_INPUT;
  }
}

// After ESC on a terminal the rest of a sequence is waited for briefly;
// elsewhere the byte behind the ESC decides, however late it comes.
int nextSequenceByte() {
  int b = nextByte(fromTerminal() ? SEQUENCE_TIMEOUT_MS : -1);
  return b == NO_BYTE_YET ? END_OF_INPUT : b;
}

struct SequenceKey {
  std::string_view sequence;  // after ESC
  int scanCode;
};
const SequenceKey SEQUENCE_KEYS[] = {
    {"[A", SCAN_UP},          {"[B", SCAN_DOWN},         {"[C", SCAN_RIGHT},
    {"[D", SCAN_LEFT},        {"[H", SCAN_HOME},         {"[F", SCAN_END},
    {"[1~", SCAN_HOME},       {"[2~", SCAN_INSERT},      {"[3~", SCAN_DELETE},
    {"[4~", SCAN_END},        {"[1;5D", SCAN_CTRL_LEFT}, {"[1;5C", SCAN_CTRL_RIGHT},
    {"[1;5F", SCAN_CTRL_END}, {"OH", SCAN_HOME},         {"OF", SCAN_END},
};

// A sequence that breaks off is no sequence: ESC is the Esc key and the
// bytes behind it are keys of their own.
int escapeKeyGivingBack(const std::string& bytes) {
  for (char c : bytes) pushedBack.push_back(static_cast<unsigned char>(c));
  return KEY_ESC;
}

// Called after an ESC. Returns the key, or -1 when a complete sequence of
// no PC key was swallowed.
int decodeEscape() {
  int introducer = nextSequenceByte();
  if (introducer == END_OF_INPUT) return KEY_ESC;
  bool csi = introducer == '[';
  bool ss3 = introducer == 'O' && fromTerminal();
  if (!csi && !ss3) return escapeKeyGivingBack(std::string(1, static_cast<char>(introducer)));
  std::string sequence(1, static_cast<char>(introducer));
  for (;;) {
    int b = nextSequenceByte();
    if (b == END_OF_INPUT) return escapeKeyGivingBack(sequence);
    sequence += static_cast<char>(b);
    if (b >= 0x40 && b <= 0x7E) break;  // the final byte
    // Only parameter bytes may come between; ESC O takes its final at once.
    if (ss3 || b < 0x30 || b > 0x3F || sequence.size() > 16) return escapeKeyGivingBack(sequence);
  }
  for (const auto& key : SEQUENCE_KEYS) {
    if (key.sequence == sequence) {
      pendingKeys.push_back(key.scanCode);
      return 0;
    }
  }
  // A key the PC keyboard of these programs does not have (a function
  // key, Page Up): dropped whole rather than typed as its characters.
  return -1;
}

// A terminal sends what is typed in UTF-8; the programs know the PC's
// characters. A character the PC lacks (or a broken sequence) is no key.
int decodeTypedCharacter(int lead) {
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t c = static_cast<char32_t>(lead & (0x3F >> (length - 1)));
  for (int i = 1; i < length; ++i) {
    int b = nextSequenceByte();
    if (b == END_OF_INPUT) return -1;
    if ((b & 0xC0) != 0x80) {
      pushedBack.push_front(b);
      return -1;
    }
    c = (c << 6) | static_cast<char32_t>(b & 0x3F);
  }
  return unicodeToCp437(c);
}

[[noreturn]] void endOfInput() {
  std::string message = programName() + ": end of input while waiting for a key\n";
  flushScreen();
  if (write(2, message.data(), message.size()) < 0) {
    // The exit code says it all the same.
  }
  exitProgram(255);
}
}  // namespace

int readKey() {
  if (!pendingKeys.empty()) {
    int key = pendingKeys.front();
    pendingKeys.pop_front();
    return key;
  }
  flushScreen();
  if (fromTerminal() && !scriptedKeys()) enterRawMode();
  for (;;) {
    int b = nextByte();
    if (b == END_OF_INPUT) endOfInput();
    bool afterCarriageReturn = lineFeedBelongsToEnter;
    lineFeedBelongsToEnter = false;
    if (b == '\n' && afterCarriageReturn) continue;
    if (b == KEY_ESC) {
      int key = decodeEscape();
      if (key >= 0) return key;
      continue;
    }
    if (b == '\r') {
      lineFeedBelongsToEnter = !fromTerminal();
      return KEY_ENTER;
    }
    if (b == '\n') return KEY_ENTER;
    if (fromTerminal()) {
      if (b == 127) return KEY_BACKSPACE;
      if (b >= 0xC0 && b <= 0xF7) {
        int key = decodeTypedCharacter(b);
        if (key >= 0) return key;
        continue;
      }
      if (b >= 0x80) continue;  // a stray continuation byte
    }
    return b;
  }
}

bool keyWaiting(int timeoutMs) {
  if (!pendingKeys.empty() || !pushedBack.empty()) return true;
  if (const auto& script = scriptedKeys()) return scriptPosition < script->size();
  if (fromTerminal()) enterRawMode();
  // What was written before the wait must be seen during it.
  if (timeoutMs != 0) flushScreen();
  pollfd in{0, POLLIN, 0};
  return poll(&in, 1, timeoutMs) > 0;
}

void restoreKeyboard() {
  if (!rawMode) return;
  tcsetattr(0, TCSANOW, &savedTerminal);
  noteTerminalSettingsRestored();
  rawMode = false;
}

void resetKeyboard() {
  pendingKeys.clear();
  pushedBack.clear();
  scriptPosition = 0;
  lineFeedBelongsToEnter = false;
}
