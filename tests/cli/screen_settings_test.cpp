#include "cli/screen_settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scratch_directory.h"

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

// The settings file is below the environment: the lab's variable wins over
// a data directory's line. Its bad lines are named and passed over; a bad
// value of the environment stops the program.
TEST(ScreenSettings, TheSettingsFileBelowTheEnvironment) {
  const struct {
    ScreenEnvironment sources;
    ColourSetting colours;
    std::string hand_in;
    std::string error;
    std::vector<std::string> ignored;
  } cases[] = {
      {{.colours_variable = "", .hand_in_variable = "", .file = "colours = terminal\nhand-in=/srv/box\n"}, ColourSetting::Terminal, "/srv/box", "", {}},
      {{.colours_variable = "pc", .hand_in_variable = "/lab/box", .file = "colours = terminal\nhand-in = /srv/box\n"}, ColourSetting::Pc, "/lab/box", "", {}},
      {{.colours_variable = "", .hand_in_variable = "", .file = "# a comment\n\n   \r\ncolours\t= terminal  \r\n"}, ColourSetting::Terminal, "", "", {}},
      {{.colours_variable = "", .hand_in_variable = "box", .file = ""}, ColourSetting::Pc, "", "TEMPERIX_HAND_IN 'box' is not an absolute path", {}},
      {{.colours_variable = "", .hand_in_variable = "", .file = "colour = terminal\nhand-in = box\ncolours\ncolours = blue\ncolours = pc\ncolours = terminal"},
       ColourSetting::Pc,
       "",
       "",
       {"SETTINGS.INI line 1: there is no setting 'colour' (there are colours, cursor and hand-in); the line is ignored",
        "SETTINGS.INI line 2: hand-in 'box' is not an absolute path; the line is ignored",
        "SETTINGS.INI line 3: it is not NAME = VALUE; the line is ignored",
        "SETTINGS.INI line 4: colours takes 'pc' or 'terminal', not 'blue'; the line is ignored",
        "SETTINGS.INI line 6: colours is given twice; the line is ignored"}},
  };
  for (const auto& c : cases) {
    const ChosenScreenSettings chosen = choose_screen_settings({}, c.sources);
    EXPECT_EQ(chosen.error, c.error) << c.sources.file;
    if (!c.error.empty()) continue;
    EXPECT_EQ(chosen.settings.colours, c.colours) << c.sources.file;
    EXPECT_EQ(chosen.settings.hand_in, c.hand_in) << c.sources.file;
    EXPECT_EQ(chosen.ignored, c.ignored) << c.sources.file;
  }
}

TEST(ScreenSettings, TheFileIsReadWhenItIsASmallRegularFile) {
  const struct {
    const char* what;
    std::size_t size;  // 0: none; 1: a FIFO
    std::string problem;
  } cases[] = {
      {"none", 0, ""},
      {"a small one", 30, ""},
      {"the largest", kSettingsFileMostBytes, ""},
      {"one byte more", kSettingsFileMostBytes + 1, "SETTINGS.INI is larger than 4096 bytes; it is ignored"},
      {"a FIFO", 1, "SETTINGS.INI is not a regular file; it is ignored"},
  };
  for (const auto& c : cases) {
    testing::ScratchDirectory dir;
    if (c.size == 1) {
      ASSERT_EQ(::mkfifo(dir.at("SETTINGS.INI").c_str(), 0600), 0);
    }
    if (c.size > 1) dir.write("SETTINGS.INI", std::vector<std::uint8_t>(c.size, '#'));
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    const SettingsFile file = read_settings_file(fd);
    ::close(fd);
    EXPECT_EQ(file.problem, c.problem) << c.what;
    EXPECT_EQ(file.text.size(), c.problem.empty() && c.size > 1 ? c.size : 0u) << c.what;
  }
}

}  // namespace
}  // namespace temperix
