// The platform driving a pseudo-terminal in this process; an emulator on
// the other end shows what a user would see.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "codepage/cp437.h"
#include "platform/terminal/terminfo_entry.h"
#include "terminal_vterm_screen.h"

namespace temperix {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A pty whose output side is drained all the time, so the platform never
// blocks on a full buffer while the test thread is busy being the program.
class PtyPair {
 public:
  PtyPair() {
    winsize size{kScreenRows, kScreenColumns, 0, 0};
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    reader_ = std::thread([this] { drain(); });
  }
  ~PtyPair() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    ::close(slave_);
    ::close(master_);
  }
  [[nodiscard]] int slave() const { return slave_; }
  void type(std::string_view keys) const { (void)!::write(master_, keys.data(), keys.size()); }
  // Bytes the program wrote that the reader has not read yet.
  [[nodiscard]] int unread() const {
    int n = 0;
    return ::ioctl(master_, FIONREAD, &n) == 0 ? n : 0;
  }
  void resize(int rows, int columns) const {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  // Hands over what arrived since last asked.
  std::string take() {
    std::lock_guard lock(mutex_);
    return std::exchange(received_, {});
  }

 private:
  void drain() {
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char bytes[4096];
      const ssize_t n = ::read(master_, bytes, sizeof bytes);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      received_.append(bytes, static_cast<std::size_t>(n));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
};

class TerminalPlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty_.slave(), 0);
    ASSERT_EQ(::tcgetattr(pty_.slave(), &before_), 0);
    // Tones go out as the terminal's bell, which the test can count.
    ::setenv("SSH_TTY", "/dev/pts/test", 1);
    // The terminal's entry as the emulator behaves, whatever ran the tests.
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("COLORTERM");
    ASSERT_TRUE(platform_.start()) << platform_.error();
  }

  // The window changes size, as a person drags it.
  void resize(int rows, int columns) {
    pty_.resize(rows, columns);
    terminal_.resize(rows, columns);
    std::raise(SIGWINCH);
  }
  // Every key waiting, each refused with a beep when `refuse`, as a menu does.
  std::vector<Key> take_keys(bool refuse = false) {
    std::vector<Key> keys;
    while (platform_.key_waiting()) {
      keys.push_back(platform_.read_key());
      if (refuse) platform_.play(kBeepTone);
    }
    return keys;
  }

  // Runs the platform's waits until the screen satisfies `done`, for at most
  // two seconds; the emulator has then seen everything sent so far.
  bool idle_until(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + 2s;
    while (Clock::now() < deadline) {
      platform_.idle();
      settle();
      if (done()) return true;
    }
    return false;
  }
  // Hands everything the platform wrote to the emulator, and the emulator's
  // answers back: waits until the pty holds nothing more and two looks in a
  // row found nothing new, so a reader thread slowed by a busy machine cannot
  // leave bytes behind. Gives back the bytes handed over.
  std::string settle() {
    std::string all;
    for (int quiet = 0, looks = 0; quiet < 2 && looks < 400; ++looks) {
      std::this_thread::sleep_for(5ms);
      const std::string bytes = pty_.take();
      quiet = bytes.empty() && pty_.unread() == 0 ? quiet + 1 : 0;
      bells_ += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a'));
      terminal_.feed(bytes);
      const std::string answers = terminal_.answers();
      if (answer_) pty_.type(answers);
      all += bytes;
    }
    return all;
  }

  PtyPair pty_;
  termios before_{};
  TonePlayer tones_;
  TerminalPlatform platform_{tones_, pty_.slave(), pty_.slave(), GlyphSet::Utf8};
  VtermScreen terminal_{kScreenRows, kScreenColumns};
  int bells_ = 0;
  bool answer_ = true;  // the emulator's answers go back to the platform
};

