#include "cli/type_summary.h"

namespace temperix {
namespace {

std::string plural(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string summary_text(const TypeSummary& s, std::string_view file) {
  std::string out = plural(s.records, "record", "records") + " in " + std::string(file) + "\n\n";
  SummaryTables tables(s);
  for (std::size_t k = 0; k < SummaryTables::kLines; ++k) {
    out += tables.line(k);
    out += '\n';
  }
  if (s.even_pairs != 0) {
    out += '\n';
    out += plural(s.even_pairs, "record", "records") + " had an even pair, settled by answering time.\n";
  }
  if (const int untyped = s.by_type[0]; untyped != 0) {
    out += '\n';
    out += plural(untyped, "record has", "records have") + " no valid type and " + (untyped == 1 ? "is" : "are") +
           " left out of the tables; shares are of all records.\n";
  }
  return out;
}

}  // namespace temperix
