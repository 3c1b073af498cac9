// The built program with arguments, as a person or a script runs it: no
// terminal, the record file in the directory it runs in or one --dir names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/export_format.h"
#include "cli_fixtures.h"
#include "hand_in_fixtures.h"
#include "support/scratch_directory.h"
#include "support/test_users.h"

namespace temperix {
namespace {

using testing::record_file_bytes;
using testing::ScratchDirectory;
using testing::stored;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Runs the program in `cwd` with `args`, and TEMPERIX_HOME set to `home`
// unless that is empty; its output lands in `outputs`.
Outcome run(const std::vector<std::string>& args, const std::string& cwd, const ScratchDirectory& outputs,
            const char* stdout_path = nullptr, const std::string& home = "") {
  const std::string out_path = stdout_path != nullptr ? stdout_path : outputs.at("out");
  const std::string err_path = outputs.at("err");
  std::vector<const char*> argv{TEMPERIX_BINARY};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    if (home.empty() ? ::unsetenv("TEMPERIX_HOME") != 0 : ::setenv("TEMPERIX_HOME", home.c_str(), 1) != 0) ::_exit(127);
    ::unsetenv("TEMPERIX_CURSOR");
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  Outcome o;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.status = WEXITSTATUS(status);
  if (stdout_path == nullptr) o.out = text_of(outputs.read("out"));
  o.err = text_of(outputs.read("err"));
  return o;
}

const std::vector<AssessmentRecord>& fixture_records() {
  static const std::vector<AssessmentRecord> records{
      stored({"Ann", "O'Neill", "34", "F", "INTJ", "INTJ", {2, 8, 3, 17, 15, 5, 6, 14}}),
      stored({"Bob", "Smith-Jones", "7", "M", "ESTX", "ESTP", {9, 1, 16, 4, 12, 8, 10, 10}})};
  return records;
}

enum class Fixture { None, TwoRecords, CountAbove250, TooShort };

std::vector<std::uint8_t> fixture_bytes(Fixture f) {
  std::vector<std::uint8_t> bytes = record_file_bytes(fixture_records());
  if (f == Fixture::CountAbove250) bytes[0] = 44, bytes[1] = 1;  // 300
  if (f == Fixture::TooShort) bytes.resize(100);
  return bytes;
}

// What the line mode says first, and the rest of it as "...".
const std::string kLinesStart = "Temperix 1.1, a questionnaire of personal preferences, in plain lines.\n...";

TEST(Program, EachCommandErrorAndStatus) {
  const std::string csv = export_csv(fixture_records());
  const std::string json = export_json(fixture_records());
  const std::string usage = "usage: temperix ";
  // DIR in an argument or an expected text stands for the record file's
  // directory; the program runs in DIR itself, unless an argument or
  // TEMPERIX_HOME (`home`, the launcher's way to name it) names DIR.
  const struct {
    std::vector<std::string> args;
    Fixture file;
    int status;
    std::string out;       // the whole of stdout; with a trailing "..." its start
    std::string err;       // the start of stderr
    std::string home = "";  // TEMPERIX_HOME, unset when empty
  } cases[] = {
      {{"--version"}, Fixture::None, 0, "temperix 1.1\n", ""},
      {{"--help"}, Fixture::None, 0, usage + "...", ""},
      {{"-h"}, Fixture::None, 0, usage + "...", ""},
      {{"export"}, Fixture::TwoRecords, 0, csv, "", "DIR"},
      {{"summary"}, Fixture::None, 1, "", "temperix: DIR/FILE.PRF does not exist\n", "DIR"},
      {{"export"}, Fixture::None, 1, "", "temperix: there is no directory DIR/none\n", "DIR/none"},
      {{"export", "--dir", "DIR"}, Fixture::TwoRecords, 0, csv, "", "DIR/none"},
      {{"export"}, Fixture::TwoRecords, 0, csv, ""},
      {{"export", "--json"}, Fixture::TwoRecords, 0, json, ""},
      {{"export", "--bom"}, Fixture::TwoRecords, 0, "\xEF\xBB\xBF" + csv, ""},
      {{"export", "--dir", "DIR", "--bom"}, Fixture::TwoRecords, 0, "\xEF\xBB\xBF" + csv, ""},
      {{"export", "--bom", "--json"}, Fixture::TwoRecords, 2, "", "temperix: --bom is for CSV, not --json\n" + usage},
      {{"summary", "--bom"}, Fixture::TwoRecords, 2, "", "temperix: unknown option '--bom' for summary\n" + usage},
      {{"export", "--dir", "DIR", "--json"}, Fixture::TwoRecords, 0, json, ""},
      {{"export", "--dir=DIR"}, Fixture::TwoRecords, 0, csv, ""},
      {{"summary"}, Fixture::TwoRecords, 0, "2 records in DIR/FILE.PRF\n\nTypes\n...", ""},
      {{"summary", "--dir", "DIR"}, Fixture::TwoRecords, 0, "2 records in DIR/FILE.PRF\n\nTypes\n...", ""},
      {{"export"}, Fixture::None, 1, "", "temperix: DIR/FILE.PRF does not exist\n"},
      {{"summary", "--dir", "DIR"}, Fixture::None, 1, "", "temperix: DIR/FILE.PRF does not exist\n"},
      {{"export"}, Fixture::CountAbove250, 1, "",
       "temperix: DIR/FILE.PRF is damaged: it counts 300 records, more than 250\n"},
      {{"summary"}, Fixture::TooShort, 1, "",
       "temperix: DIR/FILE.PRF is damaged: its 100 bytes are too few for the 2 records it counts\n"},
      {{"export", "--dir", "DIR/none"}, Fixture::None, 1, "", "temperix: there is no directory DIR/none\n"},
      {{"export", "--dir", "DIR/FILE.PRF"}, Fixture::TwoRecords, 1, "", "temperix: DIR/FILE.PRF is not a directory\n"},
      {{"bogus"}, Fixture::TwoRecords, 2, "", "temperix: unknown command 'bogus'\n" + usage},
      {{"--bogus"}, Fixture::TwoRecords, 2, "", "temperix: unknown option '--bogus'\n" + usage},
      {{"export", "--xml"}, Fixture::TwoRecords, 2, "", "temperix: unknown option '--xml' for export\n" + usage},
      {{"summary", "--json"}, Fixture::TwoRecords, 2, "", "temperix: unknown option '--json' for summary\n" + usage},
      {{"export", "--dir"}, Fixture::TwoRecords, 2, "", "temperix: --dir needs a directory\n" + usage},
      {{"export", "--dir="}, Fixture::TwoRecords, 2, "", "temperix: --dir needs a directory\n" + usage},
      {{"export", "--dir", "DIR", "--dir", "DIR"}, Fixture::TwoRecords, 2, "",
       "temperix: --dir is given twice\n" + usage},
      {{"--version", "export"}, Fixture::TwoRecords, 2, "", "temperix: '--version' takes nothing after it\n" + usage},
      // The questionnaire's options start it; without a terminal it runs in
      // plain lines, and the end of the input ends it at once.
      {{"--colours", "terminal"}, Fixture::TwoRecords, 0, kLinesStart, ""},
      {{"--colours=pc"}, Fixture::TwoRecords, 0, kLinesStart, ""},
      {{"--lines"}, Fixture::TwoRecords, 0, kLinesStart, ""},
      {{"--cursor", "--lines", "--colours=pc"}, Fixture::None, 0, kLinesStart, ""},
      {{"--lines", "--lines"}, Fixture::TwoRecords, 2, "", "temperix: --lines is given twice\n" + usage},
      {{"--cursor", "--bogus"}, Fixture::TwoRecords, 2, "",
       "temperix: unknown option '--bogus' for the full screen\n" + usage},
      {{"summary", "--lines"}, Fixture::TwoRecords, 2, "", "temperix: unknown option '--lines' for summary\n" + usage},
      {{"--colours", "bogus"}, Fixture::TwoRecords, 2, "",
       "temperix: --colours takes 'pc' or 'terminal', not 'bogus'\n" + usage},
      {{"--colours"}, Fixture::TwoRecords, 2, "", "temperix: --colours needs 'pc' or 'terminal'\n" + usage},
      {{"--colours=pc", "--colours=terminal"}, Fixture::TwoRecords, 2, "",
       "temperix: --colours is given twice\n" + usage},
      {{"--colours=pc", "export"}, Fixture::TwoRecords, 2, "",
       "temperix: unknown option 'export' for the full screen\n" + usage},
      {{"export", "--colours=pc"}, Fixture::TwoRecords, 2, "",
       "temperix: unknown option '--colours=pc' for export\n" + usage},
  };

  for (const auto& c : cases) {
    ScratchDirectory data;
    ScratchDirectory elsewhere;
    ScratchDirectory outputs;
    const auto fill = [&](std::string text) {
      for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, data.path());
      return text;
    };
    std::vector<std::string> args;
    bool names_dir = false;
    for (const std::string& a : c.args) {
      args.push_back(fill(a));
      names_dir = names_dir || args.back() != a;
    }
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    if (!c.home.empty()) label += "with TEMPERIX_HOME=" + c.home;

    if (c.file != Fixture::None) data.write("FILE.PRF", fixture_bytes(c.file));
    struct stat before {};
    ::stat(data.at("FILE.PRF").c_str(), &before);

    const Outcome o = run(args, names_dir || !c.home.empty() ? elsewhere.path() : data.path(), outputs, nullptr,
                          fill(c.home));
    EXPECT_EQ(o.status, c.status) << label << o.err;
    const std::string out = fill(c.out);
    if (out.ends_with("...")) {
      EXPECT_TRUE(o.out.starts_with(out.substr(0, out.size() - 3))) << label << o.out;
    } else {
      EXPECT_EQ(o.out, out) << label;
    }
    const std::string err = fill(c.err);
    if (err.empty()) {
      EXPECT_EQ(o.err, "") << label;
    } else {
      EXPECT_EQ(o.err.substr(0, err.size()), err) << label;
    }

    // Only ever read: a record file stays as it was, and nothing is made,
    // not even a lock file.
    if (c.file == Fixture::None) {
      EXPECT_TRUE(data.names().empty()) << label;
    } else {
      EXPECT_EQ(data.names(), std::vector<std::string>{"FILE.PRF"}) << label;
      struct stat after {};
      ::stat(data.at("FILE.PRF").c_str(), &after);
      EXPECT_EQ(data.read("FILE.PRF"), fixture_bytes(c.file)) << label;
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << label;
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << label;
    }
    EXPECT_TRUE(elsewhere.names().empty()) << label;
  }
}

// TEMPERIX_COLOURS sets the full screen's colours for everyone who has it;
// a value it does not take is refused before the questionnaire starts (here
// in plain lines, without a terminal), and the commands pay it no heed.
TEST(Program, TheColourSettingOfTheEnvironment) {
  const struct {
    const char* value;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {"terminal", {}, 0, ""},
      {"bogus", {}, 2, "temperix: TEMPERIX_COLOURS is 'bogus'; it takes 'pc' or 'terminal'\n"},
      {"bogus", {"--colours", "pc"}, 0, ""},
      {"bogus", {"--version"}, 0, ""},
  };
  for (const auto& c : cases) {
    ScratchDirectory data;
    ScratchDirectory outputs;
    ::setenv("TEMPERIX_COLOURS", c.value, 1);
    const Outcome o = run(c.args, data.path(), outputs);
    ::unsetenv("TEMPERIX_COLOURS");
    EXPECT_EQ(o.status, c.status) << c.value << o.err;
    EXPECT_EQ(o.err.substr(0, c.err.size()), c.err) << c.value;
    if (c.err.empty()) {
      EXPECT_EQ(o.err, "") << c.value;
    }
  }
}

// A directory's name may hold terminal sequences: every message shows its
// control bytes escaped, on stdout as on stderr.
TEST(Program, ControlBytesOfAPathReachNoTerminal) {
  ScratchDirectory data;
  ScratchDirectory outputs;
  const std::string odd = "esc \x1b]0;PWNED\x07";
  ASSERT_EQ(::mkdir(data.at(odd).c_str(), 0755), 0);
  data.write(odd + "/FILE.PRF", fixture_bytes(Fixture::TwoRecords));
  const std::string shown = "'" + data.path() + "/esc '$'\\033'']0;PWNED'$'\\a''/FILE.PRF'";
  const struct {
    std::vector<std::string> args;
    std::string home;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"summary", "--dir", data.at(odd)}, "", 0, "2 records in " + shown + "\n", ""},
      {{"summary"}, data.at(odd), 0, "2 records in " + shown + "\n", ""},
      {{"export", "--dir", data.at(odd + "/none")}, "", 1, "",
       "temperix: there is no directory '" + data.path() + "/esc '$'\\033'']0;PWNED'$'\\a''/none'\n"},
      {{"export", "--dir", data.at(odd + "/FILE.PRF")}, "", 1, "",
       "temperix: '" + data.path() + "/esc '$'\\033'']0;PWNED'$'\\a''/FILE.PRF' is not a directory\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = run(c.args, outputs.path(), outputs, nullptr, c.home);
    EXPECT_EQ(o.status, c.status) << c.args[0];
    EXPECT_EQ(o.out.substr(0, o.out.find('\n') + 1), c.out);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ((o.out + o.err).find('\x1b'), std::string::npos);
    EXPECT_EQ((o.out + o.err).find('\x07'), std::string::npos);
  }
}

