// A night's mail for DOVRECAL, and what must hold of it however a run of
// DOVRECAL ended: killed, stopped by a full disk, or refused a file.
//
// The night: several EchoMail areas, each with inbound *.MSG files waiting
// in its holding directory and local messages in its base that the BBS
// marked for sending. Every message carries a subject of its own ("IN
// <area> <id>" for an inbound one, "OUT <area> <k>" for the local k-th),
// so a message is recognised wherever it ends up: in the base, in the
// holding directory, or in the echo utility's sent directory.
//
// The echo utility is a small shell script run as ECHO_SCAN: it moves every
// *.MSG (any case, 1.MSG aside) that is not one of the inbound messages
// from the holding directories into SENT/<area>/, as a packer that takes
// the exported files away would. A file it moves is sent: a torn one there
// (empty, header only, cut short) went out torn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"

struct MailNightShape {
  int areas = 3;
  int inboundPerArea = 600;  // 2.MSG and up (1.MSG is the high-water message)
  int localPerArea = 300;    // in the base, marked for sending
  // Area k has an HI-WATER.MRK (at 1) when bit k is set; the others have
  // none and start from the starting mark.
  unsigned markFileAreas = 0x5;
  // Area k has a base (.BRD and .MIX, with its local messages) when bit k
  // is set; the others are new: no base and nothing to send yet.
  unsigned baseFileAreas = ~0u;
  bool echoUtility = true;  // ECHO_SCAN moves exported files to SENT/
};

// What was found broken, by invariant. Empty lists everywhere: all holds.
struct MailViolations {
  std::vector<std::string> inboundTwice;     // an inbound message in the base more than once
  std::vector<std::string> inboundLost;      // neither in the base nor waiting to be tossed
  std::vector<std::string> exportedTwice;    // a local message written out more than once
  std::vector<std::string> exportLost;       // marked sent, but no whole copy went out
  std::vector<std::string> exportUnmarked;   // written out, yet still waiting to be sent
  std::vector<std::string> tornMessage;      // a torn *.MSG where the echo utility reads
  std::vector<std::string> tossedBack;       // a local message stored in the base again
  std::vector<std::string> badIndex;         // an index record not pointing at a whole message
  std::vector<std::string> duplicateSerial;  // two live index records with one serial
  std::vector<std::string> baseDamaged;      // a local message's bytes changed

  bool holds() const;
  // One line per invariant broken, with the first few cases of each.
  std::string summary() const;
};

// Names of the invariants, in the order of MailViolations, and how many
// cases of each a check found (for the rate tables of the kill tests).
std::vector<std::string> invariantNames();
std::vector<size_t> violationCounts(const MailViolations& violations);

class MailNight {
 public:
  explicit MailNight(const MailNightShape& shape);

  DovrecalHome& site() { return site_; }
  const DovrecalHome& site() const { return site_; }
  const MailNightShape& shape() const { return shape_; }
  std::string areaName(int area) const;
  bool hasBase(int area) const;

  // The run of dovrecal in the BBS home as a sysop's cron job makes it.
  BinaryRun binaryRun(const std::vector<std::string>& args) const;

  // The mailer delivers count more inbound messages to every area, numbered
  // after the highest *.MSG there (2.MSG in an empty directory), each with
  // a subject of its own.
  void deliver(int count);

  // Checks every invariant against the files as they are now. allTossed:
  // the last run was a complete TOSS (or ALL), so no inbound message may be
  // left waiting; allSent: the same for SCAN and the local messages.
  MailViolations check(bool allTossed, bool allSent) const;

 private:
  void writeArea(int area);
  void writeInbound(int area, int id, int number);

  struct Inbound {
    int id, number;
  };
  std::vector<std::vector<Inbound>> inbound_;  // by area
  int nextId_ = 0;

  MailNightShape shape_;
  DovrecalHome site_;
  // The .BRD and .MIX of each area as the BBS left them.
  std::vector<Bytes> brd_, mix_;
};
