/*
 * Checks how a server answer becomes game state: bytes in the wire layout go into the loader, and
 * the tests read back the profile, the catalogue, the app root, the log and the calls made to a
 * fake platform. The fixture builds a small world with a private preference store. Some tests
 * deliver checked segments and step the world until the load chain has run; others hand a ready
 * JSON table to the profile reader or call one parser directly, which skips segment checks and
 * frame pauses. Quality settings, the time scale, app ids and the Java side are global, so tests
 * that change them put them back at the end.
 */
#include "game/data/DataLinks.h"
#include "game/data/LoadParamsScript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "game/app/AnrWatchdogBridge.h"
#include "game/app/AuxFunc.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/StartupUi.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/SeasonConfigObj.h"
#include "game/data/TaskBox.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/java/AnrWatchdog.h"
#include "sdk/java/Java.h"

namespace vexel {
namespace {

// Stands in for the platform: it records what the loader asks for and answers with fields a test
// can change between steps. The vectors keep the order of the calls, so a test can compare a whole
// sequence and notice a call too many as well as a missing one.
struct FakeHost : LoadParamsHost {
  std::vector<std::string> scenes;
  int payments = 0, tutorials = 0;
  // Read again on each query, so a test can hold the loader in its price wait and release it by
  // flipping this flag.
  bool pricesReady = true;
  LoginIdentity Identity() override {
    LoginIdentity who;
    who.playerUID = "mob@1";
    return who;
  }
  void InitPayments() override { ++payments; }
  bool isPriceReady() override { return pricesReady; }
  void LoadScene(std::string_view name) override { scenes.emplace_back(name); }
  // A copy of the root's temporary map taken at the moment the room is opened. It shows that the
  // map record was ready before the call; looking at the root afterwards could not tell the order.
  // It stays empty if no root or no map exists.
  std::optional<TempMap> mapAtTutorial;
  void OpenTutorialRoom() override {
    ++tutorials;
    if (Vexel::OH) mapAtTutorial = Vexel::OH->tempMap;
  }
  std::vector<nlohmann::json> missions;
  std::vector<std::optional<std::string>> webPayments;
  void missionsFromServer(const nlohmann::json& m) override { missions.push_back(m); }
  void EnableWebPayment(const std::optional<std::string>& address) override { webPayments.push_back(address); }
  int ram = 8000;
  int DeviceRAM() override { return ram; }
  // The network layer, chat and shop.
  std::vector<std::pair<int32_t, std::string>> smartfox;
  std::vector<int32_t> enabledRegions;
  // An empty entry means that the chat was started without a mode, which differs from no entry at
  // all, where it was not started.
  std::vector<std::optional<int32_t>> chatModes;
  std::vector<std::string> versions;
  std::vector<float> caseDelays;
  int forgets = 0;
  void ServeRegionsBySmartfox(int32_t regions, const std::string& address) override {
    smartfox.emplace_back(regions, address);
  }
  void SetEnabledRegions(int32_t mask) override { enabledRegions.push_back(mask); }
  void InitChat(std::optional<int32_t> mode) override { chatModes.push_back(mode); }
  void SetOnlineVersion(const std::string& v) override { versions.push_back(v); }
  void SetFreeCaseOpenDelay(float seconds) override { caseDelays.push_back(seconds); }
  void ForgetStoredRegions() override { ++forgets; }
};

// Length (int32, little-endian), text, and for "{…" and "eval…" texts the
// check value MD5(text + secret) as 32 lower-case hex digits.
std::string Segment(std::string_view text, std::string_view secret) {
  const auto n = static_cast<uint32_t>(text.size());
  std::string out;
  // Low byte first whatever the machine's own byte order: a text of 300 bytes (0x12C) starts with
  // 2C 01 00 00. The count is unsigned, so the shifts bring in no sign bits.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  out += text;
  // The length does not count the check value, so a reader has to tell from the start of the text
  // that 32 more bytes follow. "tz 10800" takes 4 + 8 = 12 bytes, while "eval return 1" takes 4 +
  // 13 + 32 = 49.
  if (text.starts_with('{') || text.starts_with("eval")) out += AuxFunc::GetMD5(std::string(text) + std::string(secret));
  return out;
}

// Gives each test a catalogue, a profile and a loader wired to the fakes. No app root is spawned
// here; tests whose keys end up in ObjectsHolderScript add one themselves and step the world so
// that it starts.
class LoadParamsScriptTest : public testing::ClientFixture {
 protected:
  testing::FakeStartupUi ui;
  FakeHost host;
  InventoryScript* is = nullptr;
  GameParamsScript* gps = nullptr;
  LoadParamsScript* lps = nullptr;
  // The name of the running test is part of the path, so two tests running side by side do not
  // share stored values such as "tutorial".
  std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                ("vexel-loadparams-" + std::string(::testing::UnitTest::GetInstance()
                                                                        ->current_test_info()
                                                                        ->name()) +
                                 ".sqlite");

  // The order matters. Leftovers of an earlier run go first, then the preferences open, because
  // the components may read them as they start. The data links are installed before the data
  // components exist, and the loader gets its host before the first step, so the start already
  // finds it.
  LoadParamsScriptTest() {
    std::filesystem::remove(prefs);
    std::filesystem::remove(std::filesystem::path(prefs).concat(".lock"));
    engine::Prefs::Open(prefs.string());
    sdk::Analytics::Clear();
    ss->startupUi = &ui;
    auto& data = world.Spawn("data");
    InstallDataLinks();
    is = &data.AddComponent<InventoryScript>();
    gps = &data.AddComponent<GameParamsScript>();
    lps = &world.Spawn("loading").AddComponent<LoadParamsScript>();
    lps->host = &host;
    world.Step();
  }
  ~LoadParamsScriptTest() override {
    // The store is closed before its files are deleted, since some systems refuse to remove an
    // open file.
    engine::Prefs::Close();
    std::filesystem::remove(prefs);
    std::filesystem::remove(std::filesystem::path(prefs).concat(".lock"));
  }
  // Looks through the events gathered since the last Clear, so a test that expects a second report
  // has to clear the list in between.
  bool Sent(const std::string& event) const {
    for (const auto& e : sdk::Analytics::events())
      if (e.name == event) return true;
    return false;
  }
  // Finds an item by its kind, so the tests need not fix a catalogue index. The result is -1 when
  // nothing matches, and callers must check that before they use it as an index. The parameter is
  // a plain function pointer, so a lambda passed here cannot capture anything.
  int FirstItemOf(bool (*is_kind)(const ItemDescObj*)) const {
    for (size_t j = 0; j < is->itemDesc.size(); ++j)
      if (is_kind(is->itemDesc[j].get())) return static_cast<int>(j);
    return -1;
  }
  int CaseItem() const {
    return FirstItemOf([](const ItemDescObj* d) { return dynamic_cast<const CaseDescObj*>(d) != nullptr; });
  }

