#pragma once
// The login choice "LogIn", shown by the phone platform when no login is
// stored. Each button starts the loading screen and one login of the platform.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"

namespace vexel {

class LoginMenu : public engine::Behaviour {
 public:
  static constexpr std::string_view CONFIG = "socialmenu.sn2";  // the stored login choice

  engine::Ref<engine::SceneObject> options;
  engine::Ref<engine::ui::Grid> grid;
  std::vector<engine::Ref<engine::ui::Button>> logins;
  engine::Ref<engine::SceneObject> lps;

  void Awake() override;
  void onLoginVkClick();
  void onLoginGoogleClick();
  void onLoginGuestClick();
  void onLoginAppleClick();
  void onLoginIosClick();
};

}  // namespace vexel
