#include "cli/screen_settings.h"

#include <gtest/gtest.h>

namespace temperix {
namespace {

ScreenEnvironment colours_set(const char* colours) {
  ScreenEnvironment environment;
  environment.colours_variable = colours;
  return environment;
}

// The command line wins over the environment, which wins over the default;
// an empty variable is as good as none.
TEST(ScreenSettings, EachFromTheHighestThatGivesIt) {
  Arguments terminal;
  terminal.colours = ColourSetting::Terminal;
  Arguments pc;
  pc.colours = ColourSetting::Pc;
  const struct {
    Arguments arguments;
    const char* variable;
    ColourSetting colours;
  } cases[] = {
      {{}, "", ColourSetting::Pc},         {{}, "terminal", ColourSetting::Terminal},
      {{}, "pc", ColourSetting::Pc},       {pc, "terminal", ColourSetting::Pc},
      {terminal, "", ColourSetting::Terminal}, {terminal, "nonsense", ColourSetting::Terminal},
  };
  for (const auto& c : cases) {
    const ChosenScreenSettings chosen = choose_screen_settings(c.arguments, colours_set(c.variable));
    EXPECT_EQ(chosen.error, "") << c.variable;
    EXPECT_EQ(chosen.settings.colours, c.colours) << c.variable;
  }
  EXPECT_EQ(choose_screen_settings({}, colours_set("Terminal")).error,
            "TEMPERIX_COLOURS is 'Terminal'; it takes 'pc' or 'terminal'");
}

// The cursor as the colours: --cursor, else TEMPERIX_CURSOR. The line mode
// where asked for, or where the terminal is dumb or either end no terminal.
TEST(ScreenSettings, TheCursorAndTheFrontEnd) {
  Arguments lines;
  lines.lines = true;
  Arguments cursor;
  cursor.cursor = true;
  const struct {
    Arguments arguments;
    ScreenEnvironment environment;
    FrontEnd front_end;
    bool cursor;
    std::string error;
  } cases[] = {
      {{}, {}, FrontEnd::FullScreen, false, ""},
      {{}, {"", "", "xterm-256color", true, true}, FrontEnd::FullScreen, false, ""},
      {lines, {}, FrontEnd::Lines, false, ""},
      {{}, {"", "", "dumb", true, true}, FrontEnd::Lines, false, ""},
      {{}, {"", "", "xterm", false, true}, FrontEnd::Lines, false, ""},
      {{}, {"", "", "xterm", true, false}, FrontEnd::Lines, false, ""},
      {cursor, {}, FrontEnd::FullScreen, true, ""},
      {{}, {"", "1", "", true, true}, FrontEnd::FullScreen, true, ""},
      {{}, {"", "0", "", true, true}, FrontEnd::FullScreen, false, ""},
      {cursor, {"", "0", "", true, true}, FrontEnd::FullScreen, true, ""},
      {cursor, {"", "yes", "", true, true}, FrontEnd::FullScreen, true, ""},
      {{}, {"", "yes", "", true, true}, FrontEnd::FullScreen, false, "TEMPERIX_CURSOR is 'yes'; it takes 1 or 0"},
  };
  for (const auto& c : cases) {
    const ChosenScreenSettings chosen = choose_screen_settings(c.arguments, c.environment);
    EXPECT_EQ(chosen.error, c.error) << c.environment.term << c.environment.cursor_variable;
    if (!c.error.empty()) continue;
    EXPECT_EQ(chosen.settings.front_end, c.front_end) << c.environment.term;
    EXPECT_EQ(chosen.settings.cursor, c.cursor) << c.environment.cursor_variable;
  }
}

}  // namespace
}  // namespace temperix
