#include "cli/arguments.h"

#include <utility>

namespace temperix {
namespace {

ParsedArguments refused(std::string why) { return {{}, std::move(why)}; }

std::string quoted(std::string_view text) {
  std::string q = "'";
  q += text;
  q += '\'';
  return q;
}

constexpr std::string_view kColours = "--colours";
constexpr std::string_view kLines = "--lines";
constexpr std::string_view kCursor = "--cursor";

bool is_screen_option(std::string_view option) {
  return option == kLines || option == kCursor || option.starts_with(kColours);
}

// The questionnaire's options, the only arguments given.
ParsedArguments screen_options(std::span<const char* const> args) {
  ParsedArguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == kLines || option == kCursor) {
      bool& given = option == kLines ? parsed.arguments.lines : parsed.arguments.cursor;
      if (given) return refused(std::string(option) + " is given twice");
      given = true;
      continue;
    }
    if (option != kColours && !option.starts_with("--colours="))
      return refused("unknown option " + quoted(option) + " for the full screen");
    if (parsed.arguments.colours) return refused("--colours is given twice");
    std::string_view value;
    if (option == kColours) {
      if (i + 1 == args.size()) return refused("--colours needs " + std::string(kColourSettingValues));
      value = args[++i];
    } else {
      value = option.substr(kColours.size() + 1);
    }
    parsed.arguments.colours = parse_colour_setting(value);
    if (!parsed.arguments.colours)
      return refused("--colours takes " + std::string(kColourSettingValues) + ", not " + quoted(value));
  }
  return parsed;
}

}  // namespace

ParsedArguments parse_arguments(std::span<const char* const> args) {
  ParsedArguments parsed;
  Arguments& a = parsed.arguments;
  if (args.empty()) return parsed;

  const std::string_view command = args[0];
  if (is_screen_option(command)) return screen_options(args);
  if (command == "--version" || command == "--help" || command == "-h") {
    if (args.size() > 1) return refused(quoted(command) + " takes nothing after it");
    a.command = command == "--version" ? Arguments::Command::Version : Arguments::Command::Help;
    return parsed;
  }
  struct CommandName {
    std::string_view name;
    Arguments::Command command;
    std::string_view operand;  // what it needs named, or empty
  };
  constexpr CommandName kCommands[] = {
      {"export", Arguments::Command::Export, {}},
      {"summary", Arguments::Command::Summary, {}},
      {"import", Arguments::Command::Import, "a file that export wrote"},
      {"hand-in-box", Arguments::Command::HandInBox, "the box's directory"},
      {"collect", Arguments::Command::Collect, "the box's directory"},
  };
  const CommandName* chosen = nullptr;
  for (const CommandName& c : kCommands)
    if (c.name == command) chosen = &c;
  if (chosen == nullptr)
    return refused((command.starts_with('-') ? "unknown option " : "unknown command ") + quoted(command));
  a.command = chosen->command;

  bool directory_given = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "--json" && a.command == Arguments::Command::Export) {
      a.json = true;
    } else if (option == "--bom" && a.command == Arguments::Command::Export) {
      a.bom = true;
    } else if (option == "--print" && a.command == Arguments::Command::Summary) {
      a.print = true;
    } else if ((option == "--dir" || option.starts_with("--dir=")) && a.command != Arguments::Command::HandInBox) {
      if (directory_given) return refused("--dir is given twice");
      std::string_view value;
      if (option == "--dir") {
        if (i + 1 == args.size()) return refused("--dir needs a directory");
        value = args[++i];
      } else {
        value = option.substr(6);
      }
      if (value.empty()) return refused("--dir needs a directory");
      a.directory = value;
      directory_given = true;
    } else if (!chosen->operand.empty() && a.operand.empty() && !option.starts_with('-') && !option.empty()) {
      a.operand = option;
    } else if (!option.starts_with('-') && !option.empty()) {
      return refused(std::string(command) + " takes " + (chosen->operand.empty() ? "no name" : "one name") +
                     ", not also " + quoted(option));
    } else {
      return refused("unknown option " + quoted(option) + " for " + std::string(command));
    }
  }
  // JSON has no byte order mark.
  if (a.json && a.bom) return refused("--bom is for CSV, not --json");
  if (!chosen->operand.empty() && a.operand.empty())
    return refused(std::string(command) + " needs " + std::string(chosen->operand));
  return parsed;
}

}  // namespace temperix
