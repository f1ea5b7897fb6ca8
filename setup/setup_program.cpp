// SETUP's run from start to exit: the title, the main menu, at most one
// sub-menu or warning, the chosen branch. There is no loop back to the
// menu; every ordinary end but a refused warning fades the screen out.

#include "setup/setup_program.h"

#include <string_view>

#include "datafiles/record_file.h"
#include "datafiles/system_config.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/io_check.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "setup/console_units.h"
#include "setup/field_editor.h"
#include "setup/file_moves.h"
#include "setup/install_paths.h"
#include "setup/install_writers.h"
#include "setup/title_image.h"
#include "setup/title_sequence.h"

namespace {

constexpr std::string_view MAIN_CONFIG_FILE = "TALVENOR.DAT";

// Reads keys until one of the wanted characters arrives. The scan code
// behind an extended key is no choice of its own.
char readChoice(std::string_view wanted) {
  for (;;) {
    int key = readKey();
    if (key == 0) {
      readKey();
      continue;
    }
    if (wanted.find(static_cast<char>(key)) != std::string_view::npos)
      return static_cast<char>(key);
  }
}

void writeChoice(char choice, int colour) {
  setForegroundColour(colour);
  writeChar(static_cast<uint8_t>(choice));
  writeLine();
}

// The whole screen becomes the window, cleared. The old window goes first,
// so that the row the cursor stands in (an answered question) reaches the
// transcript before the cursor leaves it; on the screen the result is the
// same.
void clearWholeScreen() {
  clearWindow();
  setWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
  clearWindow();
}

void showTitle() {
  clearWindow();
  setForegroundColour(12);
  playFireIntro();
  fadeInFromColour();
  setBackgroundColour(0);
  setForegroundColour(9);
  showTitleScreen();
  setForegroundColour(15);
  setBackgroundColour(0);
  setWindow(1, TITLE_FRAME_LAST_ROW + 2, SCREEN_COLUMNS, SCREEN_ROWS);
}

char mainMenu() {
  setForegroundColour(15);
  writeLine("1 - Create a new Talvenor System (directories, files, etc.)");
  writeLine("2 - Create a NEW generic TALVENOR.DAT file.");
  writeLine("3 - Recreate A specific datafile");
  writeLine("4 - Quit startup program.");
  writeLine();
  writeText("Selection: ");
  char choice = readChoice("1234");
  writeChoice(choice, 9);
  return choice;
}

[[noreturn]] void quit() {
  fadeOutScreen();
  setForegroundColour(7);
  writeLine();
  writeLine(SETUP_BANNER);
  delayMilliseconds(10);
  fadeOutScreen();
  exitProgram(0);
}

[[noreturn]] void recreateDataFile(const PathTable& pathTable) {
  clearWindow();
  setForegroundColour(15);
  writeLine("1 - Create String.Dat");
  writeLine("2 - <unused>");
  writeLine("3 - <unused>");
  writeLine("4 - Quit");
  writeLine();
  writeText("Selection: ");
  char choice = readChoice("14");
  writeChoice(choice, 3);
  clearWindow();
  if (choice == '4') {
    setForegroundColour(7);
    writeLine(SETUP_BANNER);
    delayMilliseconds(10);
    fadeOutScreen();
    exitProgram(0);
  }
  // No paths were asked in this branch, so DATA is the default one.
  writeStringFile();
  moveFile("string.dat", pathTable[DATA_PATH]);
  writeLine();
  setForegroundColour(7);
  writeLine(SETUP_BANNER);
  fadeOutScreen();
  exitProgram(0);
}

// TALVENOR.DAT is there when it opens for reading and writing; a file that
// will not open so (read-only, say) counts as absent.
bool mainConfigExists() {
  RecordFile records;
  if (!openRecordFile(records, MAIN_CONFIG_FILE, SYSTEM_CONFIG_SIZE).ok()) return false;
  dosCloseQuietly(records.file);
  return true;
}

// menuChoice, the key that chose the main-menu line, decides the text.
void warnOfExistingConfig(char menuChoice) {
  clearWholeScreen();
  writeLine();
  setForegroundColour(9);
  writeText("- WARNING -");
  setForegroundColour(15);
  writeLine(" \"TALVENOR.DAT\" file already exists...");
  writeLine("Talvenor has probably been set up!");
  if (menuChoice == '1')
    writeLine("If you proceed, *ALL DATA FILES* will be erased and reinitalized!");
  else
    writeLine("If you proceed, the TALVENOR.DAT file will be destroyed!");
  writeLine();
  if (!askYesNo("Proceed? [No] ")) {
    clearWindow();
    setForegroundColour(7);
    exitProgram(0);
  }
  writeLine();
}

void showDefaultPaths(const PathTable& pathTable) {
  clearWindow();
  writeLine();
  writeLine("Talvenor has already assumed the defualt paths for the BBS:");
  for (int k = DATA_PATH; k <= SWAP_PATH; ++k) writeLine(pathTable[k]);
  writeLine();
}

void install(PathTable& pathTable) {
  setForegroundColour(12);
  writeLine(" Creating Talvenor paths and data files");
  setForegroundColour(9);
  for (int i = 0; i < SCREEN_COLUMNS; ++i) writeChar(0xC4);
  writeLine();
  setWindow(1, 3, SCREEN_COLUMNS, SCREEN_ROWS);

  createInstallDirectories(pathTable);

  setForegroundColour(11);
  writeText("Working .");
  setForegroundColour(3);
  InstallFiles files{pathTable, {}, {}};
  for (InstallWriter writer : INSTALL_WRITERS) {
    writer(files);
    writeChar('.');
  }
  writeLine();

  moveFilesIntoPlace(pathTable);
}

[[noreturn]] void createNewSystem(PathTable& pathTable) {
  showDefaultPaths(pathTable);
  writeLine("However, you can change these right now before the install begins.");
  if (askYesNo("Do you want to enter the BBS sub-directory names? [No] "))
    promptForPaths(pathTable);
  clearWholeScreen();
  install(pathTable);

  fadeOutScreen();
  setForegroundColour(9);
  writeLine();
  writeBullet("Talvenor BBS installed and initialized successfully!");
  writeBullet("NOTE: Remember to modify STRINGS.TXT, run PHRASER.EXE");
  writeBullet("      and move STRINGS.DAT to data dir!");
  writeBullet("Type TALVENOR -L to start the BBS in local mode.");
  writeLine();
  writeLine();
  writeBullet("Sorry about having to move the file but this is a beta!<g>");
  writeLine();
  writeBullet(MAKER_BANNER);
  setForegroundColour(7);
  delayMilliseconds(1000);
  fadeOutScreen();
  writeLine();
  exitProgram(0);
}

[[noreturn]] void createMainConfigOnly(PathTable& pathTable) {
  showDefaultPaths(pathTable);
  // The question runs the other way from the new system's: Enter asks.
  if (!askYesNo("Assume these defualt paths for the BBS? [No] ")) promptForPaths(pathTable);
  // Nothing is created or moved here, so the paths go in as they stand.
  writeMainConfig(pathTable);
  clearWindow();
  writeLine();
  writeBullet("TALVENOR.DAT has been created.");
  setForegroundColour(7);
  writeLine();
  fadeOutScreen();
  exitProgram(0);
}

}  // namespace

int runSetup(const std::vector<std::string>&) {
  PathTable pathTable;
  pathTable[START_PATH] = currentDosDirectoryOrStop();
  setDefaultPaths(pathTable);

  showTitle();
  char menuChoice = mainMenu();
  if (menuChoice == '4') quit();
  if (menuChoice == '3') recreateDataFile(pathTable);
  if (mainConfigExists()) warnOfExistingConfig(menuChoice);
  setForegroundColour(15);
  if (menuChoice == '1') createNewSystem(pathTable);
  createMainConfigOnly(pathTable);
}
