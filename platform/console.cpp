#include "platform/console.h"

#include <chrono>
#include <thread>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

std::string readLine(size_t maxChars) {
  std::string line;
  for (;;) {
    int key = readKey();
    if (key == KEY_ENTER) break;
    if (key == 0) {
      readKey();  // the editing keys do nothing in a line read
    } else if (key == KEY_BACKSPACE) {
      if (!line.empty()) {
        line.pop_back();
        writeText("\b \b");
      }
    } else if (key >= 32 && line.size() < maxChars) {
      line += static_cast<char>(key);
      writeChar(static_cast<uint8_t>(key));
    }
  }
  writeText("\r\n");
  return line;
}

void delayMilliseconds(int ms) {
  if (!hostSetup().outputIsTerminal || ms <= 0) return;
  // What was written before the pause must be seen during it.
  flushScreen();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
