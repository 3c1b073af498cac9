#include "platform/terminal/terminal_platform.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string_view>

#include "platform/terminal/mouse_report.h"
#include "platform/terminal/terminal_signals.h"

namespace temperix {
namespace {

// Alternate screen, cursor hidden, autowrap off, plain colours, cleared.
constexpr std::string_view kEnterTerminal = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view kClear = "\x1b[0m\x1b[2J";
constexpr std::string_view kTooSmallNotice =
    "Temperix needs a terminal of at least 80 x 25 - please enlarge this window";

// The PC's blink rate, about 1.9 Hz: each phase lasts 4/15 of a second.
constexpr Nanoseconds kBlinkPhase = 266'666'667;
constexpr Nanoseconds kNanosecondsPerMilli = 1'000'000;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::size_t kReadChunk = 64;

Nanoseconds to_nanoseconds(const timespec& t) {
  return static_cast<Nanoseconds>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

termios raw_mode(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // ISIG off: Ctrl+C is a key like any other, Ctrl+Z is handled by hand.
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

void TerminalPlatform::TtySink::write(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return;  // the terminal is gone; nothing to be done here
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

TerminalPlatform::TerminalPlatform(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), sink_(out_fd), out_(sink_) {}

TerminalPlatform::~TerminalPlatform() { stop(); }

bool TerminalPlatform::start() {
  if (started_) return true;
  if (::isatty(in_fd_) == 0 || ::isatty(out_fd_) == 0) {
    error_ = "Temperix runs in a terminal: its input and output must both be one.";
    return false;
  }
  if (::tcgetattr(in_fd_, &saved_) != 0) {
    error_ = "Temperix could not read the terminal's settings.";
    return false;
  }
  ::tzset();  // loads the time zone now rather than on the first clock read
  started_at_ = now();
  terminal_signals::arm(in_fd_, out_fd_, saved_);
  enter_terminal();
  tones_.start(out_fd_);
  started_ = true;
  return true;
}

void TerminalPlatform::stop() {
  if (!started_) return;
  started_ = false;
  tones_.stop();
  leave_terminal();
  terminal_signals::disarm();
}

void TerminalPlatform::enter_terminal() {
  const termios raw = raw_mode(saved_);
  ::tcsetattr(in_fd_, TCSANOW, &raw);
  out_.discard();
  out_.put(kEnterTerminal);
  out_.put(kMouseOn);
  shown_ = true;
  too_small_ = false;
  renderer_.invalidate();
  dirty_ = true;
  check_size();
  flush();
}

void TerminalPlatform::leave_terminal() {
  if (!shown_) return;
  shown_ = false;
  out_.flush();
  terminal_signals::restore_terminal(in_fd_, out_fd_, saved_);
}

void TerminalPlatform::check_size() {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return;
  const bool small = size.ws_col < kMinColumns || size.ws_row < kMinRows;
  out_.put(kClear);
  renderer_.invalidate();
  dirty_ = true;
  too_small_ = small;
  if (small) {
    out_.put("\x1b[H");
    out_.put(kTooSmallNotice.substr(0, size.ws_col));
  }
}

void TerminalPlatform::service_signals() {
  if (terminal_signals::take_resumed() && started_ && shown_) enter_terminal();
  if (terminal_signals::take_resized() && shown_) check_size();
}

Nanoseconds TerminalPlatform::now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return to_nanoseconds(t);
}

bool TerminalPlatform::blink_visible(Nanoseconds at) const { return (at - started_at_) / kBlinkPhase % 2 == 0; }

void TerminalPlatform::flush() {
  if (!shown_) return;
  if (!too_small_) {
    const bool blink = blink_visible(now());
    if (blink != drawn_blink_visible_ && renderer_.has_blinking()) dirty_ = true;
    if (dirty_) {
      renderer_.draw(cells_, blink, out_);
      drawn_blink_visible_ = blink;
      dirty_ = false;
    }
  }
  out_.flush();
}

// --- Screen

void TerminalPlatform::put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  cells_.put(row, column, ch, attr);
  dirty_ = true;
}

void TerminalPlatform::put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) {
  for (int i = 0; i < count; ++i) cells_.put(row, column + i, ch, attr);
  dirty_ = true;
}

void TerminalPlatform::put_char(int row, int column, std::uint8_t ch) {
  cells_.put_char(row, column, ch);
  dirty_ = true;
}

// What came before a scroll is shown before it, so that boxes unroll on the
// screen step by step; the step itself is drawn with the line that follows
// it, when the terminal's own scroll is the cheaper way to show both.
void TerminalPlatform::scroll_up(Rect area, std::uint8_t fill_attr) {
  flush();
  cells_.scroll_up(area, fill_attr);
  renderer_.offer_scroll(area.top, area.bottom, Renderer::ScrollWay::Up);
  dirty_ = true;
}

void TerminalPlatform::scroll_down(Rect area, std::uint8_t fill_attr) {
  flush();
  cells_.scroll_down(area, fill_attr);
  renderer_.offer_scroll(area.top, area.bottom, Renderer::ScrollWay::Down);
  dirty_ = true;
}

void TerminalPlatform::blank(Rect area, std::uint8_t fill_attr) {
  cells_.blank(area, fill_attr);
  dirty_ = true;
}

void TerminalPlatform::hide_cursor() {
  if (shown_) out_.put("\x1b[?25l");
}

void TerminalPlatform::reset() {
  flush();
  leave_terminal();
  cells_.fill(Cell{' ', 0x07});
}

// --- Keyboard

void TerminalPlatform::read_input() {
  std::array<std::uint8_t, kReadChunk> bytes{};
  const std::size_t room = std::min(bytes.size(), decoder_.room() - 1);
  if (room == 0) return;
  const ssize_t n = ::read(in_fd_, bytes.data(), room);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // The terminal hung up: end as SIGHUP ends the program.
    ::raise(SIGHUP);
    return;
  }
  decoder_.feed(std::span<const std::uint8_t>(bytes.data(), static_cast<std::size_t>(n)),
                now() / kNanosecondsPerMilli);
}

void TerminalPlatform::wait_for_input(Nanoseconds until) {
  const Nanoseconds wait = std::max<Nanoseconds>(until - now(), 0);
  const timespec timeout{static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
  pollfd p{in_fd_, POLLIN, 0};
  const int ready = ::ppoll(&p, 1, &timeout, nullptr);
  if (ready > 0 && (p.revents & POLLIN) != 0) read_input();
  else if (ready > 0) ::raise(SIGHUP);
  decoder_.expire(now() / kNanosecondsPerMilli);
}

// Ctrl+Z arrives as a byte, ISIG being off: it suspends as the shell's would.
void TerminalPlatform::take_suspend_keys() {
  while (decoder_.has_key() && decoder_.peek().code == kCtrlZ) {
    decoder_.pop();
    flush();
    ::raise(SIGTSTP);
    service_signals();
  }
}

bool TerminalPlatform::key_waiting() {
  service_signals();
  flush();
  if (!decoder_.has_key()) wait_for_input(0);
  take_suspend_keys();
  return decoder_.has_key();
}

Key TerminalPlatform::read_key() {
  if (!decoder_.has_key()) return Key{};
  const Key key = decoder_.pop();
  return is_mouse(key) ? on_screen(key) : key;
}

TerminalPlatform::CellOffset TerminalPlatform::screen_origin() const { return {0, 0}; }

// Reports count the terminal's cells; the screen's are counted from its
// origin there. What falls outside the screen the console leaves alone.
Key TerminalPlatform::on_screen(Key report) const {
  const CellOffset origin = screen_origin();
  report.row = static_cast<std::int16_t>(report.row - origin.row);
  report.column = static_cast<std::int16_t>(report.column - origin.column);
  return report;
}

Nanoseconds TerminalPlatform::next_wake(Nanoseconds at) const {
  Nanoseconds wake = pc_tick_start(pc_ticks(at) + 1);
  if (renderer_.has_blinking() && !too_small_) {
    const Nanoseconds since = at - started_at_;
    wake = std::min(wake, started_at_ + (since / kBlinkPhase + 1) * kBlinkPhase);
  }
  if (const auto esc = decoder_.deadline()) wake = std::min(wake, *esc * kNanosecondsPerMilli);
  return wake;
}

// Sleeps until a key, the next tick, the next blink phase or the end of a
// lone Esc's wait, whichever comes first.
void TerminalPlatform::idle() {
  service_signals();
  flush();
  if (decoder_.has_key()) return;
  wait_for_input(next_wake(now()));
  take_suspend_keys();
}

// --- Clock

std::uint16_t TerminalPlatform::ticks() { return static_cast<std::uint16_t>(pc_ticks(now())); }

TimeOfDay TerminalPlatform::time_of_day() {
  timespec wall{};
  ::clock_gettime(CLOCK_REALTIME, &wall);
  tm local{};
  ::localtime_r(&wall.tv_sec, &local);
  const Nanoseconds since_midnight = (static_cast<Nanoseconds>(local.tm_hour) * 3600 + local.tm_min * 60 +
                                      local.tm_sec) * 1'000'000'000 + wall.tv_nsec;
  return pc_time_of_day(since_midnight);
}

// --- Speaker

void TerminalPlatform::play(Tone tone) {
  flush();
  tones_.play(tone);
}

}  // namespace temperix
