#include "platform/printer/spooler_search.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/posix/interrupted.h"

namespace temperix {
namespace {

constexpr int kLoopbackWaitMs = 200;
constexpr int kIppPort = 631;

using Name = std::array<char, 256>;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// One line of client.conf: "ServerName value", with '#' starting a comment
// unless a backslash stands before it.
void read_line(std::string_view line, Name& server) {
  std::array<char, 1024> text{};
  std::size_t size = 0;
  for (std::size_t i = 0; i < line.size() && size < text.size(); ++i) {
    if (line[i] == '#') {
      if (size == 0 || text[size - 1] != '\\') break;
      text[size - 1] = '#';
      continue;
    }
    text[size++] = line[i];
  }
  std::string_view rest(text.data(), size);
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
  std::size_t word = 0;
  while (word < rest.size() && !is_blank(rest[word])) ++word;
  if (!same_word(rest.substr(0, word), "ServerName")) return;
  rest.remove_prefix(word);
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return;
  std::snprintf(server.data(), server.size(), "%.*s", static_cast<int>(rest.size()), rest.data());
}

// The last ServerName of a client.conf, over what `server` held; a file that
// is missing, not a regular file or unreadable changes nothing.
void read_client_conf(const char* directory, const char* name, Name& server) {
  if (directory == nullptr || *directory == '\0') return;
  std::array<char, 1024> path{};
  if (std::snprintf(path.data(), path.size(), "%s/%s", directory, name) >= static_cast<int>(path.size())) return;
  // Not blocking: a FIFO put there would hold the print for ever.
  const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::array<char, 4096> chunk{};
    std::array<char, 1024> line{};
    std::size_t line_size = 0;
    for (;;) {
      const ssize_t n = retry_interrupted([&] { return ::read(fd, chunk.data(), chunk.size()); });
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        if (chunk[static_cast<std::size_t>(i)] == '\n') {
          read_line({line.data(), line_size}, server);
          line_size = 0;
        } else if (line_size < line.size()) {
          line[line_size++] = chunk[static_cast<std::size_t>(i)];
        }
      }
    }
    read_line({line.data(), line_size}, server);
  }
  ::close(fd);
}

// Whether a connection to the socket at `path` is taken, or would be once
// the listener's queue has room.
bool socket_answers(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path, std::strlen(path));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int result =
      retry_interrupted([&] { return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address); });
  const bool answers = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(fd);
  return answers;
}

bool port_answers(int family, const void* host, int port) {
  sockaddr_storage storage{};
  socklen_t size = 0;
  if (family == AF_INET) {
    auto& a = reinterpret_cast<sockaddr_in&>(storage);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    std::memcpy(&a.sin_addr, host, sizeof a.sin_addr);
    size = sizeof a;
  } else {
    auto& a = reinterpret_cast<sockaddr_in6&>(storage);
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(static_cast<std::uint16_t>(port));
    std::memcpy(&a.sin6_addr, host, sizeof a.sin6_addr);
    size = sizeof a;
  }
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&storage), size) == 0;
  if (!answers && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    answers = retry_interrupted([&] { return ::poll(&p, 1, kLoopbackWaitMs); }) == 1 &&
              ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  ::close(fd);
  return answers;
}

// libcups's localhost, on the IPv4 and the IPv6 loopback.
bool loopback_answers(const char* ipp_port) {
  int port = ipp_port != nullptr ? std::atoi(ipp_port) : 0;
  if (port <= 0 || port > 65535) port = kIppPort;
  const in_addr v4{htonl(INADDR_LOOPBACK)};
  return port_answers(AF_INET, &v4, port) || port_answers(AF_INET6, &in6addr_loopback, port);
}

}  // namespace

SpoolerReach reach_spooler(const SpoolerSearch& search) {
  Name server{};
  // The variable wins over both files, even when it is empty.
  if (search.server != nullptr) {
    std::snprintf(server.data(), server.size(), "%s", search.server);
  } else {
    read_client_conf(search.config_directory, "client.conf", server);
    read_client_conf(search.home, ".cups/client.conf", server);
  }
  if (server[0] == '/') return socket_answers(server.data()) ? SpoolerReach::Socket : SpoolerReach::Nothing;
  if (server[0] != '\0') return SpoolerReach::Network;
  // The library takes the default socket if it may read it, else localhost.
  if (::access(search.default_socket, R_OK) == 0)
    return socket_answers(search.default_socket) ? SpoolerReach::Socket : SpoolerReach::Nothing;
  return loopback_answers(search.ipp_port) ? SpoolerReach::Loopback : SpoolerReach::Nothing;
}

SpoolerReach reach_spooler_of_environment(const char* server) {
  SpoolerSearch search;
  search.server = server != nullptr && *server != '\0' ? server : std::getenv("CUPS_SERVER");
  if (const char* root = std::getenv("CUPS_SERVERROOT")) search.config_directory = root;
  search.home = std::getenv("HOME");
  search.ipp_port = std::getenv("IPP_PORT");
  // Without HOME the library asks the password database.
  std::array<char, 4096> record{};
  passwd entry{};
  passwd* found = nullptr;
  if (search.server == nullptr && search.home == nullptr &&
      ::getpwuid_r(::getuid(), &entry, record.data(), record.size(), &found) == 0 && found != nullptr)
    search.home = found->pw_dir;
  return reach_spooler(search);
}

}  // namespace temperix
