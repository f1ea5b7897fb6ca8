// The faults and scripts a test injects through the host seam
// (HostTestHooks in host.h), read here and nowhere else: the platform's
// services ask these functions, never the set-up itself, so every place a
// test can reach into a run is listed below. A program set up from the
// environment gets the ordinary answer from each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The keys a test scripted in place of standard input, when it did.
const std::optional<std::string>& scriptedKeys();
// Where a test captures the transcript in place of standard output, or null.
std::string* transcriptCapture();
// The free space a test makes every drive report, when it does.
const std::optional<int64_t>& injectedFreeBytes();
// An unnamed file is to be named through /proc/self/fd.
bool linkUnnamedThroughProc();
// Calls the test's hook after a read of a file read by its listed name.
void afterListedRead(const std::string& hostPath);

// The disk that fills up (HostTestHooks::diskFullAfterBytes): whether a
// write to hostPath counts toward it, how many of size bytes still fit,
// and the bytes written to or cut from such files, counted for the run.
bool countsTowardFullDisk(const std::string& hostPath);
size_t bytesThatFit(size_t size);
void countBytesWritten(int64_t bytes);
void countBytesFreed(int64_t bytes);
// Starts the count afresh (program start).
void resetDiskFullCounter();
