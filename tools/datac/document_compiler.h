#pragma once
#include <cstddef>
#include <optional>

#include "datac/diagnostics.h"
#include "datac/markup.h"
#include "datac/source_file.h"

namespace temperix::datatool {

// Layout limits of the document reader and viewer.
namespace document_limit {
inline constexpr std::size_t LineWidth = 65;
inline constexpr std::size_t Pages = 250;
inline constexpr std::size_t PageLines = 250;  // as the reader counts: line ends + 1
inline constexpr std::size_t Bytes = 16000;
}  // namespace document_limit

// Compiles one document source into a .PRF file; nothing when any error was
// reported.
std::optional<Bytes> compile_document(const SourceFile& source, Diagnostics& diagnostics);

}  // namespace temperix::datatool