TEST(TerminalPlatformStart, DrawsInSevenBitsUnlessTheLocaleIsUtf8) {
  const struct {
    const char* locale;
    GlyphSet glyphs;
  } cases[] = {{"C", GlyphSet::SevenBit}, {"POSIX", GlyphSet::SevenBit}, {"C.UTF-8", GlyphSet::Utf8}};
  for (const auto& k : cases) {
    ::setenv("LC_ALL", k.locale, 1);
    PtyPair pty;
    TonePlayer tones;
    TerminalPlatform platform(tones, pty.slave(), pty.slave());
    ASSERT_TRUE(platform.start());
    EXPECT_EQ(platform.glyphs(), k.glyphs) << k.locale;
    platform.stop();
  }
  ::unsetenv("LC_ALL");
}

// The platform waiting on a terminal whose other side closes, with SIGHUP
// blocked so that the hang-up signal itself can do nothing.
void wait_through_a_hang_up() {
  int master = -1;
  int slave = -1;
  winsize size{kScreenRows, kScreenColumns, 0, 0};
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) ::_exit(2);
  TonePlayer tones;
  TerminalPlatform platform(tones, slave, slave, GlyphSet::Utf8);
  if (!platform.start()) ::_exit(3);
  sigset_t hang_up;
  sigemptyset(&hang_up);
  sigaddset(&hang_up, SIGHUP);
  sigprocmask(SIG_BLOCK, &hang_up, nullptr);
  ::close(master);
  for (int i = 0; i < 1000; ++i) {
    (void)platform.key_waiting();
    platform.idle();
  }
  ::_exit(4);
}

TEST(TerminalPlatformDeathTest, AHangUpEndsTheProgramWithSIGHUPBlocked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(wait_through_a_hang_up(), testing::KilledBySignal(SIGHUP), "");
}

TEST(TerminalPlatformStart, RefusesWhatIsNotATerminal) {
  const int null_fd = ::open("/dev/null", O_RDWR);
  TonePlayer tones;
  TerminalPlatform platform(tones, null_fd, null_fd);
  EXPECT_FALSE(platform.start());
  EXPECT_STRNE(platform.error(), "");
  platform.stop();
  ::close(null_fd);
}

TEST_F(TerminalPlatformTest, DrawsOnTheAlternateScreenAndPutsTheTerminalBack) {
  platform_.put(0, 0, 0xC9, 0x07);
  platform_.put_repeated(0, 1, 0xCD, 0x07, 10);
  platform_.put(2, 29, 'M', 0x70);
  EXPECT_FALSE(platform_.key_waiting());
  settle();
  EXPECT_TRUE(terminal_.alternate_screen());
  EXPECT_FALSE(terminal_.cursor_visible());
  EXPECT_EQ(terminal_.text(0, 0, 4), "╔═══");
  EXPECT_EQ(terminal_.at(2, 29).bg, 7);

  termios raw{};
  ::tcgetattr(pty_.slave(), &raw);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0U);

  platform_.stop();
  settle();
  EXPECT_FALSE(terminal_.alternate_screen());
  EXPECT_TRUE(terminal_.cursor_visible());
  termios after{};
  ::tcgetattr(pty_.slave(), &after);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
}

TEST_F(TerminalPlatformTest, ReadsKeysTypedOnTheTerminal) {
  pty_.type("\x1b[1;2Pa\x1b");
  std::vector<Key> keys;
  ASSERT_TRUE(idle_until([&] {
    while (platform_.key_waiting()) keys.push_back(platform_.read_key());
    return keys.size() >= 3;
  }));
  const std::vector<Key> expected = {Key{0, scan::ShiftF1}, Key{'a', scan::A}, Key{0x1B, scan::Esc}};
  EXPECT_EQ(keys, expected);
}

TEST_F(TerminalPlatformTest, MouseReportsWithSgrCellsWhileStartedAndNotAfter) {
  EXPECT_FALSE(platform_.key_waiting());
  settle();
  EXPECT_TRUE(terminal_.mouse_reporting());
  EXPECT_TRUE(terminal_.sgr_mouse());
  EXPECT_EQ(terminal_.mouse_press(7, 28), "\x1b[<0;29;8M");

  platform_.stop();
  settle();
  EXPECT_FALSE(terminal_.mouse_reporting());
  EXPECT_FALSE(terminal_.sgr_mouse());
}

