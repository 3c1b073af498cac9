// temperix-data: compiles the help and document sources into data files.
//   temperix-data help --out DIR [--require LIST] SOURCES...
//   temperix-data document --out FILE SOURCE
//   temperix-data questionnaire --out FILE --keying TABLE SOURCE
//   temperix-data topic-names --out HEADER [--code LIST] SOURCES...
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datac/diagnostics.h"
#include "datac/document_compiler.h"
#include "datac/help_compiler.h"
#include "datac/output_files.h"
#include "datac/printed_headings.h"
#include "datac/questionnaire_compiler.h"
#include "datac/topic_list.h"
#include "datac/topic_names.h"

namespace temperix::datatool {
namespace {

constexpr std::string_view kUsage =
    "usage: temperix-data help --out DIR [--require LIST] SOURCES...\n"
    "       temperix-data document --out FILE SOURCE\n"
    "       temperix-data questionnaire --out FILE --keying TABLE SOURCE\n"
    "       temperix-data topic-names --out HEADER [--code LIST] SOURCES...\n";

struct Arguments {
  std::string command;
  std::string out;
  std::optional<std::string> require;
  std::string keying;
  std::string code;  // a file naming the code to check, one path a line
  std::vector<std::string> sources;
};

std::optional<Arguments> parse_arguments(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  Arguments args;
  args.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--out" && has_value) {
      args.out = argv[++i];
    } else if (arg == "--require" && has_value && args.command == "help") {
      args.require = argv[++i];
    } else if (arg == "--keying" && has_value && args.command == "questionnaire") {
      args.keying = argv[++i];
    } else if (arg == "--code" && has_value && args.command == "topic-names") {
      args.code = argv[++i];
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      args.sources.emplace_back(arg);
    }
  }
  if (args.out.empty()) return std::nullopt;
  if (args.command == "help" || args.command == "topic-names") return args;
  if (args.command != "document" && args.command != "questionnaire") return std::nullopt;
  if (args.sources.size() != 1) return std::nullopt;
  if (args.command == "questionnaire" && args.keying.empty()) return std::nullopt;
  return args;
}

std::vector<OutputFile> one_file(const std::string& path, std::optional<Bytes> bytes) {
  if (!bytes) return {};
  return {{path, std::move(*bytes)}};
}

// With --code, checks that the code names every topic and writes an empty
// stamp; without, writes the header of names, unless it holds them already,
// so that what includes it is not built again.
std::vector<OutputFile> name_topics(const Arguments& args, Diagnostics& diagnostics) {
  const auto names = topic_names(args.sources, diagnostics);
  if (!names) return {};
  if (!args.code.empty()) {
    std::ifstream list(args.code);
    if (!list) {
      diagnostics.error(args.code, 0, "cannot read the list of code files");
      return {};
    }
    std::vector<SourceFile> code;
    for (std::string path; std::getline(list, path);) {
      if (path.empty()) continue;
      if (auto source = read_source(path, diagnostics)) code.push_back(std::move(*source));
    }
    if (diagnostics.any()) return {};
    check_topics_named(*names, code, diagnostics);
    return {{args.out, {}}};
  }
  const std::string header = topic_names_header(*names);
  std::ifstream existing(args.out, std::ios::binary);
  if (existing && std::string(std::istreambuf_iterator<char>(existing), {}) == header) return {};
  return {{args.out, Bytes(header.begin(), header.end())}};
}

std::vector<OutputFile> build(const Arguments& args, Diagnostics& diagnostics) {
  if (args.command == "topic-names") return name_topics(args, diagnostics);
  std::vector<SourceFile> sources;
  for (const std::string& path : args.sources) {
    if (auto source = read_source(path, diagnostics)) sources.push_back(std::move(*source));
  }
  std::optional<SourceFile> keying;
  if (!args.keying.empty()) keying = read_source(args.keying, diagnostics);
  if (diagnostics.any()) return {};

  if (args.command == "document") {
    DocumentOutline outline;
    std::optional<Bytes> bytes = compile_document(sources.front(), diagnostics, outline);
    // Only profiles are printed; the questionnaire is not.
    if (bytes) warn_of_headings_at_sheet_foot(sources.front(), *bytes, outline, diagnostics);
    return one_file(args.out, std::move(bytes));
  }
  if (args.command == "questionnaire") {
    return one_file(args.out, compile_questionnaire(sources.front(), *keying, diagnostics));
  }

  const auto required = parse_topic_list(args.require.value_or(""));
  if (!required) {
    diagnostics.error("--require", 0, "bad topic list '" + *args.require + "' (write e.g. 1-9,11-29)");
    return {};
  }
  auto files = compile_help(sources, *required, diagnostics);
  if (!files) return {};
  return {{args.out + "/HELP.INX", std::move(files->index)}, {args.out + "/HELP.TXT", std::move(files->text)}};
}

int run(int argc, char** argv) {
  const auto args = parse_arguments(argc, argv);
  if (!args) {
    std::cerr << kUsage;
    return 1;
  }
  Diagnostics diagnostics;
  const std::vector<OutputFile> outputs = build(*args, diagnostics);
  if (!diagnostics.any()) write_outputs(outputs, diagnostics);
  for (const Diagnostic& d : diagnostics.all()) std::cerr << format_diagnostic(d) << '\n';
  for (const Diagnostic& d : diagnostics.warnings()) std::cerr << format_diagnostic(d) << '\n';
  return diagnostics.any() ? 1 : 0;
}

}  // namespace
}  // namespace temperix::datatool

int main(int argc, char** argv) { return temperix::datatool::run(argc, argv); }
