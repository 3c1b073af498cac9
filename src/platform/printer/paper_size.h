#pragma once
#include <cstdint>
#include <string_view>

namespace temperix {

enum class Paper : std::uint8_t { A4, Letter };

struct PaperSize {
  float width_pt;
  float height_pt;
};

[[nodiscard]] constexpr PaperSize paper_size(Paper paper) {
  return paper == Paper::Letter ? PaperSize{612.0F, 792.0F} : PaperSize{595.276F, 841.89F};
}

// Letter where the system's paper file (its first word, as /etc/papersize
// holds it) or the locale's paper height (279 mm) says so; otherwise A4.
[[nodiscard]] Paper paper_from(std::string_view papersize_text, int locale_height_mm);

// The same, from the named file and the LC_PAPER of the environment.
[[nodiscard]] Paper system_paper(const char* papersize_file);

}  // namespace temperix