// What the platform has written: all up to `last` where one is given (a busy
// machine can hold back the end of a stream longer than two looks), then
// until the pty has held nothing new for two looks in a row.
std::string written(PtyPair& pty, std::string_view last = {}) {
  std::string sent;
  for (int looks = 0; !last.empty() && sent.find(last) == std::string::npos && looks < 400; ++looks) {
    std::this_thread::sleep_for(5ms);
    sent += pty.take();
  }
  for (int quiet = 0, looks = 0; quiet < 2 && looks < 400; ++looks) {
    std::this_thread::sleep_for(5ms);
    const std::string bytes = pty.take();
    quiet = bytes.empty() && pty.unread() == 0 ? quiet + 1 : 0;
    sent += bytes;
  }
  return sent;
}

// The keypad mode of the terminal's entry, in which its keys send the
// strings the entry gives, holds while the program has the terminal; none
// is set where the entry has none, or there is no entry.
TEST(TerminalPlatformKeypad, TheEntrysModeWhileStartedAndNotAfter) {
  const struct {
    const char* term;
    bool keypad;
  } cases[] = {{"xterm", true}, {"screen", true}, {"linux", false}, {"no-such-terminal", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.term);
    if (!read_terminfo(k.term) && k.keypad) {
      ADD_FAILURE() << "no terminfo entry " << k.term << " (ncurses-base has it)";
      continue;
    }
    ::setenv("TERM", k.term, 1);
    PtyPair pty;
    VtermScreen terminal(kScreenRows, kScreenColumns);
    TonePlayer tones;
    TerminalPlatform platform(tones, pty.slave(), pty.slave(), GlyphSet::Utf8);
    ASSERT_TRUE(platform.start());
    platform.idle();
    terminal.feed(written(pty));
    EXPECT_EQ(terminal.keypad_application(), k.keypad);
    EXPECT_EQ(terminal.cursor_keys_application(), k.keypad);
    platform.stop();
    terminal.feed(written(pty, "\x1b[?1049l"));  // the last it sends: back to the main screen
    EXPECT_FALSE(terminal.keypad_application());
    EXPECT_FALSE(terminal.cursor_keys_application());
  }
  ::unsetenv("TERM");
}

// A report comes out as a mouse key at its screen cell, also when the
// terminal's bytes arrive in two reads.
TEST_F(TerminalPlatformTest, ReadsMouseReportsAsScreenCells) {
  settle();
  std::vector<Key> keys;
  const auto read_keys = [&](std::size_t count) {
    return [&keys, count, this] {
      while (platform_.key_waiting()) keys.push_back(platform_.read_key());
      return keys.size() >= count;
    };
  };
  pty_.type(terminal_.mouse_press(7, 28));
  ASSERT_TRUE(idle_until(read_keys(1)));

  pty_.type("\x1b[<65;40;");
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(platform_.key_waiting()) << "half a report is no key";
  pty_.type("12M");
  ASSERT_TRUE(idle_until(read_keys(2)));
  const std::vector<Key> expected = {Key{0, scan::MouseClick, 7, 28}, Key{0, scan::WheelDown, 11, 39}};
  EXPECT_EQ(keys, expected);
}

// In a larger window the screen sits centred, and a report's window cell is
// taken from where the screen sits.
TEST_F(TerminalPlatformTest, MouseReportsInACentredWindowCountFromTheScreen) {
  platform_.put(0, 0, 0xC9, 0x07);
  resize(31, 100);
  ASSERT_TRUE(idle_until([&] { return terminal_.at(3, 10).glyph == U'╔'; })) << terminal_.dump();
  pty_.type(terminal_.mouse_press(3 + 7, 10 + 28));
  std::vector<Key> keys;
  ASSERT_TRUE(idle_until([&] {
    while (platform_.key_waiting()) keys.push_back(platform_.read_key());
    return !keys.empty();
  }));
  EXPECT_EQ(keys, std::vector<Key>{(Key{0, scan::MouseClick, 7, 28})});
}

