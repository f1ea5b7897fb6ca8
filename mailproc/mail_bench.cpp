// Benchmark of the night's heavy work: TOSS of many inbound *.MSG files and
// SCAN of many sendable messages, run through the built dovrecal in a
// scratch installation. Not a test: it prints wall-clock figures.
//
//   build/bin/mail_bench            all scenarios
//   build/bin/mail_bench toss|toss20|scan
//   build/bin/mail_bench --build DIR toss|toss20|scan COUNT
//       only builds the installation in DIR (drive C: is DIR, the BBS home
//       DIR/BBS), to time dovrecal there from outside
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"

namespace {

// With --build the site is copied here instead of being run.
std::string keptSite;

// About 3 KB of text in lines of 75 characters, a few of them quoted.
std::string inboundBody(int number) {
  std::string body;
  for (int line = 0; line < 40; ++line) {
    std::string text = line % 7 == 3 ? " JD> " : "";
    while (text.size() < 75) text += "word" + std::to_string((number + line) % 97) + " ";
    body += text.substr(0, 75) + "\r\n";
  }
  return body + "--- Tosser 1.0\r * Origin: Somewhere (1:2/3)\rSEEN-BY: 1/2 3/4\r";
}

double timeDovrecal(const DovrecalHome& site, const std::vector<std::string>& args) {
  if (!keptSite.empty()) {
    std::filesystem::copy(site.scratch().path(), keptSite,
                          std::filesystem::copy_options::recursive);
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  BinaryResult result = site.run(args);
  auto end = std::chrono::steady_clock::now();
  if (result.exitCode != 0) std::fprintf(stderr, "dovrecal failed: %s\n", result.out.c_str());
  return std::chrono::duration<double>(end - start).count();
}

void report(const char* what, int messages, double seconds) {
  std::printf("%-34s %7d messages %8.3f s %10.0f messages/s\n", what, messages, seconds,
              messages / seconds);
}

void tossOneArea(int count) {
  DovrecalHome site;
  AreaFixture area;
  area.fileName = "BIG";
  area.holdingPath = site.holding("BIG");
  area.areaType = 2;
  site.writeBoards({area});
  for (int n = 1; n <= count; ++n) {
    FidoFixture message;
    message.body = inboundBody(n);
    site.writeMessage("BIG", n, message);
  }
  report("TOSS, one area", count, timeDovrecal(site, {"TOSS", "-Q"}));
}

void tossTwentyAreas(int perArea) {
  DovrecalHome site;
  std::vector<AreaFixture> areas;
  for (int a = 0; a < 20; ++a) {
    AreaFixture area;
    area.fileName = "AREA" + std::to_string(a);
    area.holdingPath = site.holding(area.fileName);
    area.areaType = a % 2 == 0 ? 1 : 2;
    areas.push_back(area);
    for (int n = 1; n <= perArea + 1; ++n) {
      FidoFixture message;
      message.body = inboundBody(n);
      site.writeMessage(area.fileName, n, message);
    }
  }
  site.writeBoards(areas);
  // EchoMail areas pass over 1.MSG: each area tosses perArea messages or one more.
  report("TOSS, 20 areas", 20 * perArea + 10, timeDovrecal(site, {"TOSS", "-Q"}));
}

void scanOneArea(int count) {
  DovrecalHome site;
  AreaFixture area;
  area.fileName = "OUT";
  area.holdingPath = site.holding("OUT");
  site.writeBoards({area});
  Bytes brd, mix;
  Bytes text;
  for (int line = 0; line < 40; ++line) text += lineRecordBytes(std::string(70, 'a' + line % 26));
  for (int n = 0; n < count; ++n) {
    BaseMessageFixture header;
    header.textOffset = static_cast<uint32_t>(brd.size() + 333);
    header.textLength = static_cast<uint32_t>(text.size());
    mix += indexRecordBytes(static_cast<uint32_t>(brd.size()), n, dosDateTime(1996, 2, 5, 12, 0, 0),
                            0x01);
    brd += baseHeaderBytes(header) + text;
  }
  writeFileBytes(site.file("MSGS/OUT.BRD"), brd);
  writeFileBytes(site.file("MSGS/OUT.MIX"), mix);
  report("SCAN, one EchoMail area", count, timeDovrecal(site, {"SCAN", "-Q"}));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "--build") {
    keptSite = args[1];
    int count = std::stoi(args[3]);
    if (args[2] == "toss")
      tossOneArea(count);
    else if (args[2] == "toss20")
      tossTwentyAreas(count);
    else if (args[2] == "scan")
      scanOneArea(count);
    return 0;
  }
  std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "toss") {
    for (int count : {2500, 5000, 10000}) tossOneArea(count);
  }
  if (only.empty() || only == "toss20") {
    for (int perArea : {250, 500, 1000}) tossTwentyAreas(perArea);
  }
  if (only.empty() || only == "scan") {
    for (int count : {2500, 5000, 10000}) scanOneArea(count);
  }
  return 0;
}
