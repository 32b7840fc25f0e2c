#pragma once
// The browser platform: IPlatform for builds that run in a social network's
// application page. It asks the page for the launch parameters, points the
// back-end client at the back end they name (only a host the settings allow),
// chooses the network's adapter and hands it the launch query, and takes the
// page's calls by method name. A persistent object; it registers in
// Vexel::SN when created. Main thread only.
#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Object.h"
#include "game/app/IPlatform.h"
#include "game/data/PackBox.h"
#include "game/platform/SocialNetBase.h"
#include "game/platform/SocialProgress.h"
#include "game/platform/web/WebSettings.h"

namespace vexel {

class PlatformWeb : public SocialProgress {
 public:
  std::string _locale = "ru_RU";
  std::string _playerUID;
  bool initialized = false;
  engine::Ref<engine::SceneObject> goToMessage;
  std::string messageFunc;
  std::unique_ptr<SocialNetBase> po;
  std::string _refSite;
  std::string _secret;
  std::string _sessionKey;
  snType _sn = static_cast<snType>(0);
  FriendRecord _playerInfo;
  std::string launchQuery;  // what the adapter reads its keys from
  WebSettings settings = WebSettings::Read();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The browser start-up: the login notification target, then the page is
  // asked for the launch parameters.
  void Init(engine::SceneObject* go, const std::string& func);
  // The launch parameters: false (logged, nothing applied) when they are no
  // JSON object or name no network.
  bool PageVars(const std::string& ans);
  void initPlatform();
  void InitDone();
  // A call of the page by method name with one text; unknown names are logged.
  void OnPageCall(const std::string& method, const std::string& arg);
  // A pack is granted only through an order the page names (OnOrderSuccess2):
  // the order goes to the back end (903), whose record the pack answer (1001) needs.
  void OnOrderSuccess() override;
  void OnOrderSuccess2(const std::string& paymentId) override;
  // What the launch parameters say, read before anything is applied.
  struct LaunchParameters {
    snType sn{};
    std::string server, mainPhpScript = "mainScript.php", assets;
    std::optional<bool> debugDownloadWWW;
    std::optional<std::string> ref;
    std::string query;
  };
  // Nullopt (logged) for no JSON object, no network, or a back end the settings do not allow.
  static std::optional<LaunchParameters> ReadLaunchParameters(const std::string& ans, const WebSettings& settings);
  // The mission number 1 to 32 of the page's text; nullopt otherwise.
  static std::optional<int> MissionNumber(const std::string& data);
  // "a=1&b=x&": each key and value escaped, so that no value adds a field.
  static std::string LaunchQuery(const nlohmann::json& vars);
  // The text of a social network ("vk", "ok", "fb", "mm" or its number).
  static std::optional<snType> ParseSn(const nlohmann::json& value);