TEST_F(TerminalPlatformTest, IdleLetsTheTickCounterMove) {
  const std::uint16_t first = platform_.ticks();
  EXPECT_TRUE(idle_until([&] { return platform_.ticks() != first; }));
}

// A sleep until a tick is one sleep, ended by that tick, unless a key comes.
TEST_F(TerminalPlatformTest, IdleUntilSleepsToItsTickOrAKey) {
  const std::uint16_t start = platform_.ticks();
  const auto due = static_cast<std::uint16_t>(start + 3);
  int sleeps = 0;
  while (static_cast<std::uint16_t>(platform_.ticks() - start) < 3) {
    platform_.idle_until(due);
    ++sleeps;
  }
  EXPECT_EQ(sleeps, 1);
  EXPECT_FALSE(platform_.key_waiting());

  pty_.type("k");
  const std::uint16_t typed = platform_.ticks();
  const auto far = static_cast<std::uint16_t>(typed + 1000);
  while (!platform_.key_waiting()) platform_.idle_until(far);
  EXPECT_LT(static_cast<std::uint16_t>(platform_.ticks() - typed), 1000);
  EXPECT_EQ(platform_.read_key(), (Key{'k', 0x25}));
}

// What the program draws is sent once it waits, so that steps with no wait
// between them (a frame unrolling) show only as where they end; a wait
// between steps shows each of them. Blank cells after the first clear cost
// nothing.
TEST_F(TerminalPlatformTest, StepsShowWhereTheProgramWaitsAndOnlyThere) {
  constexpr Rect kBand{0, 0, 18, 79};
  auto unroll = [this](int steps, bool wait_between) {
    for (int i = 0; i < steps; ++i) {
      platform_.scroll_up(kBand, 0x07);
      if (wait_between) {
        platform_.idle();
        settle();
        EXPECT_EQ(terminal_.at(17 - i, 40).glyph, U'X') << "step " << i;
      }
    }
  };

  platform_.put(18, 40, 'X', 0x07);
  unroll(18, false);
  platform_.idle();
  const std::string sent = settle();
  EXPECT_EQ(terminal_.at(0, 40).glyph, U'X');
  EXPECT_EQ(sent.find(' '), std::string::npos) << "no blanks sent after the clear";
  EXPECT_EQ(sent.find("\x1b" "D"), std::string::npos) << "nothing scrolled on the terminal";
  VtermScreen fresh(kScreenRows, kScreenColumns);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    fresh.feed(sent.substr(i, 1));
    for (int r = 1; r < kScreenRows; ++r) ASSERT_NE(fresh.at(r, 40).glyph, U'X') << "shown on row " << r;
  }
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) ASSERT_EQ(terminal_.at(r, c).bg, 0) << r << "," << c;

  platform_.put(18, 40, 'X', 0x07);
  platform_.put(0, 40, ' ', 0x07);
  platform_.idle();
  settle();
  unroll(4, true);
}

// Also in a sleep for a tick far off: a blink phase ends the sleep.
TEST_F(TerminalPlatformTest, BlinkingTextBlinksWhileTheProgramWaits) {
  platform_.put(9, 69, 'A', 0x87);
  bool seen_on = false;
  bool seen_off = false;
  const auto far = static_cast<std::uint16_t>(platform_.ticks() + 1000);
  for (int sleeps = 0; sleeps < 8 && !(seen_on && seen_off); ++sleeps) {
    platform_.idle_until(far);
    settle();
    (terminal_.at(9, 69).glyph == U'A' ? seen_on : seen_off) = true;
  }
  EXPECT_TRUE(seen_on && seen_off);
}

