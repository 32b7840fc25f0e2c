/*
 * Connects the game to Facebook through calls to the page's scripts and Graph requests. Start-up
 * has two steps: GetWebData takes the player id and token from the launch query and asks the page
 * for the user's info, then OnUserInfo reads the reply and calls InitDone. The friends and photo
 * coroutines depend on the token from the first step, and pass their outcome to the object and
 * method the caller named.
 */
#include "game/platform/web/PlatformFB.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/app/VexelApp.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/web/PlatformWeb.h"
#include "game/platform/web/SocialApi.h"

namespace vexel {
namespace {

// A non-object, a missing key and a value that is not text all give an empty string, so callers
// treat them alike. The checks must come before the indexing, because reading an absent key from a
// const json object is undefined.
std::string TextOf(const nlohmann::json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

}  // namespace

PlatformFB::PlatformFB(PlatformWeb* owner) : WebSocialNet(owner), api_server(owner->settings.fbApi) {
  const char* keys[] = {"social_install_game", "social_tell_about_game", "social_invite_num_friends",
                        "social_folow_fanpage"};
  _missionNames.clear();
  // Ids are the position plus one, and gotoMission branches on them, so reordering the keys would
  // pair a text with another mission's action.
  for (int i = 0; i < 4; ++i) _missionNames.push_back({i + 1, Localize::T(keys[i]), ""});
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->SetLocale(deflocale);
}

void PlatformFB::GetWebData(const std::string& ans) {
  for (const auto& [key, value] : socialapi::ReadQuery(ans)) {
    if (key == "uid") playerUID = value;
    if (key == "access_token") access_token = value;
  }
  web()._secret = access_token;  // the back end asks the network whose token it is
  initialized = true;
  Page("GetUserInfo", {playerUID});
}

void PlatformFB::OnUserInfo(const std::string& data) {
  const auto info = engine::ParseJson(data);
  if (info && info->is_object()) {
    const nlohmann::json& i = *info;
    if (i.contains("currency") && i["currency"].is_object()) {
      currency = TextOf(i["currency"], "user_currency").substr(0, 16);
      const std::string rate = TextOf(i["currency"], "usd_exchange_inverse");
      float value = 0;
      // The whole text has to be a number: "0.5" is taken, "0.5x" is not, since parsing stops
      // before its end. The range test also turns away NaN, for which each comparison is false.
      const auto [end, ec] = std::from_chars(rate.data(), rate.data() + rate.size(), value);
      if (ec == std::errc() && end == rate.data() + rate.size() && value >= 0 && value < 1e6f)
        usd_exchange_inverse = value;
      else
        engine::Log::Warning("Facebook: no exchange rate in the user's currency; the last one is kept");
    }
    if (const std::string locale = TextOf(i, "locale"); !locale.empty()) web()._locale = locale.substr(0, 16);
    const std::string gender = TextOf(i, "gender");
    if (gender == "male") sex = 2;
    if (gender == "female") sex = 1;
    // Only a date with all three pieces gives a year: "05/20/1990" read in 2020 gives 30. With
    // "05/20" the lower bound of age_range is used, and without that the age stays as it was.
    const auto birthday = socialapi::SplitPieces(TextOf(i, "birthday"), "/");
    int year = 0;
    if (birthday.size() == 3 &&
        std::from_chars(birthday[2].data(), birthday[2].data() + birthday[2].size(), year).ec == std::errc() &&
        year > 1900 && year <= CurrentYear())
      age = CurrentYear() - year;
    else if (i.contains("age_range") && i["age_range"].is_object() && i["age_range"].contains("min") &&
             i["age_range"]["min"].is_number_integer())
      age = std::clamp(i["age_range"]["min"].get<int>(), 0, 150);
  }
  // Reached even when the reply could not be parsed, so start-up still finishes, with the values
  // held before.
  moneyValue = usd_exchange_inverse;
  moneyName = currency;
  hasMoneyIcon = false;
  web().InitDone();
}

void PlatformFB::ShowPayment(float, int goldQuantity, engine::SceneObject*, const std::string&) {
  if (!VexelApp::isWebPlayer()) return;
  LeaveFullScreen();
  Page("showPaymentBox", {std::to_string(goldQuantity)});
}

// Ids other than 2 and 3 open the fan page, unknown ones included.
void PlatformFB::gotoMission(int id) {
  if (id == 3) return Page("InviteFrends");
  if (id == 2) return PostOnWall("Вступай!", "img/50x50.jpg");
  Page("OpenUrl", {settings().fbPageUrl});
}

std::string PlatformFB::wwwreq(const std::string& path, const Params& params) const {
  std::string out = api_server + path + "/?";
  // Each parameter ends with "&", so the token can follow directly, even when there are no
  // parameters.
  for (const auto& [key, value] : params) out += key + "=" + engine::Http::EscapeURL(value) + "&";
  return out + "access_token=" + engine::Http::EscapeURL(access_token);
}

void PlatformFB::FillFriendsRating(engine::SceneObject* go, const std::string& method) {
  Run(Friends(engine::Ref<engine::SceneObject>(go), method));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's arguments could dangle after the first wait.
engine::Routine PlatformFB::Friends(engine::Ref<engine::SceneObject> go, std::string method) {
  const auto request = Get(wwwreq("me/friends", {{"fields", "installed,name"}}));
  engine::HttpRequest* pending = request.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  // A network error ends here without a report, whereas an answer that cannot be read still
  // reports an empty list.
  if (request->isNetworkError()) co_return;
  const auto text = AnswerOf(*request, "Got friends");
  const auto ids = text ? socialapi::FbInstalledIds(*text) : std::nullopt;
  std::vector<FriendRecord> friends;
  if (ids) {
    for (const std::string& id : *ids) friends.push_back(FriendOf(id));
    if (ids->size() > 2) web().OnMissionDone("3");
  }
  Report(go, method, friends);
}

void PlatformFB::TakeScreenshot(engine::SceneObject* go, const std::string& method) {
  Run(Screenshot(engine::Ref<engine::SceneObject>(go), method));
}

engine::Routine PlatformFB::Screenshot(engine::Ref<engine::SceneObject> go, std::string method) {
  const std::string url = api_server + "me/photos?access_token=" + engine::Http::EscapeURL(access_token);
  co_await engine::WaitForEndOfFrame();
  engine::HttpForm form;
  form.AddField("message", "screenshot");
  form.AddBinaryData("source", CaptureScreen(), "screenShot.png", "image/png");
  engine::Log::Info("REQ:" + socialapi::LogSafe(url));
  const auto upload = engine::Http::Instance().Post(url, form, 60);
  engine::HttpRequest* pending = upload.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  AnswerOf(*upload, "Got photo upload! ");
  // The upload's answer is not examined, so the receiver is notified after a failed upload too.
  Notify(go, method);
}

}  // namespace vexel
