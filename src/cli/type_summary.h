#pragma once
#include <string>
#include <string_view>

#include "model/type_counts.h"

namespace temperix {

// The summary as a person reads it; `file` names the record file.
std::string summary_text(const TypeSummary& summary, std::string_view file);

}  // namespace temperix
