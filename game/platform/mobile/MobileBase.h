#pragma once
// The phone's login adapters. A phone has no social network: the social
// operations answer with empty results.
#include <functional>
#include <string>

#include "game/platform/SocialNetBase.h"

namespace vexel {

class MobileBase : public SocialNetBase {
 public:
  explicit MobileBase(IPlatform* owner);

  SNViral viralConfig;

  void Init(std::function<void(bool)>) override {}
  void ShowPayment(float, int, engine::SceneObject*, const std::string&) override {}
  void GetWebData(const std::string&) override {}
  void TakeScreenshot(engine::SceneObject*, const std::string&) override {}
  void Logout() override {}
  // Sends `method` to `go` with an empty list.
  void FillFriendsRating(engine::SceneObject* go, const std::string& method) override;
  std::vector<SnMissionDesc> getMissions() override { return {}; }
  void openRangTable() override;

  // The maker's site and the "SN/base" viral settings (build settings, set by
  // the phone platform from its settings record).
  static inline std::string makerSite;
  static inline SNViral baseViral;

 protected:
  std::string GetUserUrl(const std::string&) override { return {}; }
};

class MobileApple : public MobileBase {
 public:
  using MobileBase::MobileBase;
  void Logout() override;  // forgets "apl.userID"
};

// A login that succeeds at once with the channel's credential (a setting).
class XChannelLogin : public MobileBase {
 public:
  XChannelLogin(IPlatform* owner, std::string channelUserId, std::string channelCredential);
  void Init(std::function<void(bool)> cbAuth) override;
  void InternalAuth(bool success);

 private:
  std::function<void(bool)> _cbAuth;
  std::string channelUserId_;
  std::string channelCredential_;
};

}  // namespace vexel
