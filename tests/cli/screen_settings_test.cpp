#include "cli/screen_settings.h"

#include <gtest/gtest.h>

namespace temperix {
namespace {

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
    const ChosenScreenSettings chosen = choose_screen_settings(c.arguments, c.variable);
    EXPECT_EQ(chosen.error, "") << c.variable;
    EXPECT_EQ(chosen.settings.colours, c.colours) << c.variable;
  }
  EXPECT_EQ(choose_screen_settings({}, "Terminal").error, "TEMPERIX_COLOURS is 'Terminal'; it takes 'pc' or 'terminal'");
}

}  // namespace
}  // namespace temperix
