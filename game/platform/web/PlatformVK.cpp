/*
 * Connects the game to VK through page calls, order scripts and API requests carrying the access
 * token. GetWebData reads the launch query over defaults from the settings and asks the page for
 * the user's info; OnUserInfo takes sex and age from the reply and completes start-up. Friends are
 * fetched as ids first and then filled in by batches of profiles, while a screenshot goes through
 * an upload server and a save request before the wall post.
 */
#include "game/platform/web/PlatformVK.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/app/Localize.h"
#include "game/data/PackBox.h"
#include "game/platform/web/PlatformWeb.h"
#include "game/platform/web/SocialApi.h"
#include "sdk/social/PageBridge.h"

namespace vexel {
namespace {

// Accepts only text that is a number to its last character: "42" gives 42, while "42a", an empty
// string and a value too large for int give nothing.
std::optional<int> IntText(const std::string& text) {
  int out = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}

}  // namespace

PlatformVK::PlatformVK(PlatformWeb* owner)
    : WebSocialNet(owner), api_id(owner->settings.vkAppId), access_token(owner->settings.vkAccessToken),
      viralConfig(owner->settings.vkViral) {
  engine::Log::Info("VK viral settings: " + std::to_string(viralConfig.rank.size()) + " rank posts, group " +
                    viralConfig.group_url);
}

void PlatformVK::GetWebData(const std::string& ans) {
  const auto keys = socialapi::ReadQuery(ans);
  for (const auto& [key, value] : keys) {
    if (key == "api_url") api_url = value;
    // An unreadable id keeps the one taken from the settings.
    if (key == "api_id") api_id = IntText(value).value_or(api_id);
    if (key == "viewer_id") playerUID = value;
    if (key == "access_token") access_token = value;
    if (key == "auth_key") web()._secret = value;
  }
  initialized = true;
  // InitDone is not called here; start-up completes in OnUserInfo, once the page has replied.
  Page("GetUserInfo", {playerUID});
}

void PlatformVK::OnUserInfo(const std::string& data) {
  const auto info = engine::ParseJson(data);
  if (info && info->is_object()) {
    if (info->contains("sex") && (*info)["sex"].is_number_integer()) sex = (*info)["sex"].get<int>();
    if (info->contains("bdate") && (*info)["bdate"].is_string()) {
      const auto parts = socialapi::SplitPieces((*info)["bdate"].get<std::string>(), ".");
      // A date without a year, such as "20.5", has two parts and leaves the age alone; "20.5.1990"
      // read in 2020 gives 30.
      if (parts.size() == 3)
        if (const auto year = IntText(parts[2]); year && *year > 1900 && *year <= CurrentYear())
          age = CurrentYear() - *year;
    }
  }
  // Called for an unreadable reply as well, so that missing user info does not hold up the start.
  web().InitDone();
}

// The type serves both as the value of "type" and as the name of the second field, and value is
// inserted as written. Votes of 5 give {"type": "votes", "votes": 5}, so a text value has to bring
// its own quotes.
std::string PlatformVK::OrderScript(const std::string& type, const std::string& value) {
  return "var params = {\"type\": \"" + type + "\", \"" + type + "\": " + value + "};\n" +
         "VK.callMethod(\"showOrderBox\", params);";
}

void PlatformVK::Order(const std::string& type, const std::string& value) {
  LeaveFullScreen();
  sdk::social::PageBridge::Eval(OrderScript(type, value));
}

// The browser platform keeps the receiver and notifies it once the page reports success.
void PlatformVK::ShowPayment(float socialNetMoney, int, engine::SceneObject*, const std::string&) {
  Order("votes", std::to_string(static_cast<int>(socialNetMoney)));
}

// The escaped quotes make the value a script string: pack 3 is ordered as "item3".
void PlatformVK::BuyPack(const PackInfo& info) { Order("item", "\"item" + std::to_string(info.id) + "\""); }

void PlatformVK::BuyVIP(int index) { Order("item", "\"vip" + std::to_string(index) + "\""); }

std::string PlatformVK::GetUserUrl(const std::string& uid) { return settings().vkSite + "id" + uid; }

std::vector<SnMissionDesc> PlatformVK::getMissions() {
  // The list is built on the first request and the flag keeps later calls from building it again,
  // so the texts are looked up just once.
  if (!missionsBuilt_) {
    missionsBuilt_ = true;
    const char* keys[] = {"social_tell_friends", "social_menu", "social_invite_num_friends", "social_group"};
    _missionNames.clear();
    for (int i = 0; i < 4; ++i) _missionNames.push_back({i + 1, Localize::T(keys[i]), ""});
  }
  return _missionNames;
}

void PlatformVK::gotoMission(int id) {
  if (id == 3) return Page("InviteFrends");
  if (id == 2) return Page("InstallMenu");
  if (id == 1) return Page("PostInvite", {viralConfig.inviteImage});
  Page("OpenUrl", {viralConfig.group_url});
}

void PlatformVK::PostLevelUpOnWall(int levelNum) {
  // This test must precede the clamp: an empty list would make the upper bound -1, below the lower
  // one, which std::clamp does not allow.
  if (viralConfig.rank.empty()) return;
  const int n = std::clamp(levelNum, 0, static_cast<int>(viralConfig.rank.size()) - 1);
  PostOnWall(WithValue("У меня новый уровень - {0}!", std::to_string(n)), viralConfig.rank[static_cast<size_t>(n)]);
}

// Picks the n-th attachment, with a number outside the list falling back to the nearest end: in a
// list of three, 7 picks the last and -1 the first. With skipEmpty, a blank entry means no post.
void PlatformVK::PostFrom(const std::vector<std::string>& list, int n, bool skipEmpty) {
  if (list.empty()) return;
  const std::string& attachment = list[static_cast<size_t>(std::clamp(n, 0, static_cast<int>(list.size()) - 1))];
  if (skipEmpty && attachment.empty()) return;
  PostOnWall("", attachment);
}

// The parameters are a copy, so adding the token does not alter the caller's set.
std::string PlatformVK::Api(const std::string& method, Params params) const {
  params["access_token"] = access_token;
  return Query(settings().vkApi + method, params);
}

void PlatformVK::FillFriendsRating(engine::SceneObject* go, const std::string& method) {
  Run(_FillFriendsRating(engine::Ref<engine::SceneObject>(go), method));
}

engine::Routine PlatformVK::_FillFriendsRating(engine::Ref<engine::SceneObject> go, std::string method) {
  engine::Log::Info("Request friends...");
  const auto request = Get(Api("friends.getAppUsers", {}));
  engine::HttpRequest* pending = request.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto text = AnswerOf(*request, "Got friends! ");
  const auto ids = text ? socialapi::VkFriendIds(*text) : std::nullopt;
  // Without a list of ids the receiver is not called at all; a failure later on still reports what
  // has been gathered.
  if (!ids) co_return;
  // Shared because LoadAvatars is handed the same list that is reported once it finishes.
  auto friends = std::make_shared<std::vector<FriendRecord>>();
  for (const std::string& id : *ids) friends->push_back(FriendOf(id));
  if (ids->size() > 2) web().OnMissionDone("3");
  // Profiles are requested one batch at a time, each waiting for the last. If FRIENDSMAX were 100,
  // 250 ids would make batches of 100, 100 and 50; no ids means no request.
  for (size_t start = 0; start < ids->size(); start += FRIENDSMAX) {
    std::string uids;
    for (size_t i = start; i < std::min(ids->size(), start + FRIENDSMAX); ++i) uids += (i > start ? "," : "") + (*ids)[i];
    const auto batch = Get(Api("getProfiles", {{"uids", uids}, {"fields", "first_name,last_name,photo"}, {"https", "1"}}));
    engine::HttpRequest* waiting = batch.get();
    co_await engine::WaitUntil([waiting] { return waiting->isDone(); });
    const auto answer = AnswerOf(*batch, "Got profiles");
    const auto profiles = answer ? socialapi::VkProfiles(*answer) : std::nullopt;
    // One failed batch ends the whole run: no later batch is requested and no avatars are loaded.
    if (!profiles) {
      Report(go, method, *friends);  // the ids alone
      co_return;
    }
    // Profiles are matched to friends by position, with start as the batch's offset, so the order
    // of both lists matters. The second bound keeps a longer answer than was asked for from
    // writing past the end.
    for (size_t i = 0; i < profiles->size() && start + i < friends->size(); ++i) {
      (*friends)[start + i].name = (*profiles)[i].name;
      (*friends)[start + i].avatarUrl = (*profiles)[i].photo;
    }
  }
  co_await LoadAvatars(friends);
  Report(go, method, *friends);
}

// The receiver is ignored: the outcome goes to the page's wall post, not back to an object in the
// game.
void PlatformVK::TakeScreenshot(engine::SceneObject*, const std::string&) { Run(_VKTakeScreenshot_1()); }

engine::Routine PlatformVK::_VKTakeScreenshot_1() {
  const auto server = Get(Api("photos.getWallUploadServer",
                              {{"uid", playerUID}, {"gid", playerUID}, {"save_big", "1"}, {"https", "1"}}));
  engine::HttpRequest* pending = server.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto answer = AnswerOf(*server, "Upload server");
  const std::string url = answer ? socialapi::VkUploadUrl(*answer) : std::string();
  co_await engine::WaitForEndOfFrame();
  // A missing or unreadable answer leaves the address empty and is expected to stop here too,
  // along with any other scheme.
  if (!socialapi::IsWebAddress(url)) {
    engine::Log::Warning("Screenshot: no http or https upload address");
    co_return;
  }
  engine::Log::Info("Upload to " + socialapi::LogSafe(url));
  co_await engine::WaitForEndOfFrame();
  engine::HttpForm form;
  form.AddBinaryData("photo", CaptureScreen(), "screenShot.png", "image/png");
  const auto upload = engine::Http::Instance().Post(url, form, 60);
  pending = upload.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto uploaded = AnswerOf(*upload, "Uploaded");
  const auto photo = uploaded ? socialapi::VkUploadAnswer(*uploaded) : std::nullopt;
  if (!photo) co_return;
  // Escaped, so that no value the upload answer names adds a field.
  const auto save = Get(Api("photos.saveWallPhoto", {{"uid", playerUID}, {"gid", playerUID}, {"photo", photo->photo},
                                                     {"server", photo->server}, {"hash", photo->hash}}));
  pending = save.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto saved = AnswerOf(*save, "Saved");
  // The page is called even when the save answer cannot be read, then with an empty photo id; an
  // unreadable upload answer has already ended the routine above.
  Page("PostOnWallLevelUp", {playerUID, saved ? socialapi::VkSavedPhotoId(*saved) : std::string()});
  LeaveFullScreen();
}

}  // namespace vexel
