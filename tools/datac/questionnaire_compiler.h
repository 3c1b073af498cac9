#pragma once
#include <cstddef>
#include <optional>

#include "datac/diagnostics.h"
#include "datac/markup.h"
#include "datac/source_file.h"

namespace temperix::datatool {

// What the question screens need of TEST.PRF. Lines are counted as the
// reader counts them: one more than there are line ends.
namespace questionnaire_limit {
inline constexpr std::size_t Questions = 70;
inline constexpr std::size_t Pages = Questions + 1;   // the introduction, then one per question
inline constexpr std::size_t IntroductionLines = 15;  // shown at rows 2 to 16, all of them needed
inline constexpr std::size_t QuestionLines = 13;      // rows 5 to 17
inline constexpr std::size_t QuestionWidth = 51;      // columns 16 to 66
}  // namespace questionnaire_limit

// Compiles the questionnaire like any document, then checks its pages against
// the question screens and its keying table against the scoring's column
// rule and the page order. Nothing when any error was reported.
std::optional<Bytes> compile_questionnaire(const SourceFile& document, const SourceFile& keying,
                                           Diagnostics& diagnostics);

}  // namespace temperix::datatool
