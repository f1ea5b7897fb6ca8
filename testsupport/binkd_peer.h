// binkd (Debian's binkd package) as the mailer of a FidoNet node in tests:
// its configuration beside the node's CrashMail, and one binkp session
// over 127.0.0.1 in which one node calls the other. Both sides exchange
// what their BinkleyTerm outbound holds for the other, as on a real night.
#pragma once

#include <string>

#include "testsupport/fido_packet.h"

inline constexpr const char* BINKD_PROGRAM = "/usr/sbin/binkd";

struct BinkdNode {
  std::string root;  // host directory of binkd.cfg and binkd.log
  FidoAddress address;
  std::string sysname;
  std::string inbound;   // where received files land (CrashMail's INBOUND)
  std::string outbound;  // outbound of the node's zone (CrashMail's OUTBOUND)
};

// Whether the binkd program can be run here.
bool binkdInstalled();

// The text of binkd.cfg for a node with one link. The link is called at
// 127.0.0.1:linkPort; a linkPort of 0 means it is never called, only
// answered. Both sides share the session password.
std::string binkdConfig(const BinkdNode& node, const BinkdNode& link, int linkPort,
                        const std::string& password);

struct BinkdSession {
  bool connected = false;  // the caller reached the answering side
  int callerExit = -1;     // exit codes; 128 + signal when killed
  int answererExit = -1;
  std::string callerLog;  // both binkd.log files and standard error
  std::string answererLog;
};

// One session: `caller` polls `answerer` (binkd -p -P) at a port on
// 127.0.0.1 chosen free now, and the answering binkd takes the call as
// binkd -i does behind inetd. Every process is bounded by timeoutSeconds
// and killed, with all it started, when the session returns or throws.
BinkdSession binkdSession(const BinkdNode& caller, const BinkdNode& answerer,
                          unsigned timeoutSeconds = 20);
