#pragma once
// The VK adapter: the launch query and the user's info, votes and items
// through VK's order box, friends who play with names and avatars, the wall
// photo upload, wall posts and the four social missions.
#include <functional>
#include <string>

#include "game/platform/web/WebSocialNet.h"

namespace vexel {

class PlatformVK : public WebSocialNet {
 public:
  explicit PlatformVK(PlatformWeb* owner);

  static constexpr size_t FRIENDSMAX = 100;
  std::string api_url;
  int api_id = 0;
  std::string access_token;
  SNViral viralConfig;

  void Init(std::function<void(bool)> cbAuth) override { messageFunc = std::move(cbAuth); }
  void GetWebData(const std::string& ans) override;
  void OnUserInfo(const std::string& data) override;
  void ShowPayment(float socialNetMoney, int goldQuantity, engine::SceneObject* go, const std::string& func) override;
  void BuyPack(const PackInfo& info) override;
  void BuyVIP(int index);
  void FillFriendsRating(engine::SceneObject* go, const std::string& method) override;
  void TakeScreenshot(engine::SceneObject* go, const std::string& method) override;
  void openRangTable() override { Page("OpenUrl", {viralConfig.rankTable}); }
  std::vector<SnMissionDesc> getMissions() override;
  void gotoMission(int id) override;
  void PostLevelUpOnWall(int levelNum) override;
  void PostMissionOnWall(int) override { PostOnWall("Миссия пройдена", viralConfig.mission_passed); }
  void PostWeaponOnWall(int weaponNum) override { PostFrom(viralConfig.weapon, weaponNum, false); }
  void PostItemOnWall(int itemNum) override { PostFrom(viralConfig.item, itemNum, false); }
  void PostSpecOnWall(int itemNum) override { PostFrom(viralConfig.spec, itemNum, false); }
  void PostClothesOnWall(int itemNum) override { PostFrom(viralConfig.hat, itemNum, true); }
  void PostSkinOnWall(int itemNum) override { PostFrom(viralConfig.skin, itemNum, true); }

  // The script the page evaluates to open the order box.
  static std::string OrderScript(const std::string& type, const std::string& value);

 protected:
  std::string GetUserUrl(const std::string& uid) override;

 private:
  std::string Api(const std::string& method, Params params) const;
  void PostFrom(const std::vector<std::string>& list, int n, bool skipEmpty);
  void Order(const std::string& type, const std::string& value);
  engine::Routine _FillFriendsRating(engine::Ref<engine::SceneObject> go, std::string method);
  engine::Routine _VKTakeScreenshot_1();

  std::function<void(bool)> messageFunc;  // kept, never called
  bool missionsBuilt_ = false;
};

}  // namespace vexel
