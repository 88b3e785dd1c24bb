#pragma once

#include <vector>

#include "game/ui/dialogs.h"
#include "platform/core/node.h"

namespace qvtest {

// The message boxes up in a host's dialog area (each standing there or inside its intro), leaving
// out those on their way out.
inline std::vector<qv::MessageDialog*> message_boxes_up(const platform::Node& area) {
  std::vector<qv::MessageDialog*> out;
  for (platform::Node* child : area.get_children()) {
    auto* box = dynamic_cast<qv::MessageDialog*>(child);
    if (!box) box = child->find_node_as<qv::MessageDialog>("MessageDialog");
    if (box && !box->is_closing()) out.push_back(box);
  }
  return out;
}

}  // namespace qvtest
