/*
 * Connects the game to Mail.ru with a single-step start-up: the launch query holds all that is
 * needed, so GetWebData itself calls InitDone. Requests made through wwwreq need the session key,
 * application id and player id read there, because all three go into the address or its signature.
 */
#include "game/platform/web/PlatformMM.h"

#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/platform/web/PlatformWeb.h"
#include "sdk/social/Signature.h"

namespace vexel {

PlatformMM::PlatformMM(PlatformWeb* owner)
    : SignedSocialNet(owner), private_key(owner->settings.mmPrivateKey), api_server(owner->settings.mmApi) {}

void PlatformMM::GetWebData(const std::string& ans) {
  std::string sig;  // the network's signature of these values, which the back end checks
  for (const auto& [key, value] : socialapi::ReadQuery(ans)) {
    if (key == "session_key") session_key = value;
    if (key == "app_id") api_id = value;
    if (key == "vid") playerUID = value;
    if (key == "sig") sig = value;
  }
  web()._sessionKey = session_key;
  web()._secret = sig;
  initialized = true;
  moneyName = "мэйликов";
  hasMoneyIcon = false;
  web().InitDone();
}

std::string PlatformMM::wwwreq(Params params) const {
  // The common fields go in before the signature is computed, as it covers the parameters it is
  // given; one added afterwards would not be covered. They also replace any the caller passed
  // under the same names.
  params["app_id"] = api_id;
  params["session_key"] = session_key;
  params["format"] = "JSON";
  return SignedUrl(api_server + "?", params, sdk::social::MmSignature(playerUID, params, private_key));
}

void PlatformMM::ShowPayment(float socialNetMoney, int, engine::SceneObject*, const std::string&) {
  LeaveFullScreen();
  // The cast drops the fraction, so 9.9 is sent as 9.
  Page("showPaymentBox", {std::to_string(static_cast<int>(socialNetMoney))});
  engine::Log::Info("ShowPaymentBox");
}

void PlatformMM::TakeScreenshot(engine::SceneObject* go, const std::string& method) {
  Run(Screenshot(engine::Ref<engine::SceneObject>(go), method));
}

engine::Routine PlatformMM::Screenshot(engine::Ref<engine::SceneObject> go, std::string method) {
  // The capture waits for the end of the frame, so that the picture is of a finished one.
  co_await engine::WaitForEndOfFrame();
  engine::HttpForm form;
  form.AddBinaryData("img_file", CaptureScreen(), "screenShot.png", "image/png");
  const std::string url = wwwreq({{"method", "photos.upload"}, {"aid", "1"}});
  engine::Log::Info("REQ:" + socialapi::LogSafe(url));
  const auto upload = engine::Http::Instance().Post(url, form, 60);
  engine::HttpRequest* pending = upload.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  AnswerOf(*upload, "Uploaded");
  LeaveFullScreen();
  Notify(go, method);
}

}  // namespace vexel
