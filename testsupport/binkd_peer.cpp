#include "testsupport/binkd_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testsupport/scratch.h"

extern char** environ;

namespace {

inline constexpr const char* TIMEOUT_PROGRAM = "/usr/bin/timeout";

// "2:250/1@fidonet": binkd's form of an address, the point left out when 0.
std::string withDomain(const FidoAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text + "@fidonet";
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A program started under timeout(1), which makes itself the leader of a
// process group and kills the whole group when time runs out, so binkd's
// forked session processes go with it even if this test process dies.
// The object kills the group too when it goes.
class BoundedProcess {
 public:
  BoundedProcess(const std::vector<std::string>& command, unsigned timeoutSeconds, int inputFd,
                 int outputFd, const std::string& errorFile)
      : deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds + 2)) {
    std::vector<std::string> argv = {TIMEOUT_PROGRAM, "-s", "KILL",
                                     std::to_string(timeoutSeconds)};
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0) posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, errorFile.c_str(),
                                          O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    int failed = posix_spawn(&pid_, TIMEOUT_PROGRAM, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      pid_ = -1;
      throw std::runtime_error(std::string("cannot start ") + TIMEOUT_PROGRAM + ": " +
                               std::strerror(failed));
    }
  }
  ~BoundedProcess() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  BoundedProcess(const BoundedProcess&) = delete;
  BoundedProcess& operator=(const BoundedProcess&) = delete;

  // The exit code, once the program has ended or its time is up.
  int wait() {
    int status = 0;
    while (true) {
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (done < 0 && errno != EINTR) return -1;
      if (std::chrono::steady_clock::now() > deadline_) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point deadline_;
};

std::string fileOrEmpty(const std::string& path) {
  return fileExists(path) ? readFileText(path) : std::string();
}

}  // namespace

bool binkdInstalled() {
  return access(BINKD_PROGRAM, X_OK) == 0 && access(TIMEOUT_PROGRAM, X_OK) == 0;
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
  text += "inbound " + node.inbound + "\n";
  text += "inbound-nonsecure " + node.inbound + "\n";
  // Partial files wait here, so CrashMail never tosses half a packet.
  text += "temp-inbound " + node.root + "/binkd-partial\n";
  text += "try 1\n";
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
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.get(), 1) != 0 ||
      getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1: " + std::string(strerror(errno)));
  int port = ntohs(address.sin_port);

  for (const BinkdNode* node : {&caller, &answerer})
    makeDirectories(node->root + "/binkd-partial");
  std::string callerConfig = caller.root + "/binkd.cfg";
  std::string answererConfig = answerer.root + "/binkd.cfg";
  writeFileText(callerConfig, binkdConfig(caller, answerer, port, password));
  writeFileText(answererConfig, binkdConfig(answerer, caller, 0, password));

  std::string callerErrors = caller.root + "/binkd.err";
  std::string answererErrors = answerer.root + "/binkd.err";
  BoundedProcess calling({BINKD_PROGRAM, "-p", "-P", withDomain(answerer.address), callerConfig},
                         timeoutSeconds, -1, -1, callerErrors);

  pollfd waiting{listener.get(), POLLIN, 0};
  int ready = poll(&waiting, 1, static_cast<int>(timeoutSeconds) * 1000);
  if (ready == 1) {
    Descriptor call(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    listener.reset();
    if (call.get() >= 0) {
      session.connected = true;
      BoundedProcess answering({BINKD_PROGRAM, "-i", answererConfig}, timeoutSeconds, call.get(),
                               call.get(), answererErrors);
      call.reset();
      session.answererExit = answering.wait();
    }
  }
  listener.reset();
  session.callerExit = calling.wait();
  session.callerLog = fileOrEmpty(caller.root + "/binkd.log") + fileOrEmpty(callerErrors);
  session.answererLog = fileOrEmpty(answerer.root + "/binkd.log") + fileOrEmpty(answererErrors);
  return session;
}
