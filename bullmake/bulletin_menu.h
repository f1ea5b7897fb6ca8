// The start menu of BULLMAKE, shown when it is started without a parameter.
#pragma once

#include <string_view>

// One menu line: a space, the key letter in square brackets (colour 9 and
// 15), a space and the text (colour 9).
void writeMenuItem(char key, std::string_view text);
