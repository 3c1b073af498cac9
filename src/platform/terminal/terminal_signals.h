#pragma once
#include <string_view>
#include <termios.h>

namespace temperix {

// Leaves the program's terminal state: colours, autowrap, cursor, screen.
// Clears first, for terminals without an alternate screen (the Linux console).
inline constexpr std::string_view kLeaveTerminal = "\x1b[0m\x1b[2J\x1b[H\x1b[?7h\x1b[?25h\x1b[?1049l";

// Signal handling for the terminal: every way out of the process restores
// the terminal first. The handlers can reach only the one record this keeps
// (the tty and its saved settings) and the flags the main flow picks up.
//
// Terminating signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and faults (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT): restore, then die of the signal as if
// unhandled. SIGTSTP: restore, stop, and flag the resumption. SIGCONT and
// SIGWINCH: flagged for the main flow.
namespace terminal_signals {

void arm(int in_fd, int out_fd, const termios& saved);
void disarm();
// Each reports whether it happened since last asked.
bool take_resized();
bool take_resumed();
// Mouse reporting off, kLeaveTerminal, the saved settings. Async-signal-safe.
void restore_terminal(int in_fd, int out_fd, const termios& saved);

}  // namespace terminal_signals
}  // namespace temperix
