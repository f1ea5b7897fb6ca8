// The I/O floor of the string compiler: reads STRINGS.TXT with one read,
// puts each line into its 256-byte record (length byte and text), and
// writes the whole table with one write.
//
//   phraser_floor STRINGS.TXT STRINGS.DAT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: phraser_floor STRINGS.TXT STRINGS.DAT\n");
    return 2;
  }
  int in = open(argv[1], O_RDONLY);
  struct stat info {};
  if (in < 0 || fstat(in, &info) != 0) return 1;
  std::vector<char> text(static_cast<size_t>(info.st_size));
  if (read(in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
  close(in);

  std::vector<char> table;
  size_t start = 0;
  while (start < text.size() && table.size() < 32768 * 256) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') --length;
    length = std::min<size_t>(length, 255);
    size_t record = table.size();
    table.resize(record + 256);
    table[record] = static_cast<char>(length);
    std::memcpy(&table[record + 1], &text[start], length);
    start = end + 1;
  }
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || write(out, table.data(), table.size()) != static_cast<ssize_t>(table.size()))
    return 1;
  close(out);
  std::printf("%zu strings\n", table.size() / 256);
  return 0;
}
