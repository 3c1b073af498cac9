#include "cli/run_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/arguments.h"
#include "cli/collect.h"
#include "cli/export_format.h"
#include "cli/record_import.h"
#include "cli/record_reader.h"
#include "cli/shown_path.h"
#include "cli/type_summary.h"
#include "model/record_file.h"
#include "platform/posix/data_file.h"
#include "platform/posix/hand_in_box.h"
#include "platform/posix/interrupted.h"
#include "platform/posix/posix_files.h"
#include "platform/printer/printer_service.h"
#include "model/report_job.h"
#include "version/version.h"

namespace temperix {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;
// An export of 250 records is a few dozen kilobytes; more is no export.
constexpr std::size_t kImportMostBytes = 1 << 20;

int fail(const std::string& message) {
  std::fprintf(stderr, "temperix: %s\n", message.c_str());
  return kFailed;
}

// All of the output in one go, so that a failure leaves nothing half written.
int put(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return fail("the output could not be written");
  return kDone;
}

// The directory of the record file: as given with --dir, else the data
// directory that the launcher names in TEMPERIX_HOME (it makes none for a
// command), else the one the program runs in.
std::string_view record_directory(const Arguments& a) {
  if (!a.directory.empty()) return a.directory;
  const char* home = std::getenv("TEMPERIX_HOME");
  return home != nullptr ? std::string_view(home) : std::string_view{};
}

// How messages name the record file: by the directory as given, else by the
// directory the program runs in, so a person sees which file was meant.
std::string record_file_path(std::string_view directory) {
  std::string path;
  if (directory.empty()) {
    std::error_code error;
    path = std::filesystem::current_path(error).string();
  } else {
    path = directory;
  }
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(kRecordFileName);
}

// Why the record file's directory cannot be used, for a message after its name.
std::string directory_problem(const data_file::Opened& opened) {
  switch (opened.refusal) {
    case data_file::Refusal::Missing:
      return "does not exist";
    case data_file::Refusal::NotRegular:
      return "is not a directory";
    case data_file::Refusal::ForeignLink:
      return "is reached through a link that another user owns, which is not followed";
    default:
      return opened.error == EACCES || opened.error == EPERM ? "cannot be opened: permission denied"
                                                             : "cannot be opened: " + std::string(std::strerror(opened.error));
  }
}

// The record file's directory, opened as the program's own data directory
// is: a link on the way is followed only where it is the user's own (or the
// system's). A command that writes makes the data directory, private, as the
// full screen does on its first start; one named with --dir must be there.
struct RecordDirectory {
  std::string name;  // "." for the one the program runs in
  int fd = -1;
  std::string problem;
};

RecordDirectory open_record_directory(const Arguments& a, bool writes) {
  const std::string_view given = record_directory(a);
  RecordDirectory out{given.empty() ? "." : std::string(given), -1, {}};
  if (writes && a.directory.empty() && !given.empty()) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(out.name, error))) {
      const mode_t old_umask = ::umask(077);
      std::filesystem::create_directories(out.name, error);
      ::umask(old_umask);
      if (error) {
        out.problem = "the data directory " + shown_path(out.name) + " cannot be made: " + error.message();
        return out;
      }
    }
  }
  const data_file::Opened opened = data_file::open_directory_path(out.name.c_str(), data_file::Links::OwnOnly);
  if (!opened.ok()) {
    out.problem = opened.refusal == data_file::Refusal::Missing ? "there is no directory " + shown_path(out.name)
                                                                 : shown_path(out.name) + " " + directory_problem(opened);
    return out;
  }
  out.fd = opened.fd;
  return out;
}

std::string status_text(RecordStatus status) {
  switch (status) {
    case RecordStatus::Ok:
      return "written";
    case RecordStatus::Damaged:
      return "is damaged";
    case RecordStatus::Unreadable:
      return "could not be read";
    case RecordStatus::Full:
      return "has no room for them all (250 records at most)";
    case RecordStatus::NoPermission:
      return "may not be written by you";
    case RecordStatus::ReadOnly:
      return "is read-only";
    case RecordStatus::DiskFull:
      return "could not be written: the disk is full";
    case RecordStatus::NotWritten:
      return "could not be written";
    case RecordStatus::Busy:
      return "is in use by another copy of the program";
    case RecordStatus::NoLock:
      return "cannot be locked: FILE.PRF.lock cannot be opened or made";
    case RecordStatus::NoJournal:
      return "cannot be changed in place: FILE.PRF.lock cannot be written";
  }
  return "could not be written";
}

