#include "game/progression/missions/SocialQuestPlatform.h"

#include "engine/base/Log.h"

namespace vexel {

ISocialQuestPlatform*& ISocialQuestPlatform::current() {
  static ISocialQuestPlatform* platform = nullptr;
  return platform;
}

ISocialQuestPlatform* ISocialQuestPlatform::Get() {
  if (current() == nullptr) engine::Log::MissingHook("ISocialQuestPlatform", "current");
  return current();
}

}  // namespace vexel
