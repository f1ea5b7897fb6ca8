// The text of a tossed message, from the *.MSG body to the line records of
// the message base, in two passes over fixed buffers.
//
// First pass, raw to clean: hidden control lines go, a soft line end
// (0x8D) becomes one blank unless a blank stands before it, LF goes, and
// the text ends in exactly one CR.
//
// Second pass, clean to line records: lines are wrapped at the last blank
// within 78 characters (127 for control, SEEN-BY, tear and origin lines),
// classified, coloured and filtered, and written as 0xFF, L, content. A
// line whose colour is not the area's normal colour is bracketed by the
// colour codes 0x03 colour ... 0x03 normalColour.
//
// The converted text grows by 2 bytes a line (4 more for a coloured one),
// so it can outgrow its buffer; it then ends at the last whole line that
// fits, and a message never runs past the space it is given.
#pragma once

#include <cstddef>
#include <cstdint>

// What the area's record says about inbound text.
struct InboundTextRules {
  bool hideKludges = false;  // TF_HIDE_KLUDGES
  bool hideSeenBy = false;   // TF_HIDE_SEENBY
  bool hideOrigin = false;   // TF_HIDE_ORIGIN
  bool filter = false;       // TF_FILTER
  uint8_t normalColour = 1;
  uint8_t quoteColour = 3;
  uint8_t kludgeColour = 9;
  uint8_t originColour = 5;
};

// The longest line the mail processor writes is 127 characters and four
// colour-code bytes.
constexpr size_t MAX_CONVERTED_LINE = 131;

// First pass. The raw text ends at its first zero byte or after rawLength
// bytes. The clean text is at most rawLength + 1 bytes; it is cut at
// cleanCapacity. Returns its length.
size_t cleanInboundText(const InboundTextRules& rules, const uint8_t* raw, size_t rawLength,
                        uint8_t* clean, size_t cleanCapacity);

// Second pass. Returns the number of bytes written (the textLength).
size_t convertCleanText(const InboundTextRules& rules, const uint8_t* clean, size_t cleanLength,
                        uint8_t* converted, size_t capacity);

// Both passes; clean is the work buffer of the first pass (cleanCapacity
// bytes), converted receives the line records.
size_t convertInboundText(const InboundTextRules& rules, const uint8_t* raw, size_t rawLength,
                          uint8_t* clean, size_t cleanCapacity, uint8_t* converted,
                          size_t convertedCapacity);
