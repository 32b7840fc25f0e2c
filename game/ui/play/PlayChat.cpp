/*
 * Keeps one process-wide function that finds the chat service. Current() calls it afresh each
 * time, and installing an empty function removes the service.
 */
#include "game/ui/play/PlayChat.h"

#include "engine/base/Log.h"

namespace vexel {
namespace {
// Built on first use, so Install() does not depend on static initialisation order.
std::function<PlayChat*()>& Source() {
  static std::function<PlayChat*()> source;
  return source;
}
}  // namespace

PlayChat* PlayChat::Current() {
  if (!Source()) {
    engine::Log::MissingHook("PlayChat", "current");
    return nullptr;
  }
  return Source()();
}

void PlayChat::Install(std::function<PlayChat*()> source) { Source() = std::move(source); }

}  // namespace vexel
