#include "fuzz/support/bulletin_site.h"

#include "bullmake/bullmake_fixture.h"

using namespace bullmake_test;

void writeBulletinSite(const FuzzDrive& drive) {
  drive.write(BULLETIN_SYSTEM, systemConfig("C:\\BBS\\DATA\\", "C:\\BBS\\ANSI\\"));
  std::vector<Bytes> bulletins{placeholder()};
  const char* kinds[] = {"DK", "UK", "DN", "UN", "RF", "RM", "MP",
                         "MC", "TD", "FL", "YS", "CC", "CH", "CN"};
  int n = 0;
  for (const char* kind : kinds) {
    ++n;
    bulletins.push_back(
        bulletin(std::string("Bulletin ") + kind, kind, "BULLET" + std::to_string(n) + ".MSG", 5));
  }
  drive.write(BULLETIN_CONFIG, joined(bulletins));
  drive.write("BBS/ANSI/WELCOME.ANS", bytesOf("Welcome\r\n"));

  std::vector<Bytes> users{userRecord(User{.name = "SYSOP"})};
  users.push_back(userRecord(User{.name = "ALICE",
                                  .uploadKb = 30,
                                  .downloadKb = 5,
                                  .uploadCount = 2,
                                  .downloadCount = 1,
                                  .callCount = 4,
                                  .postCount = 2}));
  users.push_back(
      userRecord(User{.name = "BOB", .downloadKb = 70, .downloadCount = 3, .callCount = 9}));
  users.push_back(userRecord(User{.name = "CAROL", .callCount = 1, .excluded = true}));
  drive.write(BULLETIN_USERS, joined(users));
  drive.write(BULLETIN_AREAS,
              joined({fileArea("Utilities", "UTILS"), fileArea("SysOp directory", "SYSOP")}));
  drive.write(BULLETIN_LIST, joined({Bytes(146, 0), dirFile("A.ZIP", "An archive", 4, 8),
                                     dirFile("B.ZIP", "Another one", 9, 200)}));
  drive.write("BBS/DATA/SYSOP.DIR", joined({Bytes(146, 0), dirFile("C.ARJ", "More", 1, 1)}));
  drive.write("BBS/DATA/MISC.DIR", joined({Bytes(146, 0)}));
  drive.write(BULLETIN_DAYS, joined({dayStats(DayStats{.totalCalls = 3, .uploads = 1}),
                                     dayStats(DayStats{.date = "09/07/93", .totalCalls = 5})}));
}
