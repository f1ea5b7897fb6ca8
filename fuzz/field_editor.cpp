// SETUP's one-line field editor on its own: the first byte is the field's
// width, the rest are the keys, edited field after field until they run
// out. Each accepted value fits the field; Esc gives the value back.
#include "setup/field_editor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"

namespace {

int fieldWidth = 1;

int editFields(const std::vector<std::string>&) {
  std::string text = "C:\\BBS\\DATA\\";
  for (;;) {
    std::string before = text;
    editField(5, 10, text, fieldWidth);
    fuzzCheck(text.size() <= FIELD_TEXT_CAPACITY, "the field holds more than 255 characters");
    fuzzCheck(text == before || static_cast<int>(text.size()) <= fieldWidth,
              "an accepted value is wider than its field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fieldWidth = 1 + data[0] % FIELD_TEXT_CAPACITY;
  FuzzDrive drive;
  std::string keys(reinterpret_cast<const char*>(data + 1), size - 1);
  checkExitCode(drive.run("", {}, editFields, keys), {255}, "the field editor");
  return 0;
}
