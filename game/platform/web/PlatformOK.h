#pragma once
// The Odnoklassniki adapter: the launch query, the payment box, friends who
// play (an XML answer), the photo upload and commit, wall posts and missions.
// Every request is signed with the session secret key.
#include <string>

#include "game/platform/web/SignedSocialNet.h"

namespace vexel {

class PlatformOK : public SignedSocialNet {
 public:
  explicit PlatformOK(PlatformWeb* owner);

  std::string api_server;
  int api_id = 0;
  std::string session_key, application_key, auth_sig, session_secret_key;

  void GetWebData(const std::string& ans) override;
  void ShowPayment(float socialNetMoney, int goldQuantity, engine::SceneObject* go, const std::string& func) override;
  void TakeScreenshot(engine::SceneObject* go, const std::string& method) override;
  std::string wwwreq(Params params) const override;

 protected:
  std::string GetUserUrl(const std::string& uid) override { return settings().okSite + "profile/" + uid; }
  std::string groupUrl() const override { return settings().okGroupUrl; }
  std::string levelImage(int level) const override { return "ok/l/" + std::to_string(level) + ".png"; }
  std::string weaponImage(int weapon) const override { return "ok/w/" + std::to_string(weapon) + ".png"; }
  Params friendsParams() const override { return {{"method", "friends.getAppUsers"}, {"format", "XML"}}; }
  std::optional<std::vector<std::string>> ReadFriendIds(const std::string& answer) const override {
    return socialapi::OkFriendIds(answer);
  }
  Params profilesParams(const std::string& uids) const override {
    return {{"method", "users.getInfo"}, {"format", "JSON"}, {"uids", uids}, {"fields", "uid,name,pic_2"}};
  }
  const char* nameKey() const override { return "name"; }
  const char* picKey() const override { return "pic_2"; }

 private:
  engine::Routine Screenshot(engine::Ref<engine::SceneObject> go, std::string method);
};

}  // namespace vexel
