// What a click or a wheel notch does on each screen, with the shipped data:
// the place clicked acts as its key, a click elsewhere does nothing and
// makes no sound, and the wheel scrolls where the arrows do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_keys.h"
#include "model/record_fixtures.h"
#include "platform/scripted/scripted_platform.h"
#include "shell/application.h"
#include "support/screen_dump.h"
#include "support/shipped_files.h"

namespace temperix {
namespace {

constexpr Key kEnter{'\r', scan::Enter};
constexpr Key kF1{0, scan::F1};

// One run of the program from start-up, until its script is used up.
struct Run {
  ScriptedPlatform p;
  std::unique_ptr<Application> app;
  bool ended = false;
};

using Script = std::function<void(ScriptedPlatform&)>;

std::unique_ptr<Run> run(const Script& script) {
  static const std::vector<testing::ShippedFile> kShipped = testing::shipped_files(TEMPERIX_DATA_DIR);
  auto r = std::make_unique<Run>();
  for (const testing::ShippedFile& file : kShipped) r->p.set_file(file.name, file.bytes);
  r->p.set_file("FILE.PRF", testing::record_file_of(1));  // one INTJ
  script(r->p);
  r->app = std::make_unique<Application>(r->p.platform());
  testing::run_script([&] {
    r->app->run();
    r->ended = true;
  });
  return r;
}

bool shows(const ScriptedPlatform& p, std::string_view text) {
  for (int row = 0; row < kScreenRows; ++row)
    if (p.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

// Where a text starts on the screen a script leads to.
struct At {
  int row = -1;
  int column = -1;
};
At where(const Script& script, std::string_view text) {
  const auto r = run(script);
  for (int row = 0; row < kScreenRows; ++row) {
    const auto column = r->p.row_text(row).find(text);
    if (column != std::string::npos) return {row, static_cast<int>(column)};
  }
  return {};
}

// The ways to the screens, by keys.
void main_menu(ScriptedPlatform& p) { p.key(' '); }
void browser(ScriptedPlatform& p) { main_menu(p); p.key('b'); }
void choices(ScriptedPlatform& p) { browser(p); p.key('a'); }
void index_page(ScriptedPlatform& p) { choices(p); p.key('a'); }
void long_page(ScriptedPlatform& p) { index_page(p); p.key('a'); }
void quit_question(ScriptedPlatform& p) { main_menu(p); p.key(kEsc); }
void first_field(ScriptedPlatform& p) { main_menu(p); p.key('a'); }
void confirmation(ScriptedPlatform& p) {
  first_field(p);
  p.keys("Anna").key(kEnter).keys("Miller").key(kEnter).keys("34").key(kEnter).key('f').key(kEnter);
}
void first_question(ScriptedPlatform& p) { confirmation(p); p.key('y').key(kEnter); }

struct ScreenCase {
  const char* what;
  Script to_screen;
  Script mouse;
  // Looks at the screen before the mouse and after it.
  std::function<bool(const Run& before, const Run& after)> then;
  bool silent;  // the mouse made no sound
};

auto showing(std::string_view text) {
  return [text](const Run&, const Run& after) { return shows(after.p, text); };
}
// The window's text moved up by a line.
auto scrolled_a_line() {
  return [](const Run& before, const Run& after) { return after.p.text(1, 2, 65) == before.p.text(2, 2, 65); };
}
auto unchanged() {
  return [](const Run& before, const Run& after) {
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        if (before.p.read(row, column) != after.p.read(row, column)) return false;
    return true;
  };
}
Script click_on(const Script& to_screen, std::string_view text, int offset = 0) {
  return [to_screen, text = std::string(text), offset](ScriptedPlatform& p) {
    const At at = where(to_screen, text);
    p.click(at.row, at.column + offset);
  };
}
Script click(int row, int column) {
  return [=](ScriptedPlatform& p) { p.click(row, column); };
}

const ScreenCase kScreenCases[] = {
    {"the title's bar goes on", [](ScriptedPlatform&) {}, click(16, 34), showing(" MAIN MENU "), true},
    {"beside the title's bar", [](ScriptedPlatform&) {}, click(16, 45), unchanged(), true},
    {"a main menu line", main_menu, click_on(main_menu, "B: Profiles", 5), showing("Page  01"), true},
    {"beside a main menu line", main_menu, click(9, 45), unchanged(), true},
    {"the legend's Esc asks to quit", main_menu, click(16, 72), showing("Do you want to QUIT now?"), false},
    {"the quit question's N", quit_question, click_on(quit_question, "(Y/N)", 3),
     [](const Run&, const Run& after) { return !shows(after.p, "QUIT") && shows(after.p, "C: Records"); }, true},
    {"the quit question's Y", quit_question, click_on(quit_question, "(Y/N)", 1),
     [](const Run&, const Run& after) { return after.ended; }, true},
    {"a menu line beside the quit question", quit_question, click_on(main_menu, "C: Records"), unchanged(), true},
    {"a browser row", browser, click(4, 40), showing("View - Print - Graph"), true},
    {"an empty browser row is its letter", browser, click(5, 40), showing("File is EMPTY"), false},
    {"a click on a message closes it", [](ScriptedPlatform& p) { browser(p); p.key('b'); }, click(7, 30),
     [](const Run&, const Run& after) { return !shows(after.p, "EMPTY") && shows(after.p, "Page  01"); }, true},
    {"a browser row beside a message", [](ScriptedPlatform& p) { browser(p); p.key('b'); }, click(12, 30),
     unchanged(), true},
    {"the wheel pages the browser", browser, [](ScriptedPlatform& p) { p.wheel_down(); }, showing("Page  02"),
     false},
    {"the wheel before the first page", browser, [](ScriptedPlatform& p) { p.wheel_up(); }, unchanged(), true},
    {"the legend's Z", browser, click(11, 71), showing("A: INTJ"), true},
    {"a type chooser cell", [](ScriptedPlatform& p) { browser(p); p.key('z'); }, click(5, 45),
     showing("A: View INFJ Profiles"), true},
    {"a profile choice", choices, click_on(choices, "B: View NT Profiles", 8),
     [](const Run&, const Run& after) { return after.p.text(9, 69, 3) == " A\x1a" && shows(after.p, "NT"); }, true},
    {"beside the profile choices", choices, click(8, 30), unchanged(), true},
    {"an index line opens its page", index_page, click_on(index_page, "A   Overview", 6),
     [](const Run&, const Run& after) { return after.p.row_text(kCaptionRow).find("Overview") != std::string::npos; },
     true},
    {"the wheel scrolls a page a line", long_page, [](ScriptedPlatform& p) { p.wheel_down(); }, scrolled_a_line(),
     true},
    {"the legend's down arrow", long_page, click(6, 71), scrolled_a_line(), true},
    {"the wheel above the top of a page", long_page, [](ScriptedPlatform& p) { p.wheel_up(); }, unchanged(), true},
    {"the wheel scrolls help", [](ScriptedPlatform& p) { long_page(p); p.key(kF1); },
     [](ScriptedPlatform& p) { p.wheel_down(); },
     [](const Run& before, const Run& after) { return after.p.text(9, 7, 40) == before.p.text(10, 7, 40); }, true},
    {"the wheel above the top of help", [](ScriptedPlatform& p) { long_page(p); p.key(kF1); },
     [](ScriptedPlatform& p) { p.wheel_up(); }, unchanged(), true},
    {"help's ESC closes it", [](ScriptedPlatform& p) { long_page(p); p.key(kF1); }, click(16, 72),
     [](const Run&, const Run& after) { return after.p.read(8, 5).ch != 0xDA; }, true},
    {"the legend beside help", [](ScriptedPlatform& p) { long_page(p); p.key(kF1); }, click(6, 76), unchanged(),
     true},
    {"the legend's Enter on a field", [](ScriptedPlatform& p) { first_field(p); p.keys("Anna"); }, click(9, 71),
     showing("LAST NAME"), true},
    {"the Y of the confirmation", confirmation, click_on(confirmation, "(Y/N)", 1),
     showing("About this questionnaire"), true},
    {"a question's A line", first_question, click_on(first_question, "A: spending", 10),
     [](const Run&, const Run& after) {
       return shows(after.p, "Question 2 of 70") && after.app->questionnaire.answers()[0] == 'A';
     },
     false},
    {"a question's B line", first_question, click_on(first_question, "B: spending", 10),
     [](const Run&, const Run& after) { return after.app->questionnaire.answers()[0] == 'B'; }, false},
    {"beside a question's lines", first_question, click(3, 30), unchanged(), true},
    {"a records menu line", [](ScriptedPlatform& p) { main_menu(p); p.key('c'); }, click(9, 30),
     showing("PERMANENTLY Erase ALL"), false},
    {"the end menu's B", [](ScriptedPlatform& p) { first_question(p); p.keys(std::string(70, 'a')); },
     click(10, 30), showing("Question 70 of 70"), true},
};

TEST(MouseOnEveryScreen, ActsWhereTheScreenOffersAKeyAndNowhereElse) {
  for (const ScreenCase& c : kScreenCases) {
    const auto before = run(c.to_screen);
    const auto after = run([&](ScriptedPlatform& p) {
      c.to_screen(p);
      c.mouse(p);
    });
    EXPECT_TRUE(c.then(*before, *after)) << c.what << "\n" << testing::dump(after->p, 0, 23, 0, 79);
    if (c.silent) EXPECT_EQ(after->p.tones(), before->p.tones()) << c.what;
    else EXPECT_NE(after->p.tones(), before->p.tones()) << c.what;
  }
}

}  // namespace
}  // namespace temperix
