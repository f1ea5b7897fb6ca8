#include "platform/terminal_size.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/host.h"
#include "platform/host_output.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/screen_model.h"
#include "platform/terminal_io.h"

namespace {

// How often the size is looked at while no key comes, should a resize
// signal slip by between two looks.
constexpr int SIZE_CHECK_MS = 250;
// How long the notice stands when no key can end the wait.
constexpr int NOTICE_MS = 3000;

void wakeOnResize(int) {
  // Only there to end the wait for a key early.
}

bool fitsScreen(int columns, int rows) {
  return columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS;
}

std::string sizeLine(int columns, int rows) {
  return "This terminal is " + std::to_string(columns) + " x " + std::to_string(rows) + "; " +
         programName() + " draws a screen of " + std::to_string(SCREEN_COLUMNS) + " x " +
         std::to_string(SCREEN_ROWS) + ".";
}

}  // namespace

void waitForFullSizeTerminal() {
  int columns = 0, rows = 0;
  if (!terminalWindowSize(columns, rows) || fitsScreen(columns, rows)) return;
  // What the program wrote line by line comes first.
  writeHostOutput();
  if (!hostSetup().inputIsTerminal) {
    // No key can come; the words stay a moment before the screen clears.
    writeToTerminal("\r\n" + sizeLine(columns, rows) +
                    "\r\nMake the window larger to read it right.\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(NOTICE_MS));
    return;
  }
  const std::string advice = "Make the window larger, or press a key to go on anyway.";
  writeToTerminal("\r\n" + sizeLine(columns, rows) + "\r\n" + advice);

  struct sigaction noted {};
  noted.sa_handler = wakeOnResize;
  sigemptyset(&noted.sa_mask);
  struct sigaction before {};
  sigaction(SIGWINCH, &noted, &before);
  for (;;) {
    if (keyWaiting(SIZE_CHECK_MS)) {
      if (readKey() == 0) readKey();  // an extended key's scan code goes too
      break;
    }
    int nowColumns = 0, nowRows = 0;
    if (!terminalWindowSize(nowColumns, nowRows) || fitsScreen(nowColumns, nowRows)) break;
    if (nowColumns != columns || nowRows != rows) {
      columns = nowColumns;
      rows = nowRows;
      writeToTerminal("\r\x1b[A\x1b[K" + sizeLine(columns, rows) + "\r\n\x1b[K" + advice);
    }
  }
  sigaction(SIGWINCH, &before, nullptr);
  writeToTerminal("\r\n");
}
