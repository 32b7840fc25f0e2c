#pragma once
// The one service through which the game talks to whatever hosts it: the
// logged-in player's identity and login data, money texts, social calls, the
// back-end address, the language, the adverts switch. Exactly one object
// implements it and stands in Vexel::SN; it registers itself when created.
// Its payment members are grouped in IPlatformPayments. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "game/app/FriendRecord.h"
#include "game/app/IPlatformPayments.h"
#include "game/app/PlatformTypes.h"
#include "game/app/SocialRecords.h"

namespace engine {
class SceneObject;
class Texture;
}  // namespace engine

namespace vexel {

class IPlatform : public engine::Behaviour, public IPlatformPayments {
 public:
  // The social quest's reward as the profile gives it.
  struct SocialQuest {
    std::string money, gold;
    std::vector<std::pair<int, int>> bonus;  // item number -> count
  };

  virtual bool isMobile() const = 0;
  virtual platformType platform() const = 0;
  virtual std::string platformName() const = 0;
  virtual void set_WebPaymentAddress(const std::string& address) = 0;
  virtual std::string playerUID() const = 0;
  virtual std::shared_ptr<engine::Texture> moneyIconTx() const = 0;
  virtual const FriendRecord* playerInfo() const = 0;
  virtual bool hasMoneyIcon() const = 0;
  virtual std::string moneyName() const = 0;
  virtual float moneyValue() const = 0;
  virtual std::string refSite() const = 0;
  virtual int sex() const = 0;
  virtual int age() const = 0;
  virtual std::string locale() const = 0;
  virtual void set_locale(const std::string& name) = 0;
  virtual std::string sessionKey() const = 0;
  virtual std::string secret() const = 0;
  virtual bool isVIPPlatform() const = 0;
  virtual void ReconfigureServer() = 0;
  // ---- viral tasks and events (event 0 only), the social quest and missions
  virtual void gotoViralTask(int i, int task) = 0;
  virtual bool isViralTaskDone(int i, int task) const = 0;
  virtual void EventDone(int i, std::function<void()> onTakeBonus) = 0;
  virtual const ViralEvent* getViralEvent(int i) const = 0;
  virtual bool isViralEventDone(int i, std::function<void(int)> cb) = 0;
  virtual bool isQuestDone() = 0;
  virtual void QuestDone() = 0;
  virtual bool isMissionDone(int i) const = 0;
  virtual std::vector<SnMissionDesc> getMissions() = 0;
  virtual void OnMissionDone(const std::string& data) = 0;
  virtual const SocialQuest& socialQuest() const = 0;
  // The profile's "sq" object.
  virtual void missionsFromServer(const nlohmann::json& data) = 0;
  virtual void gotoMission(int id) = 0;
  virtual void InviteFrends() = 0;
  virtual void OnUserInfo(const std::string& data) = 0;
  virtual void gotoUserByUID(const std::string& uid) = 0;
  // Sends `method` to `go` with the friends' records.
  virtual void FillFriendsRating(engine::SceneObject* go, const std::string& method) = 0;
  virtual void TakeScreenshot() = 0;
  virtual void TakeScreenshot(engine::SceneObject* go, const std::string& method) = 0;
  virtual void APICallback(const std::string& data) = 0;
  virtual void PostLevelUpOnWall(int level) = 0;
  virtual void PostWeaponOnWall(int weapon) = 0;
  virtual void PostItemOnWall(int item) = 0;
  virtual void PostMissionOnWall(int mission) = 0;
  virtual void PostBonusOnWall() = 0;
  virtual void PostMapSlot(int maps) = 0;
  virtual void openRangTable() = 0;
  virtual bool checkGroupLink(const std::string& home) = 0;
  virtual bool canPostOnWall() const = 0;
  virtual void PostWeaponSkinOnWall(int skin) = 0;
  virtual void PostSpecOnWall(int item) = 0;
  virtual void PostSkinOnWall(int skin) = 0;
  virtual void PostClothesOnWall(int item) = 0;
  virtual bool isWindowed() const = 0;
  virtual void Logout() = 0;
  virtual void Restart() = 0;
  virtual snType sn() const = 0;
  virtual void set_sn(snType value) = 0;
  virtual bool canInviteFriends() const = 0;
  // Login request fields "newname" and "guid"; none leaves the field out.
  virtual std::optional<std::string> defaultNickname() const = 0;
  virtual std::optional<std::string> prewUID() const = 0;
  virtual std::string GetLocale(const std::string& key) const = 0;
  virtual void ShowAppHomepage() = 0;
  virtual void RestoreTransactions() = 0;
  virtual bool IsAdsEnabled() const = 0;
  // The platform's own rating flow.
  virtual void ShowRateApp() = 0;
  // An address, or one of the named links "ui_public_url" and "ui_sn_url".
  virtual void openURL(const std::string& url) = 0;
  virtual void ProgressAchievement(const std::string& id, float progress) = 0;
  // The store's prices are known (pack tiles wait for them).
  virtual bool isPriceReady() const { return true; }
};

}  // namespace vexel
