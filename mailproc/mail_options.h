// The settings of one DOVRECAL run: the switches of the command line and
// of DOVRECAL.CFG, the selected functions, the configured commands and the
// deletion rules (mail_run.h holds them with the rest of the run).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct MailOptions {
  bool useBios = false;           // -B, USE_BIOS
  bool deletionEnabled = false;   // -D, DELETE
  bool echoMailOnly = false;      // -E
  bool forceCommands = false;     // -F
  bool xmailOnly = false;         // -G
  bool noLog = false;             // -L, NO_LOG
  bool quiet = false;             // -Q, QUIET
  bool suppressCommands = false;  // -S
  bool includeXBase = false;      // -T, TOP_STAR, PACK
  // 0 minimum, 1 normal, 2 maximum. Stored without a range test from -V;
  // its users only ask for "above 0" and "equal to 2".
  int16_t logLevel = 1;

  bool doToss = false;
  bool doScan = false;
  bool doPurge = false;
  bool doReset = false;
  bool doPack = false;

  // Command slots; an empty one never runs. At most MAX_COMMAND_LENGTH.
  std::string echoTossCommand;     // ECHO_TOSS
  std::string echoScanCommand;     // ECHO_SCAN
  std::string groupTossCommand;    // GROUP_TOSS
  std::string groupScanCommand;    // GROUP_SCAN
  std::string groupPackCommand;    // GROUP_PACK
  std::string postProcessCommand;  // POST_PROCESS
};

constexpr size_t MAX_COMMAND_LENGTH = 127;

constexpr int MAX_DELETION_RULES = 50;
constexpr size_t DELETION_AREA_LENGTH = 8;
constexpr size_t DELETION_NAME_LENGTH = 36;

constexpr uint8_t DELETE_NONE = 0;
constexpr uint8_t DELETE_FROM = 1;
constexpr uint8_t DELETE_TO = 2;
constexpr uint8_t DELETE_BOTH = 3;

// One line of DOVRECAL.DEL. areaName is upper case, "*ALL*" for every
// area; name is upper case, a leading "*" makes the rest a prefix.
struct DeletionRule {
  std::string areaName;
  uint8_t kind = DELETE_NONE;
  std::string name;
};

constexpr size_t WORK_BUFFER_SIZE = 16384;

// Message texts are worked on in three buffers of fixed size, reserved at
// the start of a run: the raw text, the cleaned text and the converted
// text, WORK_BUFFER_SIZE bytes each.
struct WorkBuffers {
  std::unique_ptr<uint8_t[]> raw;
  std::unique_ptr<uint8_t[]> cleaned;
  std::unique_ptr<uint8_t[]> converted;
};
