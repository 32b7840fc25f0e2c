#pragma once
// The logged-in player's profile and the game parameters the rest of the program
// reads: identity and progress, money, owned items with their prices and expiry,
// weapon setups, worn clothes, the quick-slot sets and the configuration records.
// One component for the whole run, reached through Vexel::GPS. The tables are
// sized by Init; every index from an answer or a peer goes through the checked
// accessors (a bad index is logged and ignored). Main thread only.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Outline.h"
#include "engine/value/Value.h"
#include "game/app/BuiltInMap.h"
#include "game/app/ClanConfig.h"
#include "game/app/PlayerConfig.h"
#include "game/app/RewardBattleConfigObj.h"
#include "game/backend/RequestSigning.h"
#include "game/data/BotConfig.h"
#include "game/data/ClanWarConfig.h"
#include "game/data/Clans.h"
#include "game/data/EndGameStats.h"
#include "game/data/FastInventar.h"
#include "game/data/GameType.h"
#include "game/data/GameTypeConfigObj.h"
#include "game/data/IntHash.h"
#include "game/data/MatchmakeConfig.h"
#include "game/data/NetworksURLConfig.h"
#include "game/data/PriceDict.h"
#include "game/data/PriceValue.h"
#include "game/data/RatingConfigObj.h"
#include "game/data/RevarderVideoConfig.h"
#include "game/data/SeasonConfigObj.h"
#include "game/data/SightSettingsConfigObj.h"
#include "game/data/WeaponExp.h"

namespace vexel {

class PlayerSettings;

// One row of the game-type table.
struct GameTypeConfig {
  GameType gametype = GameType::dynamic;
  float damegeDelay = 0.0f;
  int gameMaxTime = 0;
  int GameMaxScore = 0;
  std::shared_ptr<GameTypeConfigObj> config;
  int needLevel = 0;
  int needRang = 0;
  int playersMax = 0;
  bool playlistEnabled = false;
  int userAvailFlags = 0;  // bits of GameTypeUserAvail: custom 0, inviteMM 1
  std::string prefix;
  int maxPlayrsSquad = 0;
  bool disableWarmUp = false;
  template <class F>
  void Fields(F& f) {
    f("gametype", gametype);
    f("damegeDelay", damegeDelay);
    f("gameMaxTime", gameMaxTime);
    f("GameMaxScore", GameMaxScore);
    f("config", config);
    f("needLevel", needLevel);
    f("needRang", needRang);
    f("playersMax", playersMax);
    f("playlistEnabled", playlistEnabled);
    f("userAvailFlags", userAvailFlags);
    f("prefix", prefix);
    f("maxPlayrsSquad", maxPlayrsSquad);
    f("disableWarmUp", disableWarmUp);
  }
};

// An in-battle bonus kind; the battle subsystems count them.
enum class BonusVariableType : std::int32_t {
  none = -1, kills = 0, headshots, saves, nearFights, selfKill, explosions, grenades, winnerTeam, firstPlace,
  secondPlace, thirdPlace, capturedTheFlag, missionComplited, placedItem, transportKilled, survivalWave, zombieKill,
  zombieExplosion, demonKilled, cubesPlaced, mecanismPlaced, killhelp, dominating, bombRoundWin
};

struct BonusParams {
  std::string name;
  int experience = 0;
  BonusVariableType bonusVariable = BonusVariableType::none;
  int needForGetBonus = 0;
  bool trigger = false;
  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("experience", experience);
    f("bonusVariable", bonusVariable);
    f("needForGetBonus", needForGetBonus);
    f("trigger", trigger);
  }
};

struct MouseSensParams {
  float Value = 0.0f, Min = 0.0f, Max = 0.0f;
};

struct LocaleTypes {
  static constexpr std::string_view Unknown = "Unknown", EN = "en_US", RU = "ru_RU";
};

struct ClanRequestStatus {
  std::shared_ptr<data::ClanInfo> Info;
  int Status = 0;  // 0: pending
};

struct PlayerCharConfig {
  std::vector<int> clothes;  // worn dress id per clothes slot, -1 none
};

