#include "platform/terminal/terminal_platform.h"

#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/terminal/background_erase.h"
#include "platform/terminal/key_strings.h"
#include "platform/terminal/margin_mode.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/mouse_report.h"
#include "platform/terminal/terminal_signals.h"

namespace temperix {
namespace {

// Alternate screen, cursor hidden, autowrap off. The renderer sets the
// colours and clears the window on its first draw.
constexpr std::string_view kEnterTerminal = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// Before the notice of a window too small: ASCII set, plain colours, cleared.
constexpr std::string_view kNoticeScreen = "\x1b(B\x1b[0m\x1b[2J";

// The PC's blink rate, about 1.9 Hz: each phase lasts 4/15 of a second.
constexpr Nanoseconds kBlinkPhase = 266'666'667;
constexpr Nanoseconds kNanosecondsPerMilli = 1'000'000;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::size_t kReadChunk = 64;
// A look for keys this soon after the terminal was found quiet would find
// what that look found, so it is left out: a wake-up costs one poll, not a
// poll for the wait and another for the look that follows it.
constexpr Nanoseconds kFreshLook = 1'000'000;
// While the screen is hidden the program's clock stands still and nothing
// is to be drawn; a sleep ends with a key or a signal, or after this, in
// case the resize signal came just before the sleep began.
constexpr Nanoseconds kHiddenSleep = 250'000'000;
// Reads of one call: enough for any burst a person types, while a flood
// still gives the program its turn between them.
constexpr int kChunksPerCall = 64;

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

// A terminal that is not UTF-8 (no locale at all, or a Latin-1 one) would
// show each byte of a UTF-8 glyph as a character of its own.
std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The character set of the locale, which the terminal is taken to share.
const char* locale_charset() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

GlyphSet glyphs_of(const char* charset) {
  const bool utf8 = ::strcasecmp(charset, "UTF-8") == 0 || ::strcasecmp(charset, "UTF8") == 0;
  return utf8 ? GlyphSet::Utf8 : GlyphSet::SevenBit;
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
    if (n <= 0) return;  // the terminal is gone; the next read ends the program
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

TerminalPlatform::TerminalPlatform(TonePlayer& tones, int in_fd, int out_fd, std::optional<GlyphSet> glyphs)
    : in_fd_(in_fd), out_fd_(out_fd), chosen_glyphs_(glyphs), sink_(out_fd), out_(sink_), tones_(tones) {}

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
  const char* charset = locale_charset();
  renderer_.set_glyphs(chosen_glyphs_ ? *chosen_glyphs_ : glyphs_of(charset));
  // An 8-bit locale's terminal sends its letters as that set's bytes.
  if (const std::optional<EightBitKeys> keys = eight_bit_keys(charset)) decoder_.use_eight_bit_keys(*keys);
  const std::optional<TerminfoEntry> entry = read_terminfo(environment("TERM"));
  renderer_.set_colour_depth(
      choose_colour_depth(colour_setting_, entry ? entry->colours : 0, environment("COLORTERM")));
  renderer_.set_background_erase(background_erase_of(entry));
  if (entry) {
    decoder_.use_key_strings(KeyStrings(*entry));
    keypad_on_ = entry->keypad_on;
    keypad_off_ = entry->keypad_off;
  }
  started_at_ = now();
  terminal_signals::arm(in_fd_, out_fd_, saved_, keypad_off_.view());
  enter_terminal();
  // Sent at once, so that the wait for the margin answer counts from the asking.
  out_.flush();
  if (margin_answer_ == MarginAnswer::Awaited) {
    margins_asked_at_ = now();
    decoder_.expect_report((margins_asked_at_ + kMarginAnswerWait) / kNanosecondsPerMilli);
  }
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
  out_.put(keypad_on_.view());
  // Asked once, before anything is drawn: what a terminal that does not
  // know the question may show of it is cleared with the window.
  if (margin_answer_ == MarginAnswer::NotAsked) {
    out_.put(kAskMarginMode);
    margin_answer_ = MarginAnswer::Awaited;
  }
  if (margin_answer_ == MarginAnswer::Yes) out_.put(kMarginModeOn);
  if (cursor_) out_.put(kShowCursor);
  shown_ = true;
  renderer_.invalidate();
  dirty_ = true;
  check_size();
}

void TerminalPlatform::leave_terminal() {
  if (!shown_) return;
  shown_ = false;
  out_.flush();
  terminal_signals::restore_terminal(in_fd_, out_fd_, saved_, keypad_off_.view());
}

void TerminalPlatform::check_size() {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
  const int rows = size.ws_row;
  const int columns = size.ws_col;
  dirty_ = true;
  if (screen_fits(rows, columns)) {
    placement_ = place_screen(rows, columns);
    renderer_.place(placement_, rows, columns);
    set_hidden(false);
    return;
  }
  set_hidden(true);
  renderer_.invalidate();
  out_.put(kNoticeScreen);
  SizeNotice(rows, columns).put(out_);
}

void TerminalPlatform::set_hidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  const Nanoseconds at = now();
  if (hidden) {
    tick_time_.stop(at);
    day_time_.stop(at);
    // Typed for a screen that is no longer to be seen.
    type_ahead_.clear();
  } else {
    tick_time_.go_on(at);
    day_time_.go_on(at);
  }
}

// After a resize the margin mode is set again, for any terminal that puts
// its modes back when its size changes.
void TerminalPlatform::service_signals() {
  if (terminal_signals::take_resumed() && started_ && shown_) enter_terminal();
  if (terminal_signals::take_resized() && shown_) {
    if (margin_answer_ == MarginAnswer::Yes) out_.put(kMarginModeOn);
    check_size();
  }
}

Nanoseconds TerminalPlatform::now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return to_nanoseconds(t);
}

