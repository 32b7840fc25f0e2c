#include "game/platform/mobile/UserConsentDialog.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"

namespace vexel {

namespace {

template <class T>
T& Child(engine::SceneObject& parent, const char* name) {
  return engine::SceneObject::Create(name, &parent.transform()).AddComponent<T>();
}

// An address left empty by the start configuration opens nothing.
std::function<void()> Opener(std::string url) {
  return [url = std::move(url)] {
    if (url.empty()) {
      engine::Log::Warning("[User Consent Manager] no address for this link");
      return;
    }
    engine::Application::OpenURL(url);
  };
}

}  // namespace

UserConsentDialog& UserConsentDialog::Create() {
  auto& root = engine::SceneObject::Create(kObjectName);
  auto& dialog = root.AddComponent<UserConsentDialog>();
  dialog._headerText = &Child<engine::canvas::Text>(root, "Header");
  dialog._descriptionText = &Child<engine::canvas::Text>(root, "Description");
  dialog._termsButton = &Child<engine::canvas::Button>(root, "TermsButton");
  dialog._termsText = &Child<engine::canvas::Text>(dialog._termsButton->gameObject(), "Text");
  dialog._privacyButton = &Child<engine::canvas::Button>(root, "PrivacyButton");
  dialog._privacyText = &Child<engine::canvas::Text>(dialog._privacyButton->gameObject(), "Text");
  dialog._acceptButton = &Child<engine::canvas::Button>(root, "AcceptButton");
  dialog._buttonText = &Child<engine::canvas::Text>(dialog._acceptButton->gameObject(), "Text");
  dialog._eventSystem = &Child<engine::canvas::EventSystem>(root, "EventSystem");
  dialog._eventSystem->set_enabled(false);
  return dialog;
}

void UserConsentDialog::Initialize(std::function<void()> onAccept, const std::string& headerText,
                                   const std::string& mainText, const std::string& termsButtonText,
                                   const std::string& privacyButtonText, const std::string& linkPrivacy,
                                   const std::string& linkTerms, const std::string& accept) {
  _headerText->text = headerText;
  _descriptionText->text = mainText;
  _termsText->text = termsButtonText;
  _privacyText->text = privacyButtonText;
  _buttonText->text = accept;
  _acceptButton->AddListener(std::move(onAccept));
  _privacyButton->AddListener(Opener(linkPrivacy));
  _termsButton->AddListener(Opener(linkTerms));
  _eventSystem->set_enabled(engine::canvas::EventSystem::current() == nullptr);
}

void UserConsentDialog::AddOnClickListener(std::function<void()> onConfirmed) {
  _acceptButton->AddListener(std::move(onConfirmed));
}

}  // namespace vexel
