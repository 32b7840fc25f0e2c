/*
 * Drives a phone build from object creation to a finished login, and answers the platform queries
 * that depend on which login is active. Awake registers the object and picks the language; StartUp
 * then runs as a coroutine that polls two flags, _startConfigLoaded and gdprShown, which callbacks
 * set, before it moves on to the outside SDKs and the login. Each login path ends either in
 * initDone, which runs the afterLogin listeners, or back at the login screen. The adapter in _po
 * carries out the current login, while _sn, _playerUID and _secret hold what the rest of the game
 * reads. The last login choice persists in the preferences.
 */
#include "game/platform/mobile/PlatformMobile.h"

#include <openssl/rand.h>

#include <array>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "game/app/AuxFunc.h"
#include "game/app/LocalNotification.h"
#include "game/app/Localize.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/LoadParamsScript.h"
#include "game/platform/XADS.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/platform/mobile/UserConsentManager.h"
#include "sdk/ads/Ads.h"
#include "sdk/attribution/Attribution.h"
#include "sdk/keystore/KeyStore.h"
#include "sdk/signin/PlayGames.h"
#include "sdk/social/Facebook.h"

namespace vexel {

namespace {

constexpr const char* kChoiceKey = "socialmenu.sn2";
constexpr const char* kUidKey = "mob.uid";
constexpr const char* kSecretKey = "mob.secret";

const char* Flag(bool b) { return b ? "True" : "False"; }

// 128 random bits as 32 lower-case hexadecimal digits; empty when the
// generator fails.
std::string RandomSecret() {
  // RAND_bytes returns 1 only on success, so any other result gives the empty string, which
  // LoginAsNative tests for.
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // High half first: the byte 0xA7 adds 'a' and then '7', so 16 bytes always give 32 characters.
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The device credential: the protected store first, then a value an older
// version kept in the preferences, which moves into the protected store.
std::string StoredSecret() {
  if (auto kept = sdk::keystore::KeyStore::Get(kSecretKey)) return *kept;
  if (!engine::Prefs::HasKey(kSecretKey)) return {};
  std::string old = engine::Prefs::GetString(kSecretKey);
  // The preference is erased only after the protected store has accepted the value. If Set fails,
  // the old copy stays and the move is tried again at the next call; the caller gets the secret
  // either way.
  if (sdk::keystore::KeyStore::Set(kSecretKey, old)) {
    engine::Prefs::DeleteKey(kSecretKey);
    engine::Prefs::Save();
  }
  return old;
}

}  // namespace

// ---- creation

PlatformMobile::LocaleEnum PlatformMobile::DefaultLocale() {
  using L = engine::SystemLanguage;
  switch (engine::Application::device.language) {
    case L::Russian:
    case L::Belarusian:
    case L::Ukrainian: return LocaleEnum::ru_RU;
    case L::French: return LocaleEnum::fr_FR;
    case L::Portuguese: return LocaleEnum::pt_PT;
    case L::Spanish: return LocaleEnum::es_ES;
    default: return LocaleEnum::en_US;
  }
}

bool PlatformMobile::RussianSpeaking() {
  using L = engine::SystemLanguage;
  const L language = engine::Application::device.language;
  return language == L::Russian || language == L::Belarusian || language == L::Ukrainian;
}

// Runs before Start, so the platform is already registered and _locale is settled when StartUp
// begins. The screen may turn between the two landscape directions only.
void PlatformMobile::Awake() {
  Vexel::Register<IPlatform>(Vexel::SN, this);
  auto& device = engine::Application::device;
  device.autorotateToPortrait = false;
  device.autorotateToPortraitUpsideDown = false;
  device.autorotateToLandscapeLeft = true;
  device.autorotateToLandscapeRight = true;
  device.orientation = engine::ScreenOrientation::AutoRotation;
  engine::DontDestroyOnLoad(gameObject());
  const int stored = engine::Prefs::GetInt("localeIndex", static_cast<int>(DefaultLocale()));
  // The stored number is cast to the enum only when it lies from -1 to zh_CN. Anything else, such
  // as an index beyond the last language, falls back to the device's default.
  _locale = stored >= -1 && stored <= static_cast<int>(LocaleEnum::zh_CN) ? static_cast<LocaleEnum>(stored)
                                                                           : DefaultLocale();
  MobileBase::makerSite = settings.makerSite;
  MobileBase::baseViral = settings.baseViral;
  MaxSdk::promotionService = settings.promotionService;
}

void PlatformMobile::Start() { StartRoutine(StartUp()); }

void PlatformMobile::OnDestroy() {
  // The purchasing service holds this object as its listener, so it is shut down before the object
  // goes away, and only if payments were started.
  if (_paymentsStarted) sdk::store::Purchasing::Shutdown();
  Vexel::Unregister<IPlatform>(Vexel::SN, this);
}

// ---- start-up

engine::Routine PlatformMobile::StartUp() {
  // The default listener, which sends "LoginDone" to the game parameters object, is added only to
  // an empty list. Listeners registered before the start-up therefore take its place.
  if (afterLogin.empty())
    afterLogin.push_back([] {
      if (Vexel::GPS) SocialNetBase::messageToEventAction(&Vexel::GPS->gameObject(), "LoginDone")();
    });
  _playerUID = "";
  initPlatform();
  if (GameParamsScript* gps = Vexel::GPS.get()) {
    if (_locale != LocaleEnum::en_US) gps->SetLocale(LocaleEnum::en_US);
    gps->SetLocale(_locale);
  }
  // The advert step waits for this answer because the configuration carries the "ucm" data, which
  // the consent manager has to parse before its flow starts.
  LoadStartConfig();
  while (!_startConfigLoaded) co_await engine::WaitForSeconds(1);
  // gdprShown is set by the consent flow's callback or by OnAcceptClick. Every outcome of InitADS
  // leads to ShowGDRP, so this wait doesn't depend on the advert SDK starting.
  InitADS();
  while (!gdprShown) co_await engine::WaitForSeconds(1);
  if (Vexel::MM) Vexel::MM->ChangeMusic(0);
  co_await engine::WaitForSeconds(1);
  sdk::attribution::Attribution::StartSDK();
  InitFB();
  co_await engine::NextFrame();
  co_await LocalNotification::RequestNotificationPermission();
  // Earlier notifications are cleared before the 24 and 48 hour ones are sent, so repeated starts
  // don't pile them up.
  LocalNotification::CancelAllLocalNotifications();
  const engine::Color32 colour(255, 74, 123, 255);
  for (int hours : {24, 48})
    LocalNotification::SendNotification(std::chrono::hours(hours), Localize::T("PUSHTITLE"), Localize::T("PUSH"),
                                         colour, true, true, true);

  // A missing key reads as "nop", while a failed Google login stores "". The two differ: "nop" may
  // go straight to Google Play Games, whereas "" matches no branch below and brings up the login
  // screen.
  std::string choice = engine::Prefs::GetString(kChoiceKey, "nop");
  if (choice == "nop" || choice == "mob") {
    // With no choice stored, or the guest login stored, a Russian, Belarusian or Ukrainian device
    // is asked on the login screen. Other languages go on as "gpg".
    if (RussianSpeaking()) {
      ShowLoginScreen();
      startupEnded_ = true;
      co_return;
    }
    choice = "gpg";
  }
  co_await engine::NextFrame();
  if (choice == "gpg" || choice == "ios") {
    InitAsGoogle();
  } else if (choice == "apl") {
    // Init has no Apple login to run, so this path ends at the login screen as well.
    _sn = snType::apple;
    Init();
  } else {
    // "vk" too: no VK login on a phone, so the player picks another
    ShowLoginScreen();
  }
  startupEnded_ = true;
}

void PlatformMobile::LoadStartConfig() {
  ServerScript* ss = Vexel::SS.get();
  if (!ss) {
    engine::Log::Error("PlatformMobile: no back-end client for the start configuration");
    return;
  }
  engine::Ref<PlatformMobile> self(this);
  // The answer arrives later, so the callback holds a Ref and tests it before touching this
  // object.
  ss->LoadStartConfig([self](const nlohmann::json& data) {
    if (self) self->StartConfigLoaded(data);
  });
}

bool PlatformMobile::ReadStartConfig(const nlohmann::json& data) {
  // Only the key's presence counts: {"show_cmp": false} still yields true. The is_object test
  // comes first, so an answer of another type gives false and its keys are left alone.
  const bool showCmp = data.is_object() && data.contains("show_cmp");
  engine::Log::Info(std::string("show CMP ") + Flag(showCmp));
  if (data.is_object()) {
    if (auto it = data.find("admemreq"); it != data.end()) LoadParamsScript::ParseMemoryLimits(*it);
    if (auto it = data.find("ucm"); it != data.end()) UserConsentManager::Instance().Parse(*it);
  } else {
    engine::Log::Error("the start configuration is not an object; its keys are ignored");
  }
  return showCmp;
}

void PlatformMobile::StartConfigLoaded(const nlohmann::json& data) {
  const bool showCmp = ReadStartConfig(data);
  if (Vexel::GPS) Vexel::GPS->showCMP = showCmp;
  // Set last, once the memory limits, the consent data and showCMP are in place, because this flag
  // releases StartUp.
  _startConfigLoaded = true;
}

void PlatformMobile::initPlatform() {
  ReconfigureServer();
  // A failure while choosing the quality level is logged and the start-up goes on. DetectQuality
  // writes its "s_fps" mark last, so after an exception the next start tries again.
  try {
    DetectQuality();
  } catch (const std::exception&) {
    engine::Log::Error("DetectQuality FAILED");
  }
}

// Copies the address and the asset paths into the back-end client and calls Configure last, once
// both are set. It works on copies of assetPath, so the placeholders survive there and the method
// can be called again.
void PlatformMobile::ReconfigureServer() {
  ServerScript* ss = Vexel::SS.get();
  if (!ss) return;
  ss->phpServer = phpServer;
  const bool iphone = engine::Application::platform == engine::RuntimePlatform::IPhonePlayer;
  std::vector<std::string> paths;
  for (std::string path : assetPath) {
    static constexpr std::string_view kPlaceholder = "$platform";
    const std::string name = iphone ? "ios" : "android";
    // The search resumes behind the inserted name, so a path with several placeholders has each
    // one replaced. On Android "a/$platform/b" becomes "a/android/b".
    for (size_t at = path.find(kPlaceholder); at != std::string::npos; at = path.find(kPlaceholder, at + name.size()))
      path.replace(at, kPlaceholder.size(), name);
    paths.push_back(std::move(path));
  }
  ss->assetPaths = std::move(paths);
  ss->Configure();
}

// Picks a quality level once per installation: any "s_fps" other than -1 ends it at once. The
// device table is asked first, then the graphics tier; a device in neither Tier1 nor Tier3 keeps
// its current level.
void PlatformMobile::DetectQuality() {
  if (engine::Prefs::GetInt("s_fps", -1) != -1) return;
  const int current = engine::QualitySettings::GetQualityLevel();
  int wanted = current;
  const std::string model = engine::Application::device.model.substr(0, 32);
  const std::string table = engine::AssetFolder::ReadText("platform/fps.txt").value_or("");
  // A missing table file reads as empty text and an empty model name is never searched for, as
  // find would match it at position 0.
  const size_t at = model.empty() ? std::string::npos : table.find(model);
  // the name, one separator, one digit
  if (at != std::string::npos && at + model.size() + 1 < table.size() &&
      table[at + model.size() + 1] >= '0' && table[at + model.size() + 1] <= '9') {
    // For the model "ABC" and the table text "ABC 2", at is 0 and the digit stands at 0 + 3 + 1 =
    // 4, giving level 2. The size check before it keeps the index inside the text.
    wanted = table[at + model.size() + 1] - '0';
  } else if (engine::Graphics::activeTier == engine::GraphicsTier::Tier1) {
    wanted = 0;
  } else if (engine::Graphics::activeTier == engine::GraphicsTier::Tier3) {
    wanted = 2;
  }
  if (wanted != current) engine::QualitySettings::SetQualityLevel(wanted);
  // Marks the choice as made; it keeps the level found before it.
  engine::Prefs::SetInt("s_fps", current);
}

void PlatformMobile::InitADS() {
  engine::Log::Info(std::string("hasIthernet ") +
                    Flag(engine::Application::internetReachability != engine::NetworkReachability::NotReachable));
  // A device judged too weak never starts the advert SDK, so isAdsEnabled stays false. Consent is
  // still asked, since StartUp waits for it.
  if (Vexel::OH && Vexel::OH->IsWeakDeviceForAds(AdsRAMRequirementsType::InitAds)) {
    ShowGDRP();
    return;
  }
  engine::Ref<PlatformMobile> self(this);
  // Both handlers are in place before Initialize is called, so no early answer is missed. They
  // also serve the later retries from _ReInitAds.
  sdk::ads::Mediation::onInitSuccess = [self] {
    if (self) self->OnAdsInitialized();
  };
  sdk::ads::Mediation::onInitFailed = [self](const sdk::ads::AdError& error) {
    engine::Log::Warning("the advert SDK did not start: " + error.message);
    if (self) self->OnAdsInitFailed();
  };
  sdk::ads::Mediation::SetMetaData("is_test_suite", "enable");  // the console's "adsdebug"
  sdk::ads::Mediation::Initialize(settings.adsAppKey, std::nullopt);
}

void PlatformMobile::OnAdsInitialized() {
  ShowGDRP();
  engine::Log::Info("the advert SDK started");
  if (class InterstitialsADS* i = XADS::InterstitialsADS()) i->InitializeInterstitialAds();
  if (class RewardedADS* r = XADS::RewardedADS()) r->InitializeRewardedAds();
  // Raised only after the interstitial and rewarded adverts have been told to initialize;
  // IsAdsEnabled reports this flag.
  isAdsEnabled = true;
}

void PlatformMobile::OnAdsInitFailed() {
  // A failing SDK must not hold the start-up: consent goes on while the
  // retries run.
  ShowGDRP();
  StartRoutine(_ReInitAds());
}

// Waits five seconds and starts the SDK again. Another failure comes back through OnAdsInitFailed,
// which queues the next attempt, so the retries go on until one succeeds.
engine::Routine PlatformMobile::_ReInitAds() {
  co_await engine::WaitForSeconds(5);
  sdk::ads::Mediation::Initialize(settings.adsAppKey, std::nullopt);
}

void PlatformMobile::ShowGDRP() {
  if (consentStarted_) return;  // once per run, whichever SDK answer came first
  // Set before the flow starts, so a later success or failure of a retry can't open a second
  // consent dialog.
  consentStarted_ = true;
  engine::Ref<PlatformMobile> self(this);
  UserConsentManager::Instance().StartFlow(
      [self] {
        sdk::ads::Mediation::SetHasUserConsent(true);
        if (!self) return;
        self->gdprShown = true;
        if (Vexel::GPS) Vexel::GPS->SendAnalyticsEvent("custom", {{"apply_gdpr", engine::Value("apply")}}, true);
      },
      this);
}

void PlatformMobile::InitFB() {
  using sdk::social::Facebook;
  // An SDK that is already running is only told that the app is active; Init is for the first
  // time.
  if (Facebook::IsInitialized()) {
    Facebook::ActivateApp();
    return;
  }
  Facebook::Init([] {
    engine::Log::Info(engine::Format("Initialize the Facebook SDK - {0}", Flag(Facebook::IsInitialized())));
  });
}

void PlatformMobile::ShowLoginScreen() {
  // The loading screen is ended first, and even when no login screen is linked.
  if (Vexel::OH) Vexel::OH->EndLoading();
  const auto& show = ObjectsHolderScript::links().showLoginScreen;
  if (!ObjectsHolderLinks::Has(show, "showLoginScreen")) return;
  if (!show()) engine::Log::Error("no login screen \"LogIn\"");
}

// ---- logins

PlatformMobile::GooglePlayLogin::GooglePlayLogin(IPlatform* owner) : MobileBase(owner) {
  // Creating the adapter already switches the owner's network to gpg, before any sign-in has
  // succeeded.
  if (owner) owner->set_sn(snType::gpg);
}

void PlatformMobile::GooglePlayLogin::Init(std::function<void(bool)> cbAuth) {
  using sdk::signin::PlayGames;
  PlayGames::InitializeInstance({.requestServerAuthCode = true, .forceRefresh = false, .requestIdToken = true});
  PlayGames::DebugLogEnabled = true;
  PlayGames::Activate();
  // Stored before the authenticated check, because InternalAuth calls it at once for a player who
  // is already signed in.
  _cbAuth = std::move(cbAuth);
  if (PlayGames::localUser().authenticated) {
    InternalAuth(true);
    return;
  }
  engine::Log::Info("GPG: !authenticated");
  PlayGames::Authenticate([this](sdk::signin::SignInStatus result) {
    engine::Log::Info(engine::Format("auth: {0} ", sdk::signin::SignInStatusName(result)));
    InternalAuth(result == sdk::signin::SignInStatus::Success);
  });
}

void PlatformMobile::GooglePlayLogin::InternalAuth(bool success) {
  if (success) {
    // The account id "123" becomes "gpg@123"; the prefix keeps it apart from device ids, which
    // start with "mob@". Both fields are filled before the callback runs, since OnAuth copies them
    // from the adapter.
    playerUID = "gpg@" + sdk::signin::PlayGames::localUser().id;
    secret = sdk::signin::PlayGames::GetServerAuthCode();
  }
  // The callback may replace this adapter: nothing here is used after it.
  auto cb = _cbAuth;
  if (cb) cb(success);
}

void PlatformMobile::InitAsGuest() {
  _sn = snType::mobile;
  Init();
}

void PlatformMobile::InitAsGoogle() {
  _po = std::make_unique<GooglePlayLogin>(this);
  _sn = snType::gpg;
  Init();
}

void PlatformMobile::InitAsApple() {
  _sn = snType::apple;
  Init();
}

void PlatformMobile::InitAsVK() { ShowLoginScreen(); }

// Runs the login that _sn names, so callers set _sn first. Google answers later through OnAuth;
// any value not handled above falls through to the device login, which finishes within this call.
void PlatformMobile::Init() {
  if (_sn == snType::vk || _sn == snType::apple) {
    // Neither login exists on a phone: back to the login screen rather than
    // leaving the loading screen up.
    ShowLoginScreen();
    return;
  }
  if (_sn == snType::gpg) {
    if (!_po) _po = std::make_unique<GooglePlayLogin>(this);
    engine::Ref<PlatformMobile> self(this);
    _po->Init([self](bool success) {
      if (self) self->OnAuth(success);
    });
    return;
  }
  LoginAsNative();
  initDone();
}

void PlatformMobile::LoginAsNative() {
  _playerUID = engine::Prefs::GetString(kUidKey, "");
  _secret = StoredSecret();
  _sn = snType::mobile;
  _po = std::make_unique<MobileBase>(this);
  // The id is computed once and then read back from the preferences, so a known device keeps it. A
  // secret that is still stored when the id is gone is used again rather than replaced.
  if (_playerUID.empty()) {
    const auto& device = engine::Application::device;
    _playerUID = "mob@" + AuxFunc::GetMD5(device.model + device.uniqueIdentifier);
    engine::Prefs::SetString(kUidKey, _playerUID);
    // A random secret kept in the protected store: one rebuilt from the
    // device's model and id would be known to anyone who knows the phone.
    if (_secret.empty()) {
      _secret = RandomSecret();
      if (_secret.empty() || !sdk::keystore::KeyStore::Set(kSecretKey, _secret))
        engine::Log::Error("the device credential could not be kept; the next start cannot log in as this device");
    }
  }
  engine::Prefs::SetString(kChoiceKey, "mob");
  // One Save covers both the new id and the choice "mob".
  engine::Prefs::Save();
}

void PlatformMobile::OnAuth(bool success) {
  if (success) {
    if (_po) {
      // Id and secret are copied out before initDone, because its listeners read them through
      // playerUID and secret.
      _playerUID = _po->playerUID;
      _secret = _po->secret;
    }
    engine::Prefs::SetString(kChoiceKey, "gpg");
    engine::Prefs::Save();
    initDone();
    return;
  }
  engine::Prefs::SetString(kChoiceKey, "");
  engine::Prefs::Save();
  ShowLoginScreen();
}

void PlatformMobile::initDone() {
  initialized = true;
  engine::Log::Info("UID:" + _playerUID);
  // The loop walks a copy, so a listener may change afterLogin while it runs. The list isn't
  // emptied, and a second login in the same run calls its listeners again.
  const auto listeners = afterLogin;
  for (const auto& listener : listeners)
    if (listener) listener();
}

void PlatformMobile::Logout() {
  if (_po) _po->Logout();
  // With the key gone the next start reads "nop" and may log in on its own; _Logout stores ""
  // instead, which leads to the login screen.
  engine::Prefs::DeleteKey(kChoiceKey);
  engine::Prefs::Save();
  if (GameParamsScript* gps = Vexel::GPS.get()) {
    // The initialization state is reset before the restart is asked for.
    gps->ResetInit();
    gps->Restart();
  }
}

void PlatformMobile::Restart() {
  if (Vexel::GPS) Vexel::GPS->Restart();
}

engine::Routine PlatformMobile::_Restart() {
  Restart();
  co_return;
}

engine::Routine PlatformMobile::_Logout() {
  engine::Prefs::SetString(kChoiceKey, "");
  co_await engine::NextFrame();
  co_await _Restart();
}

std::optional<std::string> PlatformMobile::defaultNickname() const {
  if (_sn == snType::gpg || _sn == snType::gamecenter_deprecated) return sdk::signin::PlayGames::localUser().userName;
  if (_sn == snType::apple && _po) return _po->defaultNickname;
  return std::nullopt;
}

// Gives the device id kept from an earlier guest login to a player who now uses another one. A
// guest gets nullopt, since that id is already the current one, and so does a phone where no guest
// login ever stored an id.
std::optional<std::string> PlatformMobile::prewUID() const {
  if (_sn == snType::mobile) return std::nullopt;
  if (_sn == snType::gamecenter_deprecated && engine::Application::platform == engine::RuntimePlatform::IPhonePlayer)
    return std::nullopt;
  if (!engine::Prefs::HasKey(kUidKey)) return std::nullopt;
  return engine::Prefs::GetString(kUidKey);
}

// ---- the rest of IPlatform

std::string PlatformMobile::locale() const { return std::string(GameParamsScript::LocaleName(_locale)); }

void PlatformMobile::set_locale(const std::string& name) {
  // Starts at -1, the lowest value Awake accepts too. Only _locale changes here; nothing is
  // written to the preferences, and an unknown name leaves the language as it was.
  for (int i = -1; i <= static_cast<int>(LocaleEnum::zh_CN); ++i) {
    if (GameParamsScript::LocaleName(static_cast<LocaleEnum>(i)) == name) {
      _locale = static_cast<LocaleEnum>(i);
      return;
    }
  }
  engine::Log::Warning("unknown locale \"" + name + "\"; the language stays " + locale());
}

void PlatformMobile::gotoMission(int id) {
  if (_po) _po->gotoMission(id);
}

void PlatformMobile::OnUserInfo(const std::string& data) {
  // The third argument turns exceptions off, so malformed text gives a discarded value instead of
  // a throw. The data is only checked, not kept.
  if (nlohmann::json::parse(data, nullptr, false).is_discarded()) engine::Log::Warning("user data is not JSON");
}

void PlatformMobile::gotoUserByUID(const std::string& uid) {
  if (_sn == snType::vk && _po) _po->gotoUserByUID(uid);
}

void PlatformMobile::FillFriendsRating(engine::SceneObject* go, const std::string& method) {
  if (_po) {
    _po->FillFriendsRating(go, method);
  } else if (go) {
    // Without an adapter the receiver still gets its message, with an empty list, so it isn't left
    // waiting for an answer.
    go->SendMessage(method, engine::Value(engine::ValueArray{}), engine::SendMessageOptions::DontRequireReceiver);
  }
}

std::string PlatformMobile::GetLocale(const std::string& key) const {
  if (key == "ui_sn_url" && _sn == snType::vk) return "Игры ВКонтакте";
  return Localize::T(key);
}

void PlatformMobile::ShowAppHomepage() { engine::Application::OpenURL(settings.playStoreUrl); }

ENGINE_MESSAGES_TABLE(PlatformMobile, InitAsGuest, InitAsGoogle, InitAsApple, InitAsVK, LoadStartConfig, CMD_adsdebug)

}  // namespace vexel
