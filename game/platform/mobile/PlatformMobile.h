#pragma once
// The phone platform: IPlatform for phone builds and the phone's start-up
// (back-end address, language, start configuration, adverts and consent, the
// outside SDKs, the retention notifications, then the login chosen last
// time), and the logins themselves: the device (guest) login and the Google
// Play Games login. A persistent object of the start scene; it registers in
// Vexel::SN when created. Main thread only.
#include <array>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "game/app/IPlatform.h"
#include "game/app/IPlatformLogins.h"
#include "game/app/PackNameConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/mobile/MobileBase.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/SocialNetBase.h"
#include "game/platform/SocialProgress.h"
#include "game/platform/mobile/PlatformSettings.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/store/Purchasing.h"

namespace vexel {

class PlatformMobile : public SocialProgress,
                       public IPlatformLogins,
                       public sdk::store::IStoreListener {
 public:
  using LocaleEnum = GameParamsScript::LocaleEnum;

  class GooglePlayLogin : public MobileBase {
   public:
    explicit GooglePlayLogin(IPlatform* owner);
    void Init(std::function<void(bool)> cbAuth) override;
    void InternalAuth(bool success);

   private:
    std::function<void(bool)> _cbAuth;
  };

  snType _sn = static_cast<snType>(0);
  LocaleEnum _locale = LocaleEnum::en_US;
  std::string _playerUID;
  std::string _secret;
  bool initialized = false;
  bool isAdsEnabled = false;
  bool gdprShown = false;
  bool _startConfigLoaded = false;
  std::vector<std::function<void()>> afterLogin;  // fired by initDone
  std::unique_ptr<SocialNetBase> _po;
  std::string phpServer;
  std::vector<std::string> assetPath;  // may hold "$platform"
  std::string _debugKey;
  std::shared_ptr<engine::Texture> moneyIcon;
  std::string WebPaymentAddress;
  PlatformSettings settings = PlatformSettings::Read();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- start-up
  void LoadStartConfig();
  void StartConfigLoaded(const nlohmann::json& data);
  // The keys read here: "admemreq" and "ucm" go to their readers; whether
  // "show_cmp" is present is returned.
  static bool ReadStartConfig(const nlohmann::json& data);
  void initPlatform();
  void DetectQuality();
  void InitADS();
  void ShowGDRP();
  void OnAcceptClick() { gdprShown = true; }
  // Where the start-up stands, for the screens and tests.
  bool startupEnded() const { return startupEnded_; }

  // ---- logins
  void InitAsGuest() override;
  void InitAsGoogle() override;
  void InitAsPlatformSpecific() { InitAsGoogle(); }
  void InitAsApple() override;
  void InitAsVK() override;
  void Init();
  void LoginAsNative();
  void OnAuth(bool success);
  void initDone();
  void FailedLogin() { OnAuth(false); }
  void startWorkingWithVk() { initDone(); }
  engine::Routine _Logout();
  engine::Routine _Restart();

  // ---- IPlatform
  bool isMobile() const override { return true; }
  platformType platform() const override { return platformType::mobile; }
  std::string platformName() const override { return "mobile"; }
  void set_WebPaymentAddress(const std::string& address) override { WebPaymentAddress = address; }
  std::string playerUID() const override { return _playerUID; }
  std::shared_ptr<engine::Texture> moneyIconTx() const override { return moneyIcon; }
  const FriendRecord* playerInfo() const override { return nullptr; }
  bool hasMoneyIcon() const override { return false; }
  std::string moneyName() const override { return ""; }
  float moneyValue() const override { return 1; }
  std::string refSite() const override { return ""; }
  int sex() const override { return 0; }
  int age() const override { return 0; }
  std::string locale() const override;
  void set_locale(const std::string& name) override;
  std::string sessionKey() const override { return _debugKey; }
  std::string secret() const override { return _secret; }
  bool isVIPPlatform() const override { return false; }
  void ReconfigureServer() override;
  void gotoMission(int id) override;
  // Marks mission n - 1 for the text n (1 to 32), reports it and announces it.
  void OnMissionDone(const std::string& data) override;
  void InviteFrends() override {}  // a page function: no page on a phone
  void OnUserInfo(const std::string& data) override;
  void gotoUserByUID(const std::string& uid) override;
  void FillFriendsRating(engine::SceneObject* go, const std::string& method) override;
  void TakeScreenshot() override {}
  void TakeScreenshot(engine::SceneObject*, const std::string&) override {}
  void APICallback(const std::string& data) override { OnUserInfo(data); }
  void PostLevelUpOnWall(int) override {}
  void PostWeaponOnWall(int) override {}
  void PostItemOnWall(int) override {}
  void PostMissionOnWall(int) override {}
  void PostBonusOnWall() override {}
  void PostMapSlot(int) override {}
  void openRangTable() override {}
  bool checkGroupLink(const std::string&) override { return true; }
  bool canPostOnWall() const override { return false; }
  void PostWeaponSkinOnWall(int) override {}
  void PostSpecOnWall(int) override {}
  void PostSkinOnWall(int) override {}
  void PostClothesOnWall(int) override {}
  bool isWindowed() const override { return true; }
  void Logout() override;
  void Restart() override;
  snType sn() const override { return _sn; }
  void set_sn(snType value) override { _sn = value; }
  bool canInviteFriends() const override { return _sn == snType::vk; }
  std::optional<std::string> defaultNickname() const override;
  std::optional<std::string> prewUID() const override;
  std::string GetLocale(const std::string& key) const override;
  void ShowAppHomepage() override;
  void RestoreTransactions() override {}
  bool IsAdsEnabled() const override { return isAdsEnabled; }

  // ---- in-app purchases (PlatformPurchases.cpp)
  sdk::store::IStoreController* m_Controller = nullptr;
  bool _paymentsStarted = false;  // the purchasing service holds this listener
  bool _isPriceReady = false;
  bool EnableWebPayment = false;
  std::map<std::string, std::string> inapIdTypeById, contentTypeById, InappTypeById, purchaseEvent;
  PackNameConfigObj packNames;  // display names of product ids

  void InitPayments() override;
  bool isPriceReady() const override { return _isPriceReady; }
  void BuyPack(const PackInfo& info) override;
  void BuyVIP(int index, engine::SceneObject* go, const std::string& method) override;
  void ShowPayment(int k, engine::SceneObject* go, const std::string& method) override;
  std::string MoneyValueStr(int index) const override;
  std::string MoneyNameItem(FastInventar item) const override;
  std::string MoneyNameFor(const std::string& kind, int i) const override;
  std::optional<std::string> MoneyNameForPack(const PackInfo& info) const override;
  void EnableWebPaymentHack() override { EnableWebPayment = true; }
  // A phone's purchase is granted on its store receipt, which the back end checks,
  // never on a bare report that it succeeded.
  void OnOrderSuccess() override;
  void OnOrderSuccess2(const std::string& paymentId) override;
  // The web store's e-mail prompt over the dialog "dialog_email": nullopt
  // while it is open or just opened, "cancel", or the address.
  static EmailDialogLinks& emailDialog() { return EmailDialog(); }
  std::optional<std::string> storeEmailRequest();
  // The product id of gold row k: its base amount + ".gold.offer" when the
  // bank offers it, else + ".gold.coins".
  static std::string GoldProductId(int k);
  std::string GetContentType(const std::string& id) const;
  std::string GetContentId(const std::string& id, bool isPack) const;
  std::string GetInapptType(const std::string& id) const;
  void SendAnalyticsPurchaseAppsFlyer(const sdk::store::Product& product);
  void SendAnalyticsPurchaseAppmetrica(const sdk::store::Product& product);

  // ---- the store's listener
  void OnInitializeFailed(sdk::store::InitializationFailureReason reason) override;
  sdk::store::PurchaseProcessingResult ProcessPurchase(const sdk::store::Product& purchase) override;
  void OnPurchaseFailed(const sdk::store::Product& product, sdk::store::PurchaseFailureReason reason) override;
  void OnInitialized(sdk::store::IStoreController& controller) override;
  void OnDeferred(const sdk::store::Product& product);

  // ---- phone extras: rating, links, achievements, viral tasks and social missions
  std::unique_ptr<sdk::review::ReviewManager> _reviewManager;
  std::optional<sdk::review::PlayReviewInfo> _playReviewInfo;
  // The maker's sibling app, opened by a viral task (a build setting).
  std::string siblingAppUrl = "https://play.google.com/store/apps/developer?id=Zenthar";

  void ShowRateApp() override;
  engine::Routine StartFlowRateApp();
  engine::Routine PrepareFlowRateApp();
  // The two named links go to the adapter; any other address opens only when
  // it is http or https.
  void openURL(const std::string& url) override;
  void ProgressAchievement(const std::string& id, float progress) override;
  bool isQuestDone() override;
  bool ViralTaskAction(int task) override;
  std::vector<SnMissionDesc> getMissions() override;
  void getFriendsToInvite(FriendCallback cb);
  void Invite(const std::string& uid);
  void GetWebData(const std::string&) {}  // the page's answer: no page on a phone
  // Decodes `bytes` into `texture`; "Bad texture" on any error.
  static bool tryLoadTexture(engine::Texture& texture, const std::vector<uint8_t>& bytes);
  void CMD_adsdebug(const engine::Value& args);

  // The device language's default interface language.
  static LocaleEnum DefaultLocale();
  static bool RussianSpeaking();  // Russian, Belarusian or Ukrainian

 private:
  engine::Routine StartUp();
  engine::Routine _ReInitAds();
  void OnAdsInitialized();
  void OnAdsInitFailed();
  // Ends the loading screen and shows the login screen "LogIn".
  void ShowLoginScreen();
  static void InitFB();

  // Where the answer of a purchase goes: each purchase keeps its own.
  struct PaymentReceiver {
    engine::Ref<engine::SceneObject> go;
    std::string method;
  };
  void StartPurchase(const std::string& productId, PaymentReceiver receiver);
  void OnPurchaseAnswer(const sdk::store::Product& purchase, const std::string& answer);
  void DeliverPurchase(const sdk::store::Product& purchase, const PaymentReceiver* receiver);
  std::map<std::string, PaymentReceiver> _started;   // by product id, until the store reports
  std::map<std::string, PaymentReceiver> _reported;  // by order, until 903 is answered

  bool startupEnded_ = false;
  bool consentStarted_ = false;
  ENGINE_MESSAGES(PlatformMobile)
};

}  // namespace vexel
