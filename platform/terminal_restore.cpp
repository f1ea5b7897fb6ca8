#include "platform/terminal_restore.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/output_buffer.h"
#include "platform/terminal_io.h"

namespace {

volatile sig_atomic_t settingsSaved = 0;
termios savedSettings;
volatile sig_atomic_t picture = static_cast<int>(TerminalPicture::Lines);
volatile sig_atomic_t escapesToOutput = 0;
volatile sig_atomic_t resized = 0;

void writeEscapes(const char* text) {
  writeToTerminal(text, std::strlen(text));
}

void restoreAndDie(int signal) {
  int savedErrno = errno;
  // What the program has shown goes out before it dies: the finished lines
  // of a transcript, or what was drawn on the terminal before its reset.
  flushStandardOutputFromSignal();
  if (settingsSaved) tcsetattr(0, TCSANOW, &savedSettings);
  if (escapesToOutput) {
    // The ESC first ends any sequence the program was in the middle of.
    writeEscapes("\x1b[0m\x1b[?25h");
    switch (static_cast<TerminalPicture>(picture)) {
      case TerminalPicture::Graphics:
        writeEscapes("\x1b[2J\x1b[H");
        break;
      case TerminalPicture::FullScreen:
        // In column 1 already: the line feed alone, which the terminal's
        // own settings (now back) may turn into CR LF.
        writeEscapes("\x1b[25;1H\n");
        break;
      case TerminalPicture::Lines:
        writeEscapes("\r\n");
        break;
    }
  }
  errno = savedErrno;
  // SA_RESETHAND has put the default action back, and SA_NODEFER lets the
  // signal through at once.
  raise(signal);
}

void noteResize(int) {
  resized = 1;
}

}  // namespace

void installTerminalRestore(bool outputIsTerminal) {
  escapesToOutput = outputIsTerminal ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = restoreAndDie;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    // A signal the caller ignores (nohup, a shell's background job) stays
    // ignored.
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

void noteTerminalSettings(const termios& saved) {
  settingsSaved = 0;
  savedSettings = saved;
  settingsSaved = 1;
}

void noteTerminalSettingsRestored() {
  settingsSaved = 0;
}

void noteTerminalPicture(TerminalPicture p) {
  picture = static_cast<int>(p);
}

void watchTerminalResizes() {
  struct sigaction action {};
  action.sa_handler = noteResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

bool takeTerminalResize() {
  if (!resized) return false;
  resized = 0;
  return true;
}
