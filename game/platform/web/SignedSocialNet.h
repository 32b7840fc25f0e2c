#pragma once
// What the Odnoklassniki and Mail.ru adapters share: requests signed with an
// MD5 over the sorted parameters, the friends routine (ids, then names and
// avatars, reported once all avatars are in), the payment box, the wall posts
// and the four missions.
#include <optional>
#include <string>
#include <vector>

#include "game/platform/web/SocialApi.h"
#include "game/platform/web/WebSocialNet.h"

namespace vexel {

class SignedSocialNet : public WebSocialNet {
 public:
  explicit SignedSocialNet(PlatformWeb* owner);

  void Init(std::function<void(bool)>) override {}
  void FillFriendsRating(engine::SceneObject* go, const std::string& method) override;
  void openRangTable() override { Page("OpenUrl", {groupUrl()}); }
  void gotoMission(int id) override;
  void PostLevelUpOnWall(int levelNum) override;
  void PostWeaponOnWall(int weaponNum) override;
  void PostMissionOnWall(int) override { PostOnWall("Миссия пройдена!", "img/50x50.jpg"); }
  void PostBonusOnWall() override { PostOnWall("Я получил награду!", "img/50x50.jpg"); }

  // The signed request's address.
  virtual std::string wwwreq(Params params) const = 0;

 protected:
  virtual std::string groupUrl() const = 0;
  virtual std::string levelImage(int level) const = 0;
  virtual std::string weaponImage(int weapon) const = 0;
  // The friends request and its reader.
  virtual Params friendsParams() const = 0;
  virtual std::optional<std::vector<std::string>> ReadFriendIds(const std::string& answer) const = 0;
  // The profiles request and the keys of its answer.
  virtual Params profilesParams(const std::string& uids) const = 0;
  virtual const char* nameKey() const = 0;
  virtual const char* picKey() const = 0;
  // The common parameters, then the address: `prefix` and the sorted, escaped parameters with "sig=" last.
  std::string SignedUrl(const std::string& prefix, const Params& params, const std::string& sig) const;

 private:
  engine::Routine Friends(engine::Ref<engine::SceneObject> go, std::string method);
};

}  // namespace vexel
