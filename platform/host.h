// The one seam between the programs and the machine they run on. A program
// is set up from the environment (TALVENOR_DRIVES, TALVENOR_NAMES,
// TALVENOR_CLOCK, TALVENOR_SCREEN_DUMP and whether standard input and output
// are terminals); a test sets it up directly, with a scratch directory on a
// mapped drive, a fixed clock, scripted keys, a captured transcript, a
// free-space figure or a disk that fills up.
//
// The platform in layers; a unit includes only units of the rows below:
//   program                        runs a program body on this set-up
//   console  io_check  commands    line input and delays, the run-time error
//   terminal_size                  report, commands run for a program, the
//                                  wait for a terminal of the screen's size
//   keyboard  vga                  the keys, the VGA display
//   screen                         the text screen; it hands its state to
//                                  the renderer in use (screen_model.h)
//   screen_terminal  screen_transcript  vga_terminal    the renderers
//   host_output  terminal_restore  bytes pending for the host; the terminal
//                                  given back when a signal ends a program
//   dos_replace  dos_directory     whole files replaced in one step, a
//   dos_sync  file_lock            holding directory read in one pass,
//                                  directories synced, the run's lock
//   dos_unlisted  dos_find         files unlisted until whole, find with
//                                  wildcards and attributes
//   dos_open                       files opened, made and named by DOS path
//   dos_files                      the file services on an open file
//   drives  clock  error_stream    DOS paths on host paths, the DOS clock,
//   host_path_lookup               standard error, host paths looked up
//                                  case-blind
//   directory_lookups              what the lookups in host directories found
//   test_hooks  dos_failure        what a test injects, read in one place;
//                                  how a file service reports a failure
//   host                           this seam
//   dos_date_time  dos_result  dos_errors  program_exit  screen_model  ascii
//   terminal_io  output_buffer  host_file  own_executable  cp437  colours
//                                  leaves
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_date_time.h"

struct DriveMapping {
  char letter;           // upper case
  std::string hostRoot;  // absolute host directory, no trailing slash ("" for /)
};

// What only a test sets: scripted keys, a captured transcript, and the
// faults it injects through the seam. A program set up from the
// environment leaves all of them at their defaults.
struct HostTestHooks {
  // Keys come from here instead of standard input.
  std::optional<std::string> keyScript;
  // The transcript is appended here instead of written to stdout.
  std::string* transcriptCapture = nullptr;
  // What the free-space query reports, in bytes, for every drive.
  std::optional<int64_t> freeBytes;
  // Writes fail with a full disk once this many bytes have been written in
  // the run (counting all files); negative means never.
  int64_t diskFullAfterBytes = -1;
  // When not empty, only writes to host paths that contain this text count
  // toward diskFullAfterBytes and fail (one full file among others that
  // still take their bytes, such as the log).
  std::string diskFullPathPart;
  // An unnamed file is named through /proc/self/fd, as on a host whose
  // kernel refuses to link one by its descriptor alone.
  bool linkUnnamedThroughProc = false;
  // Called with the host path after each read of a file read by its listed
  // name (dosReadListed), before the look that follows it: a test writes
  // to the file there, as a mailer still writing it would.
  std::function<void(const std::string&)> afterListedRead;
};

struct HostSetup {
  std::vector<DriveMapping> drives;  // empty: C: is the host root
  bool lowerCaseNames = false;       // TALVENOR_NAMES=lower
  std::optional<DosDateTime> fixedClock;
  std::string screenDumpPath;  // TALVENOR_SCREEN_DUMP

  bool outputIsTerminal = false;
  bool inputIsTerminal = false;

  HostTestHooks testHooks;
};

// Parses a TALVENOR_DRIVES value ("C=/srv/dos/c;D=/mnt/files"); entries that
// are not of the form letter=directory are ignored.
std::vector<DriveMapping> parseDriveMap(const std::string& text);

HostSetup hostSetupFromEnvironment();
void configureHost(const HostSetup& setup);
const HostSetup& hostSetup();
