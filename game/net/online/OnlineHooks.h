#pragma once
// Inside the online manager: whether a hook of OnlineManager::Links is
// installed, reporting it when it is not.
#include <string_view>

#include "engine/base/Log.h"

namespace vexel::online {

template <class Hook>
bool Installed(const Hook& hook, std::string_view name) {
  if (hook) return true;
  engine::Log::MissingHook("OnlineManager", name);
  return false;
}

}  // namespace vexel::online
