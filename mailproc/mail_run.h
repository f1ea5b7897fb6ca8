// The whole state of one DOVRECAL run, owned by runMailProcessor and handed
// to each step: what start-up settles (options, deletion rules, paths,
// network record, the open BOARDS.DAT) and what the functions keep while
// they walk the areas (the walk's place, the area line on the console, the
// log). A function that takes `const MailRun&` only reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/boards.h"
#include "datafiles/network.h"
#include "mailproc/mail_options.h"
#include "platform/dos_files.h"
#include "platform/file_lock.h"

// DOVRECAL.LOG while the run has it open (log.h).
struct MailLog {
  DosFile file;
};

// Where the walk over BOARDS.DAT stands (area_walk.h).
struct AreaWalkState {
  int32_t nextRecordIndex = 0;
  // Set when the walk cannot go on (a failed read or rewind); the next read
  // then ends it, reporting why (fault).
  bool broken = false;
  DosResult fault;
};

// The current area line of the console (area_walk.h): where its progress
// and result go, and its name, type and function label, to begin it again
// below a fault reported in the middle of the area.
struct AreaLineState {
  int resultColumn = 1;
  int resultRow = 1;
  std::string name;
  std::string type;
  std::string label;
  // Drawn and waiting for its result: a report in between draws it again
  // below itself.
  bool open = false;
};

// An area held back by a step that could not be finished (journal.h).
struct HeldArea {
  int32_t recordIndex = 0;
  std::string name;
  std::string why;  // the report, said again where a function passes it over
};

// DOVRECAL.JNL while the run has it open (journal.h).
struct MailJournal {
  DosFile file;
  // The file was made by this run: its entry is synced with the first step.
  bool created = false;
  // The slots that hold a step kept for the next run.
  std::vector<bool> kept;
  // The slot of the current area's step, -1 while it has none.
  int slot = -1;
  std::vector<HeldArea> held;
};

// Inbound files that this run's TOSS left in an area's holding directory,
// numbered above `after` up to `through`: PURGE keeps them.
struct UntossedMessages {
  int32_t recordIndex = 0;
  int32_t after = 0;
  int32_t through = 0;
};

struct MailRun {
  MailRun() = default;
  MailRun(const MailRun&) = delete;
  MailRun& operator=(const MailRun&) = delete;
  // Closes BOARDS.DAT and the log when a run ends before its end (a fatal
  // error thrown out of a step).
  ~MailRun();

  MailOptions options;

  // The accepted rules are deletionRules[0 .. deletionRuleCount-1].
  std::array<DeletionRule, MAX_DELETION_RULES> deletionRules;
  int deletionRuleCount = 0;

  // DATA and MSGS paths of STATUS.DAT, as stored (with their backslash).
  std::string dataPath;
  std::string msgsPath;

  // The whole record of FIDONET.DAT and the system address taken from it.
  NetworkRecord networkRecord;
  NetworkAddress systemAddress;

  // BOARDS.DAT, open for reading and writing from start-up to the end of
  // the functions.
  BoardFile areaFile;
  AreaWalkState walk;
  AreaLineState areaLine;

  MailLog log;
  WorkBuffers workBuffers;

  // The installation's lock (run_lock.h), held from start-up to the end.
  FileLock lock;

  // Faults met by the functions (run_fault.h): a run that had any ends
  // with EXIT_COMPLETED_WITH_FAULTS instead of 0.
  int faults = 0;

  MailJournal journal;
  std::vector<UntossedMessages> untossed;
};
