#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export_format.h"
#include "cli/record_reader.h"
#include "cli/shown_path.h"
#include "cli/type_summary.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "platform/scripted/scripted_platform.h"

namespace temperix::fuzz {
namespace {

constexpr std::size_t kLongestPath = 63;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Well-formed UTF-8 whose characters are no controls, C0 or C1, but those
// `allowed`.
bool clean_utf8(std::string_view text, std::string_view allowed) {
  for (std::size_t at = 0; at < text.size();) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
      if ((b < 0x20 || b == 0x7F) && allowed.find(static_cast<char>(b)) == std::string_view::npos) return false;
      ++at;
      continue;
    }
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || b > 0xF4 || at + length > text.size()) return false;
    char32_t cp = b & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      cp = cp << 6 | (next & 0x3Fu);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp < 0xA0)) return false;
    at += length;
  }
  return true;
}

// What a shell makes of a shown path: '...' as it stands, $'...' with its
// escapes, \' a quote.
bool shell_words(std::string_view shown, std::string& out) {
  for (std::size_t at = 0; at < shown.size();) {
    if (shown.substr(at, 2) == "\\'") {
      out += '\'';
      at += 2;
    } else if (shown[at] == '\'') {
      const std::size_t end = shown.find('\'', at + 1);
      if (end == std::string_view::npos) return false;
      out.append(shown.substr(at + 1, end - at - 1));
      at = end + 1;
    } else if (shown.substr(at, 2) == "$'") {
      for (at += 2; at < shown.size() && shown[at] != '\'';) {
        if (shown[at] != '\\' || at + 1 >= shown.size()) return false;
        const char e = shown[at + 1];
        const std::string_view named = "a\ab\bt\tn\nv\vf\fr\r";
        const std::size_t found = named.find(e);
        if (found != std::string_view::npos && found % 2 == 0) {
          out += named[found + 1];
          at += 2;
          continue;
        }
        if (at + 4 > shown.size()) return false;
        int value = 0;
        for (std::size_t i = 1; i <= 3; ++i) {
          const char d = shown[at + i];
          if (d < '0' || d > '7') return false;
          value = value * 8 + (d - '0');
        }
        out += static_cast<char>(value);
        at += 4;
      }
      if (at >= shown.size()) return false;
      ++at;
    } else {
      out += shown[at++];
    }
  }
  return true;
}

// The fields of one CSV row as RFC 4180 quotes them; -1 when malformed.
int csv_fields(std::string_view row, std::string& first) {
  int fields = 1;
  bool quoted = false;
  bool at_start = true;
  first.clear();
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted) {
      if (c != '"') {
        if (fields == 1) first += c;
      } else if (i + 1 < row.size() && row[i + 1] == '"') {
        if (fields == 1) first += c;
        ++i;
      } else {
        quoted = false;
        if (i + 1 < row.size() && row[i + 1] != ',') return -1;
      }
    } else if (c == '"') {
      if (!at_start) return -1;
      quoted = true;
    } else if (c == ',') {
      ++fields;
      at_start = true;
      continue;
    } else if (fields == 1) {
      first += c;
    }
    at_start = false;
  }
  return quoted ? -1 : fields;
}

// A small JSON reader: enough to tell that the export is an array of
// objects of `keys` members, with strings and numbers as JSON has them.
class Json {
 public:
  explicit Json(std::string_view text) : text_(text) {}
  bool array_of_objects(std::size_t& objects, std::size_t keys) {
    if (!take('[')) return false;
    objects = 0;
    if (take(']')) return rest_is_blank();
    do {
      if (!object(keys)) return false;
      ++objects;
    } while (take(','));
    return take(']') && rest_is_blank();
  }

