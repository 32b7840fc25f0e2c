#pragma once
// The base of every social-network and login adapter, and the small records
// the platforms and the social screens share. An adapter holds what its
// network says of the player and performs the network's own operations; the
// owning platform forwards the social IPlatform calls to it. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/app/FriendRecord.h"
#include "game/app/SocialRecords.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class IPlatform;
struct PackInfo;

using FriendCallback = std::function<void(const std::vector<FriendRecord>&)>;

// The editor-made viral settings ("SN/base", "SN/vk"): the attachments a
// network adapter posts and the addresses it opens.
struct SNViral {
  std::vector<std::string> rank, weapon, item, spec, skin, hat;
  std::string mission_passed;
  std::string inviteImage;
  std::string group_url;
  std::string rankTable;

  template <class F>
  void Fields(F& f) {
    f("rank", rank);
    f("weapon", weapon);
    f("item", item);
    f("spec", spec);
    f("skin", skin);
    f("hat", hat);
    f("mission_passed", mission_passed);
    f("inviteImage", inviteImage);
    f("group_url", group_url);
    f("rankTable", rankTable);
  }
};


class SocialNetBase {
 public:
  explicit SocialNetBase(IPlatform* owner);
  virtual ~SocialNetBase() = default;

  bool hasMoneyIcon = true;
  std::string moneyName = "RUB";
  float moneyValue = 1;
  std::string playerUID;
  std::string secret;
  int sex = 0;
  int age = 0;
  std::string public_url;
  std::string sn_url;
  std::optional<std::string> defaultNickname;

  virtual void Init(std::function<void(bool)> cbAuth) = 0;
  virtual void ShowPayment(float socialNetMoney, int goldQuantity, engine::SceneObject* go, const std::string& func) = 0;
  virtual void GetWebData(const std::string& ans) = 0;
  virtual void gotoUserByUID(const std::string& uid);
  virtual std::string moneyNameForPack(const PackInfo& info);
  virtual std::string moneyNameFor(int index);
  virtual void FillFriendsRating(engine::SceneObject* go, const std::string& method) = 0;
  virtual void TakeScreenshot(engine::SceneObject* go, const std::string& method) = 0;
  virtual void APICallback(const std::string& /*json*/) {}
  virtual void OnUserInfo(const std::string& /*data*/) {}
  virtual void openRangTable() = 0;
  virtual std::vector<SnMissionDesc> getMissions() { return _missionNames; }
  virtual void gotoMission(int id);
  virtual void PostLevelUpOnWall(int) {}
  virtual void PostWeaponOnWall(int) {}
  virtual void PostMissionOnWall(int) {}
  virtual void PostBonusOnWall() {}
  virtual void PostMapSlot(int) {}
  virtual void PostItemOnWall(int) {}
  virtual void PostSpecOnWall(int) {}
  virtual void PostClothesOnWall(int) {}
  virtual void PostSkinOnWall(int) {}
  virtual void BuyPack(const PackInfo&) {}
  virtual void Logout() {}
  virtual void OpenURL(const std::string& url);
  virtual void EditorWebData(const std::string&) {}
  bool checkGroupLink(const std::string&) { return true; }

  // Callbacks that call `func` by name, without argument, on the components of `go`.
  static std::function<void()> messageToEventAction(engine::SceneObject* go, std::string func);
  static std::function<void()> messageToDelegate(engine::SceneObject* go, std::string func);
  static std::function<void(bool)> messageFlagToDelegate(engine::SceneObject* go, std::string func);

  // The hosting page's script, by function name; installed by the browser
  // platform. A phone has no page.
  static std::function<void(const std::string& function, const std::string& argument)>& pageCall();

 protected:
  virtual std::string GetUserUrl(const std::string& uid) = 0;
  // Calls the hosting page, when there is one.
  static void CallPage(const std::string& function, const std::string& argument);

  IPlatform* _owner;
  std::vector<SnMissionDesc> _missionNames;
};

}  // namespace vexel
