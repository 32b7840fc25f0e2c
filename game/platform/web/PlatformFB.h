#pragma once
// The Facebook adapter: the launch query and the user's info (currency,
// language, sex, age), the payment box, the friends who installed the game,
// the photo upload, stories and missions. Graph requests carry the access
// token and are not signed.
#include <string>

#include "game/platform/web/WebSocialNet.h"

namespace vexel {

class PlatformFB : public WebSocialNet {
 public:
  explicit PlatformFB(PlatformWeb* owner);

  static constexpr const char* LOCALE = "en_US";
  std::string api_server;
  std::string deflocale = "en_US";
  std::string access_token;
  std::string currency;
  float usd_exchange_inverse = 0;

  void Init(std::function<void(bool)>) override {}
  void GetWebData(const std::string& ans) override;
  void OnUserInfo(const std::string& data) override;
  void ShowPayment(float socialNetMoney, int goldQuantity, engine::SceneObject* go, const std::string& func) override;
  void FillFriendsRating(engine::SceneObject* go, const std::string& method) override;
  void TakeScreenshot(engine::SceneObject* go, const std::string& method) override;
  void openRangTable() override { Page("OpenUrl", {settings().fbPageUrl}); }
  void gotoMission(int id) override;
  void PostLevelUpOnWall(int levelNum) override { Story("gain", "level", std::to_string(levelNum)); }
  void PostWeaponOnWall(int weaponNum) override {
    if (weaponNum >= 2) Story("buy", "weapon", std::to_string(weaponNum));
  }
  void PostMissionOnWall(int missionNum) override { Story("complete", "mission", std::to_string(missionNum)); }
  void PostBonusOnWall() override { Page("VexelPostStory", {"complete", "quest", "quest"}); }
  void PostMapSlot(int playerNumMaps) override { Story("buy", "map", std::to_string(playerNumMaps)); }

  // The Graph request's address: path, "/?", the sorted escaped parameters, the token.
  std::string wwwreq(const std::string& path, const Params& params) const;

 protected:
  std::string GetUserUrl(const std::string& uid) override { return settings().fbSite + "profile.php?id=" + uid; }

 private:
  static void Story(const std::string& action, const std::string& type, const std::string& id) {
    Page("VexelPostStory", {action, type, type, id});
  }
  engine::Routine Friends(engine::Ref<engine::SceneObject> go, std::string method);
  engine::Routine Screenshot(engine::Ref<engine::SceneObject> go, std::string method);
};

}  // namespace vexel
