#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cli/run_command.h"
#include "platform/scripted/scripted_platform.h"
#include "shell/application.h"
#include "support/screen_dump.h"

namespace temperix {
namespace {

TEST(StartUp, FrameLegendHeadlineAndTitle) {
  ScriptedPlatform p;
  Application app(p.platform());
  testing::run_script([&] { app.run(); });  // stops in the title screen's wait

  EXPECT_TRUE(p.cursor_hidden());
  EXPECT_EQ(testing::dump(p, 0, 23, 0, 79),
            "+-------------------------------------------------------------------+----------+\n"
            "|                                                                   |          |\n"
            "|                                                                   | Key Funct|\n"
            "|                                                                   |          |\n"
            "|                 A questionnaire of personal preferences           |          |\n"
            "|                                                                   |          |\n"
            "|                 Seventy short questions about how you like to     |          |\n"
            "|                 think, decide and live, answered A or B, give     |          |\n"
            "|                 your four-letter type and temperament, with a     |          |\n"
            "|                 portrait of each to read and to print.            |          |\n"
            "|                            Version 1.1                            |          |\n"
            "|                                                                   |          |\n"
            "|               Made by the Temperix team  -  press F1 for help     |          |\n"
            "|                                                                   |          |\n"
            "|                                                                   |          |\n"
            "|                                                                   |  F1 Help |\n"
            "|                           PRESS ANY KEY                           | Esc Exit |\n"
            "|                                                                   |          |\n"
            "+-------------------------------------------------------------------+----------+\n"
            "+-------------------------------------------------------------------+----------+\n"
            "|                                                                   |+--------+|\n"
            "|                 Temperix - The Computer Version                   ||        ||\n"
            "|                                                                   |+--------+|\n"
            "+-------------------------------------------------------------------+----------+");
  EXPECT_EQ(p.attr(4, 18), 0x0F);
  EXPECT_EQ(p.attr(6, 18), 0x07);
  EXPECT_EQ(p.attr(12, 16), 0x0F);
  EXPECT_EQ(p.attr(16, 27), 0x70);
  EXPECT_EQ(p.attr(16, 41), 0x70);
  EXPECT_EQ(p.attr(16, 42), 0x07);
  EXPECT_EQ(p.attr(21, 20), 0x0F);
  EXPECT_EQ(app.console.help_topic, 24);
}

TEST(StartUp, TitleShowsTheVersionTheCommandLineGives) {
  ::testing::internal::CaptureStdout();
  const std::array<const char*, 1> args{"--version"};
  ASSERT_EQ(run_command(args), 0);
  const std::string line = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(line.starts_with("temperix ") && line.ends_with("\n")) << line;
  const std::string version = line.substr(9, line.size() - 10);

  ScriptedPlatform p;
  Application app(p.platform());
  testing::run_script([&] { app.run(); });
  EXPECT_EQ(p.text(10, 29, 8 + static_cast<int>(version.size())), "Version " + version);
}

TEST(StartUp, PrinterSetupReadsOverBuiltInValues) {
  ScriptedPlatform p;
  p.set_file("PRINTER.INT", std::string_view("\x00\x01\x00", 3));
  Application app(p.platform());
  testing::run_script([&] { app.run(); });
  EXPECT_FALSE(app.printer_setup.sheet_pause());
  EXPECT_EQ(app.printer_setup.printer_number(), 1);
  EXPECT_TRUE(app.printer_setup.line_feed()) << "bytes not read keep their built-in values";
  EXPECT_EQ(app.printer_setup.left_margin(), 7);
}

TEST(StartUp, TitleScreenTakesAnyKeyButHelp) {
  ScriptedPlatform p;
  p.key(Key{0, scan::F1}).key(Key{0x1B, scan::Esc});  // help opens and closes
  p.key(Key{0x1B, scan::Esc});
  Application app(p.platform());
  testing::run_script([&] { app.run(); });
  EXPECT_EQ(p.text(2, 29, 11), " MAIN MENU ") << "Esc leaves the title like any key";
  EXPECT_EQ(p.opens(), 2) << "help for topic 24 was looked up";
  EXPECT_EQ(p.text(12, 56, 7), "       ") << "the title is cleared";
}

}  // namespace
}  // namespace temperix
