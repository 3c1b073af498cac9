#pragma once

namespace temperix {

// The help window, as the console's waits see it: the help subsystem sits
// above the console, so the console reaches it through this.
class HelpOpener {
 public:
  virtual ~HelpOpener() = default;
  virtual void open_help() = 0;
};

}  // namespace temperix
