#include "cli/export_format.h"

#include <array>
#include <cstdio>

#include "cli/record_fields.h"

namespace temperix {
namespace {

constexpr std::array<std::string_view, 16> kColumns{"slot", "first_name", "last_name", "age",  "sex", "type",
                                                    "raw_type", "temperament", "E", "I", "S", "N",
                                                    "T",    "F",          "P",         "J"};
constexpr std::size_t kFirstCount = 8;

struct Cell {
  std::string text;
  bool number = false;
};

// The row of slot `slot`, in column order.
std::array<Cell, kColumns.size()> cells_of(const AssessmentRecord& record, std::size_t slot) {
  RecordFields f = record_fields(record);
  const bool age_is_digits = !f.age.empty() && f.age.find_first_not_of("0123456789") == std::string::npos;
  std::array<Cell, kColumns.size()> row{};
  row[0] = {std::to_string(slot), true};
  row[1] = {std::move(f.first_name)};
  row[2] = {std::move(f.last_name)};
  if (age_is_digits) {
    // As a number, "07" is 7.
    const std::size_t first = f.age.find_first_not_of('0');
    row[3] = {first == std::string::npos ? "0" : f.age.substr(first), true};
  } else {
    row[3] = {std::move(f.age)};
  }
  row[4] = {std::move(f.sex)};
  row[5] = {std::move(f.type)};
  row[6] = {std::move(f.raw_type)};
  row[7] = {std::move(f.temperament)};
  for (std::size_t i = 0; i < record.scores.size(); ++i) row[kFirstCount + i] = {std::to_string(record.scores[i]), true};
  return row;
}

}  // namespace

std::string csv_field(std::string_view text) {
  if (text.find_first_of("\",\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      std::array<char, 7> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
      out += escaped.data();
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::string export_csv(std::span<const AssessmentRecord> records) {
  std::string out;
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    if (c != 0) out += ',';
    out += kColumns[c];
  }
  out += "\r\n";
  for (std::size_t s = 0; s < records.size(); ++s) {
    const auto row = cells_of(records[s], s + 1);
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c != 0) out += ',';
      out += csv_field(row[c].text);
    }
    out += "\r\n";
  }
  return out;
}

std::string export_json(std::span<const AssessmentRecord> records) {
  if (records.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t s = 0; s < records.size(); ++s) {
    const auto row = cells_of(records[s], s + 1);
    out += "  {";
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c != 0) out += ", ";
      out += json_string(kColumns[c]);
      out += ": ";
      out += row[c].number ? row[c].text : json_string(row[c].text);
    }
    out += s + 1 < records.size() ? "},\n" : "}\n";
  }
  out += "]\n";
  return out;
}

}  // namespace temperix
