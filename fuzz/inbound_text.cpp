// The text conversion of an inbound *.MSG on its own: the first byte picks
// the area's text rules, the rest is the raw body. The converted text must
// be whole line records within its buffer, and the header's texts must come
// out within their widths.
#include "mailproc/format/inbound_text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/mail_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  InboundTextRules rules;
  rules.hideKludges = data[0] & 1;
  rules.hideSeenBy = data[0] & 2;
  rules.hideOrigin = data[0] & 4;
  rules.filter = data[0] & 8;
  rules.normalColour = data[0] >> 4;
  const uint8_t* raw = data + 1;
  size_t rawLength = size - 1;

  // Exactly the buffers' sizes, so that ASan sees a step past their ends.
  std::vector<uint8_t> clean(WORK_BUFFER_SIZE), converted(WORK_BUFFER_SIZE);
  size_t length = convertInboundText(rules, raw, rawLength, clean.data(), clean.size(),
                                     converted.data(), converted.size());
  fuzzCheck(length <= converted.size(), "the converted text overran its buffer");
  for (size_t at = 0; at < length;) {
    fuzzCheck(converted[at] == 0xFF, "the converted text is not line records");
    fuzzCheck(at + 2 <= length && at + 2 + converted[at + 1] <= length,
              "the converted text ends inside a line record");
    fuzzCheck(converted[at + 1] <= MAX_CONVERTED_LINE, "a converted line is too long");
    at += 2 + converted[at + 1];
  }

  // The header fields, read from the first 190 bytes as TOSS reads them.
  if (rawLength >= 190) {
    std::string from = getFidoText(raw, FIDO_FROM_USER_NAME, 35);
    std::string subject = getFidoText(raw, FIDO_SUBJECT, 71);
    fuzzCheck(from.size() <= 35 && subject.size() <= 71, "a header text is too long");
    std::string name = capitaliseName(filterText(rules.filter, from));
    fuzzCheck(name.size() <= from.size(), "a capitalised name grew");
  }
  return 0;
}
