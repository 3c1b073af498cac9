// Where the spooler is looked for before its library is loaded: real
// sockets, a port on the loopback and client.conf files made by the test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/printer/spooler_search.h"
#include "support/scratch_directory.h"

namespace temperix {
namespace {

// A socket that listens at `path` while it lives; `keep_file` leaves its
// file behind once closed, as a daemon that died does.
class UnixListener {
 public:
  explicit UnixListener(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    EXPECT_EQ(::listen(fd_, 4), 0);
  }
  ~UnixListener() { close(); }
  UnixListener(const UnixListener&) = delete;
  UnixListener& operator=(const UnixListener&) = delete;
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A TCP port of the IPv4 loopback; listening or, once closed, most likely
// taken by nobody.
class LoopbackPort {
 public:
  LoopbackPort() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    socklen_t size = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = std::to_string(ntohs(address.sin_port));
  }
  ~LoopbackPort() { close(); }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  [[nodiscard]] const char* port() const { return port_.c_str(); }

 private:
  int fd_ = -1;
  std::string port_;
};

void write_text(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST(SpoolerSearch, FindsTheServerAsTheLibraryWouldAndAsksWhetherItAnswers) {
  testing::ScratchDirectory dir;
  const std::string live = dir / "live.sock";
  const std::string dead = dir / "dead.sock";
  const std::string missing = dir / "missing.sock";
  UnixListener listening(live);
  UnixListener died(dead);
  died.close();
  ASSERT_TRUE(std::filesystem::is_socket(dead)) << "a socket file with nothing behind it";
  LoopbackPort open_port;
  LoopbackPort closed_port;
  closed_port.close();

  struct Case {
    const char* name;
    const char* server;       // CUPS_SERVER
    std::string system_conf;  // empty: no file
    std::string user_conf;
    std::string default_socket;
    const char* ipp_port;
    SpoolerReach reach;
  };
  const std::string host = "print.example.org:631/version=1.1";
  const Case cases[] = {
      {"the variable names a socket that is listened on", live.c_str(), "", "", missing, nullptr, SpoolerReach::Socket},
      {"the variable names nothing", missing.c_str(), "", "", live, nullptr, SpoolerReach::Nothing},
      {"the variable names a socket nobody holds", dead.c_str(), "", "", live, nullptr, SpoolerReach::Nothing},
      {"the variable names a host", host.c_str(), "", "", missing, nullptr, SpoolerReach::Network},
      {"the variable wins over both files", missing.c_str(), "ServerName " + live, "ServerName " + live, missing,
       nullptr, SpoolerReach::Nothing},
      {"an empty variable means the default, not the files", "", "ServerName " + missing, "ServerName " + missing, live,
       nullptr, SpoolerReach::Socket},
      {"the user's file over the system's", nullptr, "ServerName " + live, "ServerName " + dead, live, nullptr,
       SpoolerReach::Nothing},
      {"the system's file alone", nullptr, "ServerName " + live, "", missing, nullptr, SpoolerReach::Socket},
      {"the last ServerName counts; comments and case", nullptr,
       "# ServerName " + missing + "\nServerName " + dead + "\n  servername\t" + live + "   # the office's\n" +
           "Encryption Never\n",
       "", missing, nullptr, SpoolerReach::Socket},
      {"a file's ServerName names a host", nullptr, "", "ServerName " + host, missing, nullptr, SpoolerReach::Network},
      {"no setting: the default socket", nullptr, "", "", live, nullptr, SpoolerReach::Socket},
      {"the default socket with no daemon behind it", nullptr, "", "", dead, open_port.port(), SpoolerReach::Nothing},
      {"no default socket: localhost's port", nullptr, "", "", missing, open_port.port(), SpoolerReach::Loopback},
      {"no default socket and nothing on localhost's port", nullptr, "", "", missing, closed_port.port(),
       SpoolerReach::Nothing},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string etc = dir / ("etc" + std::to_string(n));
    const std::string home = dir / ("home" + std::to_string(n++));
    std::filesystem::create_directories(etc);
    std::filesystem::create_directories(home);
    if (!c.system_conf.empty()) write_text(etc + "/client.conf", c.system_conf + "\n");
    if (!c.user_conf.empty()) write_text(home + "/.cups/client.conf", c.user_conf);  // no last line end
    const SpoolerSearch search{c.server, etc.c_str(), home.c_str(), c.default_socket.c_str(), c.ipp_port};
    EXPECT_EQ(reach_spooler(search), c.reach) << c.name;
  }
}

TEST(SpoolerSearch, AClientConfThatIsNoFileIsPassedOverWithoutWaiting) {
  testing::ScratchDirectory dir;
  const std::string live = dir / "live.sock";
  UnixListener listening(live);
  std::filesystem::create_directories(dir / "home/.cups");
  // Nobody ever writes into it: opening it to read would wait for ever.
  ASSERT_EQ(::mkfifo((dir / "home/.cups/client.conf").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "etc/client.conf");
  const std::string etc = dir / "etc";
  const std::string home = dir / "home";
  const SpoolerSearch search{nullptr, etc.c_str(), home.c_str(), live.c_str(), nullptr};
  TEMPERIX_EXPECT_CHILD(testing::in_child([&] { EXPECT_EQ(reach_spooler(search), SpoolerReach::Socket); }, 10));
}

TEST(SpoolerSearch, ReadsThisProcesssEnvironmentAsTheLibraryDoes) {
  testing::ScratchDirectory dir;
  const std::string live = dir / "live.sock";
  const std::string missing = dir / "missing.sock";
  UnixListener listening(live);
  write_text(dir / "etc/client.conf", "ServerName " + live + "\n");
  write_text(dir / "home/.cups/client.conf", "ServerName " + missing + "\n");
  // The environment is changed in a child alone.
  TEMPERIX_EXPECT_CHILD(testing::in_child([&] {
    ::setenv("CUPS_SERVER", live.c_str(), 1);
    EXPECT_EQ(reach_spooler_of_environment(""), SpoolerReach::Socket);
    EXPECT_EQ(reach_spooler_of_environment(missing.c_str()), SpoolerReach::Nothing) << "the program's setting first";
    ::setenv("CUPS_SERVER", missing.c_str(), 1);
    EXPECT_EQ(reach_spooler_of_environment(""), SpoolerReach::Nothing);
    ::unsetenv("CUPS_SERVER");
    ::setenv("CUPS_SERVERROOT", (dir / "etc").c_str(), 1);
    ::setenv("HOME", (dir / "nobody").c_str(), 1);
    EXPECT_EQ(reach_spooler_of_environment(""), SpoolerReach::Socket) << "the system's client.conf";
    ::setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(reach_spooler_of_environment(""), SpoolerReach::Nothing) << "the user's client.conf";
  }));
}

}  // namespace
}  // namespace temperix
