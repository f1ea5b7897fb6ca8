/*
 * Builds message bases for tests, writes them to disk and runs the base program on them. Each
 * message's header and text go into brd back to back, and mix gets one index record made from the
 * header's offset, so the two files of a base must come from the same FixtureBase.
 */
#include "testsupport/base_fixture.h"

#include "testsupport/record_bytes.h"
#include "testsupport/scratch.h"

FixtureMessage receivedQuotedReply(uint32_t serial) {
  FixtureMessage reply;
  reply.header.fromName3 = "Arne Voss";
  reply.header.receivedDateText = "04 Feb 96  22:10:00";
  reply.text = lineRecordBytes("Second") + colouredLineRecordBytes(3, "> quote");
  reply.serial = serial;
  return reply;
}

FixtureBase buildFixtureBase(const std::vector<FixtureMessage>& messages) {
  FixtureBase base;
  for (const FixtureMessage& message : messages) {
    uint32_t at = static_cast<uint32_t>(base.brd.size());
    BaseMessageFixture header = message.header;
    // The header is taken to be 333 bytes long; with 21 bytes of text after it, the next message
    // starts at 354.
    header.textOffset = at + 333;
    header.textLength = static_cast<uint32_t>(message.text.size());
    base.headerAt.push_back(at);
    base.brd += baseHeaderBytes(header) + message.text;
    base.mix += indexRecordBytes(at, message.serial, message.postedAt, message.status);
  }
  return base;
}

void writeFixtureBase(const DovrecalHome& home, const std::string& name, const FixtureBase& base) {
  writeFileBytes(home.file("MSGS/" + name + ".BRD"), base.brd);
  writeFileBytes(home.file("MSGS/" + name + ".MIX"), base.mix);
}

BinaryResult runBaseBinary(const DovrecalHome& home, const std::vector<std::string>& args,
                           const std::string& stdinText) {
  BinaryRun run;
  run.program = "talvenor-base";
  run.args = args;
  run.directory = home.file("");
  run.stdinText = stdinText;
  run.env = {{"TALVENOR_DRIVES", "C=" + home.scratch().path()}};
  return runBinary(run);
}
