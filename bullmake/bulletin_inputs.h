// What the bulletins of one run share of their inputs, so that a run reads
// each input once however many bulletins use it. The first user bulletin
// (a ranking or the user list) reads USER.LST into a compact table that
// every later one works from; the file list FL ranks the top downloads as
// it goes, and a TD bulletin after it takes that table instead of reading
// every list file again. Nothing else changes the inputs during a run, so
// each bulletin comes out as if it had read them itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The fields of a UserRecord that the user bulletins show or rank by.
struct KnownUser {
  int32_t uploadKb = 0;
  int32_t downloadKb = 0;
  int16_t uploadCount = 0;
  int16_t downloadCount = 0;
  int16_t callCount = 0;
  int16_t postCount = 0;
  bool excluded = false;
  uint8_t nameLength = 0;
  uint32_t nameAt = 0;  // in BulletinInputs::userNames
};

struct BulletinInputs {
  bool usersRead = false;
  std::vector<KnownUser> users;  // user number k (record k) at index k - 1
  std::string userNames;         // the names of all users, one after another
  // The top-download table holds the ranking of every file of the section.
  bool topFilesRanked = false;
};

inline std::string_view knownUserName(const BulletinInputs& inputs, const KnownUser& user) {
  return std::string_view(inputs.userNames).substr(user.nameAt, user.nameLength);
}
