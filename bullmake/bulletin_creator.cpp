#include "bullmake/bulletin_creator.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "bullmake/bulletin_editor.h"
#include "bullmake/bulletin_menu.h"
#include "bullmake/bulletin_run.h"
#include "platform/colours.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/screen.h"

namespace {

// The exit code of a parameter that is none of B and C.
constexpr int EXIT_UNKNOWN_PARAMETER = 1;

void runStartMenu() {
  clearWindow();
  setForegroundColour(WHITE);
  writeText("Bulletin Creator For Talvenor v");
  writeText(BULLMAKE_VERSION);
  writeLine(BULLMAKE_CREDIT);
  setForegroundColour(LIGHT_CYAN);
  writeLine(std::string(68, '\xC4'));
  writeMenuItem('B', "Bulletins - Create Bulletins");
  writeMenuItem('C', "Config - Configure Program");
  writeMenuItem('Q', "Quit");
  writeLine();
  setForegroundColour(LIGHT_BLUE);
  writeText(" Selection: ");
  setForegroundColour(WHITE);
  int key = 0;
  do {
    key = readKey();
    // An extended key (0 and its scan code) is no choice: the scan code of
    // F8 or F9 must not pass for B or C.
    if (key == 0) {
      readKey();
      continue;
    }
    key = std::toupper(key);
  } while (key != 'B' && key != 'C' && key != 'Q' && key != KEY_ENTER);
  setForegroundColour(WHITE);
  if (key == 'B') createBulletins();
  if (key == 'C') runConfigEditor();
}

}  // namespace

void writeMenuItem(char key, std::string_view text) {
  writeText(" ");
  setForegroundColour(LIGHT_BLUE);
  writeText("[");
  setForegroundColour(WHITE);
  writeChar(static_cast<uint8_t>(key));
  setForegroundColour(LIGHT_BLUE);
  writeText("] ");
  writeLine(text);
}

int runBulletinCreator(const std::vector<std::string>& args) {
  if (args.empty()) {
    runStartMenu();
    return 0;
  }
  // Only the first character of the first parameter counts.
  int action = args[0].empty() ? 0 : std::toupper(static_cast<unsigned char>(args[0][0]));
  if (action == 'C') {
    runConfigEditor();
  } else if (action == 'B') {
    createBulletins();
  } else {
    writeLine("Possible Command Paramaters: C, Config or B, Make Files.");
    // Nothing was done: a mistyped parameter in a crontab must not pass for
    // a night's bulletins. 1 is DOS's "invalid function" and no run-time
    // error's number.
    flushScreen();
    std::fprintf(stderr,
                 "%s: unknown parameter \"%s\"; B writes the bulletins, C edits config.DAT\n",
                 programName().c_str(), args[0].c_str());
    return EXIT_UNKNOWN_PARAMETER;
  }
  return 0;
}
