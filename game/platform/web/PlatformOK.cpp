/*
 * Connects the game to Odnoklassniki: the launch query supplies the server address, keys and
 * player id, and start-up ends in the same call. Later requests go through wwwreq, which adds the
 * common fields and signs them, so none can be made before GetWebData has run. A screenshot takes
 * three requests in turn, each built on the answer before it.
 */
#include "game/platform/web/PlatformOK.h"

#include <charconv>

#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/app/VexelApp.h"
#include "game/platform/web/PlatformWeb.h"
#include "sdk/social/Signature.h"

namespace vexel {

// The secret from the settings is a starting value; GetWebData replaces it when the launch query
// carries one.
PlatformOK::PlatformOK(PlatformWeb* owner)
    : SignedSocialNet(owner), session_secret_key(owner->settings.okSessionSecretKey) {}

void PlatformOK::GetWebData(const std::string& ans) {
  for (const auto& [key, value] : socialapi::ReadQuery(ans)) {
    if (key == "api_server") api_server = value;
    if (key == "session_key") session_key = value;
    if (key == "application_key") application_key = value;
    if (key == "auth_sig") auth_sig = value;
    if (key == "session_secret_key") session_secret_key = value;
    // Text that does not start with a number leaves api_id unchanged.
    if (key == "api_id") std::from_chars(value.data(), value.data() + value.size(), api_id);
    if (key == "logged_user_id") playerUID = value;
  }
  initialized = true;
  web()._sessionKey = session_key;
  web()._secret = auth_sig;
  web().InitDone();
}

std::string PlatformOK::wwwreq(Params params) const {
  params["application_key"] = application_key;
  params["session_key"] = session_key;
  // Unlike the two fields above, format yields to the caller's choice: the friends request asks
  // for XML and keeps it.
  params.try_emplace("format", "JSON");
  return SignedUrl(api_server + "fb.do?", params, sdk::social::OkSignature(params, session_secret_key));
}

void PlatformOK::ShowPayment(float socialNetMoney, int, engine::SceneObject*, const std::string&) {
  if (!VexelApp::isWebPlayer()) return;
  LeaveFullScreen();
  Page("showPaymentBox", {std::to_string(static_cast<int>(socialNetMoney))});
}

void PlatformOK::TakeScreenshot(engine::SceneObject* go, const std::string& method) {
  Run(Screenshot(engine::Ref<engine::SceneObject>(go), method));
}

// Gets an upload address, posts the picture there, then commits the returned token with the photo
// id from the first answer. The receiver is notified only if every step succeeds; each early
// return leaves it without a call.
engine::Routine PlatformOK::Screenshot(engine::Ref<engine::SceneObject> go, std::string method) {
  const auto address = Get(wwwreq({{"method", "photosV2.getUploadUrl"}, {"format", "JSON"}}));
  engine::HttpRequest* pending = address.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto answer = AnswerOf(*address, "Upload address");
  co_await engine::WaitForEndOfFrame();
  const auto where = answer ? socialapi::OkUploadAddress(*answer) : std::nullopt;
  if (!where || where->url.empty()) co_return;
  // The address comes from the network's answer, so its scheme is checked before the picture is
  // posted to it.
  if (!socialapi::IsWebAddress(where->url)) {
    engine::Log::Warning("Screenshot: no http or https upload address");
    co_return;
  }
  engine::HttpForm form;
  form.AddBinaryData("photo", CaptureScreen(), "screenShot.png", "image/png");
  const auto upload = engine::Http::Instance().Post(where->url, form, 60);
  // The wait captures the pointer's value, so pending must be set to the new request before each
  // wait, or the wait would watch the finished one.
  pending = upload.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto uploaded = AnswerOf(*upload, "Uploaded");
  co_await engine::WaitForEndOfFrame();
  const std::string token = uploaded ? socialapi::OkUploadToken(*uploaded) : std::string();
  co_await engine::WaitForEndOfFrame();
  if (token.empty()) co_return;
  const auto commit = Get(wwwreq({{"method", "photosV2.commit"}, {"photo_id", where->photoId}, {"token", token}}));
  pending = commit.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto committed = AnswerOf(*commit, "Committed");
  const std::string photo = committed ? socialapi::OkAssignedPhotoId(*committed) : std::string();
  if (photo.empty()) co_return;
  Page("PostOnWallLevelUp", {playerUID, photo});
  LeaveFullScreen();
  Notify(go, method);
}

}  // namespace vexel
