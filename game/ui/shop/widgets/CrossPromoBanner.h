#pragma once
// The full-screen banner the ad layer shows in place of a rewarded video: a
// downloaded picture, a link opened when it is tapped, and a close button,
// shown five seconds after the picture's download ended, that raises the
// rewarded-video reward.
#include <memory>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/core/Behaviour.h"
#include "engine/http/Http.h"
#include "engine/render/Material.h"

namespace vexel {

class CrossPromoBanner : public engine::Behaviour {
 public:
  static constexpr float kCloseDelay = 5.0f;
  static constexpr int kTimeoutSeconds = 20;
  static constexpr std::uint64_t kMaxPictureBytes = 4u << 20;

  engine::Ref<engine::canvas::Button> _onClickButton, _onCloseButton;
  std::shared_ptr<engine::Texture> _texture;  // the picture; empty until it loads
  engine::Ref<engine::canvas::EventSystem> _eventSystem;
  float _showingCloseButtonTime = 0.0f;

  // The banner object "CrossPromoBanner" with its buttons, in the current scene.
  static CrossPromoBanner& Create();
  // Only http and https addresses are taken, for the picture and for the link.
  void Initialize(const std::string& imageUrl, const std::string& link);
  void Update() override;
  void Close();
  static bool WebAddress(const std::string& url);
  // The banner becomes the ad layer's rewarded-video stand-in.
  static void Install();

 private:
  engine::Routine LoadPicture(std::string url);
};

}  // namespace vexel
