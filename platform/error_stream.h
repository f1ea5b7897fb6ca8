// Whether standard error reaches the very terminal the screen is drawn on
// (a sysop at a console, both streams on one tty): a line written there
// behind the screen's back would land inside a row the screen draws and
// throw its picture of the terminal out of step, so a program then says
// it through the screen instead.
#pragma once

// Looked at once: standard output is the terminal of the screen
// (HostSetup::outputIsTerminal) and standard error is a terminal of the
// same device.
bool errorsShareTheScreen();