int read_and_show(const Arguments& a) {
  const std::string path = shown_path(record_file_path(record_directory(a)));
  const RecordDirectory directory = open_record_directory(a, false);
  if (!directory.problem.empty()) return fail(directory.problem);
  PosixFiles files(directory.fd);
  // A command only reads: it makes no lock file, nor anything else.
  files.make_nothing();
  const StoredRecords stored = read_stored_records(files);
  if (!stored.problem.empty()) return fail(path + " " + stored.problem);

  if (a.command == Arguments::Command::Summary && a.print) {
    PrinterSetup setup;
    setup.read_from(files);
    PrinterPlaces places;
    places.data_directory = directory.name.c_str();
    PrinterService printer(places);
    auto report = std::make_unique<ClassReport>();
    report->set_records(stored.records);
    report->set_date(std::time(nullptr));
    const ReportPrinted printed = print_class_report(printer, setup, *report);
    const std::string where = shown_path(printed.target.name);
    if (printed.target.destination == PrintDestination::None) return fail("nothing was printed: no printer was found, and " + where);
    if (!printed.finished) return fail("the class report could not be printed to " + where);
    return put("The class report of " + std::to_string(report->record_count()) + " records went to " + where + " (" +
               std::to_string(printed.sheets) + (printed.sheets == 1 ? " sheet" : " sheets") + ")\n");
  }
  if (a.command == Arguments::Command::Summary) return put(summary_text(summarise(stored.records), path));
  if (a.json) return put(export_json(stored.records));
  const std::string csv = export_csv(stored.records);
  return put(a.bom ? std::string(kUtf8ByteOrderMark) + csv : csv);
}

int hand_in_box_command(const Arguments& a) {
  const std::string box(a.operand);
  const hand_in_box::Check check = hand_in_box::make_or_check(box.c_str());
  if (check.problem != hand_in_box::Problem::None) return fail(shown_path(box) + " " + std::string(hand_in_box::problem_text(check)));
  std::array<char, 8> mode{};
  std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(check.mode));
  // The pupils' setting takes the path from the root.
  std::error_code error;
  const std::string whole = std::filesystem::absolute(box, error).lexically_normal().string();
  return put(shown_path(box) + (check.made ? " is made a hand-in box" : " is a hand-in box") + " (mode " + mode.data() +
             "): others may hand results in to it, but only you can list, read and remove them.\n" +
             "Give the pupils' copies TEMPERIX_HAND_IN=" + shown_path(whole) + ", or the line hand-in = " + shown_path(whole) +
             " in SETTINGS.INI.\n");
}

// The records of an export as the file at `path` holds them.
struct ImportFile {
  std::string text;
  std::string problem;
};

ImportFile read_import_file(const std::string& path) {
  ImportFile out;
  const int fd = retry_interrupted([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) return {{}, shown_path(path) + " cannot be opened: " + std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {{}, shown_path(path) + " is not a regular file"};
  }
  if (static_cast<std::uintmax_t>(st.st_size) > kImportMostBytes) {
    ::close(fd);
    return {{}, shown_path(path) + " is larger than an export of 250 records could be"};
  }
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t n = retry_interrupted([&] { return ::read(fd, chunk.data(), chunk.size()); });
    if (n < 0) out.problem = shown_path(path) + " cannot be read: " + std::strerror(errno);
    if (n <= 0) break;
    out.text.append(chunk.data(), static_cast<std::size_t>(n));
    if (out.text.size() > kImportMostBytes) {
      out.problem = shown_path(path) + " is larger than an export of 250 records could be";
      break;
    }
  }
  ::close(fd);
  return out;
}

// The imported records not yet stored, chosen under the lock.
class ImportBatch final : public RecordBatch {
 public:
  explicit ImportBatch(const std::vector<AssessmentRecord>& records) : records_(records) {}
  std::span<const AssessmentRecord> records_to_append(const RecordFile& file) override {
    chosen_.clear();
    for (const AssessmentRecord& r : records_)
      if (!file.holds(r)) chosen_.push_back(r);
    room_ = RecordFile::kMaxRecords - file.record_count();
    return chosen_;
  }
  [[nodiscard]] std::size_t chosen() const { return chosen_.size(); }
  [[nodiscard]] std::size_t room() const { return room_; }

