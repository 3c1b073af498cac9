#pragma once
#include <array>
#include <cstdint>

#include "model/question_times.h"

namespace temperix {

// One answer per question, 'A', 'B' or 'S', question q at index q-1.
using AnswerString = std::array<std::uint8_t, kQuestionCount>;

}  // namespace temperix
