#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/colour_setting.h"

namespace temperix {

// What the command line asks for. No arguments, or only the screen's
// options, is the questionnaire: the full screen or the line mode.
struct Arguments {
  enum class Command : std::uint8_t { Screen, Version, Help, Export, Summary };
  Command command = Command::Screen;
  bool json = false;
  // The CSV begins with UTF-8's byte order mark.
  bool bom = false;
  // Empty for the data directory.
  std::string_view directory;
  // The full screen's --colours; empty when not given.
  std::optional<ColourSetting> colours;
  // --lines: plain lines, whatever the terminal.
  bool lines = false;
  // --cursor: the full screen's cursor on what has the focus.
  bool cursor = false;
};

struct ParsedArguments {
  Arguments arguments;
  // Why the arguments were refused; empty when they were taken.
  std::string error;
};

// `args` without the program's own name.
ParsedArguments parse_arguments(std::span<const char* const> args);

// What --help prints, and what follows the reason a command line is refused.
inline constexpr std::string_view kUsage =
    "usage: temperix [--lines] [--cursor] [--colours pc|terminal]   the questionnaire\n"
    "       temperix export [--json | --bom] [--dir DIR]\n"
    "       temperix summary [--dir DIR]\n"
    "       temperix --version | --help | -h\n"
    "\n"
    "  export      every stored record, in slot order, as CSV with a header row\n"
    "  summary     the number of records and the count of each type, temperament\n"
    "              and letter\n"
    "  --lines     the questionnaire as plain lines on standard input and output,\n"
    "              for a screen reader or a braille display; also by itself where\n"
    "              TERM is dumb or input or output is not a terminal\n"
    "  --cursor    the full screen's cursor rests on what has the focus, for a\n"
    "              screen reader or a braille display; also TEMPERIX_CURSOR=1\n"
    "  --colours   whose palette draws the screen where the terminal has more than\n"
    "              16 colours: pc (the default) or terminal; also TEMPERIX_COLOURS\n"
    "  --json      export a JSON array of objects instead of CSV\n"
    "  --bom       begin the CSV with the UTF-8 byte order mark, which spreadsheet\n"
    "              programs need to read accented names from a CSV file opened\n"
    "              with a double click\n"
    "  --dir DIR   read DIR/FILE.PRF instead of the record file of the data directory\n"
    "  --version   the program's name and version\n"
    "  --help, -h  this text\n";

}  // namespace temperix
