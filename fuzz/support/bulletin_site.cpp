/*
 * Builds the starting site for the bulletin creator's targets by encoding small fixtures into
 * records and writing them through the drive, which makes the parent directories. No state is
 * kept, so a target can write its own input over a file afterwards.
 */
#include "fuzz/support/bulletin_site.h"

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

void writeBulletinSite(const FuzzDrive& drive) {
  // These are DOS paths: run maps C: to the drive directory, so they name BBS/DATA and BBS/ANSI as
  // written below.
  drive.write(BULLETIN_SYSTEM, talvenorDatBytes("C:\\BBS\\DATA\\", "C:\\BBS\\ANSI\\"));
  std::vector<Bytes> bulletins{placeholderBulletinBytes()};
  const char* kinds[] = {"DK", "UK", "DN", "UN", "RF", "RM", "MP",
                         "MC", "TD", "FL", "YS", "CC", "CH", "CN"};
  int n = 0;
  for (const char* kind : kinds) {
    // Counting starts at 1: DK gets BULLET1.MSG and CN, the fourteenth, BULLET14.MSG, whose stem
    // just fills the eight characters of a DOS name.
    ++n;
    bulletins.push_back(bulletinRecordBytes(std::string("Bulletin ") + kind, kind,
                                            "BULLET" + std::to_string(n) + ".MSG", 5));
  }
  drive.write(BULLETIN_CONFIG, concatenated(bulletins));
  drive.write("BBS/ANSI/WELCOME.ANS", bytesOf("Welcome\r\n"));

  std::vector<Bytes> users{userRecordBytes(User{.name = "SYSOP"})};
  users.push_back(userRecordBytes(User{.name = "ALICE",
                                       .uploadKb = 30,
                                       .downloadKb = 5,
                                       .uploadCount = 2,
                                       .downloadCount = 1,
                                       .callCount = 4,
                                       .postCount = 2}));
  users.push_back(
      userRecordBytes(User{.name = "BOB", .downloadKb = 70, .downloadCount = 3, .callCount = 9}));
  users.push_back(userRecordBytes(User{.name = "CAROL", .callCount = 1, .excluded = true}));
  drive.write(BULLETIN_USERS, concatenated(users));
  // The second names match UTILS.DIR and SYSOP.DIR below; MISC.DIR belongs to neither area.
  drive.write(BULLETIN_AREAS, concatenated({fileAreaRecordBytes("Utilities", "UTILS"),
                                            fileAreaRecordBytes("SysOp directory", "SYSOP")}));
  // Entries follow 146 leading bytes, so a list without entries still has those.
  drive.write(BULLETIN_LIST,
              concatenated({Bytes(146, 0), dirRecordBytes("A.ZIP", "An archive", 4, 8),
                            dirRecordBytes("B.ZIP", "Another one", 9, 200)}));
  drive.write("BBS/DATA/SYSOP.DIR",
              concatenated({Bytes(146, 0), dirRecordBytes("C.ARJ", "More", 1, 1)}));
  drive.write("BBS/DATA/MISC.DIR", concatenated({Bytes(146, 0)}));
  drive.write(BULLETIN_DAYS,
              concatenated({dayStatsRecordBytes(DayStats{.totalCalls = 3, .uploads = 1}),
                            dayStatsRecordBytes(DayStats{.date = "09/07/93", .totalCalls = 5})}));
}