// A weapon slot with its setup, as the quick slots travel to the other players.
struct FastInventarExt {
  FastInventar fi;
  std::optional<std::array<int, 7>> ext;
};

class GameParamsScript : public engine::Behaviour {
 public:
  // The dress string's clothes slots, one per dress group.
  static constexpr size_t kClothesSlots = 8;
  // A player's public statistics (filled by the statistics request).
  struct UserStatistic {
    int playerId = 0;
    std::vector<int> playerRating;
    int playerFrags = 0, playerDead = 0, battles = 0, wins = 0;
    std::string playerName;
    int playerLevel = 0, playTime = 0, playerLevelIndex = 0, playerExp = 0;
    std::string fiChar;
    int curskin = 0;
    std::array<int, kClothesSlots> curclothes{};
    std::vector<std::string> weaponsSetup;
    std::string weaponsSets;
    std::shared_ptr<data::ClanInfo> clan;
    int imhere = 0;
    std::string profileCustoms;
    std::string clanfullName() const { return clan ? clan->fullName() : std::string(); }
  };

  static constexpr int SKINCOUNT = 800;
  static constexpr int WEAPON_ROWS = 128;
  static constexpr int SETUP_SLOTS = 7;
  static constexpr int CHAR_CONFIGS = 32;
  static constexpr int CLOTHES_SLOTS = 8;
  static constexpr int FI_SETS = 3;
  static constexpr int FI_SLOTS = 11;
  static constexpr int WEAPON_EXP_X2 = 4;
  // Weapon ownership granted "for good" by the run-time clock.
  static constexpr std::int64_t kPermanentSeconds = 10'000'000;
  // The clock weapon and VIP end times are kept in and read against: real
  // seconds since start-up, which neither a scaled nor a paused game slows.
  static double OwnershipClock();
  // Its whole seconds, as weapon end times are stored.
  static std::int64_t OwnershipSeconds();

  // Boolean view of inventarWeaponsExpireTime against the run-time clock.
  class WeaponIsArray {
   public:
    explicit WeaponIsArray(GameParamsScript& owner) : owner_(owner) {}
    int operator[](int i) const;
    // 1 makes the weapon owned for kPermanentSeconds; other values do nothing.
    void Set(int i, int value);
    int Length() const { return static_cast<int>(owner_.inventarWeaponsExpireTime.size()); }

   private:
    GameParamsScript& owner_;
  };

  // Owned counts of registry entries, plus per entry the weapons that own it.
  class SkinArray {
   public:
    int operator[](int entry) const;
    void Set(int entry, int count);
    // The count when above 0, else 1 when the weapon is recorded as an owner, else 0.
    int operator()(int entry, int weaponId) const;
    void Set(int entry, int weaponId, int value);
    void Reset();
    int Length() const { return SKINCOUNT; }

   private:
    static bool Valid(int entry);
    std::array<int, SKINCOUNT> _arr{};
    std::array<std::optional<data::IntHash>, SKINCOUNT> _xref{};
  };

  struct MessagesStruct {
    std::string message;
    engine::Color color;
    float time = 0.0f;
  };

  // --- Identity and progress ---
  int playerId = 0;
  std::string _playerName;
  int playerExp = 0, playerFrags = 0, playerDead = 0;
  // The maps made with the content, plus the answer's; the answer's chance texts edit them in place.
  std::vector<BuiltInMap> builtInMaps;
  // The bomb modes' bomb: its catalogue entry by name (editor-made), and that
  // entry's weapon id, -1 when the catalogue has no such weapon.
  std::string defaultBomb;
  // The supply car's grenade, mine and land mine: catalogue item names (editor-made).
  std::string defaultGrenade, defaultMine, defaultLandMine;
  int DefaultBombId() const;
  int playerLevelIndex = 0;
  int levelMaxAvail = 100;
  int playTime = 0;
  double registerTime = 0;  // unix seconds
  int dayNum = 0;
  int playerVoices = 0;
  int battleCount = 1;
  int moderType = 0;
  bool firstVisit = false, needTraining = false;

