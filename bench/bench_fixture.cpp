// Builds the inputs of the benchmark that the fixture programs of the tree
// do not: EchoMail stored messages as a FidoNet mailer's echo utility leaves
// them, and a message base whose old messages are already sent.
//
//   bench_fixture echomail DIR FIRST LAST   writes FIRST.msg to LAST.msg
//   bench_fixture sent MIX COUNT            marks the first COUNT index records sent
//   bench_fixture spread MIX                posts record k at 1996-02-05 00:00:00 + k s
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

void writeWhole(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      close(fd) != 0)
    fail(path);
}

void putHeaderText(std::string& header, size_t offset, size_t capacity, const std::string& text) {
  std::memcpy(&header[offset], text.data(), std::min(text.size(), capacity - 1));
}

void putHeader16(std::string& header, size_t offset, unsigned value) {
  header[offset] = static_cast<char>(value & 0xFF);
  header[offset + 1] = static_cast<char>(value >> 8);
}

// About 2.2 KB: the 190-byte header, a MSGID, 26 lines of 72 characters
// (every seventh one quoted), tear line, origin and SEEN-BY.
std::string benchEchoMessage(int number) {
  std::string file(190, '\0');
  putHeaderText(file, 0, 36, "John Doe");
  putHeaderText(file, 36, 36, "All");
  putHeaderText(file, 72, 72, "Benchmark message " + std::to_string(number));
  putHeaderText(file, 144, 20, "04 Feb 96  22:10:00");
  putHeader16(file, 166, 1);      // destination node
  putHeader16(file, 168, 3);      // origin node
  putHeader16(file, 172, 2);      // origin net
  putHeader16(file, 174, 1);      // destination net
  putHeader16(file, 186, 0x100);  // local
  char msgid[64];
  std::snprintf(msgid, sizeof msgid, "\001MSGID: 1:2/3 %08x\r", 0x10000000u + number);
  file += msgid;
  for (int line = 0; line < 26; ++line) {
    std::string text = line % 7 == 3 ? " JD> " : "";
    while (text.size() < 72) text += "word" + std::to_string((number + line) % 97) + " ";
    file += text.substr(0, 72) + "\r";
  }
  file += "--- Tosser 1.0\r * Origin: Somewhere (1:2/3)\rSEEN-BY: 1/2 3/4\r";
  file.push_back('\0');
  return file;
}

// The status byte of a 26-byte index record; live and done: the message
// has been sent (or came in), so SCAN passes over it.
constexpr size_t INDEX_RECORD = 26;
constexpr size_t POSTED_AT = 14;
constexpr size_t WEEKDAY = 20;
constexpr size_t STATUS = 21;
constexpr char SENT = static_cast<char>(0x81);

void markSent(const std::string& mix, long count) {
  int fd = open(mix.c_str(), O_RDWR);
  if (fd < 0) fail(mix);
  std::vector<char> index(static_cast<size_t>(count) * INDEX_RECORD);
  ssize_t got = pread(fd, index.data(), index.size(), 0);
  if (got != static_cast<ssize_t>(index.size())) fail(mix + ": short index");
  for (long k = 0; k < count; ++k) index[static_cast<size_t>(k) * INDEX_RECORD + STATUS] = SENT;
  if (pwrite(fd, index.data(), index.size(), 0) != got || close(fd) != 0) fail(mix);
}

// Message k of the base posted k seconds after midnight of Monday
// 1996-02-05, so that each exported message has a MSGID serial of its own
// (it follows from the posting time) and a peer's dupe check keeps them all.
void spreadPostingTimes(const std::string& mix) {
  int fd = open(mix.c_str(), O_RDWR);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) fail(mix);
  std::vector<unsigned char> index(static_cast<size_t>(info.st_size));
  if (pread(fd, index.data(), index.size(), 0) != info.st_size) fail(mix);
  for (size_t k = 0; k < index.size() / INDEX_RECORD; ++k) {
    uint64_t day = 5 + k / 86400, hour = k / 3600 % 24, minute = k / 60 % 60, second = k % 60;
    // 48 bits, most significant first: year-1800 (15), month (4), day (5),
    // hour (5), minute (6), second (6), hundredths (7).
    uint64_t packed =
        (((((uint64_t{196} << 4 | 2) << 5 | day) << 5 | hour) << 6 | minute) << 6 | second) << 7;
    unsigned char* record = &index[k * INDEX_RECORD];
    for (int b = 0; b < 6; ++b)
      record[POSTED_AT + b] = static_cast<unsigned char>(packed >> (40 - 8 * b));
    record[WEEKDAY] = static_cast<unsigned char>((1 + k / 86400) % 7);
  }
  if (pwrite(fd, index.data(), index.size(), 0) != info.st_size || close(fd) != 0) fail(mix);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "echomail") {
    int last = std::atoi(args[3].c_str());
    for (int n = std::atoi(args[2].c_str()); n <= last; ++n)
      writeWhole(args[1] + "/" + std::to_string(n) + ".msg", benchEchoMessage(n));
    return 0;
  }
  if (args.size() == 3 && args[0] == "sent") {
    markSent(args[1], std::atol(args[2].c_str()));
    return 0;
  }
  if (args.size() == 2 && args[0] == "spread") {
    spreadPostingTimes(args[1]);
    return 0;
  }
  std::fprintf(stderr,
               "usage: bench_fixture echomail DIR FIRST LAST | sent MIX COUNT | spread MIX\n");
  return 2;
}
