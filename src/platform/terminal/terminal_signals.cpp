#include "platform/terminal/terminal_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <unistd.h>

#include "platform/posix/interrupted.h"
#include "platform/terminal/margin_mode.h"
#include "platform/terminal/mouse_report.h"
#include "platform/terminal/terminfo_entry.h"

namespace temperix::terminal_signals {
namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE,
                                   SIGILL,  SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::size_t kHandledCount = std::size(kHandledSignals);

// The process-wide record the handlers need; nothing else is global.
struct Armed {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  TerminfoString keypad_off;
  std::array<struct sigaction, kHandledCount> previous{};  // put back on disarm
};
Armed armed;

void write_all(int fd, std::string_view bytes) { temperix::write_all(fd, bytes.data(), bytes.size()); }

void install(int signal, void (*handler)(int), unsigned flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(flags);
  sigaction(signal, &action, nullptr);
}

void on_fatal(int signal) {
  if (armed.active != 0) restore_terminal(armed.in_fd, armed.out_fd, armed.saved, armed.keypad_off.view());
  // The handler was reset on entry: the signal now does what it would have.
  raise(signal);
}

void on_stop(int) {
  const int saved_errno = errno;
  if (armed.active != 0) restore_terminal(armed.in_fd, armed.out_fd, armed.saved, armed.keypad_off.view());
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Running again.
  install(SIGTSTP, on_stop, 0);
  armed.resumed = 1;
  errno = saved_errno;
}

void on_resize(int) { armed.resized = 1; }
void on_continue(int) { armed.resumed = 1; }

}  // namespace

void restore_terminal(int in_fd, int out_fd, const termios& saved, std::string_view keypad_off) {
  write_all(out_fd, kMouseOff);
  write_all(out_fd, kMarginModeOff);
  write_all(out_fd, keypad_off);
  write_all(out_fd, kLeaveTerminal);
  tcsetattr(in_fd, TCSADRAIN, &saved);
}

void arm(int in_fd, int out_fd, const termios& saved, std::string_view keypad_off) {
  armed.in_fd = in_fd;
  armed.out_fd = out_fd;
  armed.saved = saved;
  armed.keypad_off = TerminfoString(keypad_off);
  armed.resized = 0;
  armed.resumed = 0;
  armed.active = 1;
  for (std::size_t i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], nullptr, &armed.previous[i]);
  for (int signal : kFatalSignals) install(signal, on_fatal, SA_RESETHAND);
  install(SIGTSTP, on_stop, 0);
  install(SIGCONT, on_continue, 0);
  install(SIGWINCH, on_resize, 0);
  // A blocked fatal signal would leave the program running with its terminal gone.
  sigset_t fatal;
  sigemptyset(&fatal);
  for (int signal : kFatalSignals) sigaddset(&fatal, signal);
  sigprocmask(SIG_UNBLOCK, &fatal, nullptr);
  // A print server or device that goes away mid-job must fail the write, not end the program.
  ::signal(SIGPIPE, SIG_IGN);
}

void disarm() {
  if (armed.active == 0) return;
  armed.active = 0;
  for (std::size_t i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], &armed.previous[i], nullptr);
}

void end_for_hang_up() {
  if (armed.active != 0) restore_terminal(armed.in_fd, armed.out_fd, armed.saved, armed.keypad_off.view());
  armed.active = 0;
  install(SIGHUP, SIG_DFL, 0);
  sigset_t hang_up;
  sigemptyset(&hang_up);
  sigaddset(&hang_up, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &hang_up, nullptr);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

bool take_resized() {
  const bool was = armed.resized != 0;
  armed.resized = 0;
  return was;
}

bool take_resumed() {
  const bool was = armed.resumed != 0;
  armed.resumed = 0;
  return was;
}

}  // namespace temperix::terminal_signals
