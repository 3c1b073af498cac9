#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace temperix {

// The file of each DocumentIndex. The last two are opened by these names
// but are not documents.
inline constexpr std::array<std::string_view, 23> kDocumentNameTable = {
    "TEST.PRF", "INTJ.PRF", "INTP.PRF", "ENTJ.PRF", "ENTP.PRF", "INFJ.PRF", "INFP.PRF", "ENFJ.PRF",
    "ENFP.PRF", "ISTJ.PRF", "ISFJ.PRF", "ESTJ.PRF", "ESFJ.PRF", "ISTP.PRF", "ISFP.PRF", "ESTP.PRF",
    "ESFP.PRF", "NTNT.PRF", "NFNF.PRF", "SJSJ.PRF", "SPSP.PRF", "FILE.PRF", "PRINTER.INT",
};

namespace document_index {
inline constexpr std::uint16_t Questionnaire = 0;
inline constexpr std::uint16_t FirstType = 1;
inline constexpr std::uint16_t LastType = 16;
inline constexpr std::uint16_t FirstTemperament = 17;
inline constexpr std::uint16_t LastDocument = 20;
inline constexpr std::uint16_t RecordFile = 21;
inline constexpr std::uint16_t PrinterSetup = 22;
}  // namespace document_index

// Types come in runs of four per temperament: NT, NF, SJ, SP.
constexpr std::uint16_t temperament_document(std::uint16_t type_index) {
  return static_cast<std::uint16_t>(document_index::FirstTemperament + (type_index - 1) / 4);
}

}  // namespace temperix
