#include "terminal_pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace temperix {

using Clock = std::chrono::steady_clock;

PtySession::PtySession(const std::string& program, const std::string& directory, int rows, int columns)
    : PtySession(program, directory, std::vector<std::string>{}, rows, columns) {}

PtySession::PtySession(const std::string& program, const std::string& directory,
                       const std::vector<std::string>& environment, int rows, int columns)
    : screen_(rows, columns) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    // A UTF-8 terminal, whatever the tests were started with.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // Nor does a setting of the person running the tests reach the program:
    // it runs in the directory given.
    for (const char* name : {"TEMPERIX_HOME", "TEMPERIX_COLOURS", "TEMPERIX_CURSOR"}) ::unsetenv(name);
    for (const std::string& entry : environment) {
      const auto equals = entry.find('=');
      if (equals == std::string::npos) continue;
      ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void PtySession::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::paste(std::string_view bytes) {
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  while (!bytes.empty()) {
    pollfd p{master_, POLLIN | POLLOUT, 0};
    if (::poll(&p, 1, 1000) <= 0) break;
    if ((p.revents & POLLIN) != 0 && !read_some(std::chrono::milliseconds(0))) break;
    if ((p.revents & POLLOUT) == 0) continue;
    const ssize_t n = ::write(master_, bytes.data(), std::min<std::size_t>(bytes.size(), 1024));
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::fcntl(master_, F_SETFL, flags);
}

// False once the program's side is closed.
bool PtySession::read_some(std::chrono::milliseconds timeout) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char bytes[8192];
  const ssize_t n = ::read(master_, bytes, sizeof bytes);
  if (n <= 0) return false;
  received_ += static_cast<std::size_t>(n);
  for (ssize_t i = 0; i < n; ++i) {
    if (bytes[i] == '\a') ++bells_;
    if ((static_cast<unsigned char>(bytes[i]) & 0x80) != 0) seven_bit_ = false;
  }
  screen_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
  const std::string answers = screen_.answers();
  if (answer_) send(answers);
  return true;
}

bool PtySession::wait_for(const std::function<bool(const VtermScreen&)>& done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done(screen_)) {
    if (Clock::now() >= deadline) return false;
    if (!read_some(std::chrono::milliseconds(10))) return done(screen_);
  }
  return true;
}

void PtySession::read_for(std::chrono::milliseconds span) {
  const auto deadline = Clock::now() + span;
  while (Clock::now() < deadline)
    if (!read_some(std::chrono::milliseconds(10))) return;
}

void PtySession::resize(int rows, int columns) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  screen_.resize(rows, columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

std::optional<int> PtySession::hang_up(std::chrono::milliseconds limit) {
  ::close(master_);
  master_ = -1;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status;
    }
    ::usleep(10'000);
  }
  return std::nullopt;
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    const bool open = read_some(std::chrono::milliseconds(10));
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      while (open && read_some(std::chrono::milliseconds(10))) {
        if (Clock::now() >= deadline) break;
      }
      pid_ = -1;
      return status;
    }
  }
  return std::nullopt;
}

}  // namespace temperix
