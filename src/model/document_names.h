#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/document_index.h"

namespace temperix {

namespace detail {

inline constexpr std::size_t kDocumentNames = document_index::PrinterSetup + 1u;
inline constexpr std::size_t kLongestDocumentName = 12;
using DocumentNameChars = std::array<std::array<char, kLongestDocumentName>, kDocumentNames>;

// The profiles' file names are their four letters with ".PRF".
consteval DocumentNameChars build_document_names() {
  constexpr std::array<std::string_view, 3> kOthers = {"TEST.PRF", "FILE.PRF", "PRINTER.INT"};
  DocumentNameChars names{};
  const auto put = [&](std::size_t index, std::string_view a, std::string_view b) {
    std::size_t at = 0;
    for (std::string_view part : {a, b})
      for (char c : part) names[index][at++] = c;
  };
  put(document_index::Questionnaire, kOthers[0], {});
  for (std::size_t i = document_index::FirstType; i <= document_index::LastDocument; ++i)
    put(i, kTypeNameTable[i], ".PRF");
  put(document_index::RecordFile, kOthers[1], {});
  put(document_index::PrinterSetup, kOthers[2], {});
  return names;
}

inline constexpr DocumentNameChars kDocumentNameChars = build_document_names();

}  // namespace detail

// The file of each DocumentIndex. The last two are opened by these names
// but are not documents.
inline constexpr std::array<std::string_view, detail::kDocumentNames> kDocumentNameTable = [] {
  std::array<std::string_view, detail::kDocumentNames> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& chars = detail::kDocumentNameChars[i];
    std::size_t length = 0;
    while (length < chars.size() && chars[length] != '\0') ++length;
    table[i] = std::string_view(chars.data(), length);
  }
  return table;
}();

}  // namespace temperix
