// SETUP's title screen: a fixed 4000-byte image of the text screen (80 x 25
// cells, character then attribute, row by row) that is copied unchanged
// into text video memory. Rows 1 to 14 hold a white frame with the banner
// line and the name Talvenor in large shaded letters; rows 15 to 25 are
// blank, and rows 16 to 25 become the menu window.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

constexpr int TITLE_IMAGE_BYTES = TEXT_VIDEO_BYTES;
constexpr int TITLE_FRAME_LAST_ROW = 14;

// The banner with the product name and version, also written at the end
// of the short runs, and the one naming the maker, written after an
// installation.
constexpr std::string_view SETUP_BANNER = "Talvenor BBS Setup  Version 1.00  by Halden Works";
constexpr std::string_view MAKER_BANNER = "Talvenor BBS is made by Halden Works, 1996";

const uint8_t* titleScreenImage();

// Copies the image into text video memory.
void showTitleScreen();
