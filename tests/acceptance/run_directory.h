#pragma once
// A fresh working directory for one run of the program: the data files, a
// printer set-up and, when asked, a record file; removed afterwards.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_directory.h"

namespace temperix {

inline constexpr std::size_t kRecordFileBytes = 16000;
inline constexpr std::size_t kRecordBytes = 60;

// The fields of one 60-byte record as a person typed them.
struct StoredRecord {
  std::string first_name;
  std::string last_name;
  std::string age;
  std::string sex;
  std::string raw_type;
  std::string shown_type;
  std::string resolved_type;
  std::uint16_t document_index = 0;
  std::array<std::uint8_t, 8> scores{};
};

std::array<std::uint8_t, kRecordBytes> record_bytes(const StoredRecord& r);
// Slot `slot` (from 1) of a record file image read back into fields; text
// fields stop at their CR.
StoredRecord record_in_slot(const std::vector<std::uint8_t>& image, std::size_t slot);
bool slot_is_blank(const std::vector<std::uint8_t>& image, std::size_t slot);
std::uint16_t stored_count(const std::vector<std::uint8_t>& image);

class RunDirectory {
 public:
  // Copies the program's data files from `data_directory`, leaving out any
  // record file or print output found there.
  explicit RunDirectory(const std::filesystem::path& data_directory);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  void write_file(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
  [[nodiscard]] std::vector<std::uint8_t> read_file(std::string_view name) const;
  [[nodiscard]] bool has_file(std::string_view name) const;

 private:
  testing::ScratchDirectory directory_;
  std::filesystem::path path_{directory_.path()};
};

// Continuous paper (no stop between sheets), otherwise the usual sheet.
std::vector<std::uint8_t> continuous_paper_setup();
// A record file image holding `records`, the other slots blank.
std::vector<std::uint8_t> record_file_image(const std::vector<StoredRecord>& records);

bool operator==(const StoredRecord& a, const StoredRecord& b);
std::ostream& operator<<(std::ostream& out, const StoredRecord& r);

}  // namespace temperix
