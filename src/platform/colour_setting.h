#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace temperix {

// Whose palette draws the screen's sixteen colours where the terminal offers
// more than sixteen: the PC's own (light grey text, white bright text, as the
// screens were made), or the terminal's, as its owner set it.
enum class ColourSetting : std::uint8_t { Pc, Terminal };

// The one reading of the setting's text, whoever gives it: the command line,
// the environment, a file.
inline constexpr std::string_view kColoursVariable = "TEMPERIX_COLOURS";
inline constexpr std::string_view kColourSettingValues = "'pc' or 'terminal'";
[[nodiscard]] constexpr std::optional<ColourSetting> parse_colour_setting(std::string_view text) {
  if (text == "pc") return ColourSetting::Pc;
  if (text == "terminal") return ColourSetting::Terminal;
  return std::nullopt;
}

}  // namespace temperix