// One counsellor's directory reached through another's link: the command
// follows no link that another user made, as the program's files do not,
// and makes nothing on either side. A lock file the user may not open is
// read without, as the program's loads read.
TEST(Program, DirectoryThroughAnotherUsersLinkIsRefused) {
  const auto users = testing::two_users();
  if (!users) GTEST_SKIP() << "needs root to become two other users";
  ScratchDirectory base;
  ScratchDirectory outputs;
  ASSERT_EQ(::chmod(outputs.path().c_str(), 0777), 0);
  const auto owned_dir = [&](const std::string& name, const testing::TestUser& user, mode_t mode) {
    ASSERT_EQ(::mkdir(base.at(name).c_str(), mode), 0);
    ASSERT_EQ(::chown(base.at(name).c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(base.at(name).c_str(), mode), 0);
  };
  const auto owned_link = [&](const std::string& name, const std::string& to, const testing::TestUser& user) {
    ASSERT_EQ(::symlink(to.c_str(), base.at(name).c_str()), 0);
    ASSERT_EQ(::lchown(base.at(name).c_str(), user.uid, user.gid), 0);
  };
  const testing::TestUser& victim = users->first;
  const testing::TestUser& other = users->second;
  owned_dir("victim", victim, 0700);
  base.write("victim/FILE.PRF", fixture_bytes(Fixture::TwoRecords));
  ASSERT_EQ(::chown(base.at("victim/FILE.PRF").c_str(), victim.uid, victim.gid), 0);
  owned_dir("other", other, 0755);
  owned_link("other/data", base.at("victim"), other);
  owned_link("other/deeper", "data", other);
  owned_dir("mine", victim, 0755);
  owned_link("mine/data", base.at("victim"), victim);
  // The other's records, readable to all, beside a lock file only the other may open.
  owned_dir("open", other, 0755);
  base.write("open/FILE.PRF", fixture_bytes(Fixture::TwoRecords));
  base.write("open/FILE.PRF.lock", {});
  ASSERT_EQ(::chown(base.at("open/FILE.PRF.lock").c_str(), other.uid, other.gid), 0);
  ASSERT_EQ(::chmod(base.at("open/FILE.PRF.lock").c_str(), 0600), 0);

  const std::string refused = " is reached through a link that another user owns, which is not followed\n";
  const struct {
    std::vector<std::string> args;
    std::string home;
    int status;
    std::string err;
  } cases[] = {
      {{"export", "--dir", base.at("other/data")}, "", 1, "temperix: " + base.at("other/data") + refused},
      {{"export", "--dir", base.at("other/deeper")}, "", 1, "temperix: " + base.at("other/deeper") + refused},
      {{"summary"}, base.at("other/data"), 1, "temperix: " + base.at("other/data") + refused},
      {{"export", "--dir", base.at("other/data/")}, "", 1, "temperix: " + base.at("other/data/") + refused},
      {{"export", "--dir", base.at("mine/data")}, "", 0, ""},
      {{"export", "--dir", base.at("open")}, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.home);
    TEMPERIX_EXPECT_CHILD(testing::as_user(victim, {}, 022, [&] {
      const Outcome o = run(c.args, outputs.path(), outputs, nullptr, c.home);
      EXPECT_EQ(o.status, c.status);
      EXPECT_EQ(o.err, c.err);
      if (c.status == 0) {
        EXPECT_EQ(o.out, export_csv(fixture_records()));
      } else {
        EXPECT_EQ(o.out, "");
      }
    }));
    EXPECT_EQ(base.names("victim"), std::vector<std::string>{"FILE.PRF"});
    EXPECT_EQ(base.names("other"), (std::vector<std::string>{"data", "deeper"}));
    EXPECT_EQ(base.names("open"), (std::vector<std::string>{"FILE.PRF", "FILE.PRF.lock"}));
  }
}

TEST(Program, OutputThatCannotBeWrittenIsAFailure) {
  ScratchDirectory data;
  ScratchDirectory outputs;
  data.write("FILE.PRF", fixture_bytes(Fixture::TwoRecords));
  const Outcome o = run({"export"}, data.path(), outputs, "/dev/full");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "temperix: the output could not be written\n");
}

