#include "datac/printed_headings.h"

#include <string>

#include "model/document_decoder.h"
#include "model/sheet_walk.h"

namespace temperix::datatool {

void warn_of_headings_at_sheet_foot(const SourceFile& source, const Bytes& compiled, const DocumentOutline& outline,
                                    Diagnostics& diagnostics) {
  // The program reads at most one buffer's worth; so does the walk.
  Bytes decoded(compiled.begin(), compiled.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                         compiled.size(), document_limit::Bytes)));
  PageStartTable pages{};
  const DecodedDocument document = decode_document(decoded, pages);
  const std::span<const std::uint8_t> text = std::span<const std::uint8_t>(decoded).first(document.end);
  SheetWalk walk(text, std::span<const std::uint16_t>(pages).first(document.page_count), kBuiltInSheetBody);
  while (const std::optional<PrintedLine> printed = walk.next()) {
    if (printed->sheet_line != kBuiltInSheetBody.last_line || printed->page >= outline.size()) continue;
    const std::vector<OutlineLine>& lines = outline[printed->page].lines;
    if (printed->line >= lines.size()) continue;
    const OutlineLine& line = lines[printed->line];
    if (printed->line != 0 && !line.heading) continue;
    diagnostics.warning(source.path, line.number,
                        "heading \"" + line.shown + "\" is printed on the last line of sheet " +
                            std::to_string(printed->sheet) + ", apart from its text");
  }
}

}  // namespace temperix::datatool