// Below 80 x 24 a notice says both sizes, broken at spaces to fit the
// window; from 80 x 24 on the screen is back as it was.
TEST_F(TerminalPlatformTest, SmallWindowsShowTheirSizeAndTheSizeNeeded) {
  platform_.put(12, 40, 'Q', 0x07);
  platform_.put(23, 1, 'L', 0x07);
  struct Case {
    int rows;
    int columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {23, 80, {"This window is 80 x 23; Temperix needs at least 80 x 24"}},
      {25, 79, {"This window is 79 x 25; Temperix needs at least 80 x 24"}},
      {10, 30, {"This window is 30 x 10;", "Temperix needs at least 80 x", "24"}},
      {2, 12, {"This window", "is 12 x 2;"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows));
    resize(k.rows, k.columns);
    ASSERT_TRUE(idle_until([&] { return terminal_.row_text(0).starts_with(k.lines[0]); })) << terminal_.dump();
    EXPECT_TRUE(platform_.screen_hidden());
    for (std::size_t i = 0; i < k.lines.size(); ++i) {
      std::string shown = terminal_.row_text(static_cast<int>(i));
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, k.lines[i]);
    }
    EXPECT_FALSE(terminal_.shows("Q"));
  }

  resize(kScreenRows - 1, kScreenColumns);
  EXPECT_TRUE(idle_until([&] { return terminal_.at(12, 40).glyph == U'Q'; }));
  EXPECT_FALSE(platform_.screen_hidden());
  EXPECT_FALSE(terminal_.shows("needs"));
  EXPECT_EQ(terminal_.at(23, 1).glyph, U'L') << "row 23, the last the program writes, is shown";
}

// A larger window shows the screen centred, rounded down, on black; a
// resize centres it again.
TEST_F(TerminalPlatformTest, LargerWindowsCentreTheScreen) {
  platform_.put(0, 0, 0xC9, 0x07);
  platform_.put(24, 79, 'E', 0x07);
  struct Case {
    int rows;
    int columns;
    ScreenPlacement at;
  };
  const Case cases[] = {
      {31, 100, {3, 10, kScreenRows}},
      {26, 81, {0, 0, kScreenRows}},
      {28, 95, {1, 7, kScreenRows}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.columns) + " x " + std::to_string(k.rows));
    resize(k.rows, k.columns);
    ASSERT_TRUE(idle_until([&] { return terminal_.at(k.at.row, k.at.column).glyph == U'╔'; })) << terminal_.dump();
    EXPECT_EQ(platform_.placement(), k.at);
    EXPECT_EQ(terminal_.at(k.at.row + 24, k.at.column + 79).glyph, U'E');
    EXPECT_EQ(terminal_.at(k.rows - 1, k.columns - 1).bg, 0) << "the surround is black";
  }
}

// While the notice hides the screen nothing typed reaches the program, not
// even once the screen is back, and the program's clock stands still.
TEST_F(TerminalPlatformTest, AHiddenScreenDropsKeysAndStopsTheClock) {
  platform_.put(12, 40, 'Q', 0x07);
  pty_.type("x");
  ASSERT_TRUE(idle_until([&] { return platform_.key_waiting(); }));
  resize(23, kScreenColumns);
  ASSERT_TRUE(idle_until([&] { return terminal_.shows("needs at least"); }));
  EXPECT_FALSE(platform_.key_waiting()) << "a key typed for the screen before it was hidden";

  const std::uint16_t ticks = platform_.ticks();
  const TimeOfDay time = platform_.time_of_day();
  pty_.type("cbyy\x1by\x03a");
  const auto until = Clock::now() + 400ms;
  while (Clock::now() < until) {
    EXPECT_FALSE(platform_.key_waiting());
    platform_.idle();
  }
  EXPECT_EQ(platform_.ticks(), ticks);
  const TimeOfDay still = platform_.time_of_day();
  EXPECT_EQ(still.seconds * 100 + still.hundredths, time.seconds * 100 + time.hundredths);

  resize(kScreenRows, kScreenColumns);
  ASSERT_TRUE(idle_until([&] { return terminal_.at(12, 40).glyph == U'Q'; }));
  EXPECT_TRUE(take_keys().empty());
  EXPECT_TRUE(idle_until([&] { return platform_.ticks() != ticks; })) << "the clock goes on";
}

