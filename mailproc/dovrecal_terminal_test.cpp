// How DOVRECAL's fault reports look where a sysop reads them: on a terminal
// (a pseudo-terminal replayed through a terminal model; standard error is
// the same terminal) and in the transcript of a run whose output is no
// terminal. A report begins on a row of its own, is wrapped at its blanks
// within the row, is shown once, and leaves the rows after it (the area's
// result, the totals) exact.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"
#include "testsupport/run_on_terminal.h"
#include "testsupport/terminal_model.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

AreaFixture xmailArea(DovrecalHome& site, const std::string& name) {
  AreaFixture area;
  area.fileName = name;
  area.holdingPath = site.holding(name);
  area.areaType = 2;
  return area;
}

// Area RO, behind areasBefore empty ones (enough of them scroll the
// screen), with 4 messages and a read-only HI-WATER.MRK; NEXT behind it.
void readOnlyMarkBehind(DovrecalHome& site, int areasBefore) {
  std::vector<AreaFixture> areas;
  for (int k = 0; k < areasBefore; ++k) areas.push_back(xmailArea(site, "A" + std::to_string(k)));
  areas.push_back(xmailArea(site, "RO"));
  areas.push_back(xmailArea(site, "NEXT"));
  site.writeBoards(areas);
  for (int n = 1; n <= 4; ++n) site.writeMessage("RO", n, FidoFixture{});
  writeFileBytes(site.holdingFile("RO", "HI-WATER.MRK"), Bytes{4, 0});
  chmod(site.holdingFile("RO", "HI-WATER.MRK").c_str(), 0444);
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::function<void(DovrecalHome&)> setUp;
  std::string fault;      // the report's text, as the log has it
  std::string cause;      // what standard error adds to it
  std::string areaRow;    // the area's row with its result
  std::string totalsRow;  // exact
};

std::vector<Case> cases() {
  return {
      {"PURGE with a read-only mark",
       {"PURGE"},
       [](DovrecalHome& site) { readOnlyMarkBehind(site, 0); },
       "Could not store the mark in C:\\BBS\\MAIL\\RO\\HI-WATER.MRK",
       ": error 5: open for writing (read-only file) /",
       "Area: RO        Type: XMail      Purged: 3 of 4 messages",
       "Purge totals: 3 of 4 messages purged"},
      {"PURGE with a read-only mark, once the screen has scrolled",
       {"PURGE"},
       [](DovrecalHome& site) { readOnlyMarkBehind(site, 30); },
       "Could not store the mark in C:\\BBS\\MAIL\\RO\\HI-WATER.MRK",
       ": error 5: open for writing (read-only file) /",
       "Area: RO        Type: XMail      Purged: 3 of 4 messages",
       "Purge totals: 3 of 4 messages purged"},
      {"TOSS with a damaged message, a report longer than a row",
       {"TOSS"},
       [](DovrecalHome& site) {
         site.writeBoards({xmailArea(site, "GROUP"), xmailArea(site, "NEXT")});
         site.writeMessage("GROUP", 1, FidoFixture{});
         std::string cut = site.holdingFile("GROUP", "2.MSG");
         writeFileBytes(cut, fidoMessageBytes(FidoFixture{}).substr(0, 100));
         timespec old[2] = {{0, 0}, {0, 0}};  // 1970: long before the clock
         utimensat(AT_FDCWD, cut.c_str(), old, 0);
         site.writeMessage("NEXT", 1, FidoFixture{});
       },
       "C:\\BBS\\MAIL\\GROUP\\2.MSG is shorter than its header (100 of 190 bytes); "
       "damaged, set aside as 2.BAD",
       "",
       "Area: GROUP     Type: XMail      Inbound: 1 of 2 messages",
       "Inbound totals: 2 of 3 messages tossed"},
  };
}

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    std::string part = row;
    size_t start = part.find_first_not_of(' ');
    part = start == std::string::npos ? "" : part.substr(start);
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// The rows of each report: a row beginning "  -   ", and the indented rows
// below it up to the one ending in "   -".
std::vector<std::vector<std::string>> reports(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> found;
  for (size_t r = 0; r < lines.size(); ++r) {
    if (lines[r].rfind("  -   ", 0) != 0) continue;
    std::vector<std::string> rows{lines[r]};
    while (rows.back().size() < 4 || rows.back().substr(rows.back().size() - 4) != "   -") {
      if (++r == lines.size()) break;
      rows.push_back(lines[r]);
    }
    rows.front() = rows.front().substr(6);
    rows.back() = rows.back().substr(0, rows.back().size() - 4);
    found.push_back(rows);
  }
  return found;
}

void expectCleanReports(const std::vector<std::string>& lines, const Case& c,
                        const std::string& detail) {
  std::ostringstream screen;
  for (const std::string& line : lines) screen << "|" << line << "|\n";
  SCOPED_TRACE(screen.str());
  std::vector<std::vector<std::string>> all = reports(lines);
  int shown = 0;
  for (const std::vector<std::string>& rows : all) {
    for (size_t k = 1; k < rows.size(); ++k)
      EXPECT_EQ(0u, rows[k].rfind("      ", 0)) << "a continued row is indented";
    std::string text = joined(rows);
    if (text.rfind(c.fault, 0) != 0) continue;
    ++shown;
    EXPECT_THAT(text, HasSubstr(detail));
  }
  EXPECT_EQ(1, shown) << "the report, once";
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u);
    bool areaRow = line.rfind("Area: ", 0) == 0;
    EXPECT_FALSE(areaRow && line.find("  -  ") != std::string::npos) << line;
    EXPECT_FALSE(line.find("dovrecal: ") != std::string::npos && line.rfind("dovrecal: ", 0) != 0)
        << "standard error inside a row: " << line;
    EXPECT_EQ(std::string::npos, line.find("dovrecal: " + c.fault)) << "shown twice: " << line;
  }
  EXPECT_THAT(lines, ::testing::Contains(c.areaRow));
  EXPECT_THAT(lines, ::testing::Contains(c.totalsRow));
}

TEST(DovrecalTerminal, AFaultReportStandsOnRowsOfItsOwnOnceAndTheRowsAfterItAreExact) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    DovrecalHome site;
    c.setUp(site);
    BinaryRun run;
    run.program = "dovrecal";
    run.args = c.args;
    run.directory = site.file("");
    run.env = {{"TALVENOR_DRIVES", "C=" + site.scratch().path()}};
    TerminalResult result = runOnTerminal(run, 80, 25);
    EXPECT_EQ(2, result.exitCode);
    Terminal terminal;
    terminal.feed(result.screenBytes);
    // One report on the terminal, with what standard error would add.
    expectCleanReports(terminal.lines(), c, c.cause);
  }
}

TEST(DovrecalTerminal, InATranscriptTheReportIsWholeAndStandardErrorHasItsOwnLine) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    DovrecalHome site;
    c.setUp(site);
    BinaryResult result = site.run(c.args);
    EXPECT_EQ(2, result.exitCode);
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    expectCleanReports(lines, c, "");
    EXPECT_THAT(result.err, HasSubstr("dovrecal: " + c.fault));
    EXPECT_THAT(site.log(), HasSubstr("  " + c.fault + "\r\n"));
  }
}

}  // namespace
