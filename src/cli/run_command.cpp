#include "cli/run_command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/arguments.h"
#include "cli/export_format.h"
#include "cli/record_reader.h"
#include "cli/type_summary.h"
#include "model/record_file.h"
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

int read_and_show(const Arguments& a) {
  const std::string_view given = record_directory(a);
  const std::string path = record_file_path(given);
  if (!given.empty()) {
    std::error_code error;
    const auto status = std::filesystem::status(std::string(given), error);
    if (!std::filesystem::exists(status)) return fail("there is no directory " + std::string(given));
    if (!std::filesystem::is_directory(status)) return fail(std::string(given) + " is not a directory");
  }

  const std::string directory = given.empty() ? "." : std::string(given);
  PosixFiles files(directory.c_str());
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
