#include "model/sheet_header.h"

#include <string_view>

namespace temperix {
namespace {

class LineWriter {
 public:
  LineWriter(std::array<std::uint8_t, SheetHeader::kLineSize>& line, std::size_t& size) : line_(line), size_(size) {
    size_ = 0;
  }
  // The CR always fits: longer fields than a record holds are cut.
  LineWriter& add(std::string_view text) {
    for (const char c : text) {
      const auto b = static_cast<std::uint8_t>(c);
      if (printable_from_record(b) && size_ + 1 < line_.size()) line_[size_++] = b;
    }
    return *this;
  }
  void end() { line_[size_++] = kFieldEnd; }

 private:
  std::array<std::uint8_t, SheetHeader::kLineSize>& line_;
  std::size_t& size_;
};

}  // namespace

void SheetHeader::build(const AssessmentRecord& record) {
  LineWriter(lines_[0], sizes_[0]).add("Name: ").add(field_text(record.first_name)).add(" ")
      .add(field_text(record.last_name)).end();
  LineWriter(lines_[1], sizes_[1]).add("Type: ").add(field_text(record.shown_type)).end();
  LineWriter(lines_[2], sizes_[2]).add(" Age: ").add(field_text(record.age)).end();
  LineWriter(lines_[3], sizes_[3]).add(" Sex: ").add(field_text(record.sex)).end();
}

}  // namespace temperix
