/*
 * Shared behaviour of networks whose request addresses end in a signature: missions, wall posts
 * and the friends rating. The rating runs as a routine that fetches the ids of friends, then their
 * profiles, then the avatars, and reports to the caller's object. If a later step fails it falls
 * back to the ids alone, but a failed id request reports nothing.
 */
#include "game/platform/web/SignedSocialNet.h"

#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/app/Localize.h"
#include "game/platform/web/PlatformWeb.h"

namespace vexel {

// The ids 1 to 4 follow the order of the keys, and gotoMission relies on them: 2 is the wall post,
// 3 the invitation.
SignedSocialNet::SignedSocialNet(PlatformWeb* owner) : WebSocialNet(owner) {
  const char* keys[] = {"social_install_game", "social_tell_about_game", "social_invite_num_friends", "social_group"};
  _missionNames.clear();
  for (int i = 0; i < 4; ++i) _missionNames.push_back({i + 1, Localize::T(keys[i]), ""});
}

// The caller computes `sig`; only values are escaped, so keys must be plain. A value "a&b" is
// written as "a%26b".
std::string SignedSocialNet::SignedUrl(const std::string& prefix, const Params& params, const std::string& sig) const {
  std::string out = prefix;
  for (const auto& [key, value] : params) out += key + "=" + engine::Http::EscapeURL(value) + "&";
  return out + "sig=" + sig;
}

void SignedSocialNet::gotoMission(int id) {
  if (id == 3) return Page("InviteFrends");
  if (id == 2) return PostOnWall("Вступай!", "img/50x50.jpg");
  Page("OpenUrl", {groupUrl()});
}

void SignedSocialNet::PostLevelUpOnWall(int levelNum) {
  PostOnWall(WithValue("У меня новый уровень - {0}!", std::to_string(levelNum)), levelImage(levelNum));
}

// Posts nothing when the names are not loaded, the number is out of range or the name is empty.
void SignedSocialNet::PostWeaponOnWall(int weaponNum) {
  const auto& names = Localize::weaponNames;
  if (!names || weaponNum < 0 || static_cast<size_t>(weaponNum) >= names->size() ||
      (*names)[static_cast<size_t>(weaponNum)].empty())
    return;
  PostOnWall(WithValue("Я купил новое оружие - {0}!", (*names)[static_cast<size_t>(weaponNum)]),
             weaponImage(weaponNum));
}

void SignedSocialNet::FillFriendsRating(engine::SceneObject* go, const std::string& method) {
  Run(Friends(engine::Ref<engine::SceneObject>(go), method));
}

// Parameters are taken by value because the routine outlives the call that started it.
engine::Routine SignedSocialNet::Friends(engine::Ref<engine::SceneObject> go, std::string method) {
  const auto request = Get(wwwreq(friendsParams()));
  engine::HttpRequest* pending = request.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto text = AnswerOf(*request, "Got friends");
  const auto ids = text ? ReadFriendIds(*text) : std::nullopt;
  if (!ids) co_return;
  if (ids->empty()) {
    // Nobody plays yet: the player alone.
    Report(go, method, {FriendOf(playerUID)});
    co_return;
  }
  // Three or more friends complete the invitation mission.
  if (ids->size() > 2) web().OnMissionDone("3");
  auto friends = std::make_shared<std::vector<FriendRecord>>();
  std::string uids;
  for (const std::string& id : *ids) {
    friends->push_back(FriendOf(id));
    // Builds a comma-separated list such as "7,8" for one profile request.
    uids += (uids.empty() ? "" : ",") + id;
  }
  const auto info = Get(wwwreq(profilesParams(uids)));
  pending = info.get();
  co_await engine::WaitUntil([pending] { return pending->isDone(); });
  const auto answer = AnswerOf(*info, "Got profiles");
  const auto profiles = answer ? socialapi::Profiles(*answer, nameKey(), picKey()) : std::nullopt;
  if (!profiles) {
    Report(go, method, *friends);  // the ids alone
    co_return;
  }
  // Names are matched to ids by position, up to the end of the shorter list.
  for (size_t i = 0; i < profiles->size() && i < friends->size(); ++i) {
    (*friends)[i].name = (*profiles)[i].name;
    (*friends)[i].avatarUrl = (*profiles)[i].photo;
  }
  co_await LoadAvatars(friends);
  Report(go, method, *friends);
}

}  // namespace vexel
