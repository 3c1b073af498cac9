#include "data/help_topics.h"
#include "model/fixed_messages.h"
#include "shell/application.h"

namespace temperix {

void Application::browse_profiles() {
  console.text.clear_work_area();
  console.text.clear_legend_area();
  switch (browser.browse_records()) {
    case BrowseResult::Cancelled:
      return;
    case BrowseResult::AnyType:
      choices.choose_type();
      if (current_record.document_index == 0) return;
      choices.profile_choices(graph_unavailable);
      return;
    case BrowseResult::RecordChosen:
      // A stored record names its type; one that does not could choose no profile.
      if (!is_type_index(current_record.document_index)) {
        console.keys.beep();
        console.box.show_notice(as_view(message::RecordDamaged), help_topic::RecordBrowser);
        return;
      }
      choices.profile_choices(graph_unavailable);
      return;
  }
}

}  // namespace temperix
