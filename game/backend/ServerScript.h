#pragma once
// The back-end client. Here only what the registry's asset lookup asks of it;
// the client itself grows around this class.
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/core/Behaviour.h"

namespace vexel {

class ServerScript : public engine::Behaviour {
 public:
  // The asset of that path and kind from the loaded packs; null when none.
  virtual std::shared_ptr<engine::Object> loadResource(std::string_view /*path*/, const std::type_info& /*kind*/) {
    return nullptr;
  }
};

}  // namespace vexel
