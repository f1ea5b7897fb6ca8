/*
 * Runs a real binkd session between two local nodes and returns both exit codes and logs. The code
 * here listens on a loopback port itself, starts the caller with that port in its config, accepts
 * the connection and passes it to a second binkd as its standard input and output, so the answerer
 * needs no port of its own. Both processes are waited for before their logs are read.
 */
#include "testsupport/binkd_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "testsupport/bounded_process.h"
#include "testsupport/scratch.h"

namespace {

// "2:250/1@fidonet": binkd's form of an address, the point left out when 0.
std::string withDomain(const FidoAddress& address) {
  // Zone 2, net 250, node 1 and point 5 give "2:250/1.5@fidonet".
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  // Appended piece by piece: GCC 12 at -O3 takes "." + a number for an
  // overlapping copy (-Wrestrict).
  if (address.point != 0) text.append(1, '.').append(std::to_string(address.point));
  return text + "@fidonet";
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes the old descriptor before taking the new one, so the one already held must not be
  // passed in. Without an argument it just closes, and a second such call does nothing.
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string fileOrEmpty(const std::string& path) {
  return fileExists(path) ? readFileText(path) : std::string();
}

}  // namespace

bool binkdInstalled() {
  // Both programs must be present and executable; having only one of them counts as not installed.
  return access(BINKD_PROGRAM, X_OK) == 0 && access("/usr/bin/timeout", X_OK) == 0;
}

std::string binkdConfig(const BinkdNode& node, const BinkdNode& link, int linkPort,
                        const std::string& password) {
  std::string text;
  text += "# binkd beside a Talvenor BBS: one link, packets handed to CrashMail\n";
  text += "log " + node.root + "/binkd.log\n";
  text += "loglevel 4\n";
  text += "conlog 4\n";
  // The outbound of the default zone is the directory itself, as CrashMail
  // writes it (BinkleyTerm style, flow files named after net and node).
  text += "domain fidonet " + node.outbound + " " + std::to_string(node.address.zone) + "\n";
  text += "address " + withDomain(node.address) + "\n";
  text += "sysname \"" + node.sysname + "\"\n";
  text += "sysop \"Sysop\"\n";
  text += "location \"Test\"\n";
  text += "nodeinfo 115200,TCP,BINKP\n";
  // Sessions with and without a password deliver into the same directory.
  text += "inbound " + node.inbound + "\n";
  text += "inbound-nonsecure " + node.inbound + "\n";
  // Partial files wait here, so CrashMail never tosses half a packet.
  text += "temp-inbound " + node.root + "/binkd-partial\n";
  text += "try 1\n";
  // With port 0 the link gets "-" in place of a host and port, which leaves this node nowhere to
  // call; the answerer's config is written that way.
  std::string where = linkPort > 0 ? "127.0.0.1:" + std::to_string(linkPort) : "-";
  text += "node " + withDomain(link.address) + " " + where + " " + password + "\n";
  return text;
}

BinkdSession binkdSession(const BinkdNode& caller, const BinkdNode& answerer,
                          unsigned timeoutSeconds) {
  BinkdSession session;
  const std::string password = "nightly";

  Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) throw std::runtime_error("socket: " + std::string(strerror(errno)));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname() then overwrites address with the port
  // chosen.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.get(), 1) != 0 ||
      getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1: " + std::string(strerror(errno)));
  int port = ntohs(address.sin_port);

  for (const BinkdNode* node : {&caller, &answerer}) makeDirectories(node->root + "/binkd-partial");
  std::string callerConfig = caller.root + "/binkd.cfg";
  std::string answererConfig = answerer.root + "/binkd.cfg";
  writeFileText(callerConfig, binkdConfig(caller, answerer, port, password));
  writeFileText(answererConfig, binkdConfig(answerer, caller, 0, password));

  BoundedCommand call;
  call.argv = {BINKD_PROGRAM, "-p", "-P", withDomain(answerer.address), callerConfig};
  call.timeoutSeconds = timeoutSeconds;
  call.errorFile = caller.root + "/binkd.err";
  // The listener is already open, so an early connection waits in its queue until accept4() takes
  // it.
  BoundedProcess calling(call);

  pollfd waiting{listener.get(), POLLIN, 0};
  // On 0 (time up) or -1 (an error) no answerer is started, and connected is not set.
  int ready = poll(&waiting, 1, static_cast<int>(timeoutSeconds) * 1000);
  if (ready == 1) {
    Descriptor connection(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    listener.reset();
    if (connection.get() >= 0) {
      session.connected = true;
      BoundedCommand answer;
      answer.argv = {BINKD_PROGRAM, "-i", answererConfig};
      answer.timeoutSeconds = timeoutSeconds;
      answer.inputFd = answer.outputFd = connection.get();
      answer.errorFile = answerer.root + "/binkd.err";
      BoundedProcess answering(answer);
      // The answerer holds the connection itself by now. Left open here, this descriptor would
      // keep the caller from seeing the connection close when the answerer exits.
      connection.reset();
      session.answererExit = answering.wait();
    }
  }
  // After a timeout this closes the port before the wait below, so the caller cannot linger in the
  // queue; after an accept it is already closed and nothing happens.
  listener.reset();
  session.callerExit = calling.wait();
  session.callerLog =
      fileOrEmpty(caller.root + "/binkd.log") + fileOrEmpty(caller.root + "/binkd.err");
  session.answererLog =
      fileOrEmpty(answerer.root + "/binkd.log") + fileOrEmpty(answerer.root + "/binkd.err");
  return session;
}