  // ---- IPlatform
  bool isMobile() const override { return false; }
  platformType platform() const override { return platformType::web; }
  std::string platformName() const override { return "web"; }
  void set_WebPaymentAddress(const std::string&) override {}
  std::string playerUID() const override { return _playerUID; }
  std::shared_ptr<engine::Texture> moneyIconTx() const override { return nullptr; }
  const FriendRecord* playerInfo() const override { return &_playerInfo; }
  bool hasMoneyIcon() const override { return po ? po->hasMoneyIcon : false; }
  std::string moneyName() const override { return po ? po->moneyName : std::string(); }
  float moneyValue() const override { return po ? po->moneyValue : 1.0f; }
  std::string refSite() const override { return _refSite; }
  int sex() const override { return po ? po->sex : 0; }
  int age() const override { return po ? po->age : 0; }
  std::string locale() const override { return _locale; }
  void set_locale(const std::string& name) override { _locale = name; }
  std::string sessionKey() const override { return _sessionKey; }
  std::string secret() const override { return _secret; }
  bool isVIPPlatform() const override { return false; }
  void ReconfigureServer() override {}
  void gotoMission(int id) override {
    if (po) po->gotoMission(id);
  }
  // The page is asked for the missions' state; the adapter lists them.
  std::vector<SnMissionDesc> getMissions() override;
  bool isQuestDone() override { return _q; }
  void openURL(const std::string& url) override;
  // Marks mission n - 1 for the text n (1 to 32) and reports it (901).
  void OnMissionDone(const std::string& data) override;
  void InviteFrends() override;
  void OnUserInfo(const std::string& data) override;
  void gotoUserByUID(const std::string& uid) override {
    if (po) po->gotoUserByUID(uid);
  }
  void FillFriendsRating(engine::SceneObject* go, const std::string& method) override {
    if (po) po->FillFriendsRating(go, method);
  }
  void TakeScreenshot() override { TakeScreenshot(nullptr, ""); }
  void TakeScreenshot(engine::SceneObject* go, const std::string& method) override {
    if (po) po->TakeScreenshot(go, method);
  }
  void APICallback(const std::string& data) override;
  void PostLevelUpOnWall(int level) override {
    if (po) po->PostLevelUpOnWall(level);
  }
  void PostWeaponOnWall(int weapon) override {
    if (po) po->PostWeaponOnWall(weapon);
  }
  // These leave full screen and free the cursor first.
  void PostItemOnWall(int item) override;
  void PostMissionOnWall(int mission) override;
  void PostBonusOnWall() override;
  void PostMapSlot(int maps) override {
    if (po) po->PostMapSlot(maps);
  }
  void openRangTable() override {
    if (po) po->openRangTable();
  }
  bool checkGroupLink(const std::string&) override { return true; }
  bool canPostOnWall() const override { return true; }
  void PostWeaponSkinOnWall(int) override {}
  void PostSpecOnWall(int) override {}
  void PostSkinOnWall(int) override {}
  void PostClothesOnWall(int) override {}
  bool isWindowed() const override { return false; }
  void Logout() override {}
  void Restart() override {}
  snType sn() const override { return _sn; }
  void set_sn(snType value) override { _sn = value; }
  bool canInviteFriends() const override { return true; }
  std::optional<std::string> defaultNickname() const override { return std::nullopt; }
  std::optional<std::string> prewUID() const override { return std::nullopt; }
  std::string GetLocale(const std::string& key) const override;
  void ShowAppHomepage() override {}
  void RestoreTransactions() override {}
  bool IsAdsEnabled() const override { return false; }
  void ShowRateApp() override {}
  void ProgressAchievement(const std::string&, float) override {}
  bool isPriceReady() const override { return true; }

  // ---- IPlatformPayments: each purchase opens the network's payment dialog
  void InitPayments() override {}
  // Currency pack `k`: its price in the network's money and the gold it gives.
  void ShowPayment(int k, engine::SceneObject* go, const std::string& method) override;
  void BuyPack(const PackInfo& info) override;
  void BuyVIP(int index, engine::SceneObject* go, const std::string& method) override;
  // The price text of currency row `index`: its price in the network's money,
  // whole numbers without decimals, else at most one.
  std::string MoneyValueStr(int index) const override;
  std::string MoneyNameItem(FastInventar) const override { return {}; }
  std::string MoneyNameFor(const std::string&, int) const override { return {}; }
  std::optional<std::string> MoneyNameForPack(const PackInfo& info) const override;
  void EnableWebPaymentHack() override {}

 protected:
  bool ViralTaskAction(int task) override;

 private:
  // The receiver of the purchase the page reports next, and the pack bought.
  engine::Ref<engine::SceneObject> _pgo;
  std::string _onPaymentDone;
  std::optional<PackInfo> _pack;
  std::set<std::string> _orders;  // orders reported to the back end, each granted once

  void ReportPackOrder(const PackInfo& pack, const std::string& order);
};

}  // namespace vexel
