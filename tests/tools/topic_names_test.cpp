#include "datac/topic_names.h"

#include <gtest/gtest.h>

#include "compile_helpers.h"

namespace temperix::datatool {
namespace {

TEST(TopicNames, ComeFromTheFileNamesInTopicOrder) {
  const std::vector<std::string> paths = {"help/014-main-menu.txt", "help/031-question-1.txt",
                                          "help/003-type-chooser.txt"};
  Diagnostics diagnostics;
  const auto names = topic_names(paths, diagnostics);
  ASSERT_TRUE(names) << testing::PrintToString(messages(diagnostics));
  ASSERT_EQ(names->size(), 3u);
  EXPECT_EQ((*names)[0].name, "TypeChooser");
  EXPECT_EQ((*names)[1].name, "MainMenu");
  EXPECT_EQ((*names)[2].name, "Question1");
  const std::string header = topic_names_header(*names);
  EXPECT_NE(header.find("namespace temperix::help_topic {"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr std::uint16_t MainMenu = 14;\n"), std::string::npos) << header;
}

TEST(TopicNames, RefuseNamesThatMakeNoIdentifier) {
  for (const char* path : {"help/014.txt", "help/014-Main.txt", "help/014-main--menu.txt", "help/014-1st.txt",
                           "help/014-menu-.txt", "help/abc-menu.txt"}) {
    SCOPED_TRACE(path);
    Diagnostics diagnostics;
    EXPECT_FALSE(topic_names(std::vector<std::string>{path}, diagnostics));
    ASSERT_EQ(messages(diagnostics).size(), 1u);
    EXPECT_NE(messages(diagnostics)[0].find("file name must be a topic number and words"), std::string::npos);
  }
  Diagnostics diagnostics;
  EXPECT_FALSE(topic_names(std::vector<std::string>{"a/014-menu.txt", "b/015-menu.txt"}, diagnostics));
  EXPECT_EQ(messages(diagnostics), std::vector<std::string>{"b/015-menu.txt: topic name Menu is already a/014-menu.txt's"});
}

TEST(TopicNames, EveryTopicMustBeNamedInCodeAndASeriesByItsFirst) {
  const std::vector<TopicName> names = {
      {14, "MainMenu", "014-main-menu.txt"}, {26, "EraseAll", "026-erase-all.txt"},
      {31, "Question1", "031-question-1.txt"}, {32, "Question2", "032-question-2.txt"}};
  const SourceFile code[] = {{"a.cpp", "menu_key(help_topic::MainMenu);\nhelp_topic::Question1 + q - 1;\n"},
                             {"b.cpp", "ask(help_topic::EraseAllRecords);"}};
  Diagnostics diagnostics;
  check_topics_named(names, code, diagnostics);
  EXPECT_EQ(messages(diagnostics),
            std::vector<std::string>{"026-erase-all.txt: no screen opens topic 26: no code names help_topic::EraseAll"});
}

}  // namespace
}  // namespace temperix::datatool
