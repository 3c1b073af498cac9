#pragma once
#include "records/record_browser.h"

namespace temperix::testing {

// What the browser says of the graph, kept in a flag as the program keeps it.
struct GraphFlag final : GraphAvailability {
  explicit GraphFlag(bool& flag) : unavailable(flag) {}
  void set_graph_available(bool available) override { unavailable = !available; }
  bool& unavailable;
};

}  // namespace temperix::testing
