#pragma once
#include "datac/diagnostics.h"
#include "datac/document_compiler.h"
#include "datac/markup.h"
#include "datac/source_file.h"

namespace temperix::datatool {

// Warns of every heading of a compiled profile (a page's title, or an inner
// heading) that the built-in printer set-up would put on the last body line
// of a sheet, where it stands apart from the text it heads.
void warn_of_headings_at_sheet_foot(const SourceFile& source, const Bytes& compiled, const DocumentOutline& outline,
                                    Diagnostics& diagnostics);

}  // namespace temperix::datatool
