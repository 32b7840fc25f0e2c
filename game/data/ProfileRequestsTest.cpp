/*
 * Runs the profile's requests and the catalogue's answer handlers against a scripted back end and
 * compares the local state before and after. A typical step sets the next answer with AnswerWith,
 * calls the profile, lets the request finish with Settle and reads the sent fields with LastForm.
 * Checks placed before Settle see the state that is shown while the request is still under way.
 * Other tests hand an answer straight to the catalogue object and skip the network path. Clock
 * scale, skin entries and clans outlive a single test, so the tests that change them put them
 * back.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "game/app/AuxFunc.h"
#include "game/app/Localize.h"
#include "game/data/ProfileTesting.h"
#include "game/data/WeaponSkins.h"

namespace vexel::testing {
namespace {

constexpr std::string_view kSecret = "a2d3f7e647b1c9540c8293958d869c45";

// A form-A answer: the fields, then the check value and the server time.
std::string SignA(const std::vector<std::string>& f, const std::string& time = "1735776000") {
  std::string text = "1001";
  // The check text starts with the player id, 1001, and takes the fields from the third on, joined
  // without separators. For {"0", "0", "900", "10", "0;0;0;3"} it begins "1001900100;0;0;3".
  for (size_t i = 2; i < f.size(); ++i) text += f[i];
  std::string out;
  for (const auto& v : f) out += v + "^";
  return out + AuxFunc::GetMD5(text + time + std::string(kSecret)) + "^" + time;
}

// Finds the first catalogue entry that is a case, so the case test does not depend on a fixed id.
// Returns -1 when there is none, which the caller asserts against.
int CaseId(const InventoryScript& is) {
  for (const auto& item : is.itemDesc)
    if (dynamic_cast<const CaseDescObj*>(item.get()) != nullptr) return item->id;
  return -1;
}

using PurchaseAnswers = ProfileFixture;

TEST_F(PurchaseAnswers, ItemPurchaseAppliesOnlyASignedAnswer) {
  const std::string good = "0^0^900^10^0;0;0;3^cfb9110ec6e957bcf82445bb51cbd174^1735776000";  // by hand
  // Compares the helper with a value worked out separately, so the answers it builds below can be
  // relied on to have the right form.
  EXPECT_EQ(good, SignA({"0", "0", "900", "10", "0;0;0;3"}));
  gps->playerMoney = 50;
  gps->inventarItems[3] = 1;
  // Tampered balance, tampered time, refusal, short and unreadable answers: nothing changes.
  for (const std::string& bad : std::vector<std::string>{"0^0^901^10^0;0;0;3^cfb9110ec6e957bcf82445bb51cbd174^1735776000",
                                "0^0^900^10^0;0;0;3^cfb9110ec6e957bcf82445bb51cbd174^1735776001",
                                SignA({"1", "0", "900", "10", "0;0;0;3"}), "0^cfb9", SignA({"0", "0", "9x", "10", "1"}),
                                SignA({"0", "0", "900", "10", "0;x;0;3"})}) {
    sdk::Analytics::Clear();
    is->BuyItemDone(bad);
    EXPECT_EQ(gps->playerMoney, 50) << bad;
    EXPECT_EQ(gps->inventarItems[3], 1) << bad;
  }
  // Events from the loop are cleared first, so the one expected below can only come from this
  // answer.
  sdk::Analytics::Clear();
  is->BuyItemDone("0^0^901^10^0;0;0;3^cfb9110ec6e957bcf82445bb51cbd174^1735776000");
  EXPECT_TRUE(Sent("purchase_check_failed"));

  // Through request 6 with the answer delivered by name to the catalogue.
  backend.AnswerWith(good);
  gps->BuyItem(3, 2, {&is->gameObject(), "BuyItemDone"});
  Settle();
  const auto form = LastForm();
  EXPECT_EQ(form.at("requestCode"), "6");
  EXPECT_EQ(form.at("itemnum"), "3");
  EXPECT_EQ(form.at("itemscount"), "2");
  EXPECT_EQ(gps->playerMoney, 900);       // silver to silver
  EXPECT_FLOAT_EQ(gps->playerMoney3, 10);  // gold to gold
  // The last field lists counts by item id, so the fourth entry sets item 3 to 3 units.
  EXPECT_EQ(gps->inventarItems[3], 3);
  EXPECT_TRUE(Sent("buy_item"));
  EXPECT_EQ(ss->UnixTime(), 1735776000);
}

TEST_F(PurchaseAnswers, SpecialItemAndVipAnswers) {
  // Second form: body then 32 check digits (hand-made fixture).
  is->BuySpecItemDone("0^0^900^10^0;0;0;0;1735862400" "ca0002ef0cd955af9971f7ec49a34ecd");
  EXPECT_EQ(gps->playerMoney, 900);
  EXPECT_EQ(gps->inventarSpecItems[4], 1735862400);
  // The balance differs from the accepted answer while the check digits are the same, so the 900
  // must stay.
  is->BuySpecItemDone("0^0^999^10^0;0;0;0;1735862400" "ca0002ef0cd955af9971f7ec49a34ecd");
  EXPECT_EQ(gps->playerMoney, 900);
  // In this form the check covers the player id and the whole body with its separators, unlike
  // SignA. The expiry is given in the short encoded form "qw", which the handler must decode.
  is->BuySpecItemDone("0^0^900^10^0;0;0;0;qw" + AuxFunc::GetMD5("10010^0^900^10^0;0;0;0;qw" + std::string(kSecret)));
  EXPECT_EQ(gps->inventarSpecItems[4], ServerScript::DecodeServerCode("qw"));

  const float before = static_cast<float>(engine::Time::realtimeSinceStartupAsDouble());
  is->onBuyVIP("0^0^1000^1738368000^2d32983789771da2ed9d57fcc85d7323^1735776001");  // tampered time
  EXPECT_FLOAT_EQ(gps->vipEnd, 0);
  is->onBuyVIP("0^0^1000^1738368000^2d32983789771da2ed9d57fcc85d7323^1735776000");
  // The end time arrives as a calendar time and is stored on the clock that counts from program
  // start: 1738368000 - 1735776000 is 2592000 seconds, or 30 days, from now.
  EXPECT_NEAR(gps->vipEnd, before + (1738368000 - 1735776000), 1.0f);
}

TEST_F(PurchaseAnswers, GrantsAndInventoryStateApplyWholeOrNotAtAll) {
  gps->playerMoney = 10;
  // "$" goes to playerMoney, 10 + 5 = 15, "*" to playerMoney3, and "i3;4" adds four units of item
  // 3.
  ASSERT_TRUE(is->giveMultiple(FastInventar::ParseMultiple("$;5;*;2;i3;4", true), false));
  EXPECT_EQ(gps->playerMoney, 15);
  EXPECT_FLOAT_EQ(gps->playerMoney3, 2);
  EXPECT_EQ(gps->inventarItems[3], 4);
  // An item past its table stops the whole grant, money included.
  engine::LogCapture log;
  EXPECT_FALSE(is->giveMultiple(FastInventar::ParseMultiple("$;5;i9999;1", true), false));
  EXPECT_EQ(gps->playerMoney, 15);
  EXPECT_FALSE(is->ParseCXAnswer("$;100;i9999;1"));
  EXPECT_EQ(gps->playerMoney, 15);

  // Counts beyond 32 bits are refused in a state, saturated in a grant.
  EXPECT_FALSE(is->ParseCXAnswer("$;100;*;1e30"));
  EXPECT_EQ(gps->playerMoney, 15);
  // 15 plus the largest 32-bit number would overflow, so the sum stops at 2147483647.
  ASSERT_TRUE(is->giveMultiple(FastInventar::ParseMultiple("$;2147483647", true), false));
  EXPECT_EQ(gps->playerMoney, 2147483647);

  // "cx" is absolute: the balances are set, each to its own field.
  ASSERT_TRUE(is->ParseCXAnswer("$;100;*;7.5;i3;1"));
  EXPECT_EQ(gps->playerMoney, 100);
  EXPECT_FLOAT_EQ(gps->playerMoney3, 7.5f);
  EXPECT_EQ(gps->inventarItems[3], 1);
  // All guns: only an unlock shows the message.
  ASSERT_TRUE(is->ParseCXAnswer("s0;0"));
  EXPECT_TRUE(boxes.empty());
  ASSERT_TRUE(is->ParseCXAnswer("s0;1"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], Localize::T("ui_gunsunlocked"));
}

// Granted weapons and bought VIP run on the real-time clock the owned checks
// read, whatever the game clock does.
TEST_F(PurchaseAnswers, GrantedWeaponsAndVipRunOnRealTime) {
  // A stopped game clock separates the two time sources: an expiry that used game time would never
  // run out in the steps below.
  engine::Time::set_timeScale(0);
  world.StepSeconds(100, 0.5f);  // real time goes on, the game clock stands
  // A far negative expiry is the starting point here because a grant that merely added a day to it
  // would still lie in the past.
  gps->inventarWeaponsExpireTime[1] = -1'699'999'000;  // a profile's "not owned"
  gps->inventarWeaponsExpireTime[2] = 0;
  is->GiveItem(FastInventar(InventarType::weapons, 1), 1);  // a day
  is->GiveItem(FastInventar(InventarType::weapons, 2), -1);  // for good
  EXPECT_TRUE(gps->IsWeaponOwned(1));
  EXPECT_TRUE(gps->IsWeaponOwned(2));
  is->GiveItem(FastInventar(InventarType::weapons, 1), 1);  // a second day runs on from the first
  // SignA's default server time is 1735776000, so this end lies 60 seconds ahead. The checks at 59
  // and 61 seconds bracket it.
  is->onBuyVIP(SignA({"0", "0", "1000", "1735776060"}));  // a minute of VIP
  EXPECT_TRUE(gps->isVIP());

  world.StepSeconds(59, 0.5f);
  EXPECT_TRUE(gps->isVIP());
  world.StepSeconds(2, 0.5f);
  EXPECT_FALSE(gps->isVIP());
  // 59 + 2 + 172200 makes 172261 of the 172800 seconds in two days, so 539 are left; the 600 that
  // follow pass the end.
  world.StepSeconds(172'200, 600.0f);  // nine minutes before the two days end
  EXPECT_TRUE(gps->IsWeaponOwned(1));
  world.StepSeconds(600, 1.0f);
  EXPECT_FALSE(gps->IsWeaponOwned(1));
  EXPECT_TRUE(gps->IsWeaponOwned(2));  // for good
  engine::Time::set_timeScale(1);
}

TEST_F(PurchaseAnswers, PackAnswerAppliesWholeOrNotAtAll) {
  gps->playerMoney = 1;
  // The first three texts carry a valid "m1" next to a part that cannot be applied, so a balance
  // of 50 would show that the answer had been applied in pieces.
  for (const char* bad : {R"({"m1": 50, "i": [1, "x"], "w": [0]})", R"({"m1": 50, "cx": "i99999;1"})",
                          R"({"m1": 50, "t": "soon"})", "[1]"}) {
    is->CbBuyPackDone(bad);
    EXPECT_EQ(gps->playerMoney, 1) << bad;
  }
  // The arrays are indexed by id: "i" gives item 3 four units, "w" grants weapon 1 but not weapon
  // 0, and "s" sets skin 1 to 2. "m3" is accepted as text, and "cx" is applied along with the
  // rest.
  is->CbBuyPackDone(R"({"t": 1735776000, "m1": 50, "m3": "2.5", "i": [0, 0, 0, 4], "w": [0, 1], "s": [0, 2],
      "cx": "i5;3"})");
  EXPECT_EQ(gps->playerMoney, 50);
  EXPECT_FLOAT_EQ(gps->playerMoney3, 2.5f);
  EXPECT_EQ(gps->inventarItems[3], 4);
  EXPECT_EQ(gps->inventarItems[5], 3);
  EXPECT_TRUE(gps->IsWeaponOwned(1));
  EXPECT_FALSE(gps->IsWeaponOwned(0));
  EXPECT_EQ(gps->playerHasSkins[1], 2);
  EXPECT_EQ(ss->UnixTime(), 1735776000);
}

TEST_F(PurchaseAnswers, OpeningACaseTakesItAtOnceAndGivesItBackWhenTheRequestFails) {
  const int box = CaseId(*is);
  ASSERT_GE(box, 0);
  std::string opened;
  ProfileUi::hooks().caseOpened = [&](const std::string& a) { opened = a; };
  gps->inventarItems[static_cast<size_t>(box)] = 1;
  backend.AnswerWith("won");
  is->CheckAndOpenCase(box);
  // Checked before Settle, so the unit must be gone while the request is still open; otherwise the
  // same case could be opened twice.
  EXPECT_EQ(gps->inventarItems[static_cast<size_t>(box)], 0);  // before the answer
  Settle();
  EXPECT_EQ(LastForm().at("box_id"), std::to_string(box));
  EXPECT_EQ(opened, "won");
  EXPECT_EQ(gps->inventarItems[static_cast<size_t>(box)], 0);

  gps->inventarItems[static_cast<size_t>(box)] = 1;
  backend.AnswerWith("missing", 404);
  is->CheckAndOpenCase(box);
  EXPECT_EQ(gps->inventarItems[static_cast<size_t>(box)], 0);
  Settle();
  EXPECT_EQ(gps->inventarItems[static_cast<size_t>(box)], 1);

  backend.Clear();
  gps->inventarItems[static_cast<size_t>(box)] = 0;
  is->CheckAndOpenCase(box);
  Settle();
  // With no unit left the call must end before a request is made; the back end was cleared above,
  // so the count starts at zero.
  EXPECT_EQ(backend.Count("POST"), 0u);
}

TEST_F(PurchaseAnswers, UsingAConsumableReportsSuccessAndClearsItsSlotsWhenSpent) {
  gps->inventarItems[5] = 2;
  gps->SetRealInventory(0, FastInventar(InventarType::items, 5));
  // A weapon with the same number as the item shows that clearing compares the kind as well: slot
  // 0 is emptied and slot 1 stays.
  gps->SetRealInventory(1, FastInventar(InventarType::weapons, 5));
  EXPECT_TRUE(is->UseItem(5));
  // One of two units is left, so the quick slot must still hold the item.
  EXPECT_EQ(gps->inventarItems[5], 1);
  EXPECT_EQ(gps->RealInventory(0).Num, 5);
  EXPECT_TRUE(is->UseItem(5));  // the last unit
  EXPECT_EQ(gps->inventarItems[5], 0);
  EXPECT_EQ(gps->RealInventory(0), FastInventar::NONE);
  EXPECT_EQ(gps->RealInventory(1), FastInventar(InventarType::weapons, 5));
  EXPECT_FALSE(is->UseItem(5));
  Settle();
  EXPECT_EQ(LastForm().at("numitem"), "5");
  // Three units are in stock below, so only this hook can be the reason for the refusal.
  ProfileUi::hooks().canSpendItems = [] { return false; };
  gps->inventarItems[5] = 3;
  EXPECT_FALSE(is->UseItem(5));
  EXPECT_EQ(gps->inventarItems[5], 3);
}

using ProfileRequests = ProfileFixture;

TEST_F(ProfileRequests, GoldGrantAddsOnlyWhatTheAnswerGranted) {
  struct Case {
    const char* answer;
    // The change expected for a request of 50. A smaller grant counts as it is; a larger one, a
    // negative one, plain text and an empty answer add nothing.
    int added;
  } cases[] = {{"50", 50}, {"20", 20}, {"0", 0}, {"ok", 0}, {"500", 0}, {"-5", 0}, {"", 0}};
  for (const Case& c : cases) {
    gps->playerMoney = 100;
    backend.AnswerWith(c.answer);
    gps->giveGold(GameParamsScript::GiveGoldEnum::endBattleX2, 50);
    Settle();
    EXPECT_EQ(gps->playerMoney, 100 + c.added) << c.answer;
  }
  const auto form = LastForm();
  EXPECT_EQ(form.at("gold"), "50");
  EXPECT_EQ(form.at("cs"), "0");
}

TEST_F(ProfileRequests, FreeGiftNeedsTheExactEcho) {
  int done = 0;
  // The first answer has one character too many and the second lacks the reason number; only the
  // third equals the reason followed by the item.
  for (const char* answer : {"3i3;2x", "i3;2", "3i3;2"}) {
    backend.AnswerWith(answer);
    gps->giveFree(GameParamsScript::GiveGoldEnum::freeCase, FastInventarCnt(InventarType::items, 3, 2), [&] { ++done; });
    Settle();
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(gps->inventarItems[3], 2);
  EXPECT_EQ(LastForm().at("fi"), "i3;2");
}

TEST_F(ProfileRequests, LocalChangesAreUndoneWhenTheRequestFailsOrIsRefused) {
  gps->curAvatar = 1;
  gps->curTitul = 2;
  // A leading "1" is the refusal for this request, so the pair has to go back from 4 and 5 to 1
  // and 2.
  backend.AnswerWith("1;refused");
  gps->SetProfileCustoms(4, 5);
  EXPECT_EQ(gps->curAvatar, 4);
  Settle();
  EXPECT_EQ(LastForm().at("c"), "4;5");
  EXPECT_EQ(gps->curAvatar, 1);
  EXPECT_EQ(gps->curTitul, 2);
  // Now the request itself fails, which takes the other path to the same restore; the "0" after it
  // is the accepted case.
  backend.AnswerWith("missing", 404);
  gps->SetProfileCustoms(6, 7);
  Settle();
  EXPECT_EQ(gps->curAvatar, 1);
  backend.AnswerWith("0");
  gps->SetProfileCustoms(6, 7);
  Settle();
  EXPECT_EQ(gps->curTitul, 7);

  backend.AnswerWith("missing", 404);
  gps->ChangeSet(2);
  EXPECT_EQ(gps->SelectedInventorySetIndex, 2);
  Settle();
  EXPECT_EQ(gps->SelectedInventorySetIndex, 0);
  backend.Clear();
  gps->ChangeSet(0);  // already selected: nothing sent
  Settle();
  EXPECT_EQ(backend.Count("POST"), 0u);

  gps->weaponsCurrentSkin[3][0] = 2;
  gps->UseWeaponSkin(3, -4, {});
  EXPECT_EQ(gps->Setup(3, 0), -1);
  Settle();
  EXPECT_EQ(LastForm().at("index"), "-4");
  // No answer has been scripted since the back end was cleared, so this request ends on the
  // failure path, and the slot returns from -1 to the 2 it held before.
  EXPECT_EQ(gps->Setup(3, 0), 2);
}

TEST_F(ProfileRequests, SkinPurchaseAndNameChange) {
  const std::string good = "0^0^500^10^1;1^5ab961f415623b4ced0925221555a6c3^1735776000";  // by hand
  EXPECT_EQ(good, SignA({"0", "0", "500", "10", "1;1"}));
  // The first answer claims 11 gold under the check value made for 10 and must be ignored; the
  // second is applied.
  for (const std::string& answer : {std::string("0^0^500^11^1;1^5ab961f415623b4ced0925221555a6c3^1735776000"), good}) {
    backend.AnswerWith(answer);
    gps->BuySkin(1);
    Settle();
  }
  EXPECT_EQ(LastForm().at("skinnum"), "1");
  EXPECT_EQ(gps->playerMoney, 500);
  EXPECT_FLOAT_EQ(gps->playerMoney3, 10);
  EXPECT_EQ(gps->playerHasSkins[1], 1);

  std::string got;
  backend.AnswerWith("1;Zed");
  gps->SaveNewName(0, "Zed", [&](const std::string& a) { got = a; });
  Settle();
  EXPECT_EQ(LastForm().at("newname"), "Zed");
  EXPECT_EQ(got, "1;Zed");
  EXPECT_EQ(gps->playerName(), "Zed");
  backend.AnswerWith("0;Bad");
  // An empty callback is allowed, and a leading "0" must leave the name Zed in place.
  gps->SaveNewName(0, "Bad", nullptr);
  Settle();
  EXPECT_EQ(gps->playerName(), "Zed");
}

TEST_F(ProfileRequests, ClanUpgradeOnlyOnTheBackEndsYes) {
  auto clan = std::make_shared<data::ClanInfo>();
  clan->id = 9;
  clan->level = 1;
  gps->set_clan(clan);
  gps->clanConfig.clanUpgrades = {10, 20, 30};
  gps->playerMoney3 = 50;
  // The refusal comes first: had it been applied too, the level would end at 3 and the gold at 0
  // instead of 2 and 30.
  for (const char* answer : {"0", "1"}) {
    backend.AnswerWith(answer);
    gps->UpgradeClan();
    Settle();
  }
  EXPECT_EQ(LastForm().at("cid"), "9");
  EXPECT_EQ(clan->level, 2);
  // Level 1 is the index of the price 20, so 50 drops to 30.
  EXPECT_FLOAT_EQ(gps->playerMoney3, 30);
  gps->set_clan(nullptr);
  data::Clans::Reset();
}

TEST_F(ProfileRequests, ARoleChangeStaysOnlyWhenTheBackEndTakesIt) {
  auto clan = std::make_shared<data::ClanInfo>();
  clan->id = 9;
  auto member = std::make_shared<data::ClanMember>();
  member->id = 77;
  member->role = data::ClanRole::old;
  // SetClanRole finds the member through the clan's list, so without this entry it could not
  // restore the role.
  clan->members = {member};
  gps->set_clan(clan);
  struct Case {
    const char* answer;
    int status;
    data::ClanRole kept;
  } cases[] = {{"1", 200, data::ClanRole::officer}, {"0", 200, data::ClanRole::old}, {"gone", 404, data::ClanRole::old}};
  for (const Case& c : cases) {
    // Reset for each round, or the officer role kept in the first round would be taken as the old
    // role in the next.
    member->role = data::ClanRole::old;
    backend.AnswerWith(c.answer, c.status);
    gps->SetClanRole(*member, data::ClanRole::officer);
    EXPECT_EQ(member->role, data::ClanRole::officer);  // shown at once
    Settle();
    EXPECT_EQ(member->role, c.kept) << c.answer;
  }
  EXPECT_EQ(LastForm().at("other"), "77");
  EXPECT_EQ(LastForm().at("role"), "2");
  gps->set_clan(nullptr);
  data::Clans::Reset();
}

TEST_F(ProfileRequests, DeletingTheProfileLogsOutOnAnyAnswer) {
  int logouts = 0;
  // Without a hook the answer must pass without a crash, and the count below starts only once the
  // hook is installed.
  gps->DeleteProfile();  // no logout hook yet: logged, nothing happens
  Settle();
  ProfileUi::hooks().logout = [&] { ++logouts; };
  for (const char* answer : {"1", "0"}) {
    backend.AnswerWith(answer);
    gps->DeleteProfile();
    Settle();
  }
  EXPECT_EQ(LastForm().at("requestCode"), "2");
  EXPECT_EQ(logouts, 2);
}

TEST_F(ProfileRequests, QuickSlotsAndWeaponSetups) {
  gps->SaveFastInventory();  // nothing changed: nothing sent
  Settle();
  EXPECT_EQ(backend.Count("POST"), 0u);
  gps->SetRealInventory(0, 0, FastInventar(InventarType::items, 5));
  gps->SaveFastInventory();
  Settle();
  std::string none;
  // Three sets of seven slots make 21; one holds the item, so 20 empty codes follow it.
  for (int i = 0; i < 20; ++i) none += "N0";  // (15 << 8) for an empty slot
  auto form = LastForm();
  EXPECT_EQ(form.at("data"), "$0e5" + none);  // items 5: 3 << 8 | 5 = 773
  EXPECT_EQ(form.at("type"), "0");
  EXPECT_EQ(form.at("id"), "1001");
  backend.Clear();
  gps->SaveFastInventory();
  Settle();
  EXPECT_EQ(backend.Count("POST"), 0u);
  // Weapon 300 would read back as another kind (4 << 8 | 300 = 5 << 8 | 44): saved empty.
  gps->SetRealInventory(0, 1, FastInventar(InventarType::weapons, 300));
  gps->SaveFastInventory();
  Settle();
  // The weapon in slot 1 goes out as an empty slot, so the text equals that of the first save.
  EXPECT_EQ(LastForm().at("data"), "$0e5" + none);
  gps->SetRealInventory(0, 1, FastInventar::NONE);
  // A slot past the sent seven changes nothing on the wire, and is sent once, not on every save.
  backend.Clear();
  gps->SetRealInventory(2, 9, FastInventar(InventarType::items, 7));
  gps->SaveFastInventory();
  Settle();
  EXPECT_EQ(backend.Count("POST"), 1u);
  gps->SaveFastInventory();
  Settle();
  EXPECT_EQ(backend.Count("POST"), 1u);
  gps->SetRealInventory(2, 9, FastInventar::NONE);

  WSkinDescObj* high = WeaponSkins::Get(2);
  ASSERT_NE(high, nullptr);
  const int keep = high->needLevel;
  // The entry is shared by all tests, so its level is raised only for this one call and put back
  // right after it.
  high->needLevel = 99;
  std::array<int, 7> setup{-5, 2, 1, -1, -1, -1, -1};
  gps->UseWeaponUpgrade(3, setup, {});
  high->needLevel = keep;
  Settle();
  // The caller's own array is corrected, with -5 turned into the one value for an empty slot.
  EXPECT_EQ(setup[0], -1);
  EXPECT_EQ(setup[1], -1);  // above the player's level
  EXPECT_EQ(gps->Setup(3, 2), 1);
  EXPECT_EQ(LastForm().at("index").substr(0, 6), "-1;-1;");

  struct Counter : engine::Behaviour {
    int n = 0;
    void Bought() { ++n; }
    ENGINE_MESSAGES_INLINE(Counter, Bought)
  };
  auto& counter = world.Spawn("c").AddComponent<Counter>();
  backend.AnswerWith(R"({"error": "no"})");
  gps->BuyWeaponSkin(3, 0, 1, {&counter.gameObject(), "Bought"});
  Settle();
  // An answer with "error" brings no second reply, and the skin count, addressed by skin and then
  // weapon, stays at 0.
  EXPECT_EQ(counter.n, 1);  // right after queueing only
  EXPECT_EQ(gps->WeaponsSkinsCount(1, 3), 0);
  backend.AnswerWith("{}");
  gps->BuyWeaponSkin(3, 0, 1, {&counter.gameObject(), "Bought"});
  Settle();
  // The accepted purchase adds two replies, one on queueing and one on the answer, to the one
  // counted before.
  EXPECT_EQ(counter.n, 3);
  EXPECT_EQ(gps->WeaponsSkinsCount(1, 3), 1);
}

}  // namespace
}  // namespace vexel::testing
