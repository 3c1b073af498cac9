#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string_view>

#include "platform/printer/device_printer.h"
#include "platform/printer/pc_status.h"
#include "platform/printer/printer_service.h"
#include "temp_directory.h"

namespace temperix {
namespace {

namespace ps = printer_status;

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
  testing::TempDirectory dir;
  std::string usb = dir / "usb-lp";
  std::string parallel = dir / "lp";
  PrinterService service{PrinterPlaces{usb.c_str(), parallel.c_str(), false, "", dir.path().c_str()}};

  void print(std::uint16_t printer, std::string_view bytes) {
    service.begin_job(printer);
    for (char c : bytes) EXPECT_EQ(service.send(printer, static_cast<std::uint8_t>(c)), ps::Ready);
    EXPECT_EQ(service.status(printer), ps::Ready);
  }
};

TEST_F(FileBackend, JobsAreAppendedToTheFileOfTheirPrinter) {
  print(0, "first\r\n");
  EXPECT_EQ(service.backend(), PrinterBackend::File);
  EXPECT_EQ(std::string(service.where()), dir / "LPT1.TXT");
  EXPECT_EQ(service.end_job(0), ps::Ready);
  print(0, std::string(5000, 'x'));
  EXPECT_EQ(service.end_job(0), ps::Ready);
  print(1, "second");
  service.abandon_job(1);
  EXPECT_EQ(testing::file_text(dir / "LPT1.TXT"), "first\r\n" + std::string(5000, 'x'));
  EXPECT_EQ(testing::file_text(dir / "LPT2.TXT"), "second") << "what went out before giving up stays";
}

TEST(FileBackendFailure, AFileThatCannotBeWrittenIsAnIoErrorUntilItCan) {
  testing::TempDirectory dir;
  const std::string missing = dir / "not-yet";
  PrinterService service{PrinterPlaces{"/nonexistent/usb", "/nonexistent/lp", false, "", missing.c_str()}};
  service.begin_job(0);
  EXPECT_EQ(service.status(0), ps::IoError);
  EXPECT_EQ(service.send(0, 'a'), ps::IoError);
  ASSERT_EQ(::mkdir(missing.c_str(), 0755), 0);
  EXPECT_EQ(service.status(0), ps::Ready) << "a retry tries the file again";
  EXPECT_EQ(service.send(0, 'a'), ps::Ready);
  EXPECT_EQ(service.end_job(0), ps::Ready);
  EXPECT_EQ(testing::file_text(missing + "/LPT1.TXT"), "a");
}

// LPT1.TXT in a directory others may write in: a link the user made is
// printed through, one of anyone else's never (it could lead to the user's
// shell start-up file), and nothing is ever made at a link's end. A FIFO
// answers at once. The table runs in a child whose time is bounded.
TEST(FileBackendSafety, PrintsOnlyIntoARegularFileThroughTheUsersOwnLinks) {
  testing::TempDirectory dir;
  const std::string elsewhere = dir / "elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::function<bool(const std::string& lpt)> make;
    bool printed;
    std::string target;  // where the bytes go, when they do
  };
  const Case cases[] = {
      {"no file yet", [](const std::string&) { return true; }, true, "LPT1.TXT"},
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
      testing::TempDirectory data;
      ::unlink((elsewhere + "/mine.txt").c_str());
      std::ofstream(elsewhere + "/victim") << "echo safe\n";
      if (!c.make(data / "LPT1.TXT")) {
        if (::geteuid() != 0) continue;  // another user's link needs root to make
        ADD_FAILURE() << "could not make it";
        continue;
      }
      PrinterService service{PrinterPlaces{"/nonexistent/usb", "/nonexistent/lp", false, "", data.path().c_str()}};
      service.begin_job(0);
      const std::uint8_t sent = service.send(0, 'x');
      const std::uint8_t ended = service.end_job(0);
      EXPECT_EQ(sent == ps::Ready && ended == ps::Ready, c.printed);
      if (c.printed) {
        const std::string target = c.target == "LPT1.TXT" ? data / "LPT1.TXT" : dir / c.target;
        EXPECT_EQ(testing::file_text(target), "x");
        struct stat st {};
        ::stat(target.c_str(), &st);
        if (c.target == "LPT1.TXT") {
          EXPECT_EQ(st.st_mode & 07777, 0600u) << "printed pages are private";
        }
      } else {
        service.abandon_job(0);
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
  testing::TempDirectory dir;
  const std::string usb = dir / "usb-lp";
  const std::string parallel = dir / "lp";
  ASSERT_EQ(::mkfifo((parallel + "0").c_str(), 0600), 0);
  const int reader = ::open((parallel + "0").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterService service{PrinterPlaces{usb.c_str(), parallel.c_str(), false, "", dir.path().c_str()}};
  service.begin_job(0);
  EXPECT_EQ(service.backend(), PrinterBackend::Device) << "no USB node, so the parallel one";
  for (char c : std::string_view("ab\r\n")) EXPECT_EQ(service.send(0, static_cast<std::uint8_t>(c)), ps::Ready);
  EXPECT_EQ(service.status(0), ps::Ready) << "a node without port status takes bytes";
  EXPECT_EQ(service.end_job(0), ps::Ready);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 4);
  EXPECT_EQ(std::string_view(got, 4), "ab\r\n");
  ::close(reader);

  service.begin_job(1);
  EXPECT_EQ(service.backend(), PrinterBackend::File) << "lp1 is not there";
}

TEST(DeviceBackend, AByteThatCannotGoOutInTimeIsATimeOut) {
  testing::TempDirectory dir;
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
