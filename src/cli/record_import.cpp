#include "cli/record_import.h"

#include <algorithm>
#include <array>
#include <optional>

#include "codepage/cp437.h"
#include "model/document_index.h"
#include "model/record_check.h"
#include "model/scoring.h"

namespace temperix {
namespace {

constexpr std::array<std::string_view, 16> kColumns{"slot", "first_name", "last_name", "age",  "sex", "type",
                                                    "raw_type", "temperament", "E", "I", "S", "N",
                                                    "T",    "F",          "P",         "J"};
enum Column : std::size_t { Slot, FirstName, LastName, Age, Sex, Type, RawType, Temperament, FirstCount };

using Row = std::array<std::string, kColumns.size()>;

std::string quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string at_line(int line, const std::string& why) { return "line " + std::to_string(line) + ": " + why; }

// UTF-8 text as code page 437 bytes, each character the code whose glyph it
// is; nullopt for bytes that are no UTF-8, or a character the page lacks.
std::optional<std::string> to_cp437(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t cp = static_cast<char32_t>(length == 1 ? lead : lead & (0x7F >> length));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (next & 0x3F);
    }
    i += length;
    const std::uint8_t code = cp < 0x80 ? static_cast<std::uint8_t>(cp) : cp437_code_of(cp);
    if (code == 0 && cp != 0) return std::nullopt;
    out += static_cast<char>(code);
  }
  return out;
}

