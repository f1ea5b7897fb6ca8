/*
 * Parses an environment variable as whole decimal seconds, giving the caller's fallback when it is
 * unset or rejected.
 */
#include "mailproc/seconds_setting.h"

#include <cstdlib>
#include <string>

#include "mailproc/run_fault.h"

int secondsSetting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text) return fallback;
  char* end = nullptr;
  long seconds = std::strtol(text, &end, 10);
  // Empty text would otherwise pass as 0, since end stays on its terminator; "30s" fails at the s,
  // and overflow, clamped by strtol, fails the range.
  if (*text == '\0' || *end != '\0' || seconds < 0 || seconds > 86400) {
    writeErrorLine(std::string(name) + "=\"" + text +
                   "\" is not a number of seconds from 0 to 86400; waiting " +
                   std::to_string(fallback));
    return fallback;
  }
  return static_cast<int>(seconds);
}