// A paste of 200 keys keeps the 16 a PC's keyboard buffer held and drops the
// rest with one beep; the kept ones, typed during that beep, add none.
TEST_F(TerminalPlatformTest, AFloodOfKeysKeepsSixteenWithOneBeep) {
  pty_.type(std::string(200, 'd'));
  std::vector<Key> keys;
  ASSERT_TRUE(idle_until([&] {
    const std::vector<Key> more = take_keys(true);
    keys.insert(keys.end(), more.begin(), more.end());
    return keys.size() >= TypeAhead::kCapacity;
  }));
  settle();
  EXPECT_EQ(keys.size(), TypeAhead::kCapacity);
  EXPECT_EQ(bells_, 1);

  // The flood is over once the terminal has been quiet for a moment.
  const auto quiet = Clock::now() + std::chrono::milliseconds(TypeAhead::kQuietSpellMs + 100);
  while (Clock::now() < quiet) platform_.idle();
  pty_.type("e");
  ASSERT_TRUE(idle_until([&] { return platform_.key_waiting(); }));
  EXPECT_EQ(platform_.read_key(), (Key{'e', 0x12}));
  platform_.play(kBeepTone);
  settle();
  EXPECT_EQ(bells_, 2) << "a key after the flood beeps again";
}

// Keys typed while a beep sounds, or waiting through it, get no beep of
// their own: beeps never queue behind one another.
TEST_F(TerminalPlatformTest, BeepsDoNotQueueBehindEachOther) {
  auto refuse_all = [&] { return static_cast<int>(take_keys(true).size()); };
  pty_.type("ddd");
  int refused = 0;
  ASSERT_TRUE(idle_until([&] { return (refused += refuse_all()) >= 3; }));
  settle();
  EXPECT_EQ(bells_, 1);

  pty_.type("d");
  ASSERT_TRUE(idle_until([&] { return refuse_all() == 1; }));
  settle();
  EXPECT_EQ(bells_, 2);
  platform_.play(kClickTone);
  platform_.play(kBeepTone);
  settle();
  EXPECT_EQ(bells_, 3) << "a beep with no key behind it sounds";
}

// A screen like the document viewer's, put on the platform: the frame, a
// key legend beside the text window, a line of text on every row of it.
void draw_viewer_like(Screen& screen) {
  auto text = [&screen](int row, int column, std::string_view line) {
    for (char c : line) screen.put(row, column++, static_cast<std::uint8_t>(c), 0x07);
  };
  screen.put_repeated(0, 0, 0xCD, 0x07, kScreenColumns);
  screen.put_repeated(18, 0, 0xCD, 0x07, kScreenColumns);
  for (int r = 1; r < 18; ++r)
    for (int c : {0, 68, 79}) screen.put(r, c, 0xBA, 0x07);
  const std::pair<int, std::string_view> legend[] = {
      {2, " Key Funct"}, {5, "  \x18  Line\x18"}, {6, "  \x19  Line\x19"}, {11, "Home First"}, {16, " Esc Exit "}};
  for (const auto& [row, entry] : legend) text(row, 69, entry);
  for (int r = 1; r <= 17; ++r) text(r, 2, "line " + std::to_string(r) + " of the page");
}

// The emulator against the platform's cells, glyph by glyph, where the
// screen sits in the window.
::testing::AssertionResult shows_cells(const VtermScreen& terminal, const TerminalPlatform& platform) {
  const ScreenPlacement at = platform.placement();
  for (int r = 0; r < at.rows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      const char32_t want = kCp437Glyphs[platform.read(r, c).ch];
      const char32_t got = terminal.at(r + at.row, c + at.column).glyph;
      if (got != want)
        return ::testing::AssertionFailure() << "row " << r << " column " << c << " shows U+" << std::hex
                                             << static_cast<unsigned>(got) << "\n" << terminal.dump();
    }
  return ::testing::AssertionSuccess();
}

