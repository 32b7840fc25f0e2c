#pragma once
// The game's own consent dialog on the engine's canvas: header, description,
// terms and privacy buttons that open their addresses, and an accept button.
// It brings its own input event system, switched on only when the scene has
// no enabled one. Main thread only.
#include <functional>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/core/Behaviour.h"

namespace vexel {

class UserConsentDialog : public engine::Behaviour {
 public:
  static constexpr const char* kObjectName = "UserConsentDialog";

  engine::canvas::Text* _headerText = nullptr;
  engine::canvas::Text* _descriptionText = nullptr;
  engine::canvas::Button* _termsButton = nullptr;
  engine::canvas::Text* _termsText = nullptr;
  engine::canvas::Button* _privacyButton = nullptr;
  engine::canvas::Text* _privacyText = nullptr;
  engine::canvas::Button* _acceptButton = nullptr;
  engine::canvas::Text* _buttonText = nullptr;
  engine::canvas::EventSystem* _eventSystem = nullptr;

  // The dialog's template, built in place: an object of kObjectName with
  // its widgets below it.
  static UserConsentDialog& Create();

  void Initialize(std::function<void()> onAccept, const std::string& headerText, const std::string& mainText,
                  const std::string& termsButtonText, const std::string& privacyButtonText,
                  const std::string& linkPrivacy, const std::string& linkTerms, const std::string& accept);
  void AddOnClickListener(std::function<void()> onConfirmed);
};

}  // namespace vexel