  // A whole answer: a name-value text, a JSON segment with the prices, a
  // script text among others (merged as a name and ignored), a JSON segment
  // with the player record, and three stray bytes.
  std::string WholeAnswer() {
    const int box = CaseItem();
    // Several texts are uneven on purpose. In "item" and "skin" texts a zero in the second field
    // moves the price to the third, which gives the flagged PriceValue. "weapon1" has one field
    // fewer than "weapon0" and so gets no price. "wpu0" mixes line endings and ends in a lone 5,
    // which must not spoil the entry for 18. "clanUpgradePrice" reads as pairs, so its last 3 has
    // no partner and adds nothing.
    nlohmann::json price = {
        {"daysBP", 30},
        {"unboxPrice", "1.5;2"},
        {"newlevel", "0.5"},
        {"exchangeSpec0", "0.99;100;20"},
        {"dailyBonuses", "1:2;3:4"},
        {"vip", "10:20"},
        {"vipbonus", 7},
        {"item" + std::to_string(box), "0;0;12;0"},
        {"weapon0", "x;150;0;a;b;c;d"},
        {"weapon1", "x;150;20;a;b;c"},
        {"skin0", "x;0;15;x;health=1.5;qwe=2"},
        {"wpu0", "17:300\r\n18:1:25\r5"},
        {"craft", "1;2;3"},
        {"clanUpgradePrice", "1;100;2;250;3"},
        {"xpLimBP", "70"},
        {"split", 3},
    };
    // The record is read by position, so it is first filled with 42 empty texts; index 41 must
    // exist, and an empty text stands for a field the server did not fill.
    nlohmann::json r = nlohmann::json::array();
    for (int i = 0; i < 42; ++i) r.push_back("");
    r[1] = "Bob";
    r[2] = "%1" + std::string("u5") + std::string(34, '0');  // set 1 selected; slot 0 of set 0 is weapon 5
    r[4] = "0;3;5";
    r[5] = "250";
    r[7] = "1;0";
    r[10] = "1200";
    r[12] = "4";
    r[14] = "3";
    r[16] = "2";
    r[17] = "1";
    r[25] = "1600000000";
    r[27] = "3600";
    // The rating table has 20 places, 0 to 19. The keys "20" and "-1" fall just outside it at
    // either end and must be skipped without growing the table or writing beyond it.
    r[29] = {{"2", 1500}, {"8", 900}, {"20", 5}, {"-1", 3}};
    r[39] = "12.5";
    r[15] = "3;4";
    r[40] = "44";
    r[41] = "11";  // 8 + 3: the first of three seasons
    // This "tz" of 0 competes with the 10800 of the first segment. When segments are merged the
    // earlier value stays, so the zero must not show up in the result.
    nlohmann::json profile = {{"r", r}, {"id", "77"}, {"t", "1700000000"}, {"f", "1"}, {"token", "tok"}, {"tz", 0}};
    const std::string& secret = ss->phpSecret;
    // Three bytes are fewer than the four of a length, so they cannot begin another segment. The
    // reader has to stop there and still accept what came before.
    return Segment("tz 10800", secret) + Segment(nlohmann::json{{"price", price}}.dump(), secret) +
           Segment("eval return 1", secret) + Segment(profile.dump(), secret) + "\x01\x02\x03";
  }
  // The chain runs as a routine that spreads over frames, so its results are not complete when
  // ParamsLoaded returns. Ten steps let it reach its end, provided that it does not wait for store
  // prices.
  void Deliver(const std::string& bytes) {
    lps->ParamsLoaded(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (int i = 0; i < 10; ++i) world.Step();
  }
};

TEST_F(LoadParamsScriptTest, AWholeAnswerFillsPricesProfileAndCatalogue) {
  const int box = CaseItem();
  ASSERT_GE(box, 0);
  // The season starts at 2 so that both stages leave a trace: the prices are read first and put
  // the experience limit into row 1, then the profile moves the index to 0.
  gps->seasonItems.assign(3, SeasonConfigObj());
  gps->currentSeasonIndex = 2;
  Deliver(WholeAnswer());
  ASSERT_TRUE(lps->finished());

  EXPECT_EQ(ss->offsetServetTime, 10800);  // the text segment came first
  // Prices.
  EXPECT_EQ(gps->daysBP, 30);
  EXPECT_FLOAT_EQ(gps->unboxPrice[0], 1.5f);
  EXPECT_FLOAT_EQ(gps->newLevelBonus, 0.5f);
  // The fourth number is not in the answer: the reader works out 120 from the 100 and the 20.
  EXPECT_EQ(gps->exchangeSpec[0], (std::array<float, 4>{0.99f, 100, 20, 120}));
  EXPECT_EQ(gps->bonusesPrice, (std::vector<std::array<int, 2>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(gps->vipPrice[0], (std::array<int, 2>{10, 20}));
  EXPECT_EQ(gps->vipBonus, 7);
  EXPECT_EQ(gps->inventarItemPrice1[static_cast<size_t>(box)], PriceValue(12, true));
  // One text feeds two places: the 12 is the item's flagged price in the profile and also the
  // number of keys the case needs in the catalogue.
  EXPECT_EQ(dynamic_cast<CaseDescObj&>(*is->itemDesc[static_cast<size_t>(box)]).needKeyCount, 12);
  // The list is as long as the weapon catalogue, though the answer names just two weapons, so code
  // that indexes it by weapon stays in range.
  EXPECT_EQ(gps->weaponsPrice1.size(), is->weaponParams.size());
  EXPECT_EQ(gps->weaponsPrice1[0], PriceValue(150, false));
  EXPECT_EQ(gps->weaponsPrice1[1], PriceValue(0, false));  // six fields: no price, no fallback
  EXPECT_EQ(gps->skinPrice[0], PriceValue(15, true));
  EXPECT_FLOAT_EQ(gps->skinBonus[0][0], 1.5f);
  // The single "qwe" value fills more than one bonus slot: both 4 and 5 get the 2.
  EXPECT_FLOAT_EQ(gps->skinBonus[0][4], 2.0f);
  EXPECT_FLOAT_EQ(gps->skinBonus[0][5], 2.0f);
  EXPECT_EQ(gps->upgradePrice[0][17], PriceValue(300, false));
  EXPECT_EQ(gps->upgradePrice[0][18], PriceValue(25, true));
  EXPECT_EQ(is->craftPrice, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(gps->clanConfig.clanUpgrades, (std::vector<int>{100, 250}));
  EXPECT_EQ(gps->seasonItems[1].XPToBPLimit, 70);
  EXPECT_EQ(gps->splitNum, 3);
  EXPECT_EQ(gps->currentSeasonIndex, 0);
  // Profile.
  EXPECT_EQ(gps->playerId, 77);
  EXPECT_EQ(ss->secret_token, "tok");
  EXPECT_EQ(gps->playerName(), "Bob");
  EXPECT_EQ(gps->playerMoney, 250);
  EXPECT_EQ(gps->inventarItems[1], 3);
  EXPECT_EQ(gps->playerExp, 1200);
  EXPECT_EQ(gps->playerLevelIndex, 4);
  EXPECT_EQ(gps->curTitul, is->DefaultTitulId);
  EXPECT_TRUE(ss->payer);
  EXPECT_EQ(gps->registerTime, 1600000000.0);
  EXPECT_EQ(gps->playTime, 3600);
  const auto now = static_cast<int64_t>(engine::Time::time());
  // A "1" in the weapon list means owned for good and is stored as an end ten million seconds
  // ahead of the clock; a "0" gives an end that has already passed. The tolerance of one second
  // covers the frames that went by between reading the record and this check.
  EXPECT_NEAR(static_cast<double>(gps->inventarWeaponsExpireTime[0]), 10'000'000.0 + static_cast<double>(now), 1.0);
  EXPECT_LE(gps->inventarWeaponsExpireTime[1], 0);
  ASSERT_EQ(gps->_playerRating.size(), 20u);
  EXPECT_EQ(gps->_playerRating[2], 1500);
  EXPECT_EQ(gps->_playerRating[8], 900);
  EXPECT_FLOAT_EQ(gps->playerMoney3, 12.5f);
  EXPECT_EQ(gps->battlepassExp, 44);
  EXPECT_EQ(gps->bonusCollectedVip, 4);
  EXPECT_TRUE(gps->needTraining);
  EXPECT_EQ(gps->SelectedInventorySetIndex, 1);
  EXPECT_EQ(gps->CachedFastInventarABC[0][0], FastInventar(InventarType::weapons, 5));
  // The rest of the chain.
  EXPECT_EQ(host.payments, 1);
  // The preference store is new, so "tutorial" is absent, and the record's 1200 points of
  // experience are what lead to the menu instead of the tutorial.
  EXPECT_EQ(host.scenes, std::vector<std::string>{"MainMenu"});
  EXPECT_FALSE(Sent("startcheat"));
}

// Every check value has to be tested before the first segment is applied. The damaged segment is
// the last one, so a reader that applied segments as it went would already have set the time
// offset and the prices by the time it noticed.
TEST_F(LoadParamsScriptTest, OneFlippedCheckByteAppliesNothing) {
  std::string bytes = WholeAnswer();
  // The last check value ends three stray bytes before the end.
  bytes[bytes.size() - 4] ^= 1;
  // Flipping the lowest bit changes the last digit of the check value but no length, so the
  // segments are still cut in the right places and the failure comes from the comparison alone.
  Deliver(bytes);
  EXPECT_FALSE(lps->finished());
  EXPECT_TRUE(Sent("startcheat"));
  EXPECT_EQ(ss->offsetServetTime, 0);
  EXPECT_EQ(gps->playerMoney, 0);
  EXPECT_EQ(gps->daysBP, 0);
  EXPECT_FALSE(ss->secret_token.has_value());
  EXPECT_TRUE(host.scenes.empty());
  // The player sees the error screen, whose button asks again.
  EXPECT_EQ(ui.opened, 1);
  ASSERT_TRUE(ui.button);
  ui.button();
  // Deliver hands over the bytes without the network, so the one request counted here comes from
  // the button.
  EXPECT_TRUE(RunUntil([&] { return backend.Count("POST") == 1; }));
}

TEST_F(LoadParamsScriptTest, ALoneVerifiedScriptAsksAgainWithItsFields) {
  const std::string script = Segment("eval return {vk='v1', n=5}", ss->phpSecret);
  int answers = 0;
  backend.Answer([&](const httplib::Request&, httplib::Response& res) {
    // The first request gets the script. The second gets two bytes, too few for even a length,
    // which ends the exchange in the error screen and keeps the script from being answered again.
    res.set_content(answers++ == 0 ? script : std::string("\x01\x02"), "application/octet-stream");
  });
  lps->LoadDataFromNetwork();
  ASSERT_TRUE(RunUntil([&] { return backend.Count("POST") == 2; }));
  const auto hits = backend.Hits("POST");
  // The first login must go out without the script's fields. Both of them appear in the second
  // one, the text and the number alike, written as name=value.
  EXPECT_EQ(hits[0].body.find("vk="), std::string::npos);
  EXPECT_NE(hits[1].body.find("vk=v1"), std::string::npos);
  EXPECT_NE(hits[1].body.find("n=5"), std::string::npos);
  // The second answer is too short: error screen.
  EXPECT_TRUE(RunUntil([&] { return ui.opened == 1; }));
}

// The stored "tutorial" value comes first and experience decides the rest. Zero opens the menu
// even with no experience, and -1 opens the tutorial even with 500 points. When the value is
// absent or -2, one point of experience is enough for the menu.
TEST_F(LoadParamsScriptTest, TheFirstScene) {
  const struct {
    int tutorial;  // -3: absent
    int exp;
    bool menu;
  } cases[] = {{-3, 0, false}, {-3, 1, true}, {-1, 500, false}, {0, 0, true}, {-2, 1, true}, {-2, 0, false}};
  for (const auto& c : cases) {
    if (c.tutorial == -3)
      engine::Prefs::DeleteKey("tutorial");
    else
      engine::Prefs::SetInt("tutorial", c.tutorial);
    gps->playerExp = c.exp;
    host.scenes.clear();
    host.tutorials = 0;
    lps->LoadFirstScene();
    EXPECT_EQ(host.scenes.size(), c.menu ? 1u : 0u) << c.tutorial << " " << c.exp;
    EXPECT_EQ(host.tutorials, c.menu ? 0 : 1) << c.tutorial << " " << c.exp;
  }
  EXPECT_TRUE(engine::Prefs::HasKey("profile_Loaded"));
}

TEST_F(LoadParamsScriptTest, StorePricesAreAwaitedAtMostAMinute) {
  // Zero leads to the menu route whatever the experience, and the menu is the scene held back for
  // the prices.
  engine::Prefs::SetInt("tutorial", 0);
  host.pricesReady = false;
  lps->LoadFirstScene();
  StepFor(10);
  EXPECT_TRUE(host.scenes.empty());
  host.pricesReady = true;
  world.Step();
  EXPECT_EQ(host.scenes.size(), 1u);
  EXPECT_FALSE(lps->waitPrices);

  host.scenes.clear();
  host.pricesReady = false;
  // The first wait cleared this flag, so it is set again to make the second load wait like a new
  // one.
  lps->waitPrices = true;
  lps->LoadFirstScene();
  // The two steps bracket the limit: at 59 seconds the scene is still held back, and at 61 it has
  // been loaded although the prices never became ready.
  StepFor(59);
  EXPECT_TRUE(host.scenes.empty());
  StepFor(2);
  EXPECT_EQ(host.scenes.size(), 1u);
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(LoadParamsScriptTest, ServiceKeysAndTheRecordsNeighbours) {
  auto bomb = std::make_shared<BombConfigObj>();
  gps->gameTypeConfig.clear();
  // The clan-war bomb row starts without a config on purpose: after the load it must point to the
  // same object as the bomb row, not to a copy.
  for (GameType t : {GameType::bomb, GameType::clanwarBomb, GameType::teams}) {
    GameTypeConfig row;
    row.gametype = t;
    row.config = t == GameType::teams ? std::make_shared<GameTypeConfigObj>() : nullptr;
    gps->gameTypeConfig.push_back(row);
  }
  gps->gameTypeConfig[0].config = bomb;
  nlohmann::json r = nlohmann::json::array();
  for (int i = 0; i < 42; ++i) r.push_back("");
  // 19 is the last valid place, 20 is one too far and "x" is no number. The two bad keys must not
  // stop the good one from being read.
  r[29] = {{"19", 7}, {"20", 5}, {"x", 1}};
  // Numbers come both bare and as text, as in "mmcfg" and "cw", and both forms must be read. The
  // reward key "4" belongs to the teams row, while "77" has no row here and must do no harm. In
  // "payment" the part before the address, "web:", picks the method and is cut off.
  auto table = nlohmann::json::parse(R"({
    "ddos": "True", "bot": 1, "bot3": "a3", "lp": [1.5, 2, 3, 12], "mmcfg": [0, "45", 90], "cl": [0, 300, 600, 250, 350, 0.5, 0, 9, 0], "aim": [0.1, 3],
    "brw": {"4": [10, 20, 30], "77": [1, 2, 3]},
    "cfg_bomb": {"balance": 800, "rounds": 9, "shopTime": 12.5, "w1": 1500, "i2": 300, "k1": 5},
    "competConfig": {"matchmakeBanMinutes": 3, "ratingPenalty": 40},
    "cw": ["120", 15], "sq": {"m": 1}, "payment": "web:https://pay.example/x", "bundles": {"*": "42", "nopack": 3},
    "id": "5", "t": "1700000000", "f": 0})");
  table["r"] = r;
  lps->ParamsLoadedJSON(table);

  EXPECT_FALSE(ss->DDOSMode);                 // only "true" turns it on
  EXPECT_FLOAT_EQ(gps->MaxLosePoints, 12.0f);
  EXPECT_FLOAT_EQ(gps->matchmakeConfig.waitLobbyTime, 45.0f);
  EXPECT_FLOAT_EQ(gps->matchmakeConfig.waitLobbyTimeClanwar, 90.0f);
  EXPECT_EQ(gps->clanWarConfig.LoopMinutes, 120);
  EXPECT_EQ(gps->clanWarConfig.BattleMinutes, 15);
  EXPECT_EQ(host.missions.size(), 1u);
  EXPECT_EQ(host.webPayments, (std::vector<std::optional<std::string>>{"https://pay.example/x"}));
  EXPECT_EQ(ss->assetRevision, 42);
  EXPECT_EQ(gps->minimumLvlForOnline, 2);     // "bot" wins over "bot3"
  EXPECT_EQ(gps->playerConfig.StopPlayerPing, 300);
  EXPECT_EQ(gps->playerConfig.fatalNoJumpPing, 350);
  EXPECT_FLOAT_EQ(gps->playerConfig.ApplyFatalDamageTimeout, 0.5f);
  EXPECT_FLOAT_EQ(gps->playerConfig.autoaimForce, 3.0f);
  auto teams = gps->getGameTypeConfig(GameType::teams).config;
  ASSERT_TRUE(teams && teams->rewardConfig);
  EXPECT_EQ(teams->rewardConfig->maxBucksReward, 30);
  EXPECT_EQ(bomb->startBalance, 800);
  EXPECT_EQ(bomb->roundsCount, 9);
  EXPECT_FLOAT_EQ(bomb->shoppingTime, 12.5f);
  // Shop prices are appended, not stored under their number: "w1" alone gives a list of one price,
  // with no gap for weapon 0. The "k1" entry goes into neither list.
  EXPECT_EQ(bomb->weaponsPrices, std::vector<int>{1500});
  EXPECT_EQ(bomb->itemsPrices, std::vector<int>{300});
  EXPECT_EQ(gps->getGameTypeConfig(GameType::clanwarBomb).config, bomb);
  // The answer gives minutes and the config keeps seconds: 3 × 60 = 180.
  EXPECT_EQ(gps->RatingConfig.competitiveBanTime, 180);
  EXPECT_EQ(gps->RatingConfig.competitiveRatingFine, 40);
  // A rating key at or beyond the table is ignored.
  ASSERT_EQ(gps->_playerRating.size(), 20u);
  EXPECT_EQ(gps->_playerRating[19], 7);
  EXPECT_FALSE(gps->needTraining);

  // A record of one element: reported, and nothing of it is read.
  sdk::Analytics::Clear();
  lps->ParamsLoadedJSON(nlohmann::json::parse(R"({"r": ["x"], "id": "9", "token": "t2"})"));
  EXPECT_TRUE(Sent("startcheat"));
  // Still the id from the first table: the 9 came along with a record that was too short and is
  // dropped with it.
  EXPECT_EQ(gps->playerId, 5);
  EXPECT_EQ(ss->secret_token, "t2");  // the service keys come first
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(LoadParamsScriptTest, QualityFromTheDeviceMemoryOncePerInstallation) {
  // The cases sit on both sides of a limit: 4000 megabytes still lowers the quality, and 4001
  // leaves it alone. Each begins at the top level, 2, so that lowering shows up as 0.
  const struct {
    int ram;
    const char* label;
    int level;
  } cases[] = {{4000, "set_2", 0}, {4001, "set_3", 2}, {1024, "set_1", 0}};
  for (const auto& c : cases) {
    engine::QualitySettings::Reset();
    engine::QualitySettings::levels() = {{"low"}, {"mid"}, {"high"}};
    engine::QualitySettings::SetQualityLevel(2);
    // Deleting the mark makes each case look like a new installation, since the choice is made
    // just once.
    engine::Prefs::DeleteKey("FPSCheckPassed");
    sdk::Analytics::Clear();
    lps->SetQualityByRAM(c.ram);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level) << c.ram;
    ASSERT_EQ(sdk::Analytics::events().size(), 1u);
    EXPECT_EQ(sdk::Analytics::events()[0].values.at("fps_test"), engine::Value(c.label)) << c.ram;
  }
  // The chain asks only while "FPSCheckPassed" is unset.
  engine::QualitySettings::SetQualityLevel(2);
  // So little memory would lower the level if the chain asked again. The mark left by the last
  // case prevents that, so the level stays at 2.
  host.ram = 512;
  engine::Prefs::SetInt("tutorial", 0);
  lps->LoadFirstScene();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  engine::QualitySettings::Reset();
}

TEST_F(LoadParamsScriptTest, ExpiryTimersOfItemsAndPacks) {
  ASSERT_GT(is->itemDesc.size(), 7u);
  // Of the three pairs one is usable. "x1" has an unknown prefix, and "i9999" is meant to lie
  // beyond the catalogue; both must be passed over without an access out of range.
  LoadParamsScript::ParseItemsExpireTimers("i7;2030-01-02 03:04:05;x1;2030-01-02 03:04:05;i9999;2030-01-01 00:00:00");
  // The expected time goes through the session's own parser, so the test holds whatever offset the
  // server's time zone has at that moment.
  const auto expected = ss->ParseServerTimezone("2030-01-02 03:04:05");
  ASSERT_TRUE(expected);
  EXPECT_EQ(is->itemDesc[7]->ExpireTime, static_cast<double>(expected->time_since_epoch().count()));
}

TEST_F(LoadParamsScriptTest, StartReadsMusicAndChatAndLogsTheVersions) {
  auto& root = world.Spawn("root");
  auto& oh = root.AddComponent<ObjectsHolderScript>();
  auto& mm = root.AddComponent<MusicManagerScript>();
  world.Step();
  struct Case {
    const char* music;  // stored "musicVol", or null for none
    int hideChat;       // stored "hideChat", or -9 for none
    float volume;
    bool hidden;
  };
  // The third case shows that 1 alone hides the chat: a stored 2 counts as shown. The second shows
  // that a missing volume leaves the manager's own 0.5 in place, while a missing chat setting is
  // read as shown.
  for (const Case& c : {Case{"0.8", 1, 0.8f, true}, Case{nullptr, -9, 0.5f, false}, Case{"0.3", 2, 0.3f, false}}) {
    SCOPED_TRACE(c.hideChat);
    engine::Prefs::DeleteKey("musicVol");
    engine::Prefs::DeleteKey("hideChat");
    if (c.music) engine::Prefs::SetFloat("musicVol", std::stof(c.music));
    if (c.hideChat != -9) engine::Prefs::SetInt("hideChat", c.hideChat);
    mm.musicVolume = 0.5f;
    // Starts as the opposite of the expected result, so the check passes just when the start has
    // really written the field.
    oh.hideChat = !c.hidden;
    ss->assetRevision = 42;
    engine::LogCapture log;
    // The fixture's own loader started before this root existed, so each case spawns another one,
    // whose start then finds the root and the stored settings.
    world.Spawn("loading2").AddComponent<LoadParamsScript>().host = &host;
    world.Step();
    EXPECT_FLOAT_EQ(mm.musicVolume, c.volume);
    EXPECT_EQ(oh.hideChat, c.hidden);
    EXPECT_TRUE(log.Contains("ver. " + ObjectsHolderScript::applicationVersion + " O R42"));
    EXPECT_TRUE(log.Contains("Device Tier: Tier1"));
    EXPECT_TRUE(log.Contains("Graphics API: Null"));
    EXPECT_TRUE(engine::Application::runInBackground);
  }
}

TEST_F(LoadParamsScriptTest, MemoryLimitsOverwriteTheAppRootsRowsByPosition) {
  auto& oh = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  world.Step();
  // A copy, not a reference: it is compared with the row after parsing, and a reference would
  // compare the row with itself.
  const AdsRAMRequirement before = oh.RAMParams[1];
  engine::LogCapture log;
  // Fields are total; min; state; ssd. Entry 1 has 3 fields; entry 2 has an unreadable state.
  LoadParamsScript::ParseMemoryLimits(nlohmann::json::parse(R"(["3000;50;2;400", "1;2;3", "5000;60;x;700", "9;9;9;9"])"));
  EXPECT_EQ(oh.RAMParams[0].TotalRAM, 3000);
  EXPECT_EQ(oh.RAMParams[0].MinRAM, 50);
  EXPECT_EQ(oh.RAMParams[0].RAMState, 2);
  EXPECT_EQ(oh.RAMParams[0].MinSSD, 400);
  EXPECT_EQ(oh.RAMParams[1].TotalRAM, before.TotalRAM);
  EXPECT_EQ(oh.RAMParams[1].MinSSD, before.MinSSD);
  EXPECT_TRUE(log.Contains("config 1. Invalid memory threshold params count! 3"));
  EXPECT_EQ(oh.RAMParams[2].TotalRAM, 5000);
  // One bad field does not discard its entry: the total and the storage figure around it are still
  // taken over.
  EXPECT_EQ(oh.RAMParams[2].RAMState, 3);  // kept
  EXPECT_EQ(oh.RAMParams[2].MinSSD, 700);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "field \"x\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "4 entries for 3 rows"));
  // Not a list: nothing changes.
  LoadParamsScript::ParseMemoryLimits(nlohmann::json("3000;1;1;1"));
  EXPECT_EQ(oh.RAMParams[0].TotalRAM, 3000);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "admemreq: not a list"));
}

TEST_F(LoadParamsScriptTest, TheAnswersBmcAndAdmemreqReachTheAppRoot) {
  auto& oh = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  world.Step();
  engine::Prefs::SetInt("tutorial", 0);
  // The run without the keys comes first and shows that their absence leaves the root as it was.
  // Both fields are reset at the top of each round, so the second round cannot pass on values left
  // by the first.
  for (bool withKeys : {false, true}) {
    oh.BlackMarketCaseMode = false;
    oh.RAMParams[0].TotalRAM = 4000;
    // A record of one element is turned down by the profile reader, but the keys next to it are
    // still applied. That keeps the table short in tests that are not about the profile.
    nlohmann::json keys = {{"price", nlohmann::json::object()}, {"r", nlohmann::json::array({"x"})}, {"id", "9"}};
    if (withKeys) {
      keys["bmc"] = 1;
      keys["admemreq"] = {"2500;1;1;1"};
    }
    Deliver(Segment(keys.dump(), ss->phpSecret));
    EXPECT_EQ(oh.BlackMarketCaseMode, withKeys);
    EXPECT_EQ(oh.RAMParams[0].TotalRAM, withKeys ? 2500 : 4000);
  }
}

TEST_F(LoadParamsScriptTest, AnrAndAnrtReachTheWatchdog) {
  sdk::java::JavaVM::Reset();
  AnrWatchdogBridge::ForgetHandle();
  // The report arrives on the watchdog's thread while the test waits on its own, so the list is
  // read and written under this lock.
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> reports;
  ASSERT_TRUE(AnrWatchdogBridge::Listen(
      [&](const std::string& report) {
        std::lock_guard lock(mutex);
        reports.push_back(report);
        cv.notify_all();
      },
      4500, AnrResponse::none));
  engine::Prefs::SetInt("tutorial", 0);
  nlohmann::json keys = {{"price", nlohmann::json::object()}, {"r", nlohmann::json::array({"x"})}, {"id", "9"},
                         {"anr", 3}, {"anrt", "40"}};
  Deliver(Segment(keys.dump(), ss->phpSecret));
  // No frame runs from here on: the main loop stalls past the answer's time-out.
  {
    std::unique_lock lock(mutex);
    // This wait is itself the stall, because it blocks the thread that would otherwise run frames.
    // The predicate covers a report that came before the wait began, and the 20 seconds merely
    // keep a failing test from hanging.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return !reports.empty(); }));
    EXPECT_EQ(reports[0], "Application Not Responding: the main thread did not answer for 40 ms");
  }
  // The response is taken on the other thread and may come just after the report, so the test
  // gives it a moment before looking.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(sdk::java::AnrWatchdog::responsesTaken(), std::vector<int>{3});
  // The listener holds references to the mutex, the condition variable and the list above, so the
  // Java side is reset before they go out of scope.
  sdk::java::JavaVM::Reset();
  AnrWatchdogBridge::ForgetHandle();
}

TEST_F(LoadParamsScriptTest, MapChanceTextsReachTheBuiltInMaps) {
  engine::Prefs::SetInt("tutorial", 0);
  auto chanceOnly = [](const char* scene) {
    BuiltInMap m;
    m.sceneName = scene;
    m.DropOnlyByChance = true;
    return m;
  };
  // Two maps share the name "a" to show that a chance goes to the first match and not to both.
  gps->builtInMaps = {chanceOnly("a"), chanceOnly("a"), chanceOnly("b")};
  gps->builtInMaps[2].DropChance = 0.5f;
  engine::LogCapture log;
  // "timeMap" reads as pairs of a name and a percentage, so 25 becomes a chance of 0.25, while the
  // "x" after "b" is no number and leaves that map's 0.5. The 7 under "customMap" has the wrong
  // type and is reported without stopping the rest.
  nlohmann::json keys = {{"price", {{"timeMap", "a;25;b;x"}, {"customMap", 7}}}, {"r", nlohmann::json::array({"x"})},
                         {"id", "9"}};
  Deliver(Segment(keys.dump(), ss->phpSecret));
  EXPECT_FLOAT_EQ(gps->builtInMaps[0].DropChance, 0.25f);
  EXPECT_FLOAT_EQ(gps->builtInMaps[1].DropChance, 0.0f);  // only the first of a name
  EXPECT_FLOAT_EQ(gps->builtInMaps[2].DropChance, 0.5f);  // unreadable percent
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "customMap: not a text"));
  keys["price"]["customMap"] = "b";
  Deliver(Segment(keys.dump(), ss->phpSecret));
  EXPECT_FALSE(gps->builtInMaps[0].AvailableInPrivateIfHasDropChance);
  EXPECT_TRUE(gps->builtInMaps[2].AvailableInPrivateIfHasDropChance);
}

TEST_F(LoadParamsScriptTest, LoginDoneStartsTheLoadOfTheScenesLoader) {
  backend.Answer([](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("\x01\x02"), "application/octet-stream");
  });
  // The message goes to the data object, not to the loader. The profile component there has to
  // find the loader in the scene and start it.
  gps->gameObject().SendMessage("LoginDone");
  EXPECT_TRUE(RunUntil([&] { return backend.Count("POST") == 1; }));

