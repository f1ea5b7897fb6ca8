#include "mailproc/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr const char* DEFAULT_TIME_ZONE = "EST5EDT";

// Sets TZ to the DOS default while the serial is worked out when it is not
// set, and unsets it again, so the program's own clock and the host file
// times stay in the host's zone.
class DefaultTimeZone {
 public:
  DefaultTimeZone() : set_(std::getenv("TZ") == nullptr) {
    if (set_) setenv("TZ", DEFAULT_TIME_ZONE, 1);
    tzset();
  }
  ~DefaultTimeZone() {
    if (set_) {
      unsetenv("TZ");
      tzset();
    }
  }
  DefaultTimeZone(const DefaultTimeZone&) = delete;
  DefaultTimeZone& operator=(const DefaultTimeZone&) = delete;

 private:
  bool set_;
};

}  // namespace

uint32_t msgidSerial(const DosDateTime& postedAt) {
  DefaultTimeZone zone;
  std::tm fields{};
  fields.tm_year = postedAt.year - 1900;
  fields.tm_mon = postedAt.month - 1;
  fields.tm_mday = postedAt.day;
  fields.tm_hour = postedAt.hour;
  fields.tm_min = postedAt.minute;
  fields.tm_sec = postedAt.second;
  fields.tm_isdst = -1;  // the rule decides whether daylight time is on
  return static_cast<uint32_t>(static_cast<int64_t>(std::mktime(&fields)));
}
