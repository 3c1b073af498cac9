#pragma once
#include <string_view>
#include <termios.h>

namespace temperix {

// Leaves the program's terminal state: colours, autowrap, cursor, screen.
// Clears first, for terminals without an alternate screen (the Linux console).
// Back to the ASCII set first, so that nothing after is drawn as line pieces.
inline constexpr std::string_view kLeaveTerminal = "\x1b(B\x1b[0m\x1b[2J\x1b[H\x1b[?7h\x1b[?25h\x1b[?1049l";

// Signal handling for the terminal: every way out of the process restores
// the terminal first. The handlers can reach only the one record this keeps
// (the tty and its saved settings) and the flags the main flow picks up.
//
// Terminating signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and faults (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT): restore, then die of the signal as if
// unhandled; they are unblocked when armed, whatever mask the program was
// started with. SIGTSTP: restore, stop, and flag the resumption. SIGCONT and
// SIGWINCH: flagged for the main flow.
namespace terminal_signals {

// `keypad_off` is what leaves the keypad mode the terminal was put in, if any.
void arm(int in_fd, int out_fd, const termios& saved, std::string_view keypad_off = {});
void disarm();
// The terminal is gone: restores what can still be restored and ends the
// process as a hang-up does, even where SIGHUP is blocked or ignored.
[[noreturn]] void end_for_hang_up();
// Each reports whether it happened since last asked.
bool take_resized();
bool take_resumed();
// Mouse reporting, margins and the keypad mode off, kLeaveTerminal, the
// saved settings. Async-signal-safe.
void restore_terminal(int in_fd, int out_fd, const termios& saved, std::string_view keypad_off);

}  // namespace terminal_signals
}  // namespace temperix