  engine::Object::Destroy(&lps->gameObject());
  // Destruction takes effect with the step; without it the message could still find the old
  // loader.
  world.Step();
  engine::LogCapture log;
  gps->gameObject().SendMessage("LoginDone");
  EXPECT_TRUE(log.Contains("lps is null"));
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(LoadParamsScriptTest, RegionChatVersionAndAppKeysReachTheirOwners) {
  BuiltInMap editorOnly;
  editorOnly.sceneName = "lab";
  editorOnly.editor = true;
  // The maps must be in place before the root is spawned, because its start numbers them and
  // builds the list of available ones. The editor-only map keeps its number but is left out of
  // that list, which makes two of three.
  gps->builtInMaps.assign(3, BuiltInMap());
  gps->builtInMaps[1] = editorOnly;
  auto& oh = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  world.Step();
  // The root numbers the profile's maps once, at its start.
  EXPECT_EQ(gps->builtInMaps[2].Id, 2);
  EXPECT_EQ(oh.availMaps.size(), 2u);

  // Both ids are static and outlive this test's world, so they are saved here and put back at the
  // end.
  const auto appId = ObjectsHolderScript::AppId;
  const auto chatAppId = ObjectsHolderScript::ChatAppId;
  // This stored version is what makes the loader forget the stored regions. After it is deleted,
  // the second load must leave the count at one.
  engine::Prefs::SetString("phrv", "2.8.0");
  engine::LogCapture log;
  // In "sfr" just the first and last elements are complete: "x" is no number, and the element with
  // 4 has no host. A bad element is reported and skipped, and those after it are still read. The
  // eighth number of "cl", 9.5, is the delay passed on for the free case.
  lps->ParamsLoadedJSON(nlohmann::json::parse(R"({
    "sfr": [{"rg": "3", "host": "a.example"}, {"rg": "x", "host": "b.example"}, {"rg": 4}, {"rg": 8, "host": "c.example"}],
    "phr": "5", "mchat": "3", "pha": "31", "phcapp": "chat-id", "phapp": "app-id",
    "sfc": {"host": "chat.example", "zone": "Z"}, "cl": [0, 300, 600, 250, 350, 0.5, 0, 9.5, 0],
    "maps": ["m1;6", "m2;1"], "r": ["x"], "id": "1"})"));
  EXPECT_EQ(host.smartfox, (std::vector<std::pair<int32_t, std::string>>{{3, "a.example"}, {8, "c.example"}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"sfr\" element needs"));
  EXPECT_EQ(host.enabledRegions, std::vector<int32_t>{5});
  EXPECT_EQ(host.chatModes, std::vector<std::optional<int32_t>>{3});
  EXPECT_EQ(host.versions, std::vector<std::string>{"31"});
  EXPECT_EQ(ObjectsHolderScript::ChatAppId, "chat-id");
  EXPECT_EQ(ObjectsHolderScript::AppId, "app-id");
  EXPECT_EQ(oh.SFSChatConnectionInfo.Address, "chat.example");
  EXPECT_EQ(oh.SFSChatConnectionInfo.Zone, "Z");
  EXPECT_EQ(host.caseDelays, std::vector<float>{9.5f});
  // The answer's maps follow the numbered ones, each numbered by its place too.
  ASSERT_EQ(gps->builtInMaps.size(), 5u);
  EXPECT_EQ(gps->builtInMaps[3].sceneName, "m1");
  EXPECT_EQ(gps->builtInMaps[3].gameTypesFlags, 6);
  EXPECT_EQ(gps->builtInMaps[3].Id, 3);
  EXPECT_EQ(gps->builtInMaps[4].Id, 4);
  EXPECT_EQ(host.forgets, 1);

  // Without the keys the chat still starts; an unreadable "phr" keeps the regions.
  engine::Prefs::DeleteKey("phrv");
  lps->ParamsLoadedJSON(nlohmann::json::parse(R"({"phr": "5x", "sfc": {"zone": "Y"}, "r": ["x"], "id": "1"})"));
  EXPECT_EQ(host.chatModes.back(), std::nullopt);
  EXPECT_EQ(host.enabledRegions.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"phr\" is no integer"));
  EXPECT_EQ(oh.SFSChatConnectionInfo.Zone, "Z");  // no host: the chat server is kept
  EXPECT_EQ(host.forgets, 1);
  ObjectsHolderScript::AppId = appId;
  ObjectsHolderScript::ChatAppId = chatAppId;
}

// Weapon and VIP end times are read against real time, so the record puts
// them there: a slowed or paused game clock neither lengthens nor cuts them.
TEST_F(LoadParamsScriptTest, EndTimesOfTheRecordRunOnRealTime) {
  engine::Time::set_timeScale(0.25f);
  // At a quarter of the speed, 40 real seconds move the game clock by 10. End times measured on
  // the game clock would then come out half a minute wrong, which the checks below would catch.
  world.StepSeconds(40, 0.2f);  // the game clock falls 30 s behind
  engine::Time::set_timeScale(0);
  nlohmann::json r = nlohmann::json::array();
  for (int i = 0; i < 42; ++i) r.push_back("");
  // Times in the record are the server's, so what counts is the distance to "t": 1700000060 −
  // 1700000000 leaves 60 seconds. Small values are states instead of dates.
  r[7] = "1700000060;1;0";  // a minute left, for good, not owned
  r[17] = "1700000060";     // a minute of VIP
  r[25] = "1600000000";
  r[27] = "1";
  lps->ParamsLoadedJSON({{"r", r}, {"id", "5"}, {"t", "1700000000"}, {"f", 0}});
  EXPECT_TRUE(gps->IsWeaponOwned(0));
  EXPECT_TRUE(gps->IsWeaponOwned(1));
  EXPECT_FALSE(gps->IsWeaponOwned(2));
  EXPECT_TRUE(gps->isVIP());

  // 59 seconds is one short of the end and the next two pass it, so a shift of more than about a
  // second either way fails the test. Weapon 1, owned for good, must outlast both.
  world.StepSeconds(59, 0.5f);  // the game stands still; real time goes on
  EXPECT_TRUE(gps->IsWeaponOwned(0));
  EXPECT_TRUE(gps->isVIP());
  world.StepSeconds(2, 0.5f);
  EXPECT_FALSE(gps->IsWeaponOwned(0));
  EXPECT_FALSE(gps->isVIP());
  EXPECT_TRUE(gps->IsWeaponOwned(1));
  engine::Time::set_timeScale(1);
}

TEST_F(LoadParamsScriptTest, TasksFreeGiftsAndRewardsOfTheRecord) {
  auto& oh = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  world.Step();
  // The profile gets its own maximum of 900 so that sharing would show: the teams row must receive
  // 30 in a copy, and this 900 must survive.
  gps->rewardBattleConfig.maxBucksReward = 900;
  gps->rewardBattleConfig.baseExpReward = 4;
  gps->gameTypeConfig.clear();
  GameTypeConfig teams;
  teams.gametype = GameType::teams;
  teams.config = std::make_shared<GameTypeConfigObj>();
  gps->gameTypeConfig.push_back(teams);
  nlohmann::json r = nlohmann::json::array();
  for (int i = 0; i < 42; ++i) r.push_back("");
  // The gift text reads as pairs of an item and a count: "w3;1" is weapon 3 once, and "$0;500" is
  // the second gift, 500 of it. Two pairs give two entries.
  nlohmann::json table = {
      {"r", r}, {"id", "5"}, {"t", "1700000000"}, {"f", 0}, {"rwcfgf", "w3;1;$0;500"}, {"rrm", 1},
      {"brw", {{"4", {10, 20, 30}}}},
      {"tss", {{{"id", 1}, {"order", 1}, {"ico", "t"}, {"grp_id", 1}, {"type", 3}, {"money", 10}, {"gold", 1}}}}};
  lps->ParamsLoadedJSON(table);
  EXPECT_EQ(oh.tasks, data::TaskBox::selectTasks());
  ASSERT_FALSE(oh.tasks.empty());
  EXPECT_EQ(oh.tasks[0]->id, 1);
  ASSERT_EQ(gps->rewardConfig.free.size(), 2u);
  EXPECT_EQ(gps->rewardConfig.free[0].fi, FastInventar(InventarType::weapons, 3));
  EXPECT_EQ(gps->rewardConfig.free[1].cnt, 500);
  // A game type without its own rewards gets a copy of the profile's.
  auto rewards = gps->getGameTypeConfig(GameType::teams).config->rewardConfig;
  ASSERT_TRUE(rewards);
  EXPECT_EQ(rewards->baseBucksReward, 10);
  EXPECT_EQ(rewards->maxBucksReward, 30);
  EXPECT_EQ(gps->rewardBattleConfig.maxBucksReward, 900);

  // A bad gift list keeps the gifts.
  table["rwcfgf"] = "w";
  lps->ParamsLoadedJSON(table);
  EXPECT_EQ(gps->rewardConfig.free.size(), 2u);
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(LoadParamsScriptTest, TheOlderPositionalPriceList) {
  auto& oh = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  world.Step();
  // A price is set beforehand, since a skipped item and an item set to zero would otherwise look
  // the same.
  gps->inventarItemPrice1[1] = PriceValue(77, false);
  nlohmann::json list = nlohmann::json::array();
  // The first 18 places hold the fixed settings; the counted groups start at index 18. With the
  // counts 2, 1, 1 and 1 the items take 18 and 19, the weapon 20, the special item 21 and the
  // clothes 22. Index 23 is passed over, 24 holds the skins, 25 the upgrades and 26 the header
  // itself.
  for (int i = 0; i < 18; ++i) list.push_back("");
  list[2] = "1.5;2";
  list[3] = "0.5";
  list[4] = "0.99;100;20";
  list[13] = 1;
  list[14] = "1:2;3:4";
  list[15] = "10:20";
  list[16] = 7;
  for (const char* e : {"x;0;12;0", "",                    // two items, the second empty
                        "x;150;0;a;b;c;d",                 // one weapon
                        "x;5;6;7",                         // one special item
                        "x;40", "not read",                // one clothes item, then a skipped element
                        "x;0;15;x;health=1.5*x;30;0;x",    // two skins
                        "17:300\n18:1:25;5:9",             // upgrades of weapons 0 and 1
                        "h;2;1;1;1"})                      // the header: counts of items, weapons, special items, clothes
    list.push_back(e);
  LoadParamsScript::parseLegacyPrice(list);
  EXPECT_FLOAT_EQ(gps->unboxPrice[1], 2.0f);
  EXPECT_FLOAT_EQ(gps->newLevelBonus, 0.5f);
  EXPECT_EQ(gps->exchangeSpec[0], (std::array<float, 4>{0.99f, 100, 20, 120}));
  EXPECT_TRUE(oh.SendStat);
  EXPECT_EQ(gps->bonusesPrice.size(), 2u);
  EXPECT_EQ(gps->vipBonus, 7);
  EXPECT_EQ(gps->inventarItemPrice1[0], PriceValue(12, true));
  EXPECT_EQ(gps->inventarItemPrice1[1], PriceValue(77, false));  // empty: skipped
  // This reader uses a fixed length of 100, unlike the start-up chain, whose list is as long as
  // the weapon catalogue.
  EXPECT_EQ(gps->weaponsPrice1.size(), 100u);
  EXPECT_EQ(gps->weaponsPrice1[0], PriceValue(150, false));
  EXPECT_EQ(gps->specItemsPrice1[0][2], PriceValue(7, false));
  EXPECT_EQ(gps->clothesPrice[0], 40);
  EXPECT_EQ(gps->skinPrice[0], PriceValue(15, true));
  EXPECT_FLOAT_EQ(gps->skinBonus[0][0], 1.5f);
  // A star separates skins, so the second begins at "x;30;0;x"; its price stands in the second
  // field and is therefore not the flagged kind.
  EXPECT_EQ(gps->skinPrice[1], PriceValue(30, false));
  EXPECT_EQ(gps->upgradePrice[0][18], PriceValue(25, true));
  // A semicolon moves on to the next weapon and a line break to the next upgrade of the same one,
  // so "5:9" belongs to weapon 1.
  EXPECT_EQ(gps->upgradePrice[1][5], PriceValue(9, false));

  // Counts beyond the list: what is there is read, then the reader stops.
  engine::LogCapture log;
  LoadParamsScript::parseLegacyPrice(nlohmann::json::array({"", "", "", "", "", "", "", "", "", "", "", "", "", "0", "",
                                                            "", "", "", "x;3;0;0", "h;900;900"}));
  EXPECT_EQ(gps->inventarItemPrice1[0], PriceValue(3, false));
  EXPECT_FALSE(oh.SendStat);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ends before its header's counts"));
  LoadParamsScript::parseLegacyPrice(nlohmann::json::object());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "older price list is no list"));
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(LoadParamsScriptTest, TheBombShopsPricesFollowTheAnswersText) {
  auto bomb = std::make_shared<BombConfigObj>();
  gps->gameTypeConfig.clear();
  GameTypeConfig row;
  row.gametype = GameType::bomb;
  row.config = bomb;
  gps->gameTypeConfig.push_back(row);
  engine::Prefs::SetInt("tutorial", 0);
  // The record is put together as text because the order of the keys is what is tested. A
  // nlohmann::json object sorts its keys, so dumping one would put "w1" ahead of "w3" and hide a
  // lost order.
  std::string r = "[";
  for (int i = 0; i < 42; ++i) r += i == 0 ? "\"\"" : ",\"\"";
  r += "]";
  // Weapon 3 before weapon 1, and an earlier segment's "cfg_bomb" wins.
  const std::string first = R"({"price": {}, "id": "1", "t": "1700000000", "f": 0, "r": )" + r +
                            R"(, "cfg_bomb": {"w3": 300, "rounds": 4, "w1": 100, "i9": 7, "i2": 5}})";
  const std::string second = R"({"cfg_bomb": {"w1": 1, "w3": 2}})";
  // The answer goes in as segments because the order is taken from their text; a ready table
  // handed to the profile reader would no longer carry it.
  Deliver(Segment(first, ss->phpSecret) + Segment(second, ss->phpSecret));
  ASSERT_TRUE(lps->finished());
  EXPECT_EQ(bomb->weaponsPrices, (std::vector<int>{300, 100}));
  EXPECT_EQ(bomb->itemsPrices, (std::vector<int>{7, 5}));
  EXPECT_EQ(bomb->roundsCount, 4);
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(LoadParamsScriptTest, TheTutorialRoomFindsItsMapRecordSet) {
  auto& oh = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  world.Step();
  gps->gameTypeConfig.clear();
  GameTypeConfig range;
  range.gametype = GameType::shootingRange;
  // The map's name is built from this prefix: "sr" and "_tutorial" give "sr_tutorial".
  range.prefix = "sr";
  gps->gameTypeConfig.push_back(range);
  // With no stored value and no experience the first scene is the tutorial, the route this test
  // needs.
  engine::Prefs::DeleteKey("tutorial");
  gps->playerExp = 0;
  lps->LoadFirstScene();
  ASSERT_EQ(host.tutorials, 1);
  ASSERT_TRUE(host.mapAtTutorial);
  EXPECT_EQ(host.mapAtTutorial->mapName, "sr_tutorial");
  EXPECT_EQ(host.mapAtTutorial->GameType, static_cast<int>(GameType::shootingRange));
  EXPECT_EQ(host.mapAtTutorial->missionType, 1);
  EXPECT_EQ(host.mapAtTutorial->missionConfig, std::vector<int>(32, 0));
  EXPECT_EQ(oh.tempMap->mapName, "sr_tutorial");
  // No game type of that prefix: a mission.
  gps->gameTypeConfig.clear();
  lps->LoadFirstScene();
  EXPECT_EQ(host.mapAtTutorial->GameType, static_cast<int>(GameType::mission));
}

}  // namespace
}  // namespace vexel
