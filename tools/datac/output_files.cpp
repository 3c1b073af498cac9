#include "datac/output_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace temperix::datatool {
namespace {

namespace fs = std::filesystem;

std::string temporary_path(const std::string& path) { return path + ".tmp"; }

bool write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

void remove_quietly(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

std::optional<SourceFile> read_source(const std::string& path, Diagnostics& diagnostics) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    diagnostics.error(path, 0, std::string("cannot read: ") + std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) {
    diagnostics.error(path, 0, "cannot read");
    return std::nullopt;
  }
  return SourceFile{path, std::move(contents).str()};
}

bool write_outputs(std::span<const OutputFile> files, Diagnostics& diagnostics) {
  std::vector<std::string> written;
  const auto give_up = [&](const std::string& path, const std::string& why) {
    diagnostics.error(path, 0, "cannot write: " + why);
    for (const std::string& temporary : written) remove_quietly(temporary);
    return false;
  };

  for (const OutputFile& file : files) {
    const fs::path parent = fs::path(file.path).parent_path();
    std::error_code error;
    if (!parent.empty()) fs::create_directories(parent, error);
    if (error) return give_up(file.path, error.message());
    const std::string temporary = temporary_path(file.path);
    written.push_back(temporary);
    if (!write_file(temporary, file.bytes)) return give_up(file.path, std::strerror(errno));
  }
  for (const OutputFile& file : files) {
    std::error_code error;
    fs::rename(temporary_path(file.path), file.path, error);
    if (error) return give_up(file.path, error.message());
  }
  return true;
}

}  // namespace temperix::datatool
