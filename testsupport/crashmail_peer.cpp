/*
 * Sets up a directory tree and configuration for CrashMail, feeds it packets and reads back what
 * it queued for its one link. setUpCrashmail comes first, since deliverPacket and outboundFiles
 * need the directories it makes; the caller then runs the line from crashmailCommand, and
 * packetsForLink follows the flow file to the packets. The functions keep no state between calls:
 * paths are derived anew from the peer, so the same peer must be passed throughout.
 */
#include "testsupport/crashmail_peer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "testsupport/scratch.h"

namespace fs = std::filesystem;

bool crashmailInstalled() {
  return access(CRASHMAIL_PROGRAM, X_OK) == 0;
}

std::string crashmailInbound(const CrashmailPeer& peer) {
  return peer.root + "/inbound";
}

std::string crashmailOutbound(const CrashmailPeer& peer) {
  return peer.root + "/outbound";
}

// The directories named here are those setUpCrashmail makes, so a change to one needs the same
// change in the other.
std::string crashmailPrefs(const CrashmailPeer& peer) {
  const std::string& r = peer.root;
  std::string aka = addressText(peer.aka);
  std::string link = addressText(peer.link);
  std::string text;
  text += "; CrashMail beside a Talvenor BBS: one link, one EchoMail area in *.msg files\n";
  text += "SYSOP \"Sysop\"\n";
  text += "LOGFILE \"" + r + "/crashmail.log\"\n";
  text += "LOGLEVEL 3\n";
  text += "DUPEFILE \"" + r + "/crashmail.dupes\" 1000\n";
  text += "DUPEMODE BAD\n";
  text += "LOOPMODE LOG\n";
  text += "MAXPKTSIZE 50\n";
  text += "MAXBUNDLESIZE 100\n";
  text += "DEFAULTZONE " + std::to_string(peer.aka.zone) + "\n";
  text += "INBOUND \"" + crashmailInbound(peer) + "\"\n";
  text += "OUTBOUND \"" + crashmailOutbound(peer) + "\"\n";
  text += "TEMPDIR \"" + r + "/temp\"\n";
  text += "CREATEPKTDIR \"" + r + "/temp\"\n";
  text += "PACKETDIR \"" + crashmailOutbound(peer) + "\"\n";
  text += "STATSFILE \"" + r + "/crashmail.stats\"\n";
  text += "MSG_HIGHWATER\n";
  text += "AKA " + aka + "\n";
  text += "DOMAIN \"FidoNet\"\n";
  // No packer: the packets go to the link as they are, for the test to read.
  text += "NODE " + link + " \"\" \"\"\n";
  text += "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + r + "/netmail\"\n";
  text += "AREA \"BAD\" " + aka + " MSG \"" + r + "/bad\"\n";
  text += "AREA \"" + peer.areaTag + "\" " + aka + " MSG \"" + peer.areaPath + "\"\n";
  // EXPORT applies to the AREA line before it, so it has to stay directly behind that line; %
  // marks the link as the area's feed.
  text += "EXPORT %" + link + "\n";
  return text;
}

void setUpCrashmail(const CrashmailPeer& peer) {
  for (const char* dir : {"inbound", "outbound", "temp", "netmail", "bad"})
    makeDirectories(peer.root + "/" + dir);
  makeDirectories(peer.areaPath);
  writeFileText(crashmailPrefsPath(peer), crashmailPrefs(peer));
}

std::string crashmailPrefsPath(const CrashmailPeer& peer) {
  return peer.root + "/crashmail.prefs";
}

// Nothing is quoted, so prefsPath must not contain spaces.
std::string crashmailCommand(const std::string& prefsPath, const std::string& function) {
  return std::string(CRASHMAIL_PROGRAM) + " SETTINGS " + prefsPath + " " + function;
}

void deliverPacket(const CrashmailPeer& peer, const std::string& name, const Bytes& bytes) {
  writeFileBytes(crashmailInbound(peer) + "/" + name, bytes);
}

// Only net and node enter the name: 2:250/2 gives 00fa0002.flo, as 250 is 0xfa. The masks hold
// each number to four digits.
std::string flowFileName(const FidoAddress& node) {
  char name[32];
  std::snprintf(name, sizeof name, "%04x%04x.flo", node.net & 0xFFFF, node.node & 0xFFFF);
  return name;
}

std::vector<Packet> packetsForLink(const CrashmailPeer& peer) {
  std::vector<Packet> packets;
  std::string flow = crashmailOutbound(peer) + "/" + flowFileName(peer.link);
  if (!fileExists(flow)) return packets;
  std::string listing = readFileText(flow);
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    // A last line without a newline runs to the end of the text; start then passes size() and the
    // loop stops.
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // A leading ^ (delete after sending), # (truncate) or ~ (skip) is the
    // mailer's instruction, not part of the name.
    if (line[0] == '^' || line[0] == '#' || line[0] == '~') line.erase(0, 1);
    // The length check comes first because size() - 4 would wrap around on a shorter line. The
    // match is case-sensitive.
    if (line.size() < 4 || line.compare(line.size() - 4, 4, ".pkt") != 0)
      throw std::runtime_error("flow file lists a bundle, not a packet: " + line);
    packets.push_back(parsePacket(readFileBytes(line)));
  }
  return packets;
}

std::vector<std::string> outboundFiles(const CrashmailPeer& peer) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(crashmailOutbound(peer)))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so sorting makes the result comparable in a test.
  std::sort(names.begin(), names.end());
  return names;
}
