/*
 * Gathers the renderers' bytes in one string and passes them to the test's capture if there is
 * one, otherwise to standard output's buffer.
 */
#include "platform/host_output.h"

#include "platform/output_buffer.h"
#include "platform/test_hooks.h"

namespace {

std::string output;

}  // namespace

std::string& hostOutput() {
  return output;
}

void bufferHostOutput() {
  if (output.empty()) return;
  if (std::string* capture = transcriptCapture()) {
    *capture += output;
  } else {
    bufferStandardOutput(output);
  }
  output.clear();
}

void writeHostOutput() {
  bufferHostOutput();
  flushStandardOutput();
}