// A class set up as the manual gives it: the counsellor's box, results
// handed in, collected, imported from another machine, and the class report
// printed, each command with its status.
TEST(Program, TheCommandsOfAClass) {
  ScratchDirectory dir;
  ScratchDirectory outputs;
  const std::string box = dir / "box";
  const std::string data = dir / "data";
  ::setenv("CUPS_SERVER", "/nonexistent/socket", 1);

  Outcome o = run({"hand-in-box", box}, dir.path(), outputs);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.out.starts_with(box + " is made a hand-in box (mode 1733)")) << o.out;
  EXPECT_NE(o.out.find("TEMPERIX_HAND_IN=" + box), std::string::npos) << o.out;
  o = run({"hand-in-box", "box"}, dir.path(), outputs);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.out.starts_with("box is a hand-in box (mode 1733)")) << o.out;
  ::mkdir((dir / "open").c_str(), 0755);
  o = run({"hand-in-box", dir / "open"}, dir.path(), outputs);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "temperix: " + (dir / "open") + " may be listed by others, who could then read what is handed in (chmod 1733 it)\n");
  EXPECT_EQ(run({"hand-in-box"}, dir.path(), outputs).status, 2);
  EXPECT_EQ(run({"collect", box, "--json"}, dir.path(), outputs).status, 2);

  // Collect makes the data directory it is told of, and a record file.
  testing::put_file(box + "/" + testing::hand_in_name(1), testing::hand_in_file(testing::pupil_record(1), 1000));
  testing::put_file(box + "/" + testing::hand_in_name(2), testing::hand_in_file(testing::pupil_record(2), 900));
  o = run({"collect", box}, dir.path(), outputs, nullptr, data);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("2 collected into " + data + "/FILE.PRF, 0 repeats removed, 0 left in the box"), std::string::npos)
      << o.out;
  EXPECT_TRUE(dir.names("box").empty());
  testing::put_file(box + "/" + testing::hand_in_name(3), "TEMPERIX HAND-IN 1\ngarbage\n");
  o = run({"collect", box}, dir.path(), outputs, nullptr, data);
  EXPECT_EQ(o.status, 1) << "a file left";
  EXPECT_NE(o.out.find("left in the box: " + testing::hand_in_name(3) + ": damaged"), std::string::npos) << o.out;

  // Import takes the rows of another machine's export, or none at all.
  ScratchDirectory other;
  const std::vector<AssessmentRecord> others{testing::pupil_record(5), testing::pupil_record(6)};
  other.write("FILE.PRF", record_file_bytes(others));
  const std::string exported = outputs / "exported.csv";
  EXPECT_EQ(run({"export", "--dir", other.path()}, other.path(), outputs, exported.c_str()).status, 0);
  std::string damaged = testing::file_text(exported);
  damaged.replace(damaged.rfind(",M,"), 3, ",X,");
  testing::put_file(outputs / "damaged.csv", damaged);
  const std::vector<std::uint8_t> before = dir.read("data/FILE.PRF");
  o = run({"import", outputs / "damaged.csv"}, dir.path(), outputs, nullptr, data);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "temperix: " + (outputs / "damaged.csv") + " line 2: sex 'X' is not M or F; nothing was imported\n");
  EXPECT_EQ(dir.read("data/FILE.PRF"), before) << "unchanged";
  o = run({"import", exported, "--dir", data}, dir.path(), outputs);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "imported 2 records of " + exported + " into " + data + "/FILE.PRF\n");
  o = run({"import", exported, "--dir", data}, dir.path(), outputs);
  EXPECT_EQ(o.out, "imported 0 records of " + exported + " into " + data + "/FILE.PRF; 2 were stored there already\n");
  EXPECT_EQ(run({"import", dir / "none.csv", "--dir", data}, dir.path(), outputs).status, 1);

  // The report of all four, to the text file the counsellor made.
  testing::put_file(data + "/LPT1.TXT", "");
  o = run({"summary", "--print"}, dir.path(), outputs, nullptr, data);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "The class report of 4 records went to " + data + "/LPT1.TXT (1 sheet)\n");
  const std::string sheet = testing::file_text(data + "/LPT1.TXT");
  EXPECT_NE(sheet.find("4 records\r\n"), std::string::npos);
  EXPECT_NE(sheet.find("    4  Pg Pupil"), std::string::npos) << sheet;
  EXPECT_EQ(run({"export", "--print"}, dir.path(), outputs, nullptr, data).status, 2);
  ::unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace temperix
