/*
 * Puts a banner behind MaxSdk::showBanner: the handler set by Install creates the objects and
 * calls Initialize, which starts the picture's download and wires the buttons. However the
 * download ends, LoadPicture then sets the time at which Update reveals the close button. Closing
 * forwards the reward event and destroys the banner.
 */
#include "game/ui/shop/widgets/CrossPromoBanner.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/Tools.h"
#include "game/app/GUIConsole.h"
#include "game/app/Vexel.h"
#include "game/platform/mobile/MaxSdk.h"

namespace vexel {

CrossPromoBanner& CrossPromoBanner::Create() {
  engine::SceneObject& o = engine::SceneObject::Create("CrossPromoBanner");
  auto& b = o.AddComponent<CrossPromoBanner>();
  b._onClickButton = &engine::SceneObject::Create("OnClickButton", &o.transform()).AddComponent<engine::canvas::Button>();
  engine::SceneObject& close = engine::SceneObject::Create("OnCloseButton", &o.transform());
  b._onCloseButton = &close.AddComponent<engine::canvas::Button>();
  close.SetActive(false);
  // Created inactive; Initialize turns it on just when no other event system is current.
  engine::SceneObject& events = engine::SceneObject::Create("EventSystem", &o.transform());
  events.SetActive(false);
  b._eventSystem = &events.AddComponent<engine::canvas::EventSystem>();
  return b;
}

bool CrossPromoBanner::WebAddress(const std::string& url) {
  // The scheme is matched in lower case, and an address with a space, tab or line break is
  // refused.
  return url.size() <= 2048 && (url.starts_with("https://") || url.starts_with("http://")) &&
         url.find_first_of(" \r\n\t") == std::string::npos;
}

void CrossPromoBanner::Initialize(const std::string& imageUrl, const std::string& link) {
  StartRoutine(LoadPicture(imageUrl));
  if (_onClickButton) {
    if (WebAddress(link))
      _onClickButton->AddListener([link] { engine::Application::OpenURL(link); });
    else
      engine::Log::Error("CrossPromoBanner: the link \"" + link + "\" is no web address; it is not opened");
  }
  if (_onCloseButton) _onCloseButton->AddListener([this] { Close(); });
  if (_eventSystem && engine::canvas::EventSystem::current() == nullptr) _eventSystem->gameObject().SetActive(true);
  if (GUIConsole* console = Vexel::console.get()) console->BlockerGO = &gameObject();
}

void CrossPromoBanner::Close() {
  // Raised on closing; a tap on the link does not raise it.
  MaxSdkCallbacks::ForwardEvent("OnAdReceivedRewardEvent");
  engine::Object::Destroy(&gameObject());
}

// The picture is bounded in size and time; whatever the download ends in, the
// close button comes five seconds later, so the banner can always be closed.
engine::Routine CrossPromoBanner::LoadPicture(std::string url) {
  // This 1 by 1 texture stays in place if the download fails. The url parameter is a copy because
  // the routine outlives the call that started it.
  _texture = std::make_shared<engine::Texture>("CrossPromoBanner", 1, 1);
  if (!WebAddress(url)) {
    engine::Log::Error("Bad texture domain " + url);
    _showingCloseButtonTime = engine::Time::time() + kCloseDelay;
    co_return;
  }
  engine::Http& http = engine::Http::Instance();
  // The limit belongs to the shared Http instance, so it is lowered for this one call and put back
  // at once; a co_await in between would let other requests run under it. A limit already below
  // 4194304 bytes is kept.
  const std::uint64_t limit = http.maxAnswerBytes;
  http.maxAnswerBytes = std::min(limit, kMaxPictureBytes);
  const std::shared_ptr<engine::HttpRequest> request = http.GetTexture(url, kTimeoutSeconds);
  http.maxAnswerBytes = limit;
  // The bare pointer stays valid during the wait because the routine holds the shared_ptr.
  const engine::HttpRequest* r = request.get();
  co_await engine::WaitUntil([r] { return r->isDone(); });
  if (request->error().empty() && request->texture())
    _texture = request->texture();
  else
    engine::Log::Error("Bad texture domain " + url);
  _showingCloseButtonTime = engine::Time::time() + kCloseDelay;
}

void CrossPromoBanner::Update() {
  // Zero means the download has not ended yet. If it ends at 12 seconds, the button appears at 17.
  if (_showingCloseButtonTime > 0.0f && engine::Time::time() >= _showingCloseButtonTime && _onCloseButton)
    _onCloseButton->gameObject().SetActive(true);
}

void CrossPromoBanner::Install() {
  MaxSdk::showBanner = [](const std::string& imageUrl, const std::string& link) {
    CrossPromoBanner::Create().Initialize(imageUrl, link);
  };
}

}  // namespace vexel
