#pragma once
#include <span>
#include <string>
#include <string_view>

#include "model/assessment_record.h"

namespace temperix {

// The stored records, slot 1 first, for other programs. Both formats carry
// the same columns: slot, first_name, last_name, age, sex, type, raw_type,
// temperament and the eight answer counts E to J.

// CSV as RFC 4180 has it: a header row, CRLF line ends, UTF-8.
std::string export_csv(std::span<const AssessmentRecord> records);
// What export --bom puts before the CSV: UTF-8's byte order mark, by which a
// spreadsheet program knows the file's text is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// A JSON array of objects; slot, the counts and an age of digits as numbers.
std::string export_json(std::span<const AssessmentRecord> records);

// One CSV field: in quotes, with its quotes doubled, when it holds a quote,
// a comma, a CR or an LF.
std::string csv_field(std::string_view text);
// A JSON string literal of UTF-8 text, quotes included.
std::string json_string(std::string_view text);

}  // namespace temperix