  // --- Money ---
  int playerMoney = 0;
  float playerMoney3 = 0.0f;
  float pointsToMoney = 0.4f;
  int vipBonus = 0;
  float newLevelBonus = 0.0f;

  // --- Ownership, by catalogue id ---
  int inventarItemsLength = 160;
  std::vector<int> inventarItems;
  std::vector<int> inventarSpecItems;
  std::vector<std::int64_t> inventarWeaponsExpireTime;
  WeaponIsArray inventarWeapons{*this};
  SkinArray WeaponsSkinsCount;
  std::array<std::array<int, SETUP_SLOTS>, WEAPON_ROWS> weaponsCurrentSkin{};
  std::vector<int> playerHasSkins = std::vector<int>(64);
  std::vector<int> playerHasClothes;
  int playerSkin = 0;
  int curAvatar = 0, curTitul = 0;
  std::vector<PlayerCharConfig> playerCharConfig = std::vector<PlayerCharConfig>(CHAR_CONFIGS);
  data::IntHash itemUnlock, specUnlock, missionUnlock;

  // --- Prices ---
  std::vector<PriceValue> inventarItemPrice1;
  std::vector<PriceValue> weaponsPrice1;
  std::vector<std::array<PriceValue, 5>> specItemsPrice1;
  std::vector<PriceValue> skinPrice;
  std::vector<int> clothesPrice;
  std::vector<data::PriceDict> upgradePrice;
  std::array<std::array<float, 4>, 6> exchangeSpec{};
  std::array<float, 32> unboxPrice{};
  std::array<std::array<float, 16>, 42> skinBonus{};
  std::array<std::array<int, 2>, 3> vipPrice{};
  std::vector<std::array<int, 2>> bonusesPrice;  // daily bonus rows

  // --- Quick slots ---
  std::array<std::array<FastInventar, FI_SLOTS>, FI_SETS> FastInventarABC{};
  std::array<std::array<FastInventar, FI_SLOTS>, FI_SETS> CachedFastInventarABC{};
  int SelectedInventorySetIndex = 0;

  // --- Rating ---
  std::vector<int> _playerRating;
  float vipEnd = 0.0f;
  double nextBP = 0;  // end of the battle-pass season, unix seconds
  int daysBP = 0;     // season length in days
  int battlepassExp = 0;
  int currentSeasonIndex = 0;
  int splitNum = 0;
  double NextRatingSeasonTime = 0;  // unix seconds

  // --- Configuration records ---
  std::vector<GameTypeConfig> gameTypeConfig;
  // Outline profiles of other characters: per team (0, 1), and 2 for the gun-game leader.
  std::vector<engine::OutlineProfile> PlayerHighlighting;
  std::vector<BonusParams> bonusParams;
  PlayerConfig playerConfig;
  // The outline material of characters and loot models (shared, never changed).
  std::shared_ptr<engine::Material> RimOutLineMat = std::make_shared<engine::Material>("RimOutLine");
  RatingConfigObj RatingConfig;
  SightSettingsConfigObj SightSettingsConfig;
  // The social buttons' links (an editor-made record).
  vexel::NetworksURLConfig NetworksURLConfig;
  ClanConfig clanConfig;
  ClanWarConfig clanWarConfig;
  MatchmakeConfig matchmakeConfig;
  // The bots' settings, read from their record on first use.
  BotConfig& botConfig();
  // The battle rewards of a game type whose settings name none.
  RewardBattleConfigObj rewardBattleConfig;
  RevarderVideoConfig rewardConfig;
  WeaponExp weaponExp;
  int playerLevelToCreateClan = 15, playerLevelToJoinClan = 5;
  ClanRequestStatus RequestedClan;

