#include "cli/run_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/arguments.h"
#include "cli/export_format.h"
#include "cli/record_reader.h"
#include "cli/shown_path.h"
#include "cli/type_summary.h"
#include "model/record_file.h"
#include "platform/posix/data_file.h"
#include "platform/posix/posix_files.h"
#include "version/version.h"

namespace temperix {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;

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

int read_and_show(const Arguments& a) {
  const std::string_view given = record_directory(a);
  const std::string path = shown_path(record_file_path(given));
  // The directory as the program's own data directory is taken: a link on
  // the way is followed only where it is the user's own (or the system's).
  const std::string directory = given.empty() ? "." : std::string(given);
  const data_file::Opened opened = data_file::open_directory_path(directory.c_str(), data_file::Links::OwnOnly);
  if (!opened.ok()) {
    if (opened.refusal == data_file::Refusal::Missing) return fail("there is no directory " + shown_path(directory));
    return fail(shown_path(directory) + " " + directory_problem(opened));
  }
  PosixFiles files(opened.fd);
  // A command only reads: it makes no lock file, nor anything else.
  files.make_nothing();
  const StoredRecords stored = read_stored_records(files);
  if (!stored.problem.empty()) return fail(path + " " + stored.problem);

  if (a.command == Arguments::Command::Summary) return put(summary_text(summarise(stored.records), path));
  if (a.json) return put(export_json(stored.records));
  const std::string csv = export_csv(stored.records);
  return put(a.bom ? std::string(kUtf8ByteOrderMark) + csv : csv);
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
    case Arguments::Command::Screen:
      break;
  }
  return kRefused;
}

}  // namespace temperix
