/*
 * Gives the network adapters their common steps: building and sending a request, reading its
 * answer, and handing the outcome to a scene object or to the hosting page. A request usually goes
 * from Query to Get, is awaited by the caller's routine, and is then read with AnswerOf. Friends
 * gathered that way can be given pictures by LoadAvatars before Report delivers them. Settings and
 * running routines belong to the owning platform object, which must outlive the adapter.
 */
#include "game/platform/web/WebSocialNet.h"

#include <ctime>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/http/Http.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenCapture.h"
#include "engine/value/Value.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/platform/web/PlatformWeb.h"
#include "game/platform/web/SocialApi.h"
#include "sdk/social/PageBridge.h"

namespace vexel {
namespace {

constexpr int kTimeoutSeconds = 30;

}  // namespace

WebSocialNet::WebSocialNet(PlatformWeb* owner) : SocialNetBase(owner), web_(owner) {}

const WebSettings& WebSocialNet::settings() const { return web_->settings; }

void WebSocialNet::Run(engine::Routine routine) { web_->StartRoutine(std::move(routine)); }

void WebSocialNet::Page(const std::string& function, std::vector<std::string> args) {
  sdk::social::PageBridge::CallFunction(function, std::move(args));
}

std::shared_ptr<engine::HttpRequest> WebSocialNet::Get(const std::string& url) {
  engine::Log::Info("REQ:" + socialapi::LogSafe(url));
  return engine::Http::Instance().Get(url, kTimeoutSeconds);
}

// Parameters come out in key order, because Params is a sorted map. Only the values are escaped,
// so keys must already be fit for a URL.
std::string WebSocialNet::Query(const std::string& base, const Params& params) {
  std::string out = base + "?";
  for (const auto& [key, value] : params) out += key + "=" + engine::Http::EscapeURL(value) + "&";
  // Drops the last "&", or the "?" when there are no parameters, which leaves just the base.
  out.pop_back();
  return out;
}

// Call it once the request is done. `what` only labels the log lines.
std::optional<std::string> WebSocialNet::AnswerOf(const engine::HttpRequest& r, const char* what) {
  if (!r.error().empty()) {
    engine::Log::Warning(std::string(what) + ": " + r.error());
    return std::nullopt;
  }
  if (r.data().size() > socialapi::kMaxAnswerBytes) {
    engine::Log::Warning(std::string(what) + ": the answer is too long; ignored");
    return std::nullopt;
  }
  std::string text = r.text();
  // Only the log line is cut to 512 bytes; the caller gets the whole text.
  engine::Log::Info(std::string(what) + ": " + text.substr(0, 512));
  return text;
}

void WebSocialNet::Report(const engine::Ref<engine::SceneObject>& go, const std::string& method,
                          const std::vector<FriendRecord>& friends) {
  engine::SceneObject* target = go.get();
  // The receiver may be gone by the time the answer arrives; the report is then dropped.
  if (target == nullptr) return;
  // "GotFriends" to an object without the root component falls through to the message below.
  if (method == "GotFriends")
    if (auto* root = target->GetComponent<ObjectsHolderScript>()) return root->GotFriends(friends);
  engine::ValueArray list;
  for (const FriendRecord& f : friends) {
    engine::Hashtable entry;
    entry.Set(engine::Value(std::string("uid")), engine::Value(f.uid));
    entry.Set(engine::Value(std::string("name")), engine::Value(f.name));
    entry.Set(engine::Value(std::string("avatarUrl")), engine::Value(f.avatarUrl));
    list.push_back(engine::Value(std::move(entry)));
  }
  target->SendMessage(method, engine::Value(std::move(list)), engine::SendMessageOptions::DontRequireReceiver);
}

// The routine holds a share of the list, so it stays alive across the waits. Results are written
// back by index: nobody may add, remove or reorder records until it ends.
engine::Routine WebSocialNet::LoadAvatars(std::shared_ptr<std::vector<FriendRecord>> friends) {
  std::vector<std::shared_ptr<engine::HttpRequest>> downloads;
  for (FriendRecord& f : *friends) {
    f.tx = std::make_shared<engine::Texture>("avatar", 1, 1);  // the placeholder until the picture comes
    if (socialapi::IsWebAddress(f.avatarUrl)) {
      downloads.push_back(engine::Http::Instance().GetTexture(f.avatarUrl, kTimeoutSeconds));
    } else {
      if (!f.avatarUrl.empty()) engine::Log::Warning("Avatar address is not http or https; skipped");
      // An empty slot keeps downloads[i] in step with friends[i].
      downloads.push_back(nullptr);
    }
  }
  for (size_t i = 0; i < downloads.size(); ++i) {
    // The raw pointer stays valid during the wait because `downloads` lives in the routine's frame
    // and owns the request.
    engine::HttpRequest* pending = downloads[i].get();
    if (pending == nullptr) continue;
    co_await engine::WaitUntil([pending] { return pending->isDone(); });
    // A failed download leaves the placeholder in place and does not hold back the others.
    if (!pending->error().empty()) continue;
    if (pending->texture())
      (*friends)[i].tx = pending->texture();
    else
      engine::Log::Warning("Bad texture domain " + engine::Http::SafeUrl((*friends)[i].avatarUrl));
  }
}

std::vector<uint8_t> WebSocialNet::CaptureScreen() {
  std::vector<uint8_t> png = engine::ScreenCapture::CaptureScreenshotAsPng();
  engine::Log::Info("ReadPixels done");
  return png;
}

void WebSocialNet::LeaveFullScreen() { engine::Screen::set_fullScreen(false); }

void WebSocialNet::Notify(const engine::Ref<engine::SceneObject>& go, const std::string& method) {
  // An empty method name means that the caller wants no callback.
  if (engine::SceneObject* target = go.get(); target && !method.empty())
    target->SendMessage(method, engine::SendMessageOptions::DontRequireReceiver);
}

void WebSocialNet::PostOnWall(const std::string& text, const std::string& attachment) {
  Page("VexelPostOnWall", {text, attachment});
}

int WebSocialNet::CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  // tm_year counts from 1900, so 124 is 2024.
  return parts.tm_year + 1900;
}

// Replaces the first "{0}" only and does not look inside the inserted value; text without the mark
// comes back unchanged.
std::string WebSocialNet::WithValue(std::string text, const std::string& value) {
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

}  // namespace vexel