  // --- In-battle tuning ---
  int minimumLvlForOnline = 2;
  int SecondsToStartNewRound = 5;
  int DefaultResolutionLevel = 3;
  int deltaVideoTime = 300;
  bool enableRForce = true;
  float maximumRigidForceTime = 0.3f, applyRigidForceTime = 0.3f;
  float maximumRigidForceDist = 3.0f;
  float RigidForceDamageMul = 75.0f, RigidForceMovementMul = 125.0f, RigidForceMax = 400.0f;
  std::array<engine::Color, 2> teamColor{engine::Color{1, 0, 0, 1}, engine::Color{0, 0, 1, 1}};
  // Online states on player rows: 0 offline, 1 online, 2 seen within the last 10 minutes.
  static std::vector<engine::Color> DefaultOnlineColor() {
    return {engine::Color{0.6f, 0.6f, 0.6f, 1}, engine::Color{0, 1, 0, 1}, engine::Color{0, 1, 0, 1}};
  }
  std::vector<engine::Color> onlineColor = DefaultOnlineColor();
  // Entry `state` of the game's onlineColor (the defaults without a game); offline grey when the table lacks it.
  static engine::Color OnlineColor(const GameParamsScript* gps, size_t state) {
    const std::vector<engine::Color> table = gps ? gps->onlineColor : DefaultOnlineColor();
    return state < table.size() ? table[state] : engine::Color{0.6f, 0.6f, 0.6f, 1};
  }

  // --- Settings (loaded and saved with the stored player settings) ---
  MouseSensParams SensitivityMob{8.0f, 5.0f, 12.0f};
  MouseSensParams mouseSensPC{8.5f, 0.5f, 10.0f};
  float mouseSens = 10.0f, mouseSensMin = 0.5f, mouseSensMax = 25.0f;
  // The rest of the stored player settings (PlayerSettings.h).
  PlayerSettings& settings() { return *settings_; }

  // --- Locale, messages, state ---
  std::string _locale = "Unknown";
  int minCopyright = 7;
  std::vector<MessagesStruct> MessagesStrs, SystemMessagesStrs;
  float messageTime = 7.0f;
  std::string extraExpStr, extraCardsStr;
  bool showCMP = false;
  bool initialized = false;

  GameParamsScript();
  ~GameParamsScript() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Sent by the platform by name once login is done: the scene's LoadParamsScript loads the profile.
  void LoginDone();

  // Sizes the ownership and price tables once; nothing while initialized.
  void Init();
  void ResetInit() { initialized = false; }
  // Loads the scene "Relogin".
  void Restart();

  GameTypeConfig getGameTypeConfig(GameType type) const;
  // Through the back-end client's automatic request: no failure callback, 30 s.
  void Request(int code, RequestParams fields, std::function<void(const std::string&)> callback, bool isAsync);
  void RequestJSON(int code, RequestParams fields, std::function<void(const nlohmann::json&)> callback,
                   bool isAsync);
  void SendAnalyticsEvent(const std::string& message, const std::map<std::string, engine::Value>& parameters,
                          bool sendBuffer);
  void SendAnalyticsEvent(const std::string& message, bool sendBuffer) { SendAnalyticsEvent(message, {}, sendBuffer); }
  void printLog(std::string_view text);

  // --- Read-only values ---
  int playerLevel() const { return playerLevelIndex + 1; }
  std::vector<int> playerRating() const { return _playerRating; }
  std::array<FastInventar, FI_SLOTS>& fastInventar() { return FastInventarABC[SelectedSet()]; }
  const std::vector<int>& playerClothes() const { return playerCharConfig[0].clothes; }
  std::string curChar() const { return std::to_string(curAvatar) + ";" + std::to_string(curTitul); }
  bool AllGunsUnlocked() const { return SpecItem(0) > 0; }
  int ABPlayer() const { return playerId & 1; }
  bool isModeX2() const { return false; }
  int getKeyItemId() const { return -1; }
  const std::string& playerName() const { return _playerName; }
  void set_playerName(std::string name) { _playerName = std::move(name); }
  // The bought pass's end (special item 1) lies within the current season.
  bool IsBattlepassBought() const;
  const std::shared_ptr<data::ClanInfo>& clan() const { return _clan; }
  // Another clan clears the clans' answer cache.
  void set_clan(std::shared_ptr<data::ClanInfo> value);
  int clanId() const { return _clan ? _clan->id : 0; }
  std::string InventorySignature;  // the profile's; other players read the weapon skins from it
  // Double weapon experience: special item 4's end is later than the server's local time.
  bool weaponExpX2() const;

