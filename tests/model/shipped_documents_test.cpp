#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/posix_files.h"
#include "model/document_names.h"
#include "model/profile_document.h"

namespace temperix {
namespace {

// Line k of the current page as the viewer shows it: without the line feed
// left at its start and without the line end or page end after it.
std::string shown_line(const ProfileDocument& document, std::uint16_t k) {
  std::string line;
  for (const std::uint8_t byte : document.text_at(document.line_start(k))) {
    if (byte == 0x0D || byte == 0x05 || byte == 0x1A) break;
    line.push_back(static_cast<char>(byte));
  }
  if (!line.empty() && line.front() == '\n') line.erase(0, 1);
  return line;
}

// Codes below 0x18 take no column, except 0x13, which shows as a glyph.
std::size_t columns(std::string_view line) {
  std::size_t width = 0;
  for (const char c : line) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == 0x13 || byte >= 0x18) ++width;
  }
  return width;
}

std::string without_codes(std::string_view line) {
  std::string text;
  for (const char c : line) {
    if (static_cast<std::uint8_t>(c) >= 0x18) text.push_back(c);
  }
  return text;
}

// "   A   Overview" names page A; the name is what follows the letter.
bool names_page(std::string_view line, char letter, std::string& name) {
  if (line.size() <= 7 || line.substr(0, 3) != "   " || line[3] != letter || line.substr(4, 3) != "   ") return false;
  name = std::string(line.substr(7));
  return true;
}