// A terminal that says it has left and right margins gets them for the
// program's run: a line scroll of the text window then keeps to its columns,
// counted from where the screen sits, and the legend beside it is not sent
// again. Keys typed around the answer are all kept, and the answer is none.
TEST_F(TerminalPlatformTest, MarginsKeepAScrollToItsColumnsWhereTheTerminalHasThem) {
  pty_.type("ab");
  std::vector<Key> keys;
  ASSERT_TRUE(idle_until([&] {
    const std::vector<Key> more = take_keys();
    keys.insert(keys.end(), more.begin(), more.end());
    return platform_.margins();
  }));
  pty_.type("c");
  ASSERT_TRUE(idle_until([&] {
    const std::vector<Key> more = take_keys();
    keys.insert(keys.end(), more.begin(), more.end());
    return keys.size() >= 3;
  }));
  settle();
  EXPECT_EQ(keys, (std::vector<Key>{Key{'a', scan::A}, Key{'b', scan::B}, Key{'c', 0x2E}}));
  EXPECT_EQ(terminal_.private_mode(69), 1) << "margins on";

  for (const ScreenPlacement at : {ScreenPlacement{0, 0, kScreenRows}, ScreenPlacement{3, 10, kScreenRows}}) {
    SCOPED_TRACE("screen at " + std::to_string(at.row) + "," + std::to_string(at.column));
    resize(kScreenRows + 2 * at.row, kScreenColumns + 2 * at.column);
    draw_viewer_like(platform_);
    ASSERT_TRUE(idle_until([&] { return shows_cells(terminal_, platform_); }));
    for (const bool down : {true, false, true}) {
      if (down) platform_.scroll_up({1, 2, 17, 66}, 0x07);
      else platform_.scroll_down({1, 2, 17, 66}, 0x07);
      platform_.put_repeated(down ? 17 : 1, 2, 'n', 0x07, 40);
      platform_.idle();
      const std::string sent = settle();
      EXPECT_TRUE(shows_cells(terminal_, platform_));
      const std::string margins = "\x1b[" + std::to_string(3 + at.column) + ";" + std::to_string(67 + at.column) + "s";
      EXPECT_NE(sent.find(margins), std::string::npos) << "scrolled within columns 2 to 66";
      EXPECT_EQ(sent.find("Line"), std::string::npos) << "the legend is sent again";
    }
  }

  platform_.stop();
  settle();
  EXPECT_EQ(terminal_.private_mode(69), 2) << "margins off on the way out";
}