bool TerminalPlatform::blink_visible(Nanoseconds at) const { return (at - started_at_) / kBlinkPhase % 2 == 0; }

void TerminalPlatform::flush() {
  if (!shown_) return;
  if (!hidden_) {
    const bool blink = blink_visible(now());
    if (blink != drawn_blink_visible_ && renderer_.has_blinking()) dirty_ = true;
    if (dirty_) {
      renderer_.draw(cells_, blink, out_);
      drawn_blink_visible_ = blink;
    }
    // Wherever the drawing left it, the cursor goes back to the focus.
    if (cursor_ && (dirty_ || focus_moved_)) renderer_.place_cursor(focus_row_, focus_column_, out_);
    dirty_ = false;
    focus_moved_ = false;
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

// Like every change, a scroll is shown when the program next waits, with
// whatever came before and after it: steps that have no wait between them
// show as where they end. The renderer is told, so that it can use the
// terminal's own scroll when that is the cheaper way to get there.
void TerminalPlatform::scroll_up(Rect area, std::uint8_t fill_attr) {
  cells_.scroll_up(area, fill_attr);
  renderer_.offer_scroll(area, Renderer::ScrollWay::Up);
  dirty_ = true;
}

void TerminalPlatform::scroll_down(Rect area, std::uint8_t fill_attr) {
  cells_.scroll_down(area, fill_attr);
  renderer_.offer_scroll(area, Renderer::ScrollWay::Down);
  dirty_ = true;
}

void TerminalPlatform::blank(Rect area, std::uint8_t fill_attr) {
  cells_.blank(area, fill_attr);
  dirty_ = true;
}

void TerminalPlatform::hide_cursor() {
  if (shown_ && !cursor_) out_.put("\x1b[?25l");
}

void TerminalPlatform::set_focus(int row, int column) {
  if (row == focus_row_ && column == focus_column_) return;
  focus_row_ = row;
  focus_column_ = column;
  focus_moved_ = true;
}

void TerminalPlatform::reset() {
  flush();
  leave_terminal();
  cells_.fill(Cell{' ', 0x07});
}

// --- Keyboard

void TerminalPlatform::hang_up() {
  out_.discard();
  terminal_signals::end_for_hang_up();
}

// Reads are bounded so that a flood gives the program its turn; what a
// flood brings beyond the type-ahead is dropped as fast as it is read. A read
// that leaves room in its chunk has emptied the terminal for now.
bool TerminalPlatform::read_input(Nanoseconds until) {
  const Nanoseconds at = now();
  bool got = false;
  if (until > at || at - quiet_at_ >= kFreshLook) {
    const Nanoseconds wait = std::max<Nanoseconds>(until - at, 0);
    const timespec timeout{static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
    pollfd p{in_fd_, POLLIN, 0};
    int ready = ::ppoll(&p, 1, &timeout, nullptr);
    if (ready == 0) quiet_at_ = now();
    for (int chunk = 0; ready > 0 && chunk < kChunksPerCall; ++chunk) {
      // Hung up, or no terminal at all any more.
      if ((p.revents & POLLIN) == 0) hang_up();
      std::array<std::uint8_t, kReadChunk> bytes{};
      const std::size_t room = std::min(bytes.size(), decoder_.room() - 1);
      const ssize_t n = ::read(in_fd_, bytes.data(), room);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
      if (n <= 0) hang_up();
      decoder_.feed(std::span<const std::uint8_t>(bytes.data(), static_cast<std::size_t>(n)),
                    now() / kNanosecondsPerMilli);
      take_decoded_keys();
      got = true;
      if (static_cast<std::size_t>(n) < room) {
        quiet_at_ = now();
        break;
      }
      p.revents = 0;
      ready = ::poll(&p, 1, 0);
    }
  }
  decoder_.expire(now() / kNanosecondsPerMilli);
  take_decoded_keys();
  take_margin_answer(now());
  return got;
}

// An answer after the wait is taken for no answer: by then it may as well be
// a paste of the same bytes.
void TerminalPlatform::take_margin_answer(Nanoseconds at) {
  const auto answer = decoder_.take_mode_report();
  if (margin_answer_ != MarginAnswer::Awaited) return;
  if (at - margins_asked_at_ > kMarginAnswerWait) {
    margin_answer_ = MarginAnswer::No;
    return;
  }
  if (!answer || answer->mode != kMarginMode) return;
  margin_answer_ = margins_available(answer->value) ? MarginAnswer::Yes : MarginAnswer::No;
  if (margin_answer_ != MarginAnswer::Yes) return;
  if (shown_) out_.put(kMarginModeOn);
  renderer_.use_margins(true);
}

// The one place keys pass from the decoder to the program. While the screen
// is hidden they are dropped here; Ctrl+Z, arriving as a byte with ISIG off,
// suspends at once as the shell's would.
void TerminalPlatform::take_decoded_keys() {
  while (decoder_.has_key()) {
    const Key key = decoder_.pop();
    if (key.code == kCtrlZ) {
      suspend();
      continue;
    }
    if (!hidden_) type_ahead_.push(is_mouse(key) ? on_screen(key) : key, now() / kNanosecondsPerMilli);
  }
}

void TerminalPlatform::suspend() {
  flush();
  ::raise(SIGTSTP);
  service_signals();
}

void TerminalPlatform::take_input(Nanoseconds until) {
  if (!read_input(until)) type_ahead_.silence(now() / kNanosecondsPerMilli);
  if (type_ahead_.take_overflow_beep()) sound(kBeepTone);
}

bool TerminalPlatform::key_waiting() {
  service_signals();
  flush();
  take_input(0);
  return type_ahead_.has_key();
}

Key TerminalPlatform::read_key() { return type_ahead_.has_key() ? type_ahead_.pop() : Key{}; }

// Reports count the window's cells; the screen's are counted from where it
// sits there. What falls outside the screen the console leaves alone.
Key TerminalPlatform::on_screen(Key report) const {
  report.row = static_cast<std::int16_t>(report.row - placement_.row);
  report.column = static_cast<std::int16_t>(report.column - placement_.column);
  return report;
}

Nanoseconds TerminalPlatform::next_wake(Nanoseconds at, std::uint16_t tick) const {
  Nanoseconds wake = at + kHiddenSleep;
  if (!hidden_) {
    const Nanoseconds program = tick_time_.at(at);
    const std::uint64_t current = pc_ticks(program);
    const auto ahead = static_cast<std::uint16_t>(tick - static_cast<std::uint16_t>(current));
    // A tick behind, not some 65,000 ahead: the caller looked just before it came.
    if (ahead == 0 || ahead > 0x8000) return at;
    wake = at + pc_tick_start(current + ahead) - program;
    if (renderer_.has_blinking()) {
      const Nanoseconds since = at - started_at_;
      wake = std::min(wake, started_at_ + (since / kBlinkPhase + 1) * kBlinkPhase);
    }
  }
  if (const auto esc = decoder_.deadline()) wake = std::min(wake, *esc * kNanosecondsPerMilli);
  return wake;
}

// The screen is drawn first: what it then shows decides whether a blink
// phase ends the sleep.
void TerminalPlatform::sleep_until_tick(std::uint16_t tick) {
  service_signals();
  flush();
  if (type_ahead_.has_key()) return;
  take_input(next_wake(now(), tick));
}

void TerminalPlatform::idle() { sleep_until_tick(static_cast<std::uint16_t>(ticks() + 1)); }

void TerminalPlatform::idle_until(std::uint16_t tick) { sleep_until_tick(tick); }

// --- Clock

std::uint16_t TerminalPlatform::ticks() { return static_cast<std::uint16_t>(pc_ticks(tick_time_.at(now()))); }

TimeOfDay TerminalPlatform::time_of_day() {
  const Nanoseconds at = now();
  const Nanoseconds stood_still = (at - day_time_.at(at)) % kNanosecondsPerDay;
  return pc_time_of_day((local_time_since_midnight() - stood_still + kNanosecondsPerDay) % kNanosecondsPerDay);
}

void TerminalPlatform::hold_time_of_day() { day_time_.stop(now()); }

void TerminalPlatform::release_time_of_day() { day_time_.go_on(now()); }

CalendarDate TerminalPlatform::date() { return local_date(); }

// --- Speaker

void TerminalPlatform::play(Tone tone) {
  if (tone == kBeepTone && type_ahead_.take_hushed()) return;
  sound(tone);
}

void TerminalPlatform::sound(Tone tone) {
  flush();
  tones_.play(tone);
  if (tone != kBeepTone) return;
  // What was typed while it sounded has waited through it; a key dropped
  // meanwhile adds no beep of its own.
  (void)read_input(0);
  type_ahead_.hush_waiting();
  (void)type_ahead_.take_overflow_beep();
}

}  // namespace temperix