// Every profile the build ships: types have eight content pages and
// temperaments six, titled "ISTJ - Overview" or "SJ - Core Needs and
// Values" after the index entry of the same letter.
TEST(ShippedProfiles, FollowTheDocumentShape) {
  PosixFiles files(TEMPERIX_DATA_DIR);
  DocumentBuffer buffer;
  ProfileDocument document(files, buffer);
  for (std::uint16_t index = document_index::FirstType; index <= document_index::LastDocument; ++index) {
    const std::string_view file = kDocumentNameTable[index];
    const bool type = index <= document_index::LastType;
    const std::string letters(file.substr(0, type ? 4 : 2));
    const std::uint16_t content_pages = type ? 8 : 6;
    SCOPED_TRACE(std::string(file));
    ASSERT_EQ(document.load_document(index), DocumentStatus::Loaded);
    ASSERT_EQ(document.page_count(), content_pages + 1);

    std::string page_names[8];
    document.set_current_page(0);
    document.split_page_lines();
    EXPECT_LE(document.line_count(), 18) << "the index page shows 17 lines";
    std::uint16_t named = 0;
    for (std::uint16_t k = 0; k < document.line_count(); ++k) {
      const char letter = static_cast<char>('A' + named);
      if (named < content_pages && names_page(shown_line(document, k), letter, page_names[named])) ++named;
    }
    EXPECT_EQ(named, content_pages);

    int print_ends = 0;
    for (std::uint16_t page = 0; page < document.page_count(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      document.set_current_page(page);
      document.split_page_lines();
      ASSERT_LE(document.line_count(), kMaxPageLines);
      if (page > 0) {
        EXPECT_EQ(without_codes(shown_line(document, 0)), letters + " - " + page_names[page - 1]);
      }
      for (std::uint16_t k = 0; k < document.line_count(); ++k) {
        const std::string line = shown_line(document, k);
        EXPECT_LE(columns(line), 65u) << line;
        for (const char c : line) {
          if (c == '\x01') {
            ++print_ends;
            EXPECT_EQ(page, document.page_count() - 1) << "print end before the last page";
          }
        }
      }
      const std::uint16_t last = static_cast<std::uint16_t>(document.line_count() - 1);
      const auto tail = document.text_at(document.line_start(last));
      const std::string rest(tail.begin(), tail.end());
      EXPECT_LT(rest.find('\x05'), rest.find('\r')) << "page cut short";
    }
    EXPECT_EQ(print_ends, 1);
  }
}

// What a reader sees of one document: its content pages as one run of
// words, and per page the headings (lines set wholly in high intensity).
struct ShownProfile {
  std::string words;
  std::vector<std::vector<std::string>> headings;
};

ShownProfile shown_profile(ProfileDocument& document) {
  ShownProfile shown;
  for (std::uint16_t page = 0; page < document.page_count(); ++page) {
    document.set_current_page(page);
    document.split_page_lines();
    auto& headings = shown.headings.emplace_back();
    for (std::uint16_t k = 0; k < document.line_count(); ++k) {
      const std::string line = shown_line(document, k);
      if (line.size() > 2 && line.front() == '\x04' && line.back() == '\x04') headings.push_back(without_codes(line));
      if (page > 0) shown.words += " " + without_codes(line);
    }
  }
  shown.words = std::regex_replace(shown.words, std::regex(" +"), " ");
  return shown;
}

// A heading with what legitimately differs between documents of one kind
// taken out: type codes, temperament letters, the letters of a pair, and a
// nickname after a comma ("INTJ, the Scientist").
std::string heading_shape(std::string heading) {
  heading = std::regex_replace(heading, std::regex(R"(\b[EI][SN][TF][JP]\b)"), "XXXX");
  heading = std::regex_replace(heading, std::regex(R"(\b(NT|NF|SJ|SP)\b)"), "YY");
  heading = std::regex_replace(heading, std::regex(R"(\b[A-Z]( or |/)[A-Z]\b)"), "?$1?");
  return heading.substr(0, heading.find(','));
}

std::size_t occurrences(std::string_view text, std::string_view sentence) {
  std::size_t count = 0;
  for (auto at = text.find(sentence); at != std::string_view::npos; at = text.find(sentence, at + 1)) ++count;
  return count;
}

// Two notices every profile must give, once and in the same words wherever
// the reader opens it.
TEST(ShippedProfiles, CarryBothNoticesOnce) {
  PosixFiles files(TEMPERIX_DATA_DIR);
  DocumentBuffer buffer;
  ProfileDocument document(files, buffer);
  for (std::uint16_t index = document_index::FirstType; index <= document_index::LastDocument; ++index) {
    SCOPED_TRACE(std::string(kDocumentNameTable[index]));
    ASSERT_EQ(document.load_document(index), DocumentStatus::Loaded);
    const std::string words = shown_profile(document).words;
    EXPECT_EQ(occurrences(words, "A type or temperament is no guide to who should be hired or promoted."), 1u);
    EXPECT_EQ(occurrences(words,
                          "If you are in distress or worried about your health, talk it over with a doctor or "
                          "another qualified person."),
              1u);
  }
}

// A reader comparing two types (or two temperaments) finds the same
// headings in the same places.
TEST(ShippedProfiles, ShareOneLayoutOfHeadingsByKind) {
  PosixFiles files(TEMPERIX_DATA_DIR);
  DocumentBuffer buffer;
  ProfileDocument document(files, buffer);
  std::vector<std::vector<std::string>> first_of_kind[2];
  for (std::uint16_t index = document_index::FirstType; index <= document_index::LastDocument; ++index) {
    SCOPED_TRACE(std::string(kDocumentNameTable[index]));
    ASSERT_EQ(document.load_document(index), DocumentStatus::Loaded);
    std::vector<std::vector<std::string>> shapes;
    for (const auto& page : shown_profile(document).headings) {
      auto& shaped = shapes.emplace_back();
      for (const auto& heading : page) shaped.push_back(heading_shape(heading));
    }
    auto& reference = first_of_kind[index <= document_index::LastType ? 0 : 1];
    if (reference.empty()) {
      reference = shapes;
      continue;
    }
    ASSERT_EQ(shapes.size(), reference.size());
    for (std::size_t page = 0; page < shapes.size(); ++page) EXPECT_EQ(shapes[page], reference[page]) << "page " << page;
  }
}

}  // namespace
}  // namespace temperix