 private:
  const std::vector<AssessmentRecord>& records_;
  std::vector<AssessmentRecord> chosen_;
  std::size_t room_ = 0;
};

int import_command(const Arguments& a) {
  const std::string source(a.operand);
  const ImportFile file = read_import_file(source);
  if (!file.problem.empty()) return fail(file.problem + "; nothing was imported");
  const ImportedRecords imported = import_records(file.text);
  if (!imported.error.empty()) return fail(shown_path(source) + " " + imported.error + "; nothing was imported");

  const std::string path = shown_path(record_file_path(record_directory(a)));
  const RecordDirectory directory = open_record_directory(a, true);
  if (!directory.problem.empty()) return fail(directory.problem);
  PosixFiles files(directory.fd);
  auto buffer = std::make_unique<DocumentBuffer>();
  RecordFile records(files, *buffer);
  ImportBatch batch(imported.records);
  const RecordStatus status = records.append_records(batch);
  if (status == RecordStatus::Full)
    return fail(path + " has room for " + std::to_string(batch.room()) + " more records, and " + shown_path(source) + " holds " +
                std::to_string(batch.chosen()) + " new ones; nothing was imported");
  if (status != RecordStatus::Ok) return fail(path + " " + status_text(status) + "; nothing was imported");
  const std::size_t repeats = imported.records.size() - batch.chosen();
  return put("imported " + std::to_string(batch.chosen()) + (batch.chosen() == 1 ? " record" : " records") + " of " +
             shown_path(source) + " into " + path +
             (repeats == 0 ? "" : "; " + std::to_string(repeats) + " were stored there already") + "\n");
}

int collect_command(const Arguments& a) {
  const std::string box(a.operand);
  hand_in_box::Check check;
  const int box_fd = hand_in_box::open_for_owner(box.c_str(), check);
  if (box_fd < 0) return fail(shown_path(box) + " " + std::string(hand_in_box::problem_text(check)) + "; nothing was collected");

  const std::string path = shown_path(record_file_path(record_directory(a)));
  const RecordDirectory directory = open_record_directory(a, true);
  if (!directory.problem.empty()) {
    ::close(box_fd);
    return fail(directory.problem);
  }
  PosixFiles files(directory.fd);
  auto buffer = std::make_unique<DocumentBuffer>();
  RecordFile records(files, *buffer);
  const Collected done = collect_hand_ins(box_fd, records);
  ::close(box_fd);

  std::string out;
  for (const std::string& line : done.lines) out += line + "\n";
  out += std::to_string(done.taken) + " collected into " + path + ", " + std::to_string(done.repeats) +
         " repeats removed, " + std::to_string(done.left) + " left in the box";
  if (done.waiting > 0 && done.status == RecordStatus::Ok)
    out += "; " + std::to_string(done.waiting) + " wait for room: the record file holds 250 records";
  out += "\n";
  const int shown = put(out);
  if (done.status != RecordStatus::Ok) return fail(path + " " + status_text(done.status) + "; nothing was collected");
  return shown != kDone || done.left > 0 ? kFailed : kDone;
}

}  // namespace

int run_command(std::span<const char* const> args) {
  const ParsedArguments parsed = parse_arguments(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "temperix: %s\n%.*s", parsed.error.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
    return kRefused;
  }
  switch (parsed.arguments.command) {
    case Arguments::Command::Version:
      return put("temperix " TEMPERIX_VERSION_TEXT "\n");
    case Arguments::Command::Help:
      return put(kUsage);
    case Arguments::Command::Export:
    case Arguments::Command::Summary:
      return read_and_show(parsed.arguments);
    case Arguments::Command::HandInBox:
      return hand_in_box_command(parsed.arguments);
    case Arguments::Command::Import:
      return import_command(parsed.arguments);
    case Arguments::Command::Collect:
      return collect_command(parsed.arguments);
    case Arguments::Command::Screen:
      break;
  }
  return kRefused;
}

}  // namespace temperix
