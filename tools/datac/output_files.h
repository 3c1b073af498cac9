#pragma once
#include <optional>
#include <span>
#include <string>

#include "datac/diagnostics.h"
#include "datac/markup.h"
#include "datac/source_file.h"

namespace temperix::datatool {

std::optional<SourceFile> read_source(const std::string& path, Diagnostics& diagnostics);

struct OutputFile {
  std::string path;
  Bytes bytes;
};

// Writes every file beside its place and renames it in only when all were
// written, so a failed run leaves no partial output. Creates missing folders.
bool write_outputs(std::span<const OutputFile> files, Diagnostics& diagnostics);

}  // namespace temperix::datatool
