#pragma once
// The Mail.ru adapter: the launch query, prices in the network's own money,
// the payment box, friends who play, the album photo upload, wall posts and
// missions. Every request is signed with the player's id and the private key.
#include <string>

#include "game/platform/web/SignedSocialNet.h"

namespace vexel {

class PlatformMM : public SignedSocialNet {
 public:
  explicit PlatformMM(PlatformWeb* owner);

  std::string private_key, api_server, api_id, session_key;

  void GetWebData(const std::string& ans) override;
  void ShowPayment(float socialNetMoney, int goldQuantity, engine::SceneObject* go, const std::string& func) override;
  void TakeScreenshot(engine::SceneObject* go, const std::string& method) override;
  void gotoUserByUID(const std::string& uid) override {
    if (!uid.empty()) Page("GotoUserByUID", {uid});
  }
  std::string wwwreq(Params params) const override;

 protected:
  std::string GetUserUrl(const std::string&) override { return {}; }
  std::string groupUrl() const override { return settings().mmGroupUrl; }
  std::string levelImage(int) const override { return "img/50x50.jpg"; }
  std::string weaponImage(int) const override { return "img/50x50.jpg"; }
  Params friendsParams() const override { return {{"method", "friends.getAppUsers"}}; }
  std::optional<std::vector<std::string>> ReadFriendIds(const std::string& answer) const override {
    return socialapi::MmFriendIds(answer);
  }
  Params profilesParams(const std::string& uids) const override { return {{"method", "users.getInfo"}, {"uids", uids}}; }
  const char* nameKey() const override { return "nick"; }
  const char* picKey() const override { return "pic_40"; }

 private:
  engine::Routine Screenshot(engine::Ref<engine::SceneObject> go, std::string method);
};

}  // namespace vexel
