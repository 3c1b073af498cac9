// The platform driving a pseudo-terminal in this process; an emulator on
// the other end shows what a user would see.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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
    ASSERT_TRUE(platform_.start()) << platform_.error();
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
  void settle() {
    std::this_thread::sleep_for(5ms);
    terminal_.feed(pty_.take());
  }

  PtyPair pty_;
  termios before_{};
  TerminalPlatform platform_{pty_.slave(), pty_.slave()};
  VtermScreen terminal_{kScreenRows, kScreenColumns};
};

TEST(TerminalPlatformStart, RefusesWhatIsNotATerminal) {
  const int null_fd = ::open("/dev/null", O_RDWR);
  TerminalPlatform platform(null_fd, null_fd);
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

TEST_F(TerminalPlatformTest, IdleLetsTheTickCounterMove) {
  const std::uint16_t first = platform_.ticks();
  EXPECT_TRUE(idle_until([&] { return platform_.ticks() != first; }));
}

TEST_F(TerminalPlatformTest, BlinkingTextBlinksWhileTheProgramWaits) {
  platform_.put(9, 69, 'A', 0x87);
  bool seen_on = false;
  bool seen_off = false;
  EXPECT_TRUE(idle_until([&] {
    (terminal_.at(9, 69).glyph == U'A' ? seen_on : seen_off) = true;
    return seen_on && seen_off;
  }));
}

TEST_F(TerminalPlatformTest, SmallTerminalShowsANoticeUntilEnlarged) {
  platform_.put(12, 40, 'Q', 0x07);
  pty_.resize(20, 60);
  std::raise(SIGWINCH);
  EXPECT_TRUE(idle_until([&] { return terminal_.row_text(0).starts_with("Temperix needs a terminal"); }));
  EXPECT_EQ(terminal_.at(12, 40).glyph, U' ');

  pty_.resize(kScreenRows, kScreenColumns);
  std::raise(SIGWINCH);
  EXPECT_TRUE(idle_until([&] { return terminal_.at(12, 40).glyph == U'Q'; }));
  EXPECT_FALSE(terminal_.shows("Temperix needs"));
}

TEST_F(TerminalPlatformTest, ResetLeavesTheTerminalAsItWas) {
  platform_.put(5, 5, 'x', 0x07);
  platform_.reset();
  settle();
  EXPECT_FALSE(terminal_.alternate_screen());
  EXPECT_TRUE(terminal_.cursor_visible());
  EXPECT_EQ(platform_.read(5, 5), (Cell{' ', 0x07}));
}

}  // namespace
}  // namespace temperix
