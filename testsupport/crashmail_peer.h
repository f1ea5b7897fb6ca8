// CrashMail II (Debian's crashmail package) as the echo utility beside
// DOVRECAL in tests: its configuration for one node, one link and one
// EchoMail area kept as *.msg files in a BBS holding directory, its inbound
// where the mailer would leave the link's packets, and its BinkleyTerm-style
// outbound where it leaves the packets for the link and the flow file that
// tells the mailer to send them.
#pragma once

#include <string>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/fido_packet.h"

inline constexpr const char* CRASHMAIL_PROGRAM = "/usr/bin/crashmail";

struct CrashmailPeer {
  std::string root;  // host directory of CrashMail's own files
  FidoAddress aka;   // our node
  FidoAddress link;  // the one link, feed of the area
  std::string areaTag = "GENERAL";
  std::string areaPath;  // host path of the area's *.msg directory
};

// Whether the crashmail program can be run here.
bool crashmailInstalled();

// The text of crashmail.prefs for the peer. Paths are absolute, as CrashMail
// asks; MSG_HIGHWATER keeps the area's high-water mark in 1.msg, the same
// file and field that DOVRECAL's PURGE and RESET write.
std::string crashmailPrefs(const CrashmailPeer& peer);

// Makes CrashMail's directories and writes root/crashmail.prefs.
void setUpCrashmail(const CrashmailPeer& peer);

// root/crashmail.prefs
std::string crashmailPrefsPath(const CrashmailPeer& peer);

// "/usr/bin/crashmail SETTINGS <prefsPath> <function>", a command line for
// DOVRECAL.CFG (function TOSS or SCAN). DOVRECAL runs it in its current
// directory, so prefsPath may be relative to the BBS home.
std::string crashmailCommand(const std::string& prefsPath, const std::string& function);

// Host directories of the peer.
std::string crashmailInbound(const CrashmailPeer& peer);
std::string crashmailOutbound(const CrashmailPeer& peer);

// Puts a packet into the inbound, as the mailer does after a session.
void deliverPacket(const CrashmailPeer& peer, const std::string& name, const Bytes& bytes);

// Name of the flow file for a node in the outbound: net and node as four
// hexadecimal digits each, ".flo" (normal flavour).
std::string flowFileName(const FidoAddress& node);

// The packets that the flow file of the link lists, parsed, in the order
// listed (none when there is no flow file). A listed packet that is missing
// or does not parse throws.
std::vector<Packet> packetsForLink(const CrashmailPeer& peer);

// Every file name in the outbound, sorted.
std::vector<std::string> outboundFiles(const CrashmailPeer& peer);
