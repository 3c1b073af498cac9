#pragma once
// The data files the build made, given to a scripted platform as the
// program would find them in its directory.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"

namespace temperix::testing {

inline std::vector<std::uint8_t> shipped_file(const std::string& directory, const std::string& name) {
  std::ifstream in(directory + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ShippedFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// All of them, without what a run of the program leaves there.
inline std::vector<ShippedFile> shipped_files(const std::string& directory) {
  std::vector<ShippedFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.starts_with("FILE.PRF") || name == "LPT1.TXT") continue;
    files.push_back({name, shipped_file(directory, name)});
  }
  return files;
}

inline void load_shipped_files(ScriptedPlatform& p, const std::string& directory) {
  for (const ShippedFile& file : shipped_files(directory)) p.set_file(file.name, file.bytes);
}

}  // namespace temperix::testing