  // --- Quick slots: one index is a slot of the selected set, two any set's ---
  FastInventar RealInventory(int slot) const;
  FastInventar RealInventory(int set, int slot) const;
  void SetRealInventory(int slot, FastInventar fi);
  void SetRealInventory(int set, int slot, FastInventar fi);
  // Slots 0..9 of the selected set.
  std::array<FastInventar, 10> CloneRealInventory() const;

  // --- Checked reads and writes for ids from answers and peers ---
  bool IsWeaponOwned(int weaponId) const { return ValidWeapon(weaponId) && inventarWeapons[weaponId] == 1; }
  int SpecItem(int id) const;
  int Setup(int weaponId, int slot) const;
  bool SetSetup(int weaponId, int slot, int value);
  bool ValidWeapon(int weaponId) const {
    return weaponId >= 0 && weaponId < static_cast<int>(inventarWeaponsExpireTime.size());
  }
  // A back-end end time `end` (unix seconds) received with the server's time
  // `serverNow`, in the run-time clock: 1 is permanent, 0 or less not owned.
  static std::int64_t WeaponExpiryFromServer(std::int64_t end, double serverNow);

  // --- Setups, clothes and charms ---
  static std::array<int, kClothesSlots> parseClothesString(std::string_view text);
  int GetDefaultSkinDressByClothesType(int slot, int skinId) const;
  int GetDefaultSkinDressByClothesType(int slot) const { return GetDefaultSkinDressByClothesType(slot, playerSkin); }
  std::string playerClothesStrWithDefaults() const;
  int CheckClothesForPlayer(int dressId) const;
  void CheckWeaponItemSetupValidity(int index);
  int GetBreloquesUsageCount(int charmIndex) const;
  void CheckBreloqueValid(int weaponId);
  std::vector<std::int16_t> FastInventarToShort() const;
  // Six slots from the front of `data`; a short or malformed array gives NONE
  // slots for what is missing (logged).
  static std::array<FastInventarExt, 6> FastInventarFromShort(std::span<const std::int16_t> data);

  // --- Profile-changing requests (ProfileRequests.cpp) ---
  // Where an answer goes back to its caller: `message` on `target`, with the
  // answer text as its one argument; a missing receiver is no error.
  struct Reply {
    engine::Ref<engine::SceneObject> target;
    std::string message;
    void Send(const std::string& answer) const;
    void Send() const;
  };
  enum class GiveGoldEnum : std::int32_t { endBattleX2 = 0, shopVideo = 1, rewardedDialog = 2, freeCase = 3, revardedGold = 4, revardedSilver = 5 };
  void BuyItem(int itemId, int count, Reply reply);
  // The answer is the gold the back end granted; only that is added.
  void giveGold(GiveGoldEnum reason, int gold);
  void giveFree(GiveGoldEnum reason, FastInventarCnt item, std::function<void()> done);
  void GetPlayerMoney(Reply reply);
  // Deletes the account; whatever the answer, the platform then logs the player out.
  void DeleteProfile();
  void BuySkin(int skinId);
  void SaveNewName(int id, std::string newName, std::function<void(const std::string&)> callback);
  void UseItem(int itemId);
  void BuyVIP(int offer, Reply reply);
  void SetSkin(int skinId);
  void BuyWeapon(int weaponId, int tariff, Reply reply);
  void BuySpecItem(int specItemId, int tariff, Reply reply);
  void SetProfileCustoms(int avatarId, int titleId);
  void SetClothes(std::string clothes);
  void ChangeSet(int set);
  void UseWeaponSkin(int weaponId, int skinIndex, Reply reply);
  // Cleans the setup (in place), stores it for the weapon and sends it.
  void UseWeaponUpgrade(int weaponId, std::array<int, SETUP_SLOTS>& setup, Reply reply);
  void BuyWeaponSkin(int weaponId, int group, int skinIndex, Reply reply);
  void BuyWeaponUpgrade(int weaponId, int group, int skinIndex, Reply reply) { BuyWeaponSkin(weaponId, group, skinIndex, reply); }
  // Sent only when a quick slot of slots 0 to 6 differs from the cached copy.
  void SaveFastInventory();
  void giveItem1002(int itemId, int count);
  void giveItem(GiveGoldEnum reason, FastInventar item, int count, std::function<void()> callback);
  void BuyOfferPack(int packId, int offerId);
  void SetClanRole(data::ClanMember& member, data::ClanRole role);
  // The clan's next level for the price of its current one, in gold.
  void UpgradeClan();
  // Queued at the end with a 30 s time-out; `failed` gets the transport error
  // (the link-error screen is then not shown).
  void RequestOrUndo(int code, RequestParams fields, std::function<void(const std::string&)> callback,
                     std::function<void(const std::string&)> failed);

