#pragma once
// What the login request reads of the platform (IPlatform's login members): the
// platform fills one and hands it to ServerScript::LoadPlayersParams.
#include <optional>
#include <string>
#include <string_view>

#include "game/app/PlatformTypes.h"

namespace vexel {

// The member's name as the back end expects it in "snt"; "" for a value outside the list.
std::string_view snTypeName(snType sn);

struct LoginIdentity {
  std::string playerUID;                       // IPlatform.playerUID
  std::optional<std::string> prewUID;          // the previous id, when there is one
  std::optional<std::string> defaultNickname;  // when the platform has one
  std::string runtimePlatform = "Android";     // VexelApp.platform as text: "Android", "IPhonePlayer", "WebGLPlayer"
  std::string platformName;                    // IPlatform.platformName
  snType sn = snType::mobile;
  int sex = 0;
  int age = 0;
  std::string sessionKey;
  std::string secret;
  std::string refSite;  // sent only when not empty
};

}  // namespace vexel
