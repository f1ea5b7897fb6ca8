// The editor of the bulletin list config.DAT: the list of entries 1, 2, 3
// ... (record 0 is never shown), and the commands change, add and delete.
// Every command opens and closes the file itself and the list is refilled
// from the file after each, so the screen always shows what the file holds.
//
// The table holds as many entries as the file: a list longer than a screen
// page is shown and edited whole.
#pragma once

#include <string>

// Reads talvenor.dat (as the run does), clears the screen, shows the list
// and runs the command loop until Q.
void runConfigEditor();
void showBulletinList();
void editBulletinList();
void addBulletin();
void changeBulletin();
void deleteBulletin();

// A code of up to two characters from two keys, not echoed: Enter alone
// gives an empty code, a key and Enter that key, two keys both.
std::string readCodeKeys();

// The answer to a number prompt: a line holding a 16-bit integer with
// optional blanks around it and a sign; anything behind a blank after the
// number is ignored. An empty answer counts as 0. Any other answer stops
// the program with run-time error 106 (invalid numeric format).
int readNumberAnswer();
