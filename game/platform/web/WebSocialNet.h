#pragma once
// What the four network adapters of the browser platform share: the owner,
// the page's functions, requests logged without secrets, the friends report,
// avatar downloads and the screen's capture. Their routines run on the
// browser platform's component, which stops them when it drops the adapter.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/app/FriendRecord.h"
#include "game/platform/SocialNetBase.h"
#include "game/platform/web/WebSettings.h"

namespace engine {
class HttpRequest;
}

namespace vexel {

class PlatformWeb;

class WebSocialNet : public SocialNetBase {
 public:
  explicit WebSocialNet(PlatformWeb* owner);
  bool initialized = false;

  // The page's function by name.
  static void Page(const std::string& function, std::vector<std::string> args = {});

 protected:
  using Params = std::map<std::string, std::string>;

  PlatformWeb& web() const { return *web_; }
  const WebSettings& settings() const;
  void Run(engine::Routine routine);
  // The request, logged as "REQ:" without tokens, keys or signatures.
  static std::shared_ptr<engine::HttpRequest> Get(const std::string& url);
  // "base?k=v&…" with every value escaped.
  static std::string Query(const std::string& base, const Params& params);
  // A finished request's answer text; nullopt (logged) for a failed one.
  static std::optional<std::string> AnswerOf(const engine::HttpRequest& r, const char* what);
  // The records reach `go`: the app root's friends list takes them whole,
  // any other receiver gets them as a list of tables (uid, name, avatarUrl).
  static void Report(const engine::Ref<engine::SceneObject>& go, const std::string& method,
                     const std::vector<FriendRecord>& friends);
  // Downloads every http or https avatar at once, then takes them in order.
  static engine::Routine LoadAvatars(std::shared_ptr<std::vector<FriendRecord>> friends);
  // The drawn frame as a PNG; call after the end of the frame.
  static std::vector<uint8_t> CaptureScreen();
  static void LeaveFullScreen();
  static void Notify(const engine::Ref<engine::SceneObject>& go, const std::string& method);
  // A wall post through the page.
  static void PostOnWall(const std::string& text, const std::string& attachment);
  // "…{0}…" with `value` in place.
  static std::string WithValue(std::string text, const std::string& value);
  // The year now, for ages from birth dates (UTC).
  static int CurrentYear();
  static FriendRecord FriendOf(const std::string& uid) {
    FriendRecord f;
    f.uid = uid;
    return f;
  }

 private:
  PlatformWeb* web_;
};

}  // namespace vexel