  // --- Battle reports (BattleReports.cpp) ---
  enum class CompetitiveBanType : std::int32_t {
    NoBan = -1, CancelSearching = 0, CancelInCompetitiveRoom = 1, NotReady = 2, Leave = 3
  };
  // Added to the end report's check sum; shared with the back end.
  int reportCheckAddend = 0;
  // The last battle's result, for the menu's post-battle dialogs.
  std::optional<EndGameStats> lastBattleStats;
  void SendBeginLevel(const std::string& roomName, GameType gameType);
  // `callback` gets the answer's gift list once the back end accepts the report.
  void SendEndLevel(const std::string& roomName, GameType gameType, const EndGameStats& stats,
                    std::function<void(const std::string&)> callback, const std::string& playersTable,
                    const std::string& teamTable);
  // The end report's "crc" for deltaFrags + deltaKills.
  static std::string EndReportCheck(int deltaFrags, int deltaKills, int addend);
  void SendMultiplyWeaponExp(std::function<void()> callback);
  void SendExtraCards(std::function<void()> callback);
  void SendStatTrak();
  void SendMatchmakeDrop(CompetitiveBanType type);

  // --- Rating, win rate and competitive lock (RatingAndPass.cpp) ---
  static constexpr std::string_view LOSE_POINTS_KEY = "playerlosepoints";
  int _playerWinrateStack = 0;  // the last 16 results, newest in bit 0
  int _playerWinrate = -1;  // cached win count, -1 not computed
  float EndGameLosePointAccrue = 1.0f, KdLosePointsAccrue = 1.0f, MaxLosePoints = 10.0f,
        BotMatchLosePointsThreshold = 5.0f;
  std::chrono::sys_seconds _competitiveIsLockedTime = std::chrono::sys_seconds::min();
  int rankIntForRating(int rating, GameType gameType) const;
  int rankIntForRating(int rating, int gameType) const { return rankIntForRating(rating, static_cast<GameType>(gameType)); }
  std::string rankTextForRating(int rating, GameType gameType) const;
  std::string rankTextForRating(int rating, int gameType) const {
    return rankTextForRating(rating, static_cast<GameType>(gameType));
  }
  int ratingRankLimits(int i, GameType gameType) const;
  int ratingRankLimits(int i, int gameType) const { return ratingRankLimits(i, static_cast<GameType>(gameType)); }
  int playerRank(GameType gameType) const;
  int MyMaxRank() const;
  void ParseRatingConfig(const nlohmann::json& limits);
  void GainRating(int ratingBonus);
  void PushWinrate(bool win);
  float playerWinrate();
  float CurrentLosePoints() const;
  void SetCurrentLosePoints(float value);
  void RecalcLosePoints(EndGameType endGameType, int killDeath);
  std::chrono::sys_seconds competitiveIsLockedTime() const { return _competitiveIsLockedTime; }
  // Never later than the server's UTC now plus the competitive ban time.
  void set_competitiveIsLockedTime(std::chrono::sys_seconds value);
  bool competitiveIsLocked() const;
  void SetCompetitiveIsLockedTime(int seconds);
  std::chrono::seconds GetBanTimeSpan() const;

