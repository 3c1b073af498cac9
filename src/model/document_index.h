#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace temperix {

// Every document by its number, as the record's document_index holds it: the
// questionnaire, the sixteen types, the four temperaments, then the two files
// opened by the same numbering.
namespace document_index {
inline constexpr std::uint16_t Questionnaire = 0;
inline constexpr std::uint16_t FirstType = 1;
inline constexpr std::uint16_t LastType = 16;
inline constexpr std::uint16_t FirstTemperament = 17;
inline constexpr std::uint16_t LastDocument = 20;
inline constexpr std::uint16_t RecordFile = 21;
inline constexpr std::uint16_t PrinterSetup = 22;
}  // namespace document_index

// Four letters per document index: 0 is no type, 1-16 the types, 17-20 the
// temperaments (their two letters twice). Types come in runs of four per
// temperament: NT, NF, SJ, SP.
inline constexpr std::array<std::string_view, 21> kTypeNameTable{
    "NONE", "INTJ", "INTP", "ENTJ", "ENTP", "INFJ", "INFP", "ENFJ", "ENFP", "ISTJ", "ISFJ",
    "ESTJ", "ESFJ", "ISTP", "ISFP", "ESTP", "ESFP", "NTNT", "NFNF", "SJSJ", "SPSP"};
inline constexpr std::uint16_t kTypesPerTemperament = 4;

constexpr std::uint16_t temperament_index(std::uint16_t type_index) {
  return static_cast<std::uint16_t>((type_index - 1) / kTypesPerTemperament + document_index::FirstTemperament);
}

constexpr bool is_type_index(std::uint16_t index) {
  return index >= document_index::FirstType && index <= document_index::LastType;
}

}  // namespace temperix
