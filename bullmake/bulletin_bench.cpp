// Benchmark of a bulletin run: builds a BBS home with a large user file and
// many file areas and one bulletin of every kind in config.DAT, then times
// `bullmake B` there. Not a test: run it by hand and compare sizes to see
// that the cost grows linearly with the data.
//
//   bulletin_bench [users] [areas] [files per area]   (65535 100 1000)
//   bulletin_bench --home DIR [users] [areas] [files per area]
//       only builds the home in DIR, to time `bullmake B` there by hand
//       (cd DIR && /usr/bin/time -v bullmake B)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/bullmake_home.h"

namespace fs = std::filesystem;
using namespace bullmake_test;

namespace {

uint32_t seed = 12345;
// A text and a number, without `"text" + std::to_string(n)`, which GCC 12
// at -O3 takes for an overlapping copy (a false -Wrestrict).
std::string numbered(std::string text, int n) {
  text += std::to_string(n);
  return text;
}

int nextRandom(int limit) {
  seed = seed * 1103515245u + 12345u;
  return static_cast<int>((seed >> 8) % static_cast<uint32_t>(limit));
}

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void buildHome(const fs::path& home, int users, int areas, int filesPerArea) {
  fs::create_directories(home / "DATA");
  fs::create_directories(home / "ANSI");
  writeFile(home / "talvenor.dat", talvenorDatBytes("DATA\\", "ANSI\\"));

  Bytes userFile = userRecordBytes(User{"SYSOP"});
  userFile.reserve(static_cast<size_t>(users + 1) * 811);
  for (int k = 1; k <= users; ++k) {
    userFile += userRecordBytes(User{.name = numbered("User number ", k),
                                     .uploadKb = nextRandom(100000),
                                     .downloadKb = nextRandom(100000),
                                     .uploadCount = nextRandom(1000),
                                     .downloadCount = nextRandom(1000),
                                     .callCount = nextRandom(5000),
                                     .postCount = nextRandom(5000),
                                     .excluded = nextRandom(50) == 0});
  }
  writeFile(home / "DATA" / "USER.LST", userFile);

  Bytes areaFile;
  for (int a = 0; a < areas; ++a) {
    std::string list = numbered("AREA", a);
    areaFile += fileAreaRecordBytes(numbered("File area ", a), list);
    Bytes dir(146, 0);
    dir.reserve(static_cast<size_t>(filesPerArea + 1) * 146);
    for (int f = 0; f < filesPerArea; ++f) {
      dir += dirRecordBytes(numbered("F", a) + numbered("_", f) + ".ZIP",
                            numbered("A file of the benchmark, number ", f), nextRandom(30000),
                            nextRandom(30000));
    }
    writeFile(home / "DATA" / (list + ".DIR"), dir);
  }
  writeFile(home / "DATA" / "uploads.dat", areaFile);
  writeFile(home / "DATA" / "zlog.dat",
            dayStatsRecordBytes(DayStats{.totalMinutes = 700, .totalCalls = 90}));

  std::vector<Bytes> list{bulletinRecordBytes("", "", "", 0)};
  const char* ranked[] = {"DK", "UK", "RF", "DN", "UN", "RM", "MP", "MC"};
  int n = 1;
  for (const char* type : ranked) {
    list.push_back(
        bulletinRecordBytes(std::string("Top ") + type, type, numbered("B", n++) + ".MSG", 20));
  }
  list.push_back(bulletinRecordBytes("All users", "CN", "USERS.MSG", 0));
  list.push_back(bulletinRecordBytes("All files", "FL", "FILES.MSG", 0));
  list.push_back(bulletinRecordBytes("Top downloads", "TD", "TOP.MSG", 20));
  list.push_back(bulletinRecordBytes("Yesterday", "YS", "DAY.MSG", 0));
  writeFile(home / "config.DAT", concatenated(list));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string keptHome;
  if (args.size() >= 2 && args[0] == "--home") {
    keptHome = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  int users = args.size() > 0 ? std::atoi(args[0].c_str()) : 65535;
  int areas = args.size() > 1 ? std::atoi(args[1].c_str()) : 100;
  int filesPerArea = args.size() > 2 ? std::atoi(args[2].c_str()) : 1000;
  if (!keptHome.empty()) {
    buildHome(keptHome, users, areas, filesPerArea);
    return 0;
  }
  fs::path program = fs::absolute(fs::path(argv[0])).parent_path() / "bullmake";

  std::string pattern = (fs::temp_directory_path() / "bullmake-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  fs::path home = pattern;
  buildHome(home, users, areas, filesPerArea);

  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(home.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execl(program.c_str(), "bullmake", "B", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::uintmax_t written = 0;
  for (const auto& entry : fs::directory_iterator(home / "ANSI")) written += entry.file_size();
  std::printf("bullmake B: %d users, %d areas x %d files, 13 bulletins\n", users, areas,
              filesPerArea);
  std::printf(
      "  exit %d, wall %.3f s, user %.3f s, sys %.3f s, max RSS %ld KB, %ju bytes written\n",
      WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds,
      usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
      usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, usage.ru_maxrss, written);
  fs::remove_all(home);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