bool digits(std::string_view text, std::size_t most) {
  if (text.empty() || text.size() > most) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

template <std::size_t N>
bool put_text(std::array<std::uint8_t, N>& field, std::string_view text) {
  if (text.size() >= N) return false;
  set_field_text(field, text);
  return true;
}

// The record a save of `row` writes, or why there is none.
std::string record_of(const Row& row, AssessmentRecord& r) {
  r = AssessmentRecord::start_values();
  const auto field = [&](Column c) { return std::string(kColumns[c]) + " " + quoted(row[c]); };
  if (!digits(row[Slot], 3)) return field(Slot) + " is not a slot number";
  for (const Column c : {FirstName, LastName}) {
    const auto text = to_cp437(row[c]);
    if (!text || !valid_name(*text)) return field(c) + " is not 1 to 12 letters";
    (void)put_text(c == FirstName ? r.first_name : r.last_name, *text);
  }
  if (!digits(row[Age], 2)) return field(Age) + " is not 1 or 2 digits";
  // An age is a number, as export writes it: 07 is 7.
  const std::size_t first_digit = std::min(row[Age].find_first_not_of('0'), row[Age].size() - 1);
  (void)put_text(r.age, std::string_view(row[Age]).substr(first_digit));
  if ((row[Sex] != "M" && row[Sex] != "F") || !put_text(r.sex, row[Sex])) return field(Sex) + " is not M or F";
  if (!put_text(r.raw_type, row[RawType]) || row[RawType].size() != 4) return field(RawType) + " is not four letters";
  if (row[Type].size() != 4 || !put_text(r.resolved_type, row[Type])) return field(Type) + " is not four letters";
  (void)put_text(r.shown_type, row[Type]);
  r.document_index = find_type_index(row[Type]);
  for (std::size_t i = 0; i < r.scores.size(); ++i) {
    const std::string& count = row[FirstCount + i];
    if (!digits(count, 2)) return field(static_cast<Column>(FirstCount + i)) + " is not an answer count";
    r.scores[i] = static_cast<std::uint8_t>(std::stoi(count));
  }
  if (const RecordFault fault = check_record(r); fault != RecordFault::None) return std::string(record_fault_text(fault));
  const std::uint16_t type = r.document_index;
  if (row[Temperament] != kTypeNameTable[temperament_index(type)].substr(0, 2))
    return field(Temperament) + " is not the temperament of " + row[Type];
  return {};
}

// A row's fields put in column order by the header's names.
struct Header {
  std::array<std::size_t, kColumns.size()> position{};
};

std::string read_header(const std::vector<std::string>& names, Header& header) {
  if (names.size() != kColumns.size()) return "the header row does not name the " + std::to_string(kColumns.size()) + " columns export writes";
  std::array<bool, kColumns.size()> seen{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t c = 0;
    while (c < kColumns.size() && kColumns[c] != names[i]) ++c;
    if (c == kColumns.size()) return "the header row names a column export never writes, " + quoted(names[i]);
    if (seen[c]) return "the header row names " + quoted(names[i]) + " twice";
    seen[c] = true;
    header.position[c] = i;
  }
  return {};
}

// CSV as RFC 4180 has it; LF line ends are taken too.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}
  [[nodiscard]] bool at_end() const { return at_ >= text_.size(); }
  [[nodiscard]] int line() const { return line_; }
  // One row's fields; false with `error` set when it is not CSV.
  bool row(std::vector<std::string>& fields, std::string& error) {
    fields.assign(1, {});
    bool quoted_field = false;
    bool closed = false;  // a quoted field ended: only a comma or the line end may follow
    for (;;) {
      if (at_ >= text_.size()) {
        if (quoted_field) return fail(error, "a quoted field is not closed");
        return true;
      }
      const char c = text_[at_++];
      if (quoted_field) {
        if (c == '\n') ++line_;
        if (c != '"') {
          fields.back() += c;
        } else if (at_ < text_.size() && text_[at_] == '"') {
          fields.back() += '"';
          ++at_;
        } else {
          quoted_field = false;
          closed = true;
        }
      } else if (closed && c != ',' && c != '\n' && c != '\r') {
        return fail(error, "a quoted field goes on after its closing quote");
      } else if (c == '"' && fields.back().empty()) {
        quoted_field = true;
      } else if (c == ',') {
        closed = false;
        fields.emplace_back();
      } else if (c == '\n' || (c == '\r' && at_ < text_.size() && text_[at_] == '\n')) {
        if (c == '\r') ++at_;
        ++line_;
        return true;
      } else if (c == '"' || c == '\r') {
        return fail(error, c == '"' ? "a quote inside a field that is not quoted" : "a CR without an LF");
      } else {
        fields.back() += c;
      }
    }
  }

 private:
  bool fail(std::string& error, const char* why) {
    error = why;
    return false;
  }
  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

ImportedRecords import_csv(std::string_view text) {
  ImportedRecords out;
  CsvReader reader(text);
  std::vector<std::string> fields;
  std::string why;
  if (!reader.row(fields, why)) return {{}, at_line(1, why)};
  Header header;
  if (why = read_header(fields, header); !why.empty()) return {{}, at_line(1, why)};
  while (!reader.at_end()) {
    const int line = reader.line();
    if (!reader.row(fields, why)) return {{}, at_line(line, why)};
    if (fields.size() != kColumns.size())
      return {{}, at_line(line, "the row has " + std::to_string(fields.size()) + " fields, not " +
                                    std::to_string(kColumns.size()))};
    Row row;
    for (std::size_t c = 0; c < kColumns.size(); ++c) row[c] = fields[header.position[c]];
    AssessmentRecord record{};
    if (why = record_of(row, record); !why.empty()) return {{}, at_line(line, why)};
    out.records.push_back(record);
  }
  return out;
}

// The JSON export writes: an array of flat objects whose values are
// strings or whole numbers.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}
  [[nodiscard]] int line() const { return line_; }

  ImportedRecords records() {
    ImportedRecords out;
    if (!take('[')) return refused("the text is not a JSON array");
    space();
    if (peek() == ']') {
      ++at_;
      return end_of_text(out);
    }
    for (;;) {
      space();
      const int line = line_;
      Row row;
      if (std::string why = object(row); !why.empty()) return refused(why);
      AssessmentRecord record{};
      if (std::string why = record_of(row, record); !why.empty()) return {{}, at_line(line, why)};
      out.records.push_back(record);
      space();
      if (take(',')) continue;
      if (take(']')) return end_of_text(out);
      return refused("a ',' or ']' should follow an object");
    }
  }

 private:
  ImportedRecords refused(const std::string& why) const { return {{}, at_line(line_, why)}; }
  ImportedRecords end_of_text(ImportedRecords& out) {
    space();
    if (at_ != text_.size()) return refused("the text goes on after the array");
    return std::move(out);
  }
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
  }
  bool take(char c) {
    space();
    if (peek() != c) return false;
    ++at_;
    return true;
  }

  std::string object(Row& row) {
    if (!take('{')) return "an object should stand here";
    std::array<bool, kColumns.size()> seen{};
    for (std::size_t n = 0;; ++n) {
      if (n == 0 && take('}')) break;
      std::string key;
      space();
      if (!string(key)) return "a key in quotes should stand here";
      if (!take(':')) return "a ':' should follow the key " + quoted(key);
      std::size_t c = 0;
      while (c < kColumns.size() && kColumns[c] != key) ++c;
      if (c == kColumns.size()) return "the key " + quoted(key) + " is none that export writes";
      if (seen[c]) return "the key " + quoted(key) + " is given twice";
      seen[c] = true;
      space();
      if (peek() == '"') {
        if (!string(row[c])) return "the value of " + quoted(key) + " is not a string";
      } else if (!whole_number(row[c])) {
        return "the value of " + quoted(key) + " is neither a string nor a whole number";
      }
      if (take(',')) continue;
      if (take('}')) break;
      return "a ',' or '}' should follow the value of " + quoted(key);
    }
    for (std::size_t c = 0; c < kColumns.size(); ++c)
      if (!seen[c]) return "the object has no " + quoted(kColumns[c]);
    return {};
  }

  bool whole_number(std::string& out) {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    out.assign(text_.substr(start, at_ - start));
    const char next = peek();
    return !out.empty() && next != '.' && next != 'e' && next != 'E';
  }

  bool hex4(char32_t& value) {
    if (at_ + 4 > text_.size()) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return false;
      value = value << 4 | static_cast<char32_t>(digit);
    }
    return true;
  }

  bool string(std::string& out) {
    out.clear();
    if (peek() != '"') return false;
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            char32_t low = 0;
            if (!take_literal("\\u") || !hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return false;
          }
          out += utf8_of(cp).view();
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  bool take_literal(std::string_view s) {
    if (text_.substr(at_, s.size()) != s) return false;
    at_ += s.size();
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

ImportedRecords import_records(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {{}, "the file is empty"};
  if (text[first] == '[') return JsonReader(text).records();
  return import_csv(text);
}

}  // namespace temperix