 private:
  void blank() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) ++at_;
  }
  bool take(char c) {
    blank();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool rest_is_blank() {
    blank();
    return at_ == text_.size();
  }
  bool object(std::size_t keys) {
    if (!take('{')) return false;
    std::size_t members = 0;
    do {
      blank();
      if (!string() || !take(':') || !value()) return false;
      ++members;
    } while (take(','));
    return take('}') && members == keys;
  }
  bool value() {
    blank();
    if (at_ < text_.size() && text_[at_] == '"') return string();
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    const std::string_view digits = text_.substr(start, at_ - start);
    return !digits.empty() && digits != "-" && (digits.size() == 1 || digits[digits[0] == '-' ? 1 : 0] != '0');
  }
  bool string() {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    for (++at_; at_ < text_.size(); ++at_) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (++at_ >= text_.size()) return false;
      const char e = text_[at_];
      if (e == 'u') {
        if (at_ + 4 >= text_.size()) return false;
        for (std::size_t i = 1; i <= 4; ++i)
          if (std::string_view("0123456789abcdefABCDEF").find(text_[at_ + i]) == std::string_view::npos) return false;
        at_ += 4;
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

void record_export(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t path_size = std::min<std::size_t>(data[0] % (kLongestPath + 1), size - 1);
  const std::string path(reinterpret_cast<const char*>(data + 1), path_size);
  ScriptedPlatform p;
  p.set_file("FILE.PRF", std::vector<std::uint8_t>(data + 1 + path_size, data + size));

  // The path as messages show it: nothing a terminal acts on; as it is, or
  // quoted so that a shell reads back the path itself.
  const std::string shown = shown_path(path);
  TEMPERIX_FUZZ_CHECK(clean_utf8(shown, ""));
  std::string back;
  TEMPERIX_FUZZ_CHECK(shown == path || (shell_words(shown, back) && back == path));

  const StoredRecords stored = read_stored_records(p);
  TEMPERIX_FUZZ_CHECK(stored.problem.empty() || stored.records.empty());
  TEMPERIX_FUZZ_CHECK(stored.records.size() <= 250);
  // A reader writes nothing.
  TEMPERIX_FUZZ_CHECK(*p.file("FILE.PRF") == std::vector<std::uint8_t>(data + 1 + path_size, data + size));

  // CSV: a header and a row a record, each of the sixteen columns and ended
  // by CRLF, with no other line end or control byte.
  std::string_view csv_text;
  const std::string csv = export_csv(stored.records);
  csv_text = csv;
  if (csv_text.starts_with(kByteOrderMark)) csv_text.remove_prefix(kByteOrderMark.size());
  TEMPERIX_FUZZ_CHECK(clean_utf8(csv_text, "\r\n"));
  std::size_t rows = 0;
  for (std::size_t at = 0; at < csv_text.size(); ++rows) {
    const std::size_t end = csv_text.find("\r\n", at);
    TEMPERIX_FUZZ_CHECK(end != std::string_view::npos);
    const std::string_view row = csv_text.substr(at, end - at);
    TEMPERIX_FUZZ_CHECK(row.find_first_of("\r\n") == std::string_view::npos);
    std::string first;
    TEMPERIX_FUZZ_CHECK(csv_fields(row, first) == 16);
    TEMPERIX_FUZZ_CHECK(rows == 0 ? first == "slot" : first == std::to_string(rows));
    at = end + 2;
  }
  TEMPERIX_FUZZ_CHECK(rows == stored.records.size() + 1);

  // JSON: an array of one object a record, each of the sixteen keys.
  const std::string json = export_json(stored.records);
  TEMPERIX_FUZZ_CHECK(clean_utf8(json, "\n"));
  std::size_t objects = 0;
  TEMPERIX_FUZZ_CHECK(Json(json).array_of_objects(objects, 16) && objects == stored.records.size());

  // The summary counts every record once, and names the file as shown.
  const TypeSummary summary = summarise(stored.records);
  int typed = 0;
  for (const int n : summary.by_type) typed += n;
  TEMPERIX_FUZZ_CHECK(typed == summary.records && summary.records == static_cast<int>(stored.records.size()));
  int by_temperament = 0;
  for (const int n : summary.by_temperament) by_temperament += n;
  TEMPERIX_FUZZ_CHECK(by_temperament == summary.records - summary.by_type[0]);
  int letters = 0;
  for (const int n : summary.by_letter) letters += n;
  TEMPERIX_FUZZ_CHECK(letters == 4 * by_temperament);
  TEMPERIX_FUZZ_CHECK(summary.even_pairs <= summary.records);
  const std::string text = summary_text(summary, shown);
  TEMPERIX_FUZZ_CHECK(clean_utf8(text, "\n"));
  TEMPERIX_FUZZ_CHECK(text.substr(0, text.find('\n')).ends_with(" in " + shown));
}

}  // namespace temperix::fuzz
