// Once started, the program takes no memory from the heap: a whole session
// of assessment, viewing and printing runs with operator new counted. The
// scripted platform keeps what it is given on the heap, so its own calls
// are not counted.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ascii_keys.h"
#include "platform/scripted/scripted_platform.h"
#include "shell/application.h"
#include "model/record_fixtures.h"
#include "support/counted_heap.h"

namespace temperix {
namespace {

// Hands every call on to the scripted platform, uncounted. Counting starts
// once the title screen has had its key.
class UncountedPlatform final : public Screen, public Keyboard, public Clock, public Speaker, public Files, public Printer {
 public:
  explicit UncountedPlatform(ScriptedPlatform& p) : p_(p) {}
  Platform platform() { return Platform{*this, *this, *this, *this, *this, *this}; }
  [[nodiscard]] bool viewer_seen() const { return viewer_seen_; }

  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) override {
    testing::NotCounted n;
    p_.put(row, column, ch, attr);
  }
  void put_repeated(int row, int column, std::uint8_t ch, std::uint8_t attr, int count) override {
    testing::NotCounted n;
    p_.put_repeated(row, column, ch, attr, count);
  }
  void put_char(int row, int column, std::uint8_t ch) override {
    testing::NotCounted n;
    p_.put_char(row, column, ch);
  }
  [[nodiscard]] Cell read(int row, int column) const override {
    testing::NotCounted n;
    return p_.read(row, column);
  }
  void scroll_up(Rect area, std::uint8_t fill_attr) override {
    testing::NotCounted n;
    p_.scroll_up(area, fill_attr);
  }
  void scroll_down(Rect area, std::uint8_t fill_attr) override {
    testing::NotCounted n;
    p_.scroll_down(area, fill_attr);
  }
  void blank(Rect area, std::uint8_t fill_attr) override {
    testing::NotCounted n;
    p_.blank(area, fill_attr);
  }
  void hide_cursor() override {
    testing::NotCounted n;
    p_.hide_cursor();
  }
  void reset() override {
    testing::NotCounted n;
    p_.reset();
  }

  [[nodiscard]] bool key_waiting() override {
    testing::NotCounted n;
    return p_.key_waiting();
  }
  Key read_key() override {
    Key k{};
    {
      testing::NotCounted n;
      for (int r = 1; r <= 17; ++r) viewer_seen_ = viewer_seen_ || p_.read(r, 0).ch == 0xD7;
      k = p_.read_key();
    }
    testing::count_allocations(true);
    return k;
  }
  void idle() override {
    testing::NotCounted n;
    p_.idle();
  }
  void idle_until(std::uint16_t tick) override {
    testing::NotCounted n;
    p_.idle_until(tick);
  }

  [[nodiscard]] std::uint16_t ticks() override {
    testing::NotCounted n;
    return p_.ticks();
  }
  [[nodiscard]] TimeOfDay time_of_day() override {
    testing::NotCounted n;
    return p_.time_of_day();
  }
  void hold_time_of_day() override {
    testing::NotCounted n;
    p_.hold_time_of_day();
  }
  void release_time_of_day() override {
    testing::NotCounted n;
    p_.release_time_of_day();
  }
  [[nodiscard]] CalendarDate date() override {
    testing::NotCounted n;
    return p_.date();
  }
  void play(Tone tone) override {
    testing::NotCounted n;
    p_.play(tone);
  }

  [[nodiscard]] FileHandle open_read(std::string_view name) override {
    testing::NotCounted n;
    return p_.open_read(name);
  }
  bool seek(FileHandle file, std::uint32_t offset) override {
    testing::NotCounted n;
    return p_.seek(file, offset);
  }
  std::ptrdiff_t read(FileHandle file, std::span<std::uint8_t> into) override {
    testing::NotCounted n;
    return p_.read(file, into);
  }
  void close(FileHandle file) override {
    testing::NotCounted n;
    p_.close(file);
  }
  [[nodiscard]] FileHandle begin_replace(std::string_view name) override {
    testing::NotCounted n;
    return p_.begin_replace(name);
  }
  std::ptrdiff_t write(FileHandle file, std::span<const std::uint8_t> bytes) override {
    testing::NotCounted n;
    return p_.write(file, bytes);
  }
  bool flush(FileHandle file) override {
    testing::NotCounted n;
    return p_.flush(file);
  }
  bool commit_replace(FileHandle file) override {
    testing::NotCounted n;
    return p_.commit_replace(file);
  }
  void abort_replace(FileHandle file) override {
    testing::NotCounted n;
    p_.abort_replace(file);
  }
  [[nodiscard]] FileHandle lock(std::string_view name) override {
    testing::NotCounted n;
    return p_.lock(name);
  }
  void unlock(FileHandle lock) override {
    testing::NotCounted n;
    p_.unlock(lock);
  }
  [[nodiscard]] FileError last_error() const override {
    testing::NotCounted n;
    return p_.last_error();
  }

