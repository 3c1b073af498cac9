// Jobs made into PDF files by the real printer service, read back with the
// poppler tools: one page a sheet with the sheet's text, a private file
// under its own name, and nothing at all for a job given up.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/printer/printer_service.h"
#include "class_report_fixture.h"
#include "printing_fixture.h"
#include "support/scratch_directory.h"
#include "support/test_users.h"

namespace temperix {
namespace {

namespace fs = std::filesystem;
using testing::kIndent;
using testing::operator+;

// 2026-12-20 in any time zone.
constexpr std::time_t kStarted = 1'797'768'000;
std::time_t started() { return kStarted; }

std::string expected_stamp() {
  std::tm local{};
  ::localtime_r(&kStarted, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
  return text.data();
}

bool have_tool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> chunk{};
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) out.append(chunk.data(), n);
    ::pclose(pipe);
  }
  return out;
}

// The lines of each page, rebuilt from where pdftotext finds each word: a
// line every 12 points down from the top edge, a column every 6 points from
// the left of 80 columns centred on the page. Trailing spaces are dropped.
std::vector<std::vector<std::string>> pages_of(const std::string& pdf) {
  const std::string boxes = output_of("pdftotext -bbox '" + pdf + "' -");
  const std::regex page_re(R"re(<page width="([0-9.]+)")re");
  const std::regex word_re(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">(.*)</word>)re");
  // Each row's characters, one UTF-8 sequence per column.
  std::vector<std::vector<std::vector<std::string>>> cells;
  double left = 0;
  std::istringstream in(boxes);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, page_re)) {
      cells.emplace_back();
      left = (std::stod(m[1]) - 80 * 6) / 2;
    } else if (std::regex_search(line, m, word_re) && !cells.empty()) {
      const auto row = static_cast<std::size_t>((std::stod(m[2]) + std::stod(m[3])) / 2 / 12);
      auto column = static_cast<std::size_t>(std::lround((std::stod(m[1]) - left) / 6));
      std::string word = m[4];
      for (const auto& [entity, text] : {std::pair{"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        word = std::regex_replace(word, std::regex(entity), text);
      auto& rows = cells.back();
      if (rows.size() <= row) rows.resize(row + 1);
      for (std::size_t i = 0; i < word.size(); ++column) {
        std::size_t n = 1;
        while (i + n < word.size() && (static_cast<unsigned char>(word[i + n]) & 0xC0) == 0x80) ++n;
        if (rows[row].size() <= column) rows[row].resize(column + 1, " ");
        rows[row][column] = word.substr(i, n);
        i += n;
      }
    }
  }
  std::vector<std::vector<std::string>> pages;
  for (const auto& rows : cells) {
    pages.emplace_back();
    for (const auto& row : rows) {
      std::string text;
      for (const std::string& c : row) text += c;
      pages.back().push_back(text);
    }
  }
  return pages;
}

// A sheet's lines, as the printer gets them, without trailing blanks.
std::vector<std::string> lines_of(const std::string& sheet) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = sheet.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = sheet.substr(at, end - at);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  if (fs::is_directory(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct PdfJob {
  testing::ScratchDirectory dir;
  std::string papersize = dir / "papersize";
  // The scratch directory stands for the home directory: a file is told as ~/printed/...
  PrinterService service{PrinterPlaces{"/nonexistent/usb-lp", "/nonexistent/lp", false, "", dir.path().c_str(),
                                       "libhpdf-2.3.0.so", papersize.c_str(), started, dir.path().c_str()}};
  testing::PrintJob job{&service};

  explicit PdfJob(const char* paper = "a4\n") { std::ofstream(papersize) << paper; }
  [[nodiscard]] fs::path printed() const { return fs::path(dir.path()) / "printed"; }
};

// 300 document lines on five pages, each page but the last ended by an
// empty line: 50 on the first sheet after the header, 55 on each of the next
// four, and 34 on the sixth. Line 7 carries the two code page 437 signs a
// document can print.
std::vector<std::string> six_sheet_pages() {
  std::vector<std::string> pages{testing::numbered_lines(1, 6) + "mark \x14 and \x15\r\n" +
                                 testing::numbered_lines(8, 60) + "\x05"};
  for (int first = 61; first < 300; first += 60) pages.push_back(testing::numbered_lines(first, first + 59) + "\x05");
  pages.back().insert(pages.back().size() - 1, "\x01");
  return pages;
}

TEST(PdfFile, SixSheetsMakeSixPagesOfTheirText) {
  if (!have_tool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const mode_t old_umask = ::umask(022);
  PdfJob t;
  set_field_text(t.job.record.first_name, "Ad\x82");
  t.job.set_profile(six_sheet_pages());
  t.job.print();
  ::umask(old_umask);

  const std::string name = "QUILL-INTJ-" + expected_stamp() + ".pdf";
  EXPECT_EQ(files_in(t.printed()), std::vector<std::string>{name}) << "no temporary file is left";
  EXPECT_EQ(t.job.report_line(0), "Printed 6 sheets to");
  EXPECT_EQ(t.job.report_line(1), "~/printed/" + name);
  EXPECT_EQ(t.job.beeps(), 0);
  EXPECT_EQ(fs::status(t.printed() / name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(t.printed()).permissions(), fs::perms::owner_all) << "a new folder is private too";

  std::vector<std::string> header = testing::person_header();
  header[0] = kIndent + "Name: Adé Quill";
  std::vector<std::string> lines = testing::printed_lines(1, 300);
  lines[6] = kIndent + "mark ¶ and §";
  // Each page but the last ends with an empty line.
  for (std::ptrdiff_t after : {240, 180, 120, 60}) lines.insert(lines.begin() + after, "");
  const auto part = [&](std::size_t first, std::size_t count) {
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                    lines.begin() + static_cast<std::ptrdiff_t>(first + count));
  };
  const std::vector<std::vector<std::string>> bodies{header + part(0, 50), part(50, 55),  part(105, 55),
                                                     part(160, 55),        part(215, 55), part(270, 34) + std::vector<std::string>{kIndent}};
  std::vector<std::string> sheets;
  for (std::size_t k = 0; k < bodies.size(); ++k)
    sheets.push_back(testing::sheet(t.job.setup, bodies[k], testing::footer(static_cast<int>(k) + 1, 6)));
  const auto pages = pages_of((t.printed() / name).string());
  ASSERT_EQ(pages.size(), sheets.size());
  for (std::size_t k = 0; k < pages.size(); ++k) EXPECT_EQ(pages[k], lines_of(sheets[k])) << "page " << k + 1;
}

TEST(PdfFile, AJobGivenUpLeavesNothing) {
  PdfJob t;
  t.job.set_profile(six_sheet_pages());
  t.job.p.key(testing::kEscKey);  // waiting once the first document byte is out
  t.job.answer(Key{'b', scan::B});
  t.job.print();
  EXPECT_EQ(t.job.report_line(0), "Printing given up:");
  EXPECT_EQ(t.job.report_line(1), "nothing was printed");
  EXPECT_EQ(files_in(t.printed()), std::vector<std::string>{});
}

// A disk that fills is played by a file-size limit on the test itself.
TEST(PdfFile, AFileThatCannotBeWrittenAsksAgainAndLeavesNothingWhenGivenUp) {
  struct Case {
    Key answer;
    std::size_t files;
    const char* first_line;
  };
  for (const Case& c : {Case{Key{'a', scan::A}, 1, "Printed 1 sheet to"}, Case{Key{'b', scan::B}, 0, "Printing given up:"}}) {
    SCOPED_TRACE(c.first_line);
    PdfJob t;
    t.job.set_profile({"one\r\n\x01\x05"});
    t.job.answer(c.answer);
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    t.job.p.before_each_key = [&] { ::setrlimit(RLIMIT_FSIZE, &unlimited); };
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = unlimited;
    tiny.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    t.job.print();
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(t.job.beeps(), 1) << "the not-ready alarm";
    EXPECT_EQ(files_in(t.printed()).size(), c.files) << "no temporary file is left";
    EXPECT_EQ(t.job.report_line(0), c.first_line);
  }
}

// A real disk that fills while the file is written: the alarm says so, and
// A writes the file once there is room again.
TEST(PdfFile, AFullDiskIsSaidSoAndTheJobGoesOnOnceThereIsRoom) {
  testing::ScratchDirectory dir;
  TEMPERIX_EXPECT_CHILD(testing::in_child([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      ::_exit(testing::kChildSkipped);
    ASSERT_EQ(::mkdir((dir / "printed").c_str(), 0700), 0);
    const std::string filler = dir / "filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string chunk(4096, 'f');
      while (out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
      }
    }
    PrinterService service{PrinterPlaces{"/nonexistent/usb-lp", "/nonexistent/lp", false, "", dir.path().c_str(),
                                         "libhpdf-2.3.0.so", "/nonexistent/papersize", started,
                                         dir.path().c_str()}};
    testing::PrintJob job{&service};
    job.set_profile(six_sheet_pages());
    std::string banner;
    job.p.before_each_key = [&] {
      if (banner.empty()) banner = job.p.text(3, 19, 32);
      ::unlink(filler.c_str());
    };
    job.answer(Key{'a', scan::A});
    job.print();
    EXPECT_EQ(banner, "        THE DISK IS FULL        ");
    EXPECT_EQ(job.report_line(0), "Printed 6 sheets to");
    EXPECT_EQ(files_in(dir / "printed").size(), 1u);
  }));
}

TEST(PdfFile, PaperIsLetterOrA4WithTheSheetAtTheTop) {
  if (!have_tool("pdfinfo") || !have_tool("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  struct Case {
    const char* papersize;
    const char* size;
  };
  for (const Case& c : {Case{"letter\n", "612 x 792 pts"}, Case{"a4\n", "595.276 x 841.89 pts"}}) {
    SCOPED_TRACE(c.papersize);
    PdfJob t(c.papersize);
    t.job.set_profile({"one\r\n\x01\x05"});
    t.job.print();
    const std::vector<std::string> files = files_in(t.printed());
    ASSERT_EQ(files.size(), 1u);
    const std::string pdf = (t.printed() / files[0]).string();
    const std::string info = output_of("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find(c.size), std::string::npos) << info;
    const auto pages = pages_of(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], lines_of(testing::sheets(t.job.setup, {testing::person_header() +
                                                                   std::vector<std::string>{kIndent + "one", kIndent}})));
  }
}

// A copy killed while it wrote its PDF leaves its temporary file: the next
// print clears it, if it is a regular file of this user's with one name and
// no copy is writing it still.
TEST(PdfFile, AKilledPrintsLeftoverGoesWithTheNextPrint) {
  PdfJob t;
  ASSERT_EQ(::mkdir(t.printed().c_str(), 0700), 0);
  const auto plant = [&](const std::string& name) { std::ofstream(t.printed() / name) << "%PDF-1.3 cut short"; };
  for (const char* name : {".printing-Ab3dEf7h", ".printing-Gh1jKl2m", ".printing-short", ".printing-Second00",
                           ".printing-Writing0", ".printing-Others00"})
    plant(name);
  fs::create_hard_link(t.printed() / ".printing-Second00", t.printed() / "kept.pdf");
  fs::create_symlink(".printing-short", t.printed() / ".printing-Linked00");
  const bool root = ::chown((t.printed() / ".printing-Others00").c_str(), 65534, 65534) == 0;
  // A copy writing its file now, which holds it as it does.
  const int writing = ::open((t.printed() / ".printing-Writing0").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(writing, LOCK_EX), 0);

  t.job.set_profile({"one\r\n\x01\x05"});
  t.job.print();
  ::close(writing);
  std::vector<std::string> kept = {".printing-Linked00", ".printing-Second00", ".printing-Writing0",
                                   ".printing-short", "QUILL-INTJ-" + expected_stamp() + ".pdf", "kept.pdf"};
  if (root) kept.insert(kept.begin(), ".printing-Others00");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(files_in(t.printed()), kept);
}

TEST(PdfFile, TwoJobsOfOneSecondGetTwoNames) {
  PdfJob t;
  t.job.set_profile({"one\r\n\x01\x05"});
  t.job.close_report();
  t.job.print();
  testing::PrintJob second{&t.service};
  second.set_profile({"two\r\n\x01\x05"});
  second.print();
  const std::string stamp = expected_stamp();
  EXPECT_EQ(files_in(t.printed()),
            (std::vector<std::string>{"QUILL-INTJ-" + stamp + "-2.pdf", "QUILL-INTJ-" + stamp + ".pdf"}));
  EXPECT_EQ(second.report_line(1), "~/printed/QUILL-INTJ-" + stamp + "-2.pdf");
}

TEST(PdfFile, WhereNoFileCanBeMadeTheMessageSaysWhy) {
  struct Case {
    const char* name;
    const char* library;
    bool printed_is_link;
    std::string why;
  };
  const Case cases[] = {
      {"no PDF library", "libtemperix-no-such-library.so", false, "the PDF library libhpdf-2.3.0 is not installed"},
      {"printed/ is a link", "libhpdf-2.3.0.so", true, "the folder printed/ cannot be made or opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDirectory dir;
    testing::ScratchDirectory elsewhere;
    if (c.printed_is_link) fs::create_directory_symlink(elsewhere.path(), dir / "printed");
    PrinterService service{PrinterPlaces{"/nonexistent/usb-lp", "/nonexistent/lp", false, "", dir.path().c_str(),
                                         c.library, "/nonexistent/papersize", started}};
    testing::PrintJob job{&service};
    job.set_profile({"one\r\n\x01\x05"});
    job.print();
    EXPECT_EQ(job.report_line(0), "Nothing was printed: no printer was found, and");
    EXPECT_EQ(job.report_line(1), c.why);
    EXPECT_EQ(job.beeps(), 1);
    EXPECT_EQ(files_in(elsewhere.path()), std::vector<std::string>{}) << "nothing through the link";
    EXPECT_EQ(fs::exists(dir / "printed"), c.printed_is_link) << "no folder made for nothing";
  }
}

// The class report as a PDF file: its one page holds the sheet's lines.
TEST(PdfFile, TheClassReportIsOnePageOfItsLines) {
  if (!have_tool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  PdfJob t;
  ClassReport report;
  report.set_records(testing::small_class());
  report.set_date(testing::kReportDate);
  testing::run_script([&] { t.job.printing.print_class_report(report); });
  const std::string name = "CLASS-ALL-" + expected_stamp() + ".pdf";
  ASSERT_EQ(files_in(t.printed()), std::vector<std::string>{name});
  EXPECT_EQ(t.job.report_line(1), "~/printed/" + name);
  const auto pages = pages_of((t.printed() / name).string());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], lines_of(testing::sheet(t.job.setup, testing::small_class_body(), testing::report_footer(1, 1))));
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

gid_t group_of(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_gid : 0;
}

// One member's print into a shared data directory, as that member.
void print_as(const testing::TestUser& user, gid_t group, const std::string& data, const char* last_name,
              const char* first_report_line) {
  TEMPERIX_EXPECT_CHILD(testing::as_user(user, {group}, 022, [&] {
    PrinterService service{PrinterPlaces{"/nonexistent/usb-lp", "/nonexistent/lp", false, "", data.c_str(),
                                         "libhpdf-2.3.0.so", "/nonexistent/papersize", started, data.c_str()}};
    testing::PrintJob job{&service};
    set_field_text(job.record.last_name, last_name);
    job.set_profile({"one\r\n\x01\x05"});
    job.print();
    EXPECT_EQ(job.report_line(0), first_report_line);
  }));
}

// A data directory of mode 2775 shared by a group, its FILE.PRF 0660: the
// second member prints into printed/ as well as the first, each file takes
// the record file's mode, and everyone of the group reads them. A printed/
// that an earlier version made private is opened to the group by its owner.
TEST(PdfFile, EveryMemberOfASharedDirectoryPrints) {
  const auto users = testing::two_users();
  if (!users) GTEST_SKIP() << "needs root, to act as two members of a group";
  testing::ScratchDirectory dir;
  const fs::path data = fs::path(dir.path()) / "shared";
  ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
  ASSERT_EQ(::chown(data.c_str(), users->first.uid, users->group), 0);
  ASSERT_EQ(::chmod(data.c_str(), 02775), 0);
  TEMPERIX_EXPECT_CHILD(testing::as_user(users->first, {users->group}, 0, [&] {
    std::ofstream(data / "FILE.PRF") << "records";
    EXPECT_EQ(::chmod((data / "FILE.PRF").c_str(), 0660), 0);
  }));

  print_as(users->second, users->group, data, "Second", "Printed 1 sheet to");
  EXPECT_EQ(mode_of(data / "printed"), 02770u);
  EXPECT_EQ(group_of(data / "printed"), users->group);
  print_as(users->first, users->group, data, "First", "Printed 1 sheet to");
  const std::vector<std::string> files = files_in(data / "printed");
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& f : files) {
    EXPECT_EQ(mode_of(data / "printed" / f), 0660u) << f;
    EXPECT_EQ(group_of(data / "printed" / f), users->group) << f;
  }
  TEMPERIX_EXPECT_CHILD(testing::as_user(users->second, {users->group}, 022, [&] {
    for (const std::string& f : files) EXPECT_FALSE(testing::file_text(data / "printed" / f).empty()) << f;
  }));

  // As earlier versions left it: private to whoever printed first.
  fs::remove_all(data / "printed");
  ASSERT_EQ(::mkdir((data / "printed").c_str(), 0700), 0);
  ASSERT_EQ(::chown((data / "printed").c_str(), users->first.uid, users->group), 0);
  print_as(users->second, users->group, data, "Second", "Nothing was printed: no printer was found, and");
  print_as(users->first, users->group, data, "First", "Printed 1 sheet to");
  EXPECT_EQ(mode_of(data / "printed"), 02770u) << "its owner opened it to the group";
  print_as(users->second, users->group, data, "Second", "Printed 1 sheet to");
}

}  // namespace
}  // namespace temperix
