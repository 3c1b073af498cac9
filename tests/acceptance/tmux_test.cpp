// A shorter run inside tmux, a real terminal emulator: what it shows of the
// program's glyphs and attributes, as its own screen capture reports them.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/palette.h"
#include "run_directory.h"

namespace temperix {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;

// One captured cell: its text and the colours in force.
struct Cell {
  std::string glyph;
  int fg = -1;
  int bg = -1;
  bool reverse = false;
  bool bold = false;
};
using Row = std::vector<Cell>;

// The ANSI number of a 256-colour entry where it is one the program draws
// the PC's colours with.
int ansi_number(int index) {
  for (std::size_t n = 0; n < kPcIndexed.size(); ++n)
    if (index >= 16 && kPcIndexed[n] == index) return static_cast<int>(n);
  return index;
}

void apply_sgr(const std::vector<int>& codes, Cell& pen) {
  if (codes.empty()) pen = Cell{};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) pen = Cell{};
    else if (c == 1) pen.bold = true;
    else if (c == 22) pen.bold = false;
    else if (c == 7) pen.reverse = true;
    else if (c == 27) pen.reverse = false;
    else if (c >= 30 && c <= 37) pen.fg = c - 30;
    else if (c == 39) pen.fg = -1;
    else if (c >= 40 && c <= 47) pen.bg = c - 40;
    else if (c == 49) pen.bg = -1;
    else if (c >= 90 && c <= 97) pen.fg = c - 90 + 8;
    else if (c >= 100 && c <= 107) pen.bg = c - 100 + 8;
    else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? pen.fg : pen.bg) = ansi_number(codes[i + 2]);
      i += 2;
    }
  }
}

// The lines of `capture-pane -p -e` as cells.
std::vector<Row> parse_capture(const std::string& text) {
  std::vector<Row> rows(1);
  Cell pen;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else if (byte == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t j = i + 2;
      std::vector<int> codes;
      int value = -1;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) != 0 || text[j] == ';')) {
        if (text[j] == ';') {
          codes.push_back(value < 0 ? 0 : value);
          value = -1;
        } else {
          value = (value < 0 ? 0 : value * 10) + (text[j] - '0');
        }
        ++j;
      }
      if (value >= 0) codes.push_back(value);
      if (j < text.size() && text[j] == 'm') apply_sgr(codes, pen);
      i = j + 1;
    } else {
      std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      Cell cell = pen;
      cell.glyph = text.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  return rows;
}

std::string row_text(const std::vector<Row>& rows, std::size_t row) {
  std::string out;
  if (row < rows.size())
    for (const Cell& c : rows[row]) out += c.glyph;
  return out;
}

std::string run_command(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int rc = ::pclose(pipe);
  if (status != nullptr) *status = rc;
  return out;
}

class ProgramInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string conf = (run_.path() / "tmux.conf").string();
    std::ofstream(conf) << "set -g status off\nset -g default-terminal xterm-256color\n";
    tmux_ = "tmux -u -S '" + (run_.path() / "tmux.sock").string() + "' -f '" + conf + "' ";
    int status = 0;
    run_command(tmux_ + "new-session -d -s life -x 80 -y 25 -c '" + run_.path().string() +
                    "' 'env LC_ALL=C.UTF-8 CUPS_SERVER=/nonexistent/socket " + TEMPERIX_BINARY + "' 2>&1",
                &status);
    if (status != 0) GTEST_SKIP() << "tmux cannot start a server here";
    started_ = true;
  }

  void TearDown() override {
    if (started_) run_command(tmux_ + "kill-server 2>/dev/null");
  }

  void keys(const std::string& names) { run_command(tmux_ + "send-keys -t life " + names); }

  std::vector<Row> capture() { return parse_capture(run_command(tmux_ + "capture-pane -p -e -t life 2>/dev/null")); }

  // Captures until `done` holds or the patience runs out; the last capture.
  bool await(const std::function<bool(const std::vector<Row>&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      last_ = capture();
      if (done(last_)) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(50ms);
    }
  }

  std::string shown() const {
    std::string out;
    for (std::size_t r = 0; r < last_.size(); ++r) out += row_text(last_, r) + "\n";
    return out;
  }

  RunDirectory run_{TEMPERIX_DATA_DIR};
  std::string tmux_;
  bool started_ = false;
  std::vector<Row> last_;
};

auto showing(const std::string& text) {
  return [text](const std::vector<Row>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (row_text(rows, r).find(text) != std::string::npos) return true;
    return false;
  };
}

// Black on light grey, however the terminal came to show it; a blank shows
// only its background.
bool reverse_video(const Cell& c) {
  const bool dark_on_light = (c.fg == 0 || c.glyph == " ") && c.bg == 7;
  const bool swapped = c.reverse && (c.fg == -1 || c.fg == 7) && (c.bg == -1 || c.bg == 0);
  return dark_on_light || swapped;
}
bool bright(const Cell& c) { return c.bold || (c.fg >= 8 && c.fg <= 15); }

TEST_F(ProgramInTmux, ShowsTheFrameTheMenuTitleAndTheHeadline) {
  ASSERT_TRUE(await(showing("PRESS ANY KEY"))) << shown();
  keys("x");
  ASSERT_TRUE(await(showing(" MAIN MENU "))) << shown();
  ASSERT_TRUE(await(showing("C: Records"))) << shown();

  ASSERT_GE(last_.size(), 25U) << shown();
  EXPECT_EQ(row_text(last_, 0).substr(0, 9), "╔══") << shown();
  EXPECT_NE(row_text(last_, 0).find("╦"), std::string::npos) << shown();
  EXPECT_NE(row_text(last_, 0).find("╗"), std::string::npos) << shown();
  EXPECT_NE(row_text(last_, 18).find("╚"), std::string::npos) << shown();
  EXPECT_NE(row_text(last_, 18).find("╩"), std::string::npos) << shown();
  EXPECT_NE(row_text(last_, 4).find("╒═"), std::string::npos) << shown();  // the menu box

  const Row& title_row = last_[2];
  ASSERT_GE(title_row.size(), 40U);
  std::string title;
  for (std::size_t c = 29; c < 40; ++c) {
    title += title_row[c].glyph;
    EXPECT_TRUE(reverse_video(title_row[c])) << c << " fg " << title_row[c].fg << " bg " << title_row[c].bg;
  }
  EXPECT_EQ(title, " MAIN MENU ");
  EXPECT_FALSE(reverse_video(title_row[28]));

  const std::string headline = row_text(last_, 21);
  const auto at = headline.find("Temperix");
  ASSERT_NE(at, std::string::npos) << shown();
  // Cells before the headline are single-byte blanks and box glyphs; find the
  // headline's first cell by walking the row.
  std::size_t bytes = 0;
  std::size_t cell = 0;
  while (bytes < at) bytes += last_[21][cell++].glyph.size();
  EXPECT_TRUE(bright(last_[21][cell])) << "fg " << last_[21][cell].fg;

  // The records menu and back, then quitting.
  keys("c");
  ASSERT_TRUE(await(showing("B: Erase ALL Records"))) << shown();
  keys("Escape");
  ASSERT_TRUE(await(showing(" MAIN MENU "))) << shown();
  keys("Escape");
  ASSERT_TRUE(await(showing("Do you want to QUIT now?"))) << shown();
  keys("y");
  EXPECT_TRUE(await([](const std::vector<Row>& rows) { return !showing("MAIN MENU")(rows); })) << shown();
}

}  // namespace
}  // namespace temperix
