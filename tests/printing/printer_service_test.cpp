#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string_view>

#include "platform/printer/device_printer.h"
#include "platform/printer/file_printer.h"
#include "platform/printer/paper_size.h"
#include "platform/printer/pc_status.h"
#include "platform/printer/place_path.h"
#include "platform/printer/printed_name.h"
#include "platform/printer/printer_service.h"
#include "support/scratch_directory.h"

namespace temperix {
namespace {

namespace ps = printer_status;
using namespace std::string_view_literals;

TEST(PcStatus, PortBitsErrorsAndSpoolerStatesMapOntoThePcByte) {
  struct PortCase {
    int bits;
    std::uint8_t parallel;
    std::uint8_t usb;
  };
  // Register bits: 0x80 not busy, 0x40 ack line, 0x20 paper out, 0x10 select, 0x08 no error.
  const PortCase ports[] = {
      {0xD8, 0x90, 0x90},  // idle, selected, ack line high: ready
      {0x58, 0x10, 0x90},  // busy: the PC sees busy, USB does not report it
      {0x98, 0xD0, 0x90},  // ack pulse: acknowledge bit
      {0xF8, 0xB0, 0xB0},  // paper out
      {0xD0, 0x98, 0x98},  // error line low
      {0xC8, 0x80, 0x80},  // deselected: neither counts as not ready
      {0x07, 0x48, 0x88},  // low bits are not status
  };
  for (const PortCase& c : ports) {
    EXPECT_EQ(parallel_port_status(c.bits), c.parallel) << std::hex << c.bits;
    EXPECT_EQ(usb_port_status(c.bits), c.usb) << std::hex << c.bits;
  }

  const std::pair<int, std::uint8_t> errors[] = {
      {ENOSPC, ps::OutOfPaper}, {EIO, ps::IoError}, {EAGAIN, ps::TimeOut}, {ETIMEDOUT, ps::TimeOut},
      {ENODEV, ps::IoError},    {EBADF, ps::IoError}};
  for (const auto& [error, status] : errors) EXPECT_EQ(write_error_status(error), status) << error;

  struct SpoolerCase {
    const char* name;
    SpoolerState state;
    std::uint8_t status;
  };
  const SpoolerCase spooler[] = {
      {"idle", {true, true, false, true, false}, ps::Ready},
      {"no server", {false, false, false, true, false}, ps::TimeOut},
      {"no destination", {true, false, false, true, false}, ps::TimeOut},
      {"stopped", {true, true, true, true, false}, ps::IoError},
      {"not accepting", {true, true, false, false, false}, ps::IoError},
      {"media empty, even when stopped", {true, true, true, true, true}, ps::OutOfPaper},
  };
  for (const SpoolerCase& c : spooler) EXPECT_EQ(spooler_status(c.state), c.status) << c.name;
}

struct FileBackend : ::testing::Test {
  testing::ScratchDirectory dir;
  std::string usb = dir / "usb-lp";
  std::string parallel = dir / "lp";
  // No home: the place is told as the whole path, wherever temporary files are.
  PrinterService service{PrinterPlaces{.usb_device = usb.c_str(), .parallel_device = parallel.c_str(),
                                       .use_spooler = false, .data_directory = dir.path().c_str(),
                                       .home = "/nonexistent"}};

