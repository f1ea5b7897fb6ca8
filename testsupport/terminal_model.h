// A model of a terminal for tests: it replays what a program wrote to its
// terminal and shows the screen a user would see.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

// Just enough of a terminal to see what a user would: the moves, erases and
// colours the renderer uses, on a screen that grows downward as a scroll-back
// does. It never wraps by itself: the renderer must not lean on that, as
// terminals differ in it.
struct Terminal {
  struct Cell {
    std::string glyph = " ";
    std::string colours = "\x1b[0m";
  };
  std::vector<std::vector<Cell>> rows{std::vector<Cell>(80)};
  int row = 0;
  int column = 0;
  std::string colours = "\x1b[0m";
  int bells = 0;

  void reach(int r) {
    while (static_cast<int>(rows.size()) <= r) rows.emplace_back(80);
  }

  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      unsigned char b = bytes[i];
      if (b == 0x1b) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences";
        size_t end = i + 2;
        while (end < bytes.size() && (std::isdigit(bytes[end]) || bytes[end] == ';')) ++end;
        ASSERT_LT(end, bytes.size());
        control(bytes.substr(i + 2, end - i - 2), bytes[end], bytes.substr(i, end - i + 1));
        i = end + 1;
      } else if (b == '\r') {
        column = 0, ++i;
      } else if (b == '\n') {
        reach(++row), ++i;
      } else if (b == '\a') {
        ++bells, ++i;
      } else {
        ASSERT_GE(b, 0x20) << "a control byte reached the terminal: " << int(b);
        size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        ASSERT_LT(column, 80) << "printing past the last column";
        rows[row][column++] = {bytes.substr(i, length), colours};
        i += length;
      }
    }
  }

  void control(const std::string& parameters, char final, const std::string& whole) {
    int n = parameters.empty() ? 1 : std::atoi(parameters.c_str());
    switch (final) {
      case 'A':
        row = std::max(0, row - n);
        break;
      case 'B':
        reach(row += n);
        break;
      case 'G':
        column = n - 1;
        break;
      case 'H': {
        size_t semicolon = parameters.find(';');
        row = parameters.empty() ? 0 : std::atoi(parameters.c_str()) - 1;
        column =
            semicolon == std::string::npos ? 0 : std::atoi(parameters.c_str() + semicolon + 1) - 1;
        reach(row);
        break;
      }
      case 'J':
        ASSERT_EQ(parameters, "2");
        for (auto& r : rows) r.assign(80, Cell{});
        break;
      case 'K':
        for (int c = column; c < 80; ++c) rows[row][c] = {" ", colours};
        break;
      case 'm':
        colours = whole;
        break;
      default:
        ADD_FAILURE() << "unexpected sequence " << testing::PrintToString(whole);
    }
  }

  std::string text(int r) const {
    std::string line;
    if (r >= static_cast<int>(rows.size())) return line;
    for (const auto& cell : rows[r]) line += cell.glyph;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    for (size_t r = 0; r < rows.size(); ++r) all.push_back(text(static_cast<int>(r)));
    return all;
  }
};
