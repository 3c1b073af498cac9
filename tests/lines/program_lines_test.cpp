// The built program in the line mode, as a script or a person with a screen
// reader runs it: answers on a pipe into standard input, its text from
// standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace temperix {
namespace {

using testing::ScratchDirectory;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in `dir` with `args` and `environment` on top of a bare
// one, writes `input` into its standard input and closes it.
Ran run_program(const ScratchDirectory& dir, const std::vector<std::string>& args, const std::string& input,
                const std::vector<std::string>& environment = {"LC_ALL=C.UTF-8"}) {
  ScratchDirectory outputs;
  int in[2];
  if (::pipe(in) != 0) return {};
  std::vector<const char*> argv{TEMPERIX_BINARY};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::vector<const char*> envp;
  for (const std::string& e : environment) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  const std::string out_path = outputs.at("out");
  const std::string err_path = outputs.at("err");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], const_cast<char* const*>(argv.data()), const_cast<char* const*>(envp.data()));
    ::_exit(127);
  }
  ::close(in[0]);
  // The program may stop reading before the end: its pipe then breaks.
  struct sigaction ignore {};
  struct sigaction kept {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &kept);
  for (std::size_t at = 0; at < input.size();) {
    const ssize_t n = ::write(in[1], input.data() + at, input.size() - at);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  ::close(in[1]);
  ::sigaction(SIGPIPE, &kept, nullptr);
  Ran ran;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  const auto text = [&](const char* name) {
    const std::vector<std::uint8_t> bytes = outputs.read(name);
    return std::string(bytes.begin(), bytes.end());
  };
  ran.out = text("out");
  ran.err = text("err");
  return ran;
}

std::string answers(int count, const std::string& answer) {
  std::string s;
  for (int i = 0; i < count; ++i) s += answer + "\n";
  return s;
}

const std::string kPersonalData = "\na\nAnna\nMiller\n34\nf\ny\n\n";

bool only_text_and_line_feeds(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') return false;
  return true;
}

bool seven_bit(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

TEST(ProgramLines, ScriptsThroughAPipe) {
  const struct {
    std::string label;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> environment;
    bool stored;            // a record in FILE.PRF afterwards
    std::vector<std::string> says;
  } cases[] = {
      {"a whole assessment, by itself as the input is a pipe", {}, kPersonalData + answers(70, "b") + "a\n\n\nx\nx\ny\n",
       {"LC_ALL=C.UTF-8", "TERM=xterm"}, true,
       {"Question 70 of 70", "Nearly every answer is B.", "Your type: INFP.", "INFP Questor  (1% of pop.)",
        "Do you want to QUIT now?  (Y/N)> y\nTemperix has ended.\n"}},
      {"asked for on a terminal that is dumb", {"--lines"}, "\nx\ny\n", {"LC_ALL=C.UTF-8", "TERM=dumb"}, false,
       {"Main menu\n", "Temperix has ended.\n"}},
      {"the input ends halfway through", {}, kPersonalData + answers(35, "a"), {"LC_ALL=C.UTF-8"}, false,
       {"Question 36 of 70", "Do you want to QUIT taking the ASSESSMENT?  (Y/N)> \n", "Temperix has ended.\n"}},
      {"a line too long, and no line end at all", {}, std::string(100000, 'a') + "\n" + std::string(100000, 'b'),
       {"LC_ALL=C.UTF-8"}, false, {"That line is too long.", "Temperix has ended.\n"}},
      {"help, in ASCII where the locale is not UTF-8", {}, "\n?\nx\ny\n", {"LC_ALL=C"}, false,
       {"Help: ", "with the v", "Temperix has ended.\n"}},
      {"a character of UTF-8 that code page 437 has not, in a name", {}, "\na\nRen\xe2\x82\xac\nx\nx\ny\n",
       {"LC_ALL=C.UTF-8"}, false, {"Letters only"}},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    dir.copy_files_from(TEMPERIX_DATA_DIR, [](const std::string& name) { return name.starts_with("FILE.PRF"); });
    const Ran ran = run_program(dir, c.args, c.input, c.environment);
    EXPECT_EQ(ran.status, 0) << c.label << ran.err;
    EXPECT_EQ(ran.err, "") << c.label;
    EXPECT_TRUE(only_text_and_line_feeds(ran.out)) << c.label;
    if (std::find(c.environment.begin(), c.environment.end(), "LC_ALL=C") != c.environment.end()) {
      EXPECT_TRUE(seven_bit(ran.out)) << c.label;
    }
    std::size_t at = 0;
    for (const std::string& part : c.says) {
      const std::size_t found = ran.out.find(part, at);
      EXPECT_NE(found, std::string::npos) << c.label << ": " << part << "\n" << ran.out.substr(at, 3000);
      if (found != std::string::npos) at = found + part.size();
    }
    const std::vector<std::uint8_t> file = dir.read("FILE.PRF");
    EXPECT_EQ(file.size() == 16000 && file[0] == 1, c.stored) << c.label;
  }
}

}  // namespace
}  // namespace temperix
