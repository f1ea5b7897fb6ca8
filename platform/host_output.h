// The bytes the screen's renderers make for the host, pending until they
// are handed to standard output (or to a test's capture). Below the screen
// and its renderers, which all append here.
#pragma once

#include <string>

// Bytes for the host (standard output, or the test's capture).
// bufferHostOutput() hands them to standard output's buffer
// (output_buffer.h), which writes them when it is full or at the next
// writeHostOutput(), which writes out everything handed over so far.
std::string& hostOutput();
void bufferHostOutput();
void writeHostOutput();
