#include "model/document_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace temperix {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct Decoded {
  std::string bytes;  // the decoded bytes up to the end of decoding
  std::vector<std::uint16_t> pages;
};

Decoded decode(std::string_view text) {
  auto bytes = bytes_of(text);
  PageStartTable pages{};
  const DecodedDocument d = decode_document(bytes, pages);
  return {std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(d.end)),
          std::vector<std::uint16_t>(pages.begin(), pages.begin() + d.page_count)};
}

std::vector<std::uint16_t> lines_of(std::string_view text, std::uint16_t page) {
  auto bytes = bytes_of(text);
  PageStartTable pages{};
  const DecodedDocument d = decode_document(bytes, pages);
  LineStartTable lines{};
  const std::uint16_t count =
      split_page_lines(std::span<const std::uint8_t>(bytes).first(d.end), page < d.page_count ? pages[page] : d.end, lines);
  return {lines.begin(), lines.begin() + count};
}

TEST(DocumentDecoder, DecodesMarksAndHighlightedRuns) {
  struct Case {
    const char* what;
    std::string_view input;
    Decoded expected;
  };
  const Case cases[] = {
      {"text before the first page mark is no page", "junk\r\n\x17Index\r\n\x05\x1A",
       {"junk\r\n\x17Index\r\n\x05\x1A", {7}}},
      {"one page mark: the index page alone", "\x17Index\x05\x1A", {"\x17Index\x05\x1A", {1}}},
      {"a run of a and b shows 0xE1 0xE2, the marks stay", "\x17\x11" "ab\x11\x05", {"\x17\x11\xE1\xE2\x11\x05", {1}}},
      {"hyphen codes, inside a run too; bit 7 cleared outside", "\x17\x1F\xC1\x11\x1F\x11",
       {"\x17-A\x11\xAD\x11", {1}}},
      {"a run left open swallows line ends, page ends and marks", "\x17\x11x\r\n\x05\x17y\x1A\x11\x05\x1A",
       {"\x17\x11\xF8\x8D\x8A\x85\x97\xF9\x9A\x11\x05\x1A", {1}}},
      {"decoding stops at the first document end", "\x17" "a\x05\x1A\xC1\x1F", {"\x17" "a\x05\x1A", {1}}},
      {"a page mark with bit 7 set outside a run still counts", "\x97" "a\x05", {"\x17" "a\x05", {1}}},
      {"no document end: up to the last byte read", "\x17" "a\x05\x17", {"\x17" "a\x05\x17", {1, 4}}},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(c.input);
    EXPECT_EQ(d.bytes, c.expected.bytes) << c.what;
    EXPECT_EQ(d.pages, c.expected.pages) << c.what;
  }
}

TEST(DocumentDecoder, BytesAfterTheDocumentEndAreLeftAsRead) {
  auto bytes = bytes_of("\x17" "a\x05\x1A\xC1\x1F");
  PageStartTable pages{};
  (void)decode_document(bytes, pages);
  EXPECT_EQ(bytes, bytes_of("\x17" "a\x05\x1A\xC1\x1F"));
}

TEST(DocumentDecoder, SplitsAPageIntoLines) {
  struct Case {
    const char* what;
    std::string_view input;
    std::uint16_t page;
    std::vector<std::uint16_t> starts;
  };
  const Case cases[] = {
      {"title, line feed with text, line feed alone", "\x17Title\r\nText\r\n\x05\x1A", 0, {1, 7, 13}},
      {"the second page", "\x17" "a\x05\x17" "b\rc\x05\x1A", 1, {4, 6}},
      {"an open run merges the lines", "\x17\x11x\r\ny\r\n\x05\x11\x05\x1A", 0, {1}},
      {"no page end: up to the document end", "\x17" "a\rb\x1A" "c\rd", 0, {1, 3}},
      {"no page end nor document end: up to the last byte", "\x17" "a\rb\r", 0, {1, 3, 5}},
      {"a page past the count is one empty line at the end", "\x17" "a\x05", 3, {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.input, c.page), c.starts) << c.what;
}

TEST(DocumentDecoder, StopsAtTheEndsOfTheTables) {
  std::string many_pages;
  for (int p = 0; p < 260; ++p) many_pages += "\x17p\x05";
  const Decoded d = decode(many_pages);
  ASSERT_EQ(d.pages.size(), 250u);
  EXPECT_EQ(d.pages.back(), 3 * 249 + 1);
  EXPECT_EQ(d.bytes.size(), 3u * 250) << "decoding ends before the 251st page mark";

  std::string many_lines = "\x17";
  for (int k = 0; k < 300; ++k) many_lines += "l\r";
  many_lines += "\x05";
  const auto lines = lines_of(many_lines, 0);
  ASSERT_EQ(lines.size(), 250u);
  EXPECT_EQ(lines.back(), 1 + 2 * 249);
}

}  // namespace
}  // namespace temperix
