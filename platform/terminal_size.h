// The full-screen programs draw the PC's 80 x 25 screen from the terminal's
// top left. On a smaller terminal the rows past its last one scroll the
// picture or overwrite each other, and the screen reads wrong (a field
// prompt shows as "MSGS path ame:"). So before the first full-screen
// picture such a terminal is told of, and the program waits until the
// window is large enough (SIGWINCH) or a key is pressed, the key being no
// key of the program. With standard input not a terminal no key can come:
// the notice stands for three seconds and the program goes on.
#pragma once

// Set up by runProgram as the terminal renderer's step before full-screen.
void waitForFullSizeTerminal();
