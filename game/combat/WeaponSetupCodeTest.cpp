/*
 * Checks the text form and the 64-bit form of a weapon setup in both directions, and what happens
 * to malformed input. Most tests use a WeaponWorld, whose catalogue and skin registry set the
 * limits that codes are measured against. Weapons are bare components with an id and a setup,
 * because encoding reads nothing else from them. The last test calls the parser directly with
 * limits of its own.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "game/backend/ServerScript.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponSetupCode.h"
#include "game/combat/WeaponTesting.h"

namespace vexel {
namespace {

using Slots = std::vector<int>;

// Keeps a WeaponWorld alive for the whole test, since the encoders and decoders look up weapons
// and skins through shared game objects.
class SetupCode : public ::testing::Test {
 protected:
  // A weapon component with that id and setup, outside any character.
  WeaponScript& Weapon(int id, Slots setup) {
    auto& w = world.client.world.Spawn("weapon").AddComponent<WeaponScript>();
    w.weaponId = id;
    w.currentSetup = std::move(setup);
    return w;
  }
  testing::WeaponWorld world;
};

TEST_F(SetupCode, TextFormFromTheFormatsOwnWords) {
  // Asked of the registry and not written as a number, so the last row follows whatever id the
  // registry assigns.
  const int stattrakSkin = WeaponSkins::GetStattrackSkinId(testing::WeaponWorld::kSkin);
  struct Row {
    int weapon;
    Slots setup;
    std::string code;
  } rows[] = {
      // Weapon 12 is the letter e; the sight 130 is written as 131 = 2 × 64 + 3.
      {12, {5, 130, -1, -1, -1, -1, -1}, "e;5;23;0;0;0;0;0;"},
      {12, {-1, -1, -1, -1, -1, -1, -1}, "e;-1;0;0;0;0;0;0;"},
      {12, {-1, 63, -1, -1, -1, -1, -1}, "e;-1;10;0;0;0;0;0;"},  // 64 takes two letters
      {64, {-1, -1, -1, -1, -1, -1, -1}, "10;-1;0;0;0;0;0;0;"},
      {12, {-1, -1, -1, -1, -1, -1, 48}, "e;-1;0;0;0;0;0;F;"},
      {12, {stattrakSkin, -1, -1, -1, -1, -1, 48},
       "e;" + ServerScript::GetServerCode(5 | 3072, 0) + ";0;0;0;0;0;F;"},  // a copy writes its own code
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // Each row is checked both ways, so its setup must be one that survives the trip: seven
    // entries, and ids inside the registry.
    EXPECT_EQ(WeaponScript::encodeBase64(&Weapon(r.weapon, r.setup)), r.code);
    EXPECT_EQ(WeaponScript::decodeBase64(r.code), r.setup);
    EXPECT_EQ(WeaponScript::WeaponIdOfCode(r.code), r.weapon);
  }
  EXPECT_EQ(WeaponScript::encodeBase64(nullptr), "-");
  EXPECT_EQ(WeaponScript::encodeBase64(&Weapon(-1, {5, -1, -1, -1, -1, -1, -1})), "-");
  WeaponScript& bare = Weapon(12, {});
  // A setup that is absent altogether takes a different branch from one that is present but empty,
  // and must give "-" as well.
  bare.currentSetup.reset();
  EXPECT_EQ(WeaponScript::encodeBase64(&bare), "-");
  EXPECT_EQ(WeaponScript::decodeBase64("-"), Slots(7, 0));
  EXPECT_EQ(WeaponScript::WeaponIdOfCode("-"), -1);
}

TEST_F(SetupCode, PeersCodesAreBoundedBeforeAnyFieldIndexesATable) {
  // One is added because modifications are stored one higher than their id, so this field decodes
  // to 500.
  const std::string outside = ServerScript::GetServerCode(500 + 1, 0);  // the registry holds 200
  struct Row {
    std::string code;
    Slots setup;
    int weapon;
    const char* why;
  } rows[] = {
      {"e", Slots(7, -1), 12, "a bot's bare weapon id: every slot empty"},
      {"e;5", {5, -1, -1, -1, -1, -1, -1}, 12, "fields missing at the end read as empty"},
      {"e;5;!;%;zzzzzz;;0;0;", {5, -1, -1, -1, -1, -1, -1}, 12, "no server code: empty, never a stray id"},
      {"e;5;" + outside + ";0;0;0;0;0;", {5, -1, -1, -1, -1, -1, -1}, 12, "an id outside the registry"},
      {"e;999;0;0;0;0;0;0;", Slots(7, -1), 12, "a skin outside the registry"},
      {"e;-7;0;0;0;0;0;0;", Slots(7, -1), 12, "a negative skin other than -1"},
      {"e;zzzz;0;0;0;0;0;0;", Slots(7, -1), 12, "a skin code the registry refuses"},
      {"e;5;0;0;0;0;0;0;0;", Slots(7, -1), -1, "nine fields"},
      {"e;5;23;0;0;0;0;" + std::string(60, '0'), Slots(7, -1), -1, "longer than 64 characters"},
      {"Z;5;0;0;0;0;0;0;", {5, -1, -1, -1, -1, -1, -1}, 55, "weapon 55 is in a catalogue of 70"},
      {"100;5;0;0;0;0;0;0;", Slots(7, -1), -1, "weapon 4096 is not in the catalogue"},
      {"255;5;0;0;0;0;0;0;", Slots(7, -1), -1, "the text 255 names no catalogue weapon"},
      {";5;0;0;0;0;0;0;", Slots(7, -1), -1, "no weapon field"},
      {"", Slots(7, -1), -1, "empty"},
      {"e!;5;0;0;0;0;0;0;", Slots(7, -1), -1, "a weapon letter outside the alphabet"},
  };
  // The weapon id and the setup are checked separately because a code can lose a skin or a slot
  // and still name its weapon; -1 marks the codes refused as a whole.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    engine::LogCapture log;
    EXPECT_EQ(WeaponScript::decodeBase64(r.code), r.setup);
    EXPECT_EQ(WeaponScript::WeaponIdOfCode(r.code), r.weapon);
  }
  // Read before the decoding call. Skins can be registered while a code is decoded, so a peer's
  // bad skin code must not make the table grow.
  const int registry = WeaponSkins::Length();
  WeaponScript::decodeBase64("e;" + ServerScript::GetServerCode(3072 + 1000, 0) + ";0;0;0;0;0;0;");
  EXPECT_EQ(WeaponSkins::Length(), registry) << "a refused code registers nothing";
}

TEST_F(SetupCode, RefusalsAreLoggedWithABoundedLine) {
  engine::LogCapture log;
  // The text is over the length limit and also has far too many fields. The length is tested
  // first, and that message gives the size in place of the text.
  EXPECT_EQ(WeaponScript::WeaponIdOfCode(std::string(5000, ';')), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "5000 characters is refused"));
  // A line that quoted the 5000 characters would break this limit.
  for (const auto& e : log.entries()) EXPECT_LT(e.message.size(), 200u);
}

TEST_F(SetupCode, SixtyFourBitForm) {
  // Weapon 12 lists S5, S130, S10 as its upgrades 0, 1, 2.
  EXPECT_EQ(WeaponScript::encodeS64(&Weapon(12, Slots(7, -1))), 12) << "an empty setup is the weapon id";
  // The low byte is 12 and the seven above it are 0, which read as -1. The eighth entry isn't part
  // of the code and stays 0.
  EXPECT_EQ(WeaponScript::decodeS64(12), (Slots{-1, -1, -1, -1, -1, -1, -1, 0}));
  EXPECT_EQ(WeaponScript::decodeS64(255), Slots(8, 0));
  EXPECT_EQ(WeaponScript::decodeS64(WeaponScript::emptySetupCode), Slots(8, 0));
  // No weapon and a negative weapon id both give the empty code, whose low byte of 255 makes
  // decodeS64 return zeros.
  EXPECT_EQ(WeaponScript::encodeS64(nullptr), 255);
  EXPECT_EQ(WeaponScript::encodeS64(&Weapon(-1, Slots(7, -1))), 255);

  // The ids 5, 130 and 10 are at positions 0, 1 and 2, stored as 1, 2 and 3 in the bytes above the
  // weapon: 12 + 256 + 131072 + 50331648 = 50462988.
  const int64_t code = WeaponScript::encodeS64(&Weapon(12, {5, 130, 10, -1, -1, 77, -1}));
  EXPECT_EQ(code, 12 | (1 << 8) | (2 << 16) | (3 << 24)) << "77 is not in the list: 0";
  // The round trip loses 77: it was stored as 0 and comes back as an empty slot.
  EXPECT_EQ(WeaponScript::decodeS64(code), (Slots{5, 130, 10, -1, -1, -1, -1, 0}));

  // 511 is 256 + 255, and the lowest byte alone is kept.
  EXPECT_EQ(WeaponScript::ToS64(engine::Value(int32_t{511})), 255);
  EXPECT_EQ(WeaponScript::ToS64(engine::Value(int32_t{12})), 12);
  EXPECT_EQ(WeaponScript::ToS64(engine::Value(int64_t{code})), code);
  EXPECT_EQ(WeaponScript::ToS64(engine::Value()), 0);
  // Text is not converted, even when it spells a number.
  EXPECT_EQ(WeaponScript::ToS64(engine::Value(std::string("12"))), 0);
}

TEST_F(SetupCode, UpgradeListPositions) {
  EXPECT_EQ(WeaponScript::wpu2Offset(12, 130), 1);
  EXPECT_EQ(WeaponScript::wpu2Offset(12, 48), -1);
  EXPECT_EQ(WeaponScript::wpu2Offset(500, 5), -1);
  EXPECT_EQ(WeaponScript::Offset2wpu(12, 2), 10);
  EXPECT_EQ(WeaponScript::Offset2wpu(-1, 7), 7) << "no weapon: the offset as it stands";
  EXPECT_EQ(WeaponScript::Offset2wpu(12, -1), -1);
  EXPECT_EQ(WeaponScript::Offset2wpu(12, 3), -1) << "past the list";
  // 254 is the largest offset decodeS64 can ask for, from a byte of 255 less one.
  EXPECT_EQ(WeaponScript::Offset2wpu(12, 254), -1);
  EXPECT_EQ(WeaponScript::Offset2wpu(69, 0), -1) << "a weapon without upgrades";
  EXPECT_EQ(WeaponScript::Offset2wpu(500, 0), -1) << "no such weapon";
  // A 64-bit value from a peer with positions past the list decodes to empty slots.
  EXPECT_EQ(WeaponScript::decodeS64(12 | (int64_t{200} << 8)), (Slots{-1, -1, -1, -1, -1, -1, -1, 0}));
}

TEST_F(SetupCode, ShortFastInventoryPreloadsItsWeapons) {
  // Slots: weapon 12 with its setup, an item (type 2), weapon 13, then a weapon slot cut short.
  WeaponScript::PrecacheWeaponsFromShortArr({4, 12, 5, -1, -1, -1, -1, -1, -1, 2, 7, 4, 13, 0, 0, 0, 0, 0, 0, 0, 0, 4});
  // The walk reads slot types at positions 0, 9 and 11: nine numbers for the first weapon, two for
  // the item, then the second weapon.
  EXPECT_TRUE(Vexel::RM->charWeaponsGO.hash.contains(12));
  EXPECT_TRUE(Vexel::RM->charWeaponsGO.hash.contains(13));
  // A third entry would mean that the item's number 7 had been taken for a weapon.
  EXPECT_EQ(Vexel::RM->charWeaponsGO.hash.size(), 2u);
  WeaponScript::PrecacheWeaponsFromShortArr({});
  // A weapon type with nothing after it: the bounds test has to skip the missing id.
  WeaponScript::PrecacheWeaponsFromShortArr({4});
  EXPECT_EQ(Vexel::RM->charWeaponsGO.hash.size(), 2u);
}

TEST(WeaponSetupCodeParse, ServerCodeFields) {
  EXPECT_EQ(WeaponSetupCode::ServerCodeValue("0"), 0);
  EXPECT_EQ(WeaponSetupCode::ServerCodeValue("10"), 64);
  // The underscore is the highest letter, 63, so five of them fill all 30 bits: the largest value
  // a code can have.
  EXPECT_EQ(WeaponSetupCode::ServerCodeValue("_____"), (1 << 30) - 1);
  EXPECT_EQ(WeaponSetupCode::ServerCodeValue("______"), std::nullopt) << "six letters may pass 31 bits";
  EXPECT_EQ(WeaponSetupCode::ServerCodeValue(""), std::nullopt);
  EXPECT_EQ(WeaponSetupCode::ServerCodeValue("a b"), std::nullopt);
  engine::LogCapture log;
  // The weapon id must be below the count, so 12 fails with a catalogue of 12, and 11 in the next
  // line is the last to pass.
  EXPECT_FALSE(WeaponSetupCode::Parse("e;5;", 12, 100)) << "weapon 12 of a catalogue of 12";
  EXPECT_TRUE(WeaponSetupCode::Parse("w;5;", 12, 100)) << "weapon 11";
}

}  // namespace
}  // namespace vexel
