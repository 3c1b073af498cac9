#include "run_directory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

namespace temperix {

namespace fs = std::filesystem;

namespace {

struct Field {
  std::size_t offset;
  std::size_t width;
};
constexpr Field kFirstName{0, 13};
constexpr Field kLastName{13, 13};
constexpr Field kAge{26, 3};
constexpr Field kSex{29, 2};
constexpr Field kRawType{31, 5};
constexpr Field kShownType{36, 5};
constexpr Field kResolvedType{41, 5};
constexpr std::size_t kDocumentIndex = 46;
constexpr std::size_t kScores = 48;
constexpr std::size_t kSlotCount = 253;

void put_field(std::array<std::uint8_t, kRecordBytes>& bytes, Field f, const std::string& text) {
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(f.offset));
  bytes[f.offset + text.size()] = '\r';
}

std::string get_field(const std::uint8_t* slot, Field f) {
  std::string text;
  for (std::size_t i = 0; i < f.width && slot[f.offset + i] != '\r'; ++i) text.push_back(static_cast<char>(slot[f.offset + i]));
  return text;
}

constexpr std::array<std::uint8_t, kRecordBytes> blank_slot() {
  std::array<std::uint8_t, kRecordBytes> slot{};
  slot.fill(' ');
  slot[23] = '\r';
  return slot;
}

}  // namespace

std::array<std::uint8_t, kRecordBytes> record_bytes(const StoredRecord& r) {
  std::array<std::uint8_t, kRecordBytes> bytes{};
  bytes.fill('X');
  put_field(bytes, kFirstName, r.first_name);
  put_field(bytes, kLastName, r.last_name);
  put_field(bytes, kAge, r.age);
  put_field(bytes, kSex, r.sex);
  put_field(bytes, kRawType, r.raw_type);
  put_field(bytes, kShownType, r.shown_type);
  put_field(bytes, kResolvedType, r.resolved_type);
  bytes[kDocumentIndex] = static_cast<std::uint8_t>(r.document_index & 0xFF);
  bytes[kDocumentIndex + 1] = static_cast<std::uint8_t>(r.document_index >> 8);
  std::copy(r.scores.begin(), r.scores.end(), bytes.begin() + kScores);
  return bytes;
}

StoredRecord record_in_slot(const std::vector<std::uint8_t>& image, std::size_t slot) {
  if (image.size() < (slot + 1) * kRecordBytes) return {};
  const std::uint8_t* s = image.data() + slot * kRecordBytes;
  StoredRecord r;
  r.first_name = get_field(s, kFirstName);
  r.last_name = get_field(s, kLastName);
  r.age = get_field(s, kAge);
  r.sex = get_field(s, kSex);
  r.raw_type = get_field(s, kRawType);
  r.shown_type = get_field(s, kShownType);
  r.resolved_type = get_field(s, kResolvedType);
  r.document_index = static_cast<std::uint16_t>(s[kDocumentIndex] | s[kDocumentIndex + 1] << 8);
  std::copy(s + kScores, s + kScores + r.scores.size(), r.scores.begin());
  return r;
}

bool slot_is_blank(const std::vector<std::uint8_t>& image, std::size_t slot) {
  constexpr auto blank = blank_slot();
  return image.size() >= (slot + 1) * kRecordBytes &&
         std::equal(blank.begin(), blank.end(), image.begin() + static_cast<std::ptrdiff_t>(slot * kRecordBytes));
}

std::uint16_t stored_count(const std::vector<std::uint8_t>& image) {
  return image.size() < 2 ? 0 : static_cast<std::uint16_t>(image[0] | image[1] << 8);
}

RunDirectory::RunDirectory(const fs::path& data_directory) {
  directory_.copy_files_from(data_directory, [](const std::string& name) {
    return name.starts_with("FILE.PRF") || name.starts_with("LPT") || name == "PRINTER.INT";
  });
}

void RunDirectory::write_file(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> RunDirectory::read_file(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool RunDirectory::has_file(std::string_view name) const { return fs::exists(path_ / name); }

std::vector<std::uint8_t> continuous_paper_setup() { return {0x00, 0x00, 0x00, 0x01, 0x3B, 0x04, 0x37, 0x04, 0x07}; }

std::vector<std::uint8_t> record_file_image(const std::vector<StoredRecord>& records) {
  std::vector<std::uint8_t> image(kRecordFileBytes, 0);
  std::fill(image.begin(), image.begin() + kRecordBytes, std::uint8_t{' '});
  image[0] = static_cast<std::uint8_t>(records.size());
  image[1] = 0;
  constexpr auto blank = blank_slot();
  for (std::size_t s = 1; s <= kSlotCount; ++s) {
    const auto bytes = s <= records.size() ? record_bytes(records[s - 1]) : blank;
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(s * kRecordBytes));
  }
  return image;
}

bool operator==(const StoredRecord& a, const StoredRecord& b) {
  return a.first_name == b.first_name && a.last_name == b.last_name && a.age == b.age && a.sex == b.sex &&
         a.raw_type == b.raw_type && a.shown_type == b.shown_type && a.resolved_type == b.resolved_type &&
         a.document_index == b.document_index && a.scores == b.scores;
}

std::ostream& operator<<(std::ostream& out, const StoredRecord& r) {
  out << '{' << r.first_name << ' ' << r.last_name << ", age " << r.age << ", sex " << r.sex << ", raw " << r.raw_type
      << ", shown " << r.shown_type << ", resolved " << r.resolved_type << ", index " << r.document_index
      << ", scores";
  for (const auto s : r.scores) out << ' ' << static_cast<int>(s);
  return out << '}';
}

}  // namespace temperix
