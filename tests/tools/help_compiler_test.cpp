#include "datac/help_compiler.h"

#include <gtest/gtest.h>

#include "compile_helpers.h"

namespace temperix::datatool {
namespace {

TEST(HelpCompiler, TopicsBecomeExactBytesAndIndexEntries) {
  const std::string long_line(60, 'x');
  const SourceFile sources[] = {
      {"help/014-main-menu.txt",
       "# dropped comment\n"
       "Main Menu {i}help{i}\n"
       "Press {enter} to {r}choose{r}, {f}now{f}.\n"
       "\\#1 \xC3\xA9 \xE2\x94\x80\xE2\x94\x98 \xE2\x97\x84 \xE2\x86\x91 \xE2\x80\xA2 {{x}}\r\n"  // é ─┘ ◄ ↑ •
       "\n"
       "last\n"},
      {"help/001-first.txt", "A\n" + lines(5, long_line)},  // 312 bytes: the next offset needs its high byte
  };
  Diagnostics diagnostics;
  const auto files = compile_help(sources, *parse_topic_list("1,14"), diagnostics);
  ASSERT_TRUE(files) << testing::PrintToString(messages(diagnostics));

  std::string first = "A";
  for (int i = 0; i < 5; ++i) first += "\r\n" + long_line;
  first += "\x05";
  const std::string main_menu =
      "Main Menu \x04help\x04"
      "\r\nPress \x13\xC4\xD9 to \x02" "choose\x02, \x06now\x06."
      "\r\n#1 \x82 \xC4\xD9 \x13 \x18 \xF9 {x}"
      "\r\n"
      "\r\nlast\x05";
  EXPECT_EQ(files->text, bytes_of(first + main_menu));

  Bytes index(202, 0);
  index[2 * 14] = 0x38;
  index[2 * 14 + 1] = 0x01;
  EXPECT_EQ(files->index, index);
}

TEST(HelpCompiler, TopicWithoutBodyIsTitleAndEndMark) {
  const SourceFile sources[] = {{"003-x.txt", "Only a title"}};
  Diagnostics diagnostics;
  const auto files = compile_help(sources, {}, diagnostics);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->text, bytes_of("Only a title\x05"));
}

}  // namespace
}  // namespace temperix::datatool