  PrintTarget begin_job(std::uint16_t printer, const JobTitle& title) override {
    testing::NotCounted n;
    return p_.begin_job(printer, title);
  }
  std::uint8_t send(std::uint16_t printer, std::uint8_t byte) override {
    testing::NotCounted n;
    return p_.send(printer, byte);
  }
  std::uint8_t status(std::uint16_t printer) override {
    testing::NotCounted n;
    return p_.status(printer);
  }
  std::uint8_t end_job(std::uint16_t printer) override {
    testing::NotCounted n;
    return p_.end_job(printer);
  }
  void abandon_job(std::uint16_t printer) override {
    testing::NotCounted n;
    p_.abandon_job(printer);
  }
  void end_sheet(std::uint16_t printer) override {
    testing::NotCounted n;
    p_.end_sheet(printer);
  }
  [[nodiscard]] PrintTarget target() const override {
    testing::NotCounted n;
    return p_.target();
  }

 private:
  ScriptedPlatform& p_;
  bool viewer_seen_ = false;
};

constexpr Key kEnter{'\r', scan::Enter};
constexpr Key kPgDn{0, scan::PgDn};
constexpr Key kPgUp{0, scan::PgUp};
constexpr Key kDown{0, scan::Down};
constexpr Key kF1{0, scan::F1};

std::vector<std::uint8_t> shipped(const std::string& name) {
  std::ifstream in(std::string(TEMPERIX_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string screen_text(const ScriptedPlatform& p) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const std::uint8_t ch = p.read(r, c).ch;
      out.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '.');
    }
    out.push_back('\n');
  }
  return out;
}

TEST(NoAllocationTest, WholeSessionAfterStartUp) {
  ScriptedPlatform p;
  for (const char* name : {"TEST.PRF", "HELP.INX", "HELP.TXT", "ENTP.PRF", "ESTJ.PRF", "ISFJ.PRF", "INFP.PRF",
                           "ENFJ.PRF", "ESFP.PRF", "INTJ.PRF", "ISTP.PRF", "NFNF.PRF", "NTNT.PRF", "SJSJ.PRF",
                           "SPSP.PRF", "ENFP.PRF", "ENTJ.PRF", "ESFJ.PRF", "ESTP.PRF", "INFJ.PRF", "INTP.PRF",
                           "ISFP.PRF", "ISTJ.PRF"})
    p.set_file(name, shipped(name));
  p.key(' ');  // past the title
  p.key(kF1).key(kEsc).ticks(40);
  p.key('a').keys("Anna").key(kEnter).keys("Miller").key(kEnter).keys("34").key(kEnter).key('f').key(kEnter);
  p.key('y').key(kEnter);
  for (int q = 1; q <= 70; ++q) {
    if (q == 35) p.key(Key{0x03, 0x2E}).key('n');  // Ctrl+C's quit question, answered no
    p.key(q % 3 == 0 ? 'b' : 'a');
  }
  p.key('a').ticks(80).key(kEnter).key(kEnter);
  // The type profile: its index, a page read down and back up, the index again;
  // the mouse scrolls, and clicks where nothing is.
  p.key('a').key('b').key(kDown).key(kDown).key(kPgDn).key(kPgUp).wheel_down(2).wheel_up().click(0, 0);
  p.key(kEsc).key(kEsc);
  p.key('c');  // print it, paper put in for each sheet
  for (int sheet = 0; sheet < 8; ++sheet) p.ticks(40).key(kEnter);
  p.ticks(40).key(' ');  // the message saying where the sheets went
  p.ticks(40);
  p.key(kEsc);                                   // back to the main menu
  p.key(kEsc).key('y');                          // quit
  ASSERT_TRUE(testing::counted_heap_in_use());
  UncountedPlatform watched(p);
  Application app{watched.platform()};

  bool quit = false;
  try {
    app.run();
    quit = true;
  } catch (const ScriptEnded&) {
  }
  testing::count_allocations(false);

  EXPECT_TRUE(quit) << "the script ran out before the quit:\n" << screen_text(p);
  EXPECT_EQ(testing::allocations_counted(), 0);
  ASSERT_NE(p.file("FILE.PRF"), nullptr);
  EXPECT_EQ((*p.file("FILE.PRF"))[0], 1) << "the assessment was stored";
  EXPECT_TRUE(watched.viewer_seen());
  EXPECT_EQ(p.jobs_ended(), 1) << "the profile was printed";
  EXPECT_GT(p.printed().size(), 5000u);
}

// The class report of the records menu, made and printed on two sheets.
TEST(NoAllocationTest, ClassReport) {
  ScriptedPlatform p;
  for (const char* name : {"HELP.INX", "HELP.TXT"}) p.set_file(name, shipped(name));
  p.set_file("FILE.PRF", testing::record_file_of(60));
  p.key(' ');
  p.key('c').key('c');
  for (int sheet = 0; sheet < 2; ++sheet) p.ticks(40).key(kEnter);
  p.ticks(40).key(' ');
  p.key(kEsc).key(kEsc).key('y');
  UncountedPlatform watched(p);
  Application app{watched.platform()};
  bool quit = false;
  try {
    app.run();
    quit = true;
  } catch (const ScriptEnded&) {
  }
  testing::count_allocations(false);
  EXPECT_TRUE(quit) << "the script ran out before the quit:\n" << screen_text(p);
  EXPECT_EQ(testing::allocations_counted(), 0);
  EXPECT_EQ(p.jobs_ended(), 1);
  EXPECT_EQ(p.sheets_ended(), 2);
}

}  // namespace
}  // namespace temperix