  // --- Battle pass and VIP (RatingAndPass.cpp) ---
  std::vector<SeasonConfigObj> seasonItems;
  int bonusCollected = 0, bonusCollectedVip = 0;
  int _nextBattlepassCard = 0, _nextCollectableFreeCard = 0, _nextCollectableVipCard = 0;
  double BattlepassStartTime() const { return nextBP - static_cast<double>(daysBP) * 86400.0; }
  // `localNow`: the device's local time in unix seconds.
  bool IsBattlepassActive(double localNow) const;
  // Null when there is no season.
  const SeasonConfigObj* CurrentSeason() const;
  int BPCardExp(int cardIndex) const;
  int GetBattlepassLevelFromExp(int exp) const;
  int GetNextBattlepassCard(bool refresh);
  int GetCollectableBattlepassCard(bool isVip, bool refresh);
  int GetNextCollectableBattlepassCard();
  void RefreshBattlepassCards();
  void ToggleBattlepassMarker();
  void CollectBPCard(std::function<void()> done, int cardExperience, bool isVip);
  bool isVIP() const;

  // --- Statistics, market and support (ProfileStatistics.cpp) ---
  UserStatistic GetLocalStatistic() const;
  void GetStatistics(int backendId, std::function<void(const UserStatistic&)> callback);
  void GetStatistics(RequestParams fields, std::function<void(const UserStatistic&)> callback);
  // A statistics answer over the local defaults.
  UserStatistic ReadStatistics(const nlohmann::json& answer, const UserStatistic& local) const;
  void BuyItemOnMarket(std::int64_t listingId, int skinIndex, float price,
                       std::function<void(const std::string&)> callback);
  void CancelItemOnMarket(std::int64_t listingId, int skinIndex, std::function<void()> done);
  void SellItemOnMarket(int skinIndex, float price);
  void SendSupportCode(std::string code);
  // The message-box text for redeemed items.
  static std::string RedeemedText(std::span<const FastInventarCnt> items);
  void ReadTasks(std::span<const std::uint8_t> bytes);

  // --- Locale, titles and system messages (ProfileLocale.cpp) ---
  enum class LocaleEnum : std::int32_t { BAD = -1, en_US = 0, ru_RU, pt_PT, fr_FR, es_ES, zh_TW, zh_CN };
  static constexpr std::array<LocaleEnum, 5> includedLocales{LocaleEnum::en_US, LocaleEnum::ru_RU, LocaleEnum::pt_PT,
                                                             LocaleEnum::fr_FR, LocaleEnum::es_ES};
  static constexpr size_t kMaxMessages = 16;
  std::optional<std::vector<GameType>> playlistXref;
  bool _isHaveCode = false;
  unsigned _code = 0;
  const std::string& localeName() const { return _locale; }
  // BAD while no language has been set.
  LocaleEnum locale() const;
  static std::string_view LocaleName(LocaleEnum value);
  const std::vector<std::string>& localeNames();
  void SetLocale(LocaleEnum value) { SetLocale(std::string(LocaleName(value))); }
  void SetLocale(const std::string& name);
  void DetectCopy();
  std::string GetTitul(int titleId, int level) const;
  void printMessage(const std::string& text, engine::Color color);
  void printSystemMessage(const std::string& text, engine::Color color);
  void ClearMessages() { MessagesStrs.clear(); }
  const std::vector<GameType>& getPlayList();
  std::vector<std::string> getGameTypeLocales(int userAvailBit) const;
  int getGameTypeByLocale(std::string_view text) const;
  float GetPseudoRandValue();
  float GetPseudoRandRange(float min, float max) { return min + (max - min) * GetPseudoRandValue(); }

  ENGINE_MESSAGES(GameParamsScript)
 private:
  std::shared_ptr<data::ClanInfo> _clan;
  std::optional<std::vector<std::string>> _localeNames;
  engine::Routine LoadLocaleFile(std::string requested, std::string name);
  std::unique_ptr<PlayerSettings> settings_;
  std::optional<BotConfig> botConfig_;
  void InstallPlayerId();
  int SelectedSet() const;
  // The number of catalogue weapons (rows of weaponsCurrentSkin that may be used).
  int WeaponRows() const;
};

}  // namespace vexel