// Where the answer says no, or comes too late, or never, a scroll is made
// across the whole width as ever; an answer is never a key.
TEST(TerminalPlatformMargins, WithoutThemAScrollSpansTheWindow) {
  const struct {
    const char* name;
    std::string answer;
    bool after_the_wait;
  } cases[] = {{"unknown mode", "\x1b[?69;0$y", false},
               {"reset for good", "\x1b[?69;4$y", false},
               {"too late", "\x1b[?69;2$y", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    PtyPair pty;
    TonePlayer tones;
    TerminalPlatform platform(tones, pty.slave(), pty.slave(), GlyphSet::Utf8);
    ASSERT_TRUE(platform.start());
    platform.idle();
    if (k.after_the_wait) {
      const auto until = Clock::now() + std::chrono::nanoseconds(TerminalPlatform::kMarginAnswerWait) + 50ms;
      while (Clock::now() < until) platform.idle();
    }
    pty.type(k.answer + "x");
    const auto limit = Clock::now() + 2s;
    while (!platform.key_waiting() && Clock::now() < limit) platform.idle();
    EXPECT_EQ(platform.read_key(), (Key{'x', 0x2D}));
    EXPECT_FALSE(platform.key_waiting());
    EXPECT_FALSE(platform.margins());

    draw_viewer_like(platform);
    platform.idle();
    platform.scroll_up({1, 2, 17, 66}, 0x07);
    platform.idle();
    std::string sent;
    for (int quiet = 0, looks = 0; quiet < 2 && looks < 400; ++looks) {
      std::this_thread::sleep_for(5ms);
      const std::string bytes = pty.take();
      quiet = bytes.empty() && pty.unread() == 0 ? quiet + 1 : 0;
      sent += bytes;
    }
    VtermScreen terminal(kScreenRows, kScreenColumns);
    terminal.feed(sent);
    EXPECT_TRUE(shows_cells(terminal, platform));
    EXPECT_EQ(sent.find("\x1b[?69h"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[3;67s"), std::string::npos);
    platform.stop();
  }
}

TEST_F(TerminalPlatformTest, ResetLeavesTheTerminalAsItWas) {
  platform_.put(5, 5, 'x', 0x07);
  platform_.reset();
  settle();
  EXPECT_FALSE(terminal_.alternate_screen());
  EXPECT_TRUE(terminal_.cursor_visible());
  EXPECT_EQ(platform_.read(5, 5), (Cell{' ', 0x07}));
}

// A short run on a pty of its own: a screen drawn, the focus said at each
// step, and between steps a frame of an idle indicator. All it sent.
std::string focus_session(bool say_focus, bool cursor) {
  PtyPair pty;
  TonePlayer tones;
  TerminalPlatform platform(tones, pty.slave(), pty.slave(), GlyphSet::Utf8);
  platform.use_cursor(cursor);
  if (!platform.start()) return "not started";
  platform.hide_cursor();
  const struct {
    int row;
    int column;
    char ch;
  } steps[] = {{7, 28, 'A'}, {6, 29, 'n'}, {6, 30, 'n'}, {7, 42, 'Y'}, {16, 34, 'B'}};
  std::string sent;
  const auto wait_for_output = [&] {
    for (int looks = 0; looks < 40; ++looks) {
      std::this_thread::sleep_for(5ms);
      if (pty.unread() == 0 && looks > 2) break;
    }
    sent += pty.take();
  };
  for (const auto& step : steps) {
    platform.put(step.row, step.column, static_cast<std::uint8_t>(step.ch), 0x0F);
    if (say_focus) platform.set_focus(step.row, step.column + 1);
    (void)platform.key_waiting();  // draws, as every wait does
    wait_for_output();
    // An idle frame far from the focus.
    platform.put(21, 71, 0x07, 0x0F);
    (void)platform.key_waiting();
    platform.put(21, 71, 0xF9, 0x0F);
    (void)platform.key_waiting();
    wait_for_output();
  }
  platform.stop();
  wait_for_output();
  return sent;
}

// Without the cursor the focus a screen says changes no byte; with it the
// cursor shows, and rests on the focus after each drawing, frames included.
TEST(TerminalPlatformCursor, OnTheFocusOnlyWhenAskedFor) {
  const std::string plain = focus_session(false, false);
  EXPECT_EQ(focus_session(true, false), plain);
  EXPECT_EQ(plain.find("\x1b[?25h"), plain.rfind("\x1b[?25h")) << "shown only when the terminal is put back";

  const std::string shown = focus_session(true, true);
  VtermScreen terminal(kScreenRows, kScreenColumns);
  // Up to where the terminal is put back, which clears it.
  const std::size_t back = shown.find("\x1b[?1006l");
  ASSERT_NE(back, std::string::npos);
  terminal.feed(shown.substr(0, back));
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.cursor_row(), 16);
  EXPECT_EQ(terminal.cursor_column(), 35);
  EXPECT_EQ(terminal.at(21, 71).glyph, U'\u2219') << "the frame was drawn";
  EXPECT_GT(shown.size(), plain.size());
}

}  // namespace
}  // namespace temperix
