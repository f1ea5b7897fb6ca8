// The VGA card as SETUP's title sequence drives it: the BIOS video mode set
// (mode 13h, 320x200 in 256 colours, and mode 03h, 80x25 colour text), the
// colour look-up table (DAC) behind its three I/O ports, the input status
// register with its vertical-retrace bit, and the mode-13h frame buffer at
// segment A000h.
//
// The frame buffer is the whole 64 KiB segment: the pixel at column x and
// row y is at offset 320 y + x, offsets are 16-bit and wrap at 65536, and
// offsets 64000 to 65535 are off-screen memory that programs may use as
// scratch (the flame animation feeds its fire from there). A mode set
// clears all of it.
//
// The DAC keeps 256 entries of red, green and blue, six bits each, as the
// hardware does: a value written to the data port keeps its low six bits.
// Reading and writing each go through their own index; an index moves to
// the next entry after the third access (red, green, blue) and wraps from
// 255 to 0. Setting an index starts again at red.
//
// On a terminal the display is drawn there: in mode 13h a pair of pixel
// rows to a character row with the upper half block, scaled to the terminal
// by sampling; in text mode the text screen in the colours the DAC holds
// (so that a palette fade is seen). Off a terminal everything is computed
// and nothing is drawn, and the retrace comes and goes without taking time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vga_terminal.h"

constexpr uint16_t PORT_DAC_READ_INDEX = 0x3C7;
constexpr uint16_t PORT_DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t PORT_DAC_DATA = 0x3C9;
constexpr uint16_t PORT_INPUT_STATUS = 0x3DA;
constexpr uint8_t INPUT_STATUS_VERTICAL_RETRACE = 0x08;

constexpr uint8_t VIDEO_MODE_TEXT = 0x03;
constexpr uint8_t VIDEO_MODE_GRAPHICS = 0x13;

constexpr size_t VGA_SEGMENT_BYTES = 65536;
constexpr int DAC_ENTRIES = 256;
constexpr size_t DAC_BYTES = DAC_ENTRIES * 3;

// The VGA as the machine starts: text mode, its standard palette, a clear
// frame buffer, both DAC indices at entry 0.
void resetVga();

// Interrupt 10h function 00h. Mode 13h: frame buffer cleared, the standard
// 256-colour palette. Mode 03h: the text screen cleared (cursor at the top
// left, the window the whole screen; the text attribute stays), the
// standard text palette. Other modes are taken as mode 03h.
void setVideoMode(uint8_t mode);
uint8_t videoMode();

void portOut(uint16_t port, uint8_t value);
// Ports other than the DAC data port and the input status register read
// as 0xFF, as an open bus does.
uint8_t portIn(uint16_t port);

// Segment A000h, VGA_SEGMENT_BYTES long. After writing into it call
// frameBufferChanged() so that the display shows the new picture.
uint8_t* vgaFrameBuffer();
void frameBufferChanged();

// The DAC's 768 bytes (entry i at 3i, 3i + 1, 3i + 2), for tests.
const uint8_t* dacTable();

// Tests: every portOut from now on is appended to *trace (nullptr stops
// the recording).
struct PortWrite {
  uint16_t port;
  uint8_t value;
  bool operator==(const PortWrite&) const = default;
};
void recordPortWrites(std::vector<PortWrite>* trace);
