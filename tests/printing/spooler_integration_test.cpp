// The spooler path against a private print server: its own configuration,
// socket and spool, and a back-end that captures each job into a file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/printer/printer_service.h"
#include "platform/printer/spooler_printer.h"
#include "printing_fixture.h"
#include "support/scratch_directory.h"

namespace temperix {
namespace {

using testing::kEnterKey;
using testing::kEscKey;
using testing::kIndent;
using testing::operator+;

constexpr const char* kServer = "/usr/sbin/cupsd";

void write_file(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

class PrivateServer {
 public:
  explicit PrivateServer(const testing::ScratchDirectory& dir) : dir_(dir), socket_(dir / "cups.sock") {
    namespace fs = std::filesystem;
    for (const char* d : {"conf", "spool", "cache", "state", "log", "tmp", "out", "bin/backend"})
      fs::create_directories(dir / d);
    for (const char* d : {"filter", "daemon", "notifier", "cgi-bin"})
      if (fs::exists(std::string("/usr/lib/cups/") + d)) fs::create_symlink(std::string("/usr/lib/cups/") + d, dir / ("bin/" + std::string(d)));
    // Run as root (mode 0700), so that it may write into the test's directory.
    write_file(dir / "bin/backend/capture",
               "#!/bin/sh\n"
               "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
               "out=\"${DEVICE_URI#capture:}\"\n"
               "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
               "mv \"$out.part\" \"$out.$$\"\n",
               0700);
    write_file(dir / "conf/cupsd.conf",
               "Listen " + socket_ + "\nBrowsing Off\nLogLevel warn\nWebInterface No\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    write_file(dir / "conf/cups-files.conf",
               "ServerBin " + (dir / "bin") + "\nRequestRoot " + (dir / "spool") + "\nCacheDir " + (dir / "cache") +
                   "\nStateDir " + (dir / "state") + "\nTempDir " + (dir / "tmp") + "\nErrorLog " +
                   (dir / "log/error_log") + "\nAccessLog " + (dir / "log/access_log") + "\nPageLog " +
                   (dir / "log/page_log") + "\nSandboxing Relaxed\n");
    // Raw queues: the job reaches the back-end as it was sent. By name,
    // "capture" is destination 1 and "empty" destination 2.
    write_file(dir / "conf/printers.conf",
               "<DefaultPrinter capture>\nState Idle\nAccepting Yes\nDeviceURI capture:" + (dir / "out/job") +
                   "\n</DefaultPrinter>\n<Printer empty>\nState Idle\nAccepting Yes\nReason media-empty-error\n"
                   "DeviceURI capture:" + (dir / "out/empty") + "\n</Printer>\n");
  }
  ~PrivateServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  // False, with why(), when no server comes up.
  bool start() {
    if (::access(kServer, X_OK) != 0) return fail("no print server program at /usr/sbin/cupsd");
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string conf = dir_ / "conf/cupsd.conf";
      const std::string files = dir_ / "conf/cups-files.conf";
      const std::string log = dir_ / "log/stdout";
      if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "w", stderr)) ::_exit(126);
      ::execl(kServer, kServer, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    SpoolerPrinter probe(socket_.c_str());
    for (int i = 0; i < 100; ++i) {
      if (probe.ask_state().server_answers) return true;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return fail("the print server ended at once: " + testing::file_text(dir_ / "log/error_log") +
                    testing::file_text(dir_ / "log/stdout"));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return fail("the print server did not answer within 10 seconds");
  }
  [[nodiscard]] const std::string& why() const { return why_; }
  [[nodiscard]] const std::string& socket() const { return socket_; }

  // The captured jobs whose names start with `prefix`, waiting up to
  // `wait` for `count` of them.
  std::vector<std::string> captured(const std::string& prefix, std::size_t count, std::chrono::milliseconds wait) {
    std::vector<std::string> jobs;
    const auto until = std::chrono::steady_clock::now() + wait;
    do {
      jobs.clear();
      for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix + ".", 0) == 0 && name.find(".part") == std::string::npos)
          jobs.push_back(testing::file_text(entry.path().string()));
      }
      if (jobs.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return jobs;
  }

 private:
  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  const testing::ScratchDirectory& dir_;
  std::string socket_;
  pid_t pid_ = -1;
  std::string why_;
};

TEST(SpoolerPath, JobsGoThroughAPrivateServerWhole) {
  testing::ScratchDirectory dir;
  PrivateServer server(dir);
  if (!server.start()) GTEST_SKIP() << "spooler test skipped: " << server.why();
  const PrinterPlaces places{"/nonexistent/usb-lp", "/nonexistent/lp", true, server.socket().c_str(),
                             dir.path().c_str()};
  const std::string page = testing::numbered_lines(1, 60) + "\x01\x05";

  {
    SCOPED_TRACE("a job given up is never handed over");
    PrinterService service(places);
    testing::PrintJob job(&service);
    job.set_profile({page});
    job.p.key(kEnterKey).key(kEscKey);  // the Esc is waiting once the first document byte is out
    job.answer(Key{'b', scan::B});
    job.print();
    EXPECT_EQ(service.backend(), PrintDestination::None) << "the job was dropped";
    EXPECT_EQ(job.report_line(0), "Printing given up:");
    EXPECT_EQ(job.report_line(1), "nothing was printed");
  }
  {
    SCOPED_TRACE("a finished job arrives as the sheets, with no prompt between them");
    PrinterService service(places);
    testing::PrintJob job(&service);
    ASSERT_TRUE(job.setup.sheet_pause()) << "single sheets, as a printer fed by hand would want";
    job.set_profile({page});
    std::vector<std::string> prompts;
    job.p.before_each_key = [&] { prompts.push_back(job.p.text(7, 22, 26)); };
    job.answer(kEnterKey);
    job.print();
    EXPECT_EQ(prompts, std::vector<std::string>{"     Print to capture     "}) << "the one prompt names the queue";
    const auto jobs = server.captured("job", 1, std::chrono::seconds(20));
    ASSERT_EQ(jobs.size(), 1u) << "exactly one job: the given-up one left nothing";
    EXPECT_EQ(jobs[0], testing::sheets(job.setup, {testing::person_header() + testing::printed_lines(1, 50),
                                                   testing::printed_lines(51, 60) + std::vector<std::string>{kIndent}}));
    EXPECT_EQ(job.report_line(0), "Sent 2 sheets to printer");
    EXPECT_EQ(job.report_line(1), "capture");
  }
  {
    SCOPED_TRACE("a destination out of paper brings the alarm");
    PrinterService service(places);
    testing::PrintJob job(&service);
    job.setup.bytes[1] = 2;  // the second destination by name
    job.set_profile({page});
    job.answer(kEnterKey);
    job.print();
    ASSERT_FALSE(job.returned);
    EXPECT_EQ(service.backend(), PrintDestination::Spooler);
    EXPECT_EQ(job.p.text(3, 25, 19), " PRINTER NOT READY ");
    EXPECT_EQ(job.beeps(), 1);
    EXPECT_TRUE(server.captured("empty", 1, std::chrono::milliseconds(500)).empty());
  }
}

}  // namespace
}  // namespace temperix
