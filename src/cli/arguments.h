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
  enum class Command : std::uint8_t { Screen, Version, Help, Export, Summary, HandInBox, Collect, Import };
  Command command = Command::Screen;
  bool json = false;
  // The CSV begins with UTF-8's byte order mark.
  bool bom = false;
  // summary --print: the class report on paper instead of the summary on stdout.
  bool print = false;
  // Empty for the data directory.
  std::string_view directory;
  // What the command works on: the box of hand-in-box and collect, the file
  // of import.
  std::string_view operand;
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
    "       temperix summary [--print] [--dir DIR]\n"
    "       temperix import FILE [--dir DIR]\n"
    "       temperix hand-in-box BOX\n"
    "       temperix collect BOX [--dir DIR]\n"
    "       temperix --version | --help | -h\n"
    "\n"
    "  export      every stored record, in slot order, as CSV with a header row\n"
    "  summary     the number of records and the count of each type, temperament\n"
    "              and letter\n"
    "  import      appends the records of a file that export wrote, CSV or JSON,\n"
    "              all of them or, when one cannot be taken, none\n"
    "  hand-in-box makes the directory BOX a hand-in box (mode 1733) that others\n"
    "              may hand results in to but not list, or checks that it is one\n"
    "  collect     takes the results handed in to BOX into the record file, in\n"
    "              the order they were taken, and removes them from the box\n"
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
    "  --print     print the summary and a class list as a class report, where\n"
    "              the full screen prints\n"
    "  --dir DIR   use DIR/FILE.PRF instead of the record file of the data directory\n"
    "  --version   the program's name and version\n"
    "  --help, -h  this text\n";

}  // namespace temperix
