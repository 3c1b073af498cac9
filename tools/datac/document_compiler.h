#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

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

// What the pages hold, for checks that go beyond the document format. Lines
// with a markup error are left out; they fail the document anyway.
struct OutlineLine {
  std::size_t number = 0;  // in the source
  std::size_t width = 0;   // columns on screen
  std::string shown;       // its plain characters, codes left out
  bool heading = false;    // bright from end to end, as a page's inner headings are
};
struct OutlinePage {
  std::size_t number = 0;  // source line of its @page
  std::vector<OutlineLine> lines;
};
using DocumentOutline = std::vector<OutlinePage>;

// Compiles one document source into a .PRF file; nothing when any error was
// reported.
std::optional<Bytes> compile_document(const SourceFile& source, Diagnostics& diagnostics);
// The same, filling in the outline of every page even when it fails.
std::optional<Bytes> compile_document(const SourceFile& source, Diagnostics& diagnostics, DocumentOutline& outline);

}  // namespace temperix::datatool
