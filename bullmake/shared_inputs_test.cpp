// A run of many bulletins reads each input once and shares what it read:
// every bulletin of such a run must come out byte for byte as the same
// bulletin alone in a run of its own.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

namespace {

struct Listed {
  std::string header;
  std::string sortType;
  std::string fileName;
  int count;
};

// Users and files drawn from a fixed seed, with the cases the rankings
// treat apart: no downloads, no calls, excluded users, equal figures, names
// up to the full 36 characters, files never downloaded.
void sectionData(BullmakeHome& home) {
  std::mt19937 random(1996);
  auto pick = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
  std::vector<User> users;
  for (int k = 1; k <= 60; ++k) {
    User user;
    user.name = std::string(static_cast<size_t>(1 + pick(36)), static_cast<char>('A' + k % 26));
    user.uploadKb = pick(4) == 0 ? 0 : pick(3000);
    user.downloadKb = pick(4) == 0 ? 0 : pick(3000);
    user.uploadCount = pick(40);
    user.downloadCount = pick(40);
    user.callCount = pick(5) == 0 ? 0 : pick(300);
    user.postCount = pick(300);
    user.excluded = pick(8) == 0;
    users.push_back(user);
  }
  users[10] = users[3];  // a tie in every measure
  home.users(users);
  Bytes areas;
  for (const char* list : {"ONE", "TWO", "EMPTY", "THREE"}) {
    areas += fileAreaRecordBytes(std::string("Area ") + list, list);
    Bytes dir(146, 0);
    int files = std::string(list) == "EMPTY" ? 0 : 30;
    for (int f = 0; f < files; ++f) {
      dir += dirRecordBytes(std::string(list) + std::to_string(f) + ".ZIP",
                            std::string(static_cast<size_t>(pick(62)), 'd'), pick(3) - 1 + pick(50),
                            pick(400));
    }
    home.data(std::string(list) + ".DIR", dir);
  }
  home.data("uploads.dat", areas);
}

const std::vector<Listed> BULLETINS = {
    {"Users first", "CN", "B01.MSG", 0},
    {"Download KB", "DK", "B02.MSG", 20},
    {"Download KB, few", "DK", "B03.MSG", 3},
    {"Upload KB", "UK", "B04.MSG", 12},
    {"Ratio", "RF", "B05.MSG", 20},
    {"Downloads", "DN", "B06.MSG", 5},
    {"Uploads", "UN", "B07.MSG", 20},
    {"Post ratio", "RM", "B08.MSG", 20},
    {"Posts", "MP", "B09.MSG", 9},
    {"Calls", "MC", "B10.MSG", 20},
    {"Users again", "CN", "B11.MSG", 0},
    {"Top before the list", "TD", "B12.MSG", 20},
    {"All files", "FL", "B13.MSG", 0},
    {"Top after the list", "TD", "B14.MSG", 7},
    {"Ratio again", "RF", "B15.MSG", 4},
};

TEST(SharedInputsTest, EveryBulletinOfARunIsTheOneItsOwnRunWrites) {
  BullmakeHome together;
  sectionData(together);
  std::vector<Bytes> records{placeholderBulletinBytes()};
  for (const Listed& b : BULLETINS)
    records.push_back(bulletinRecordBytes(b.header, b.sortType, b.fileName, b.count));
  together.bulletins(records);
  BinaryResult run = together.run({"B"});
  ASSERT_EQ(0, run.exitCode) << run.out << run.err;

  for (const Listed& b : BULLETINS) {
    BullmakeHome alone;
    sectionData(alone);
    alone.bulletins({placeholderBulletinBytes(),
                     bulletinRecordBytes(b.header, b.sortType, b.fileName, b.count)});
    BinaryResult single = alone.run({"B"});
    ASSERT_EQ(0, single.exitCode) << b.fileName << single.out << single.err;
    EXPECT_EQ(alone.bulletinText(b.fileName), together.bulletinText(b.fileName)) << b.fileName;
  }
}

}  // namespace
