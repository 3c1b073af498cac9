// The command line as the build runs it: messages on stderr, exit 1, and no
// output touched when anything fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct DataToolTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("datatool_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int run(const std::string& arguments) {
    const std::string command =
        std::string(TEMPERIX_DATA_TOOL) + " " + arguments + " 2> " + (dir / "stderr").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string leftovers() {
    std::string names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().extension() == ".tmp") names += entry.path().string() + " ";
    }
    return names;
  }
};

TEST_F(DataToolTest, HelpWritesBothFilesAndAFailureLeavesThemAsTheyWere) {
  const std::string out = (dir / "out").string();
  write("001-a.txt", "Title\nbody\n");
  ASSERT_EQ(run("help --out " + out + " --require 1 " + (dir / "001-a.txt").string()), 0) << read(dir / "stderr");
  EXPECT_EQ(fs::file_size(dir / "out/HELP.INX"), 202u);
  EXPECT_EQ(read(dir / "out/HELP.TXT"), "Title\r\nbody\x05");

  write("001-a.txt", "Title\nbad {x}\n");
  EXPECT_EQ(run("help --out " + out + " --require 1,2 " + (dir / "001-a.txt").string()), 1);
  EXPECT_EQ(read(dir / "stderr"), (dir / "001-a.txt").string() + ":2: unknown code {x} (write {{ for a brace)\n" +
                                      "--require: no source for help topics 2\n");
  EXPECT_EQ(read(dir / "out/HELP.TXT"), "Title\r\nbody\x05");
  EXPECT_EQ(leftovers(), "");
}

TEST_F(DataToolTest, DocumentWritesOneFileOrNone) {
  const fs::path prf = dir / "data/INTJ.PRF";
  write("good.txt", "@page\nIndex\n");
  ASSERT_EQ(run("document --out " + prf.string() + " " + (dir / "good.txt").string()), 0) << read(dir / "stderr");
  EXPECT_EQ(read(prf), "\x17Index\r\n\x05\x1A");

  write("bad.txt", "Index\n");
  EXPECT_EQ(run("document --out " + (dir / "data/ENTP.PRF").string() + " " + (dir / "bad.txt").string()), 1);
  EXPECT_FALSE(fs::exists(dir / "data/ENTP.PRF"));
  EXPECT_EQ(leftovers(), "");
}

// A heading that the built-in printer set-up would put on the last body line
// of a sheet, apart from the text it heads, is warned of; the document is
// written all the same. The first sheet holds 50 document lines after the
// person's header, so its line 50 is the sheet's last.
TEST_F(DataToolTest, DocumentWarnsOfAHeadingAtTheFootOfAPrintedSheet) {
  const auto text = [](int n) {
    std::string lines;
    for (int i = 0; i < n; ++i) lines += "text\n";
    return lines;
  };
  const std::string path = (dir / "doc.txt").string();
  const struct {
    const char* name;
    std::string source;
    std::string warnings;
  } cases[] = {
      {"an inner heading on the sheet's last line", "@page\nIndex\n@page\nTitle\n" + text(48) + "{i}Heading{i}\nmore\n",
       path + ":53: warning: heading \"Heading\" is printed on the last line of sheet 1, apart from its text\n"},
      {"a line earlier it has its text below it", "@page\nIndex\n@page\nTitle\n" + text(47) + "{i}Heading{i}\nmore\n", ""},
      {"a page's title after the empty line that ends the page before",
       "@page\nIndex\n@page\nTitle\n" + text(47) + "@page\nNext title\nmore\n",
       path + ":53: warning: heading \"Next title\" is printed on the last line of sheet 1, apart from its text\n"},
      {"bright words in a line are no heading", "@page\nIndex\n@page\nTitle\n" + text(48) + "a {i}word{i}\nmore\n", ""},
      {"nothing after the print end is printed",
       "@page\nIndex\n@page\nTitle\n@print-end\n" + text(47) + "{i}Heading{i}\nmore\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("doc.txt", c.source);
    const fs::path prf = dir / "data/INFJ.PRF";
    fs::remove(prf);
    EXPECT_EQ(run("document --out " + prf.string() + " " + path), 0);
    EXPECT_EQ(read(dir / "stderr"), c.warnings);
    EXPECT_TRUE(fs::exists(prf)) << "a warning fails nothing";
  }
}

TEST_F(DataToolTest, BadCommandLinesShowUsage) {
  for (const char* arguments : {"", "help", "document --out x", "help --out x --require 1-200", "pack --out x a",
                                "questionnaire --out x a", "document --out x --keying k a"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(arguments), 1);
    EXPECT_NE(read(dir / "stderr"), "");
  }
}

}  // namespace