  void print(std::uint16_t printer, std::string_view bytes) {
    EXPECT_EQ(service.begin_job(printer, {}).destination, PrintDestination::TextFile);
    for (char c : bytes) EXPECT_EQ(service.send(printer, static_cast<std::uint8_t>(c)), ps::Ready);
    EXPECT_EQ(service.status(printer), ps::Ready);
  }
};

TEST_F(FileBackend, JobsAreAppendedToTheFileOfTheirPrinter) {
  for (const char* name : {"LPT1.TXT", "LPT2.TXT"}) std::ofstream(dir / name) << "kept\r\n";
  print(0, "first\r\n");
  EXPECT_EQ(service.backend(), PrintDestination::TextFile);
  EXPECT_EQ(service.target().name, dir / "LPT1.TXT") << "the whole path, for the person to find it";
  EXPECT_EQ(service.end_job(0), ps::Ready);
  print(0, std::string(5000, 'x'));
  EXPECT_EQ(service.end_job(0), ps::Ready);
  print(1, "second");
  service.abandon_job(1);
  EXPECT_EQ(testing::file_text(dir / "LPT1.TXT"), "kept\r\nfirst\r\n" + std::string(5000, 'x'));
  EXPECT_EQ(testing::file_text(dir / "LPT2.TXT"), "kept\r\nsecond") << "what went out before giving up stays";
}

// A text file, like a printer device or the spooler, takes 7-bit bytes: a
// name's letter beyond ASCII arrives as its base letter, any other code as
// '?'. Only a PDF file shows the code page's letters.
TEST_F(FileBackend, ALetterBeyondAsciiArrivesAsItsBaseLetter) {
  std::ofstream(dir / "LPT1.TXT") << "";
  print(0, "Name: Jos\x82 Garc\xa1" "a \x8f\x94\xe1 \xc4\xfd\r\n");
  EXPECT_EQ(service.end_job(0), ps::Ready);
  EXPECT_EQ(testing::file_text(dir / "LPT1.TXT"), "Name: Jose Garcia Aos ??\r\n");
}

TEST(FileBackendFailure, AFileThatCannotBeOpenedIsAnIoErrorUntilItCan) {
  testing::ScratchDirectory dir;
  const std::string missing = dir / "not-yet";
  FilePrinter file;
  file.open(missing.c_str(), "LPT1.TXT");
  EXPECT_EQ(file.status(), ps::IoError);
  EXPECT_EQ(file.send('a'), ps::IoError);
  ASSERT_EQ(::mkdir(missing.c_str(), 0755), 0);
  EXPECT_EQ(file.status(), ps::IoError) << "the file is never made here";
  std::ofstream(missing + "/LPT1.TXT") << "";
  EXPECT_EQ(file.status(), ps::Ready) << "a retry tries the file again";
  EXPECT_EQ(file.send('a'), ps::Ready);
  EXPECT_EQ(file.close(), ps::Ready);
  EXPECT_EQ(testing::file_text(missing + "/LPT1.TXT"), "a");
}

// A file's place as the message after printing gives it: the whole path,
// with the home directory as ~.
TEST(PlacePath, TheWholePathWithTheHomeDirectoryAsTilde) {
  std::array<char, 4096> cwd{};
  ASSERT_NE(::getcwd(cwd.data(), cwd.size()), nullptr);
  const std::string here = cwd.data();
  const struct {
    const char* directory;
    const char* name;
    const char* home;
    std::string place;
  } cases[] = {
      {"/home/ann/.local/share/temperix", "printed/ANN-INTJ-20261221-100000.pdf", "/home/ann",
       "~/.local/share/temperix/printed/ANN-INTJ-20261221-100000.pdf"},
      {"/home/ann/", "LPT1.TXT", "/home/ann/", "~/LPT1.TXT"},
      {"/home/annie", "LPT1.TXT", "/home/ann", "/home/annie/LPT1.TXT"},  // not a home of its own
      {"/srv/lab", "LPT1.TXT", "/", "/srv/lab/LPT1.TXT"},
      {"/srv/lab", "LPT1.TXT", nullptr, "/srv/lab/LPT1.TXT"},
      {"/srv/lab", "/elsewhere/LPT1.TXT", "/srv", "/elsewhere/LPT1.TXT"},
      {".", "printed", "/nonexistent", here + "/printed"},  // where the program runs
      {"./data", "LPT1.TXT", "/nonexistent", here + "/data/LPT1.TXT"},
  };
  for (const auto& c : cases) {
    std::array<char, 512> out{};
    place_path(out, c.directory, c.name, c.home);
    EXPECT_EQ(std::string(out.data()), c.place) << c.directory << " " << c.name;
  }
}

TEST(PrintedName, FieldsOfAnyRecordMakeASafeFileName) {
  struct Case {
    std::string_view last_name;
    std::string_view type;
    int copy;
    const char* name;
  };
  const Case cases[] = {
      {"SMITH", "ENTP", 1, "SMITH-ENTP-20261220-153007.pdf"},
      {"O'NEILL", "INXJ", 1, "ONEILL-INXJ-20261220-153007.pdf"},
      {"SMITH-JONES", "ISTJ", 1, "SMITH-JONES-ISTJ-20261220-153007.pdf"},
      {"VAN DYKE", "ESFP", 1, "VAN_DYKE-ESFP-20261220-153007.pdf"},
      {"            ", "INTJ", 1, "ANONYMOUS-INTJ-20261220-153007.pdf"},
      {"", "NT", 2, "ANONYMOUS-NT-20261220-153007-2.pdf"},
      {"../../etc/x", "EN/P", 1, "ETCX-ENP-20261220-153007.pdf"},
      {"-\xc4LL\x1b\0A "sv, "    ", 1, "LLA-NONE-20261220-153007.pdf"},
      {"M\x81ller", "INTJ", 1, "MULLER-INTJ-20261220-153007.pdf"},            // a letter as its base letter
      {"Garc\xa1" "a-Pe\xa4" "a", "ESFJ", 1, "GARCIA-PENA-ESFJ-20261220-153007.pdf"},
      {"\x90" "clair \xe1", "ISFP", 1, "ECLAIR_S-ISFP-20261220-153007.pdf"},
      {"lowercase", "entp", 1, "LOWERCASE-ENTP-20261220-153007.pdf"},
      {"ABCDEFGHIJKLMNOP", "ENTPXX", 12, "ABCDEFGHIJKL-ENTP-20261220-153007-12.pdf"},
  };
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 20;
  when.tm_hour = 15;
  when.tm_min = 30;
  when.tm_sec = 7;
  for (const Case& c : cases) {
    PrintedName name{};
    printed_file_name(name, c.last_name, c.type, when, c.copy);
    EXPECT_STREQ(name.data(), c.name) << c.last_name;
  }
}

TEST(PaperSize, LetterWhereTheSystemOrTheLocaleSaysSo) {
  struct Case {
    std::string_view papersize;
    int locale_height_mm;
    Paper paper;
  };
  const Case cases[] = {
      {"letter\n", 297, Paper::Letter},
      {"# the system's paper\n  Letter\n", 0, Paper::Letter},
      {"a4\n", 297, Paper::A4},
      {"a4\n", 279, Paper::Letter},
      {"", 279, Paper::Letter},
      {"", 0, Paper::A4},
      {"letterhead", 297, Paper::A4},
      {"# letter\na4", 297, Paper::A4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(paper_from(c.papersize, c.locale_height_mm), c.paper) << c.papersize << " " << c.locale_height_mm;
}

// Text goes to LPT<n+1>.TXT only when the person made it: a regular file, or
// a link of their own to one. Anything else, or nothing, makes a PDF file.
TEST(TextFileChoice, OnlyAFileThePersonMadeTakesTheText) {
  namespace fs = std::filesystem;
  constexpr PrintDestination kPdf = TEMPERIX_HAVE_PDF ? PrintDestination::PdfFile : PrintDestination::None;
  struct Case {
    const char* name;
    std::function<void(const testing::ScratchDirectory&)> make;
    PrintDestination destination;
    bool needs_root;
  };
  const auto text = [](const std::string& path) { std::ofstream(path) << "kept\n"; };
  const Case cases[] = {
      {"no file", [](const testing::ScratchDirectory&) {}, kPdf, false},
      {"a regular file", [&](const testing::ScratchDirectory& d) { text(d / "LPT1.TXT"); }, PrintDestination::TextFile,
       false},
      {"an own link to a file elsewhere",
       [&](const testing::ScratchDirectory& d) {
         text(d / "mine.txt");
         fs::create_symlink(d / "mine.txt", d / "LPT1.TXT");
       },
       PrintDestination::TextFile, false},
      {"another user's link",
       [&](const testing::ScratchDirectory& d) {
         text(d / "victim.txt");
         fs::create_symlink(d / "victim.txt", d / "LPT1.TXT");
         ASSERT_EQ(::lchown((d / "LPT1.TXT").c_str(), 65534, 65534), 0);
       },
       kPdf, true},
      {"a dangling link", [](const testing::ScratchDirectory& d) { fs::create_symlink(d / "gone.txt", d / "LPT1.TXT"); },
       kPdf, false},
      {"a FIFO", [](const testing::ScratchDirectory& d) { ASSERT_EQ(::mkfifo((d / "LPT1.TXT").c_str(), 0600), 0); },
       kPdf, false},
      {"a directory", [](const testing::ScratchDirectory& d) { fs::create_directory(d / "LPT1.TXT"); },
       kPdf, false},
      {"the file of another printer", [&](const testing::ScratchDirectory& d) { text(d / "LPT2.TXT"); },
       kPdf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) {
      std::cout << "skipped \"" << c.name << "\": a link of another user needs root to make\n";
      continue;
    }
    testing::ScratchDirectory dir;
    c.make(dir);
    PrinterService service{PrinterPlaces{.usb_device = "/nonexistent/usb", .parallel_device = "/nonexistent/lp",
                                         .use_spooler = false, .data_directory = dir.path().c_str(),
                                         .home = "/nonexistent"}};
    EXPECT_EQ(service.begin_job(0, {}).destination, c.destination);
    for (char b : std::string_view("abc\r\n")) service.send(0, static_cast<std::uint8_t>(b));
    service.abandon_job(0);
    if (c.destination == PrintDestination::TextFile) {
      EXPECT_EQ(service.target().name, dir / "LPT1.TXT");
      EXPECT_EQ(testing::file_text(dir / "LPT1.TXT"), "kept\nabc\r\n") << "appended to what was there";
    }
    for (const char* other : {"victim.txt", "LPT2.TXT"}) {
      if (fs::exists(dir / other)) {
        EXPECT_EQ(testing::file_text(dir / other), "kept\n") << other;
      }
    }
    EXPECT_FALSE(fs::exists(dir / "gone.txt")) << "nothing is made through a link";
  }
}

// LPT1.TXT in a directory others may write in: a link the user made is
// printed through, one of anyone else's never (it could lead to the user's
// shell start-up file), and nothing is ever made, at a link's end or at all.
// A FIFO answers at once. The table runs in a child whose time is bounded.
TEST(FileBackendSafety, PrintsOnlyIntoARegularFileThroughTheUsersOwnLinks) {
  testing::ScratchDirectory dir;
  const std::string elsewhere = dir / "elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::function<bool(const std::string& lpt)> make;
    bool printed;
    std::string target;  // where the bytes go, when they do
  };
  const Case cases[] = {
      {"a file of the user's own", [](const std::string& lpt) { return bool(std::ofstream(lpt)); }, true, "LPT1.TXT"},
      {"no file", [](const std::string&) { return true; }, false, ""},
      {"a link of the user's own", [&](const std::string& lpt) {
         return ::symlink((elsewhere + "/mine.txt").c_str(), lpt.c_str()) == 0 &&
                ::close(::open((elsewhere + "/mine.txt").c_str(), O_CREAT | O_WRONLY, 0600)) == 0;
       }, true, "elsewhere/mine.txt"},
      {"another user's link", [&](const std::string& lpt) {
         return ::symlink((elsewhere + "/victim").c_str(), lpt.c_str()) == 0 &&
                ::lchown(lpt.c_str(), 65534, 65534) == 0;
       }, false, ""},
      {"a link of the user's own that leads nowhere", [&](const std::string& lpt) {
         return ::symlink((elsewhere + "/made").c_str(), lpt.c_str()) == 0;
       }, false, ""},
      {"a FIFO", [](const std::string& lpt) { return ::mkfifo(lpt.c_str(), 0666) == 0; }, false, ""},
      {"a directory", [](const std::string& lpt) { return ::mkdir(lpt.c_str(), 0755) == 0; }, false, ""},
  };
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);
    ::umask(022);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      testing::ScratchDirectory data;
      ::unlink((elsewhere + "/mine.txt").c_str());
      std::ofstream(elsewhere + "/victim") << "echo safe\n";
      if (!c.make(data / "LPT1.TXT")) {
        if (::geteuid() != 0) continue;  // another user's link needs root to make
        ADD_FAILURE() << "could not make it";
        continue;
      }
      FilePrinter file;
      file.open(data.path().c_str(), "LPT1.TXT");
      const std::uint8_t sent = file.send('x');
      const std::uint8_t ended = file.close();
      EXPECT_EQ(sent == ps::Ready && ended == ps::Ready, c.printed);
      if (c.printed) {
        const std::string target = c.target == "LPT1.TXT" ? data / "LPT1.TXT" : dir / c.target;
        EXPECT_EQ(testing::file_text(target), "x");
      } else {
        file.abandon();
        struct stat none {};
        if (std::string_view(c.what) == "no file") {
          EXPECT_NE(::stat((data / "LPT1.TXT").c_str(), &none), 0) << "never made";
        }
      }
      EXPECT_EQ(testing::file_text(elsewhere + "/victim"), "echo safe\n");
      struct stat made {};
      EXPECT_NE(::stat((elsewhere + "/made").c_str(), &made), 0) << "nothing made at a link's end";
    }
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the child's output; a hang ends it by signal";
}

TEST(DeviceBackend, ADeviceThatOpensWinsAndTakesTheBytes) {
  testing::ScratchDirectory dir;
  const std::string usb = dir / "usb-lp";
  const std::string parallel = dir / "lp";
  ASSERT_EQ(::mkfifo((parallel + "0").c_str(), 0600), 0);
  const int reader = ::open((parallel + "0").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterService service{PrinterPlaces{usb.c_str(), parallel.c_str(), false, "", dir.path().c_str()}};
  EXPECT_EQ(service.begin_job(0, {}).name, parallel + "0") << "no USB node, so the parallel one";
  EXPECT_EQ(service.backend(), PrintDestination::Device);
  for (char c : std::string_view("ab\r\n")) EXPECT_EQ(service.send(0, static_cast<std::uint8_t>(c)), ps::Ready);
  EXPECT_EQ(service.status(0), ps::Ready) << "a node without port status takes bytes";
  EXPECT_EQ(service.end_job(0), ps::Ready);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 4);
  EXPECT_EQ(std::string_view(got, 4), "ab\r\n");
  ::close(reader);

  service.begin_job(1, {});
  EXPECT_NE(service.backend(), PrintDestination::Device) << "lp1 is not there";
}

TEST(DeviceBackend, AByteThatCannotGoOutInTimeIsATimeOut) {
  testing::ScratchDirectory dir;
  const std::string node = dir / "lp0";
  ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
  const int reader = ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
  DevicePrinter device(50);
  ASSERT_TRUE(device.open(node.c_str(), false));
  std::uint8_t status = ps::Ready;
  for (int i = 0; i < 1 << 20 && status == ps::Ready; ++i) status = device.send('x');
  EXPECT_EQ(status, ps::TimeOut) << "the pipe filled and nobody reads";
  ::close(reader);
}

}  // namespace
}  // namespace temperix
