// Giving the terminal back when a signal ends a program: Ctrl-C, Ctrl-\,
// SIGTERM or SIGHUP may come at any moment, in the flames of SETUP's title
// as at a prompt. The handler puts back the settings from before raw mode,
// resets the colours, shows the cursor and leaves the cursor where a shell
// prompt can start (below a full-screen picture; the flames are cleared
// away), then ends the program by the same signal, so that the shell sees
// the conventional status (128 + the signal's number). Before all that,
// terminal or not, the bytes still buffered for standard output
// (output_buffer.h) go out, so a transcript keeps its finished lines.
//
// The handler may interrupt any write, so it uses nothing but what the
// keyboard and the renderers note here beforehand.
#pragma once

#include <termios.h>

enum class TerminalPicture {
  Lines,       // line by line below the shell prompt
  FullScreen,  // the 80 x 25 text screen from the top left
  Graphics,    // the VGA picture over the whole terminal
};

// Handlers for SIGINT, SIGQUIT, SIGTERM and SIGHUP. outputIsTerminal: the
// escapes go to standard output only when it is the terminal.
void installTerminalRestore(bool outputIsTerminal);

// The keyboard: raw mode entered (with the settings it replaced), and left.
void noteTerminalSettings(const termios& saved);
void noteTerminalSettingsRestored();

// The renderers: what the terminal shows now.
void noteTerminalPicture(TerminalPicture picture);

// A resize of the terminal (SIGWINCH) while a full-screen picture stands:
// the terminal may have reflowed or cut what it showed, so the next flush
// draws the picture anew. watchTerminalResizes is called as the picture
// turns full-screen; the handler only notes the resize, and since it does
// not restart an interrupted read, a program waiting for a key redraws at
// once. takeTerminalResize is true once after each resize.
void watchTerminalResizes();
bool takeTerminalResize();
