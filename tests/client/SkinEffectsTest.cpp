// The pistol's animated skins as a player gets them: each bought and used on
// the arsenal's skins screen, then worn by the pistol in hand in a match, whose
// colour effect drives its material over the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "apps/vexel/OfflineBattle.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/WeaponScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/battle/UIHUD.h"
#include "game/world/WeaponModelParts.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

constexpr int kPistol = 0;

int SkinNamed(const std::string& name) {
  for (const auto& s : WeaponSkins::allWeaponSkins())
    if (s && s->name == name) return s->id;
  return -1;
}

// What a skin's effect drives, read from the material of the renderer it sits on.
struct Sample {
  engine::Color layers[3];
  engine::Vector2 mainOffset;
  engine::Vector4 detail;
};

Sample Read(const engine::Material& m) {
  return {{m.GetColor("_Layer1Color"), m.GetColor("_Layer2Color"), m.GetColor("_Layer3Color")},
          m.mainTextureOffset,
          m.GetVector("_DetailTex_ST")};
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }
bool Same(const engine::Color& a, const engine::Color& b) {
  return Near(a.r, b.r) && Near(a.g, b.g) && Near(a.b, b.b) && Near(a.a, b.a);
}

class SkinEffects : public testing::MenuClient {
 protected:
  // Home, the arsenal's pistol, its skins screen, the skin's cell, buy and use.
  void UseSkin(int skin) {
    ASSERT_TRUE(AtHome());
    ASSERT_TRUE(Tap(InUi("btn_ARSENAL_ZR")));
    engine::SceneObject* arsenal = InUi("ARSENAL_ZR");
    ASSERT_NE(arsenal, nullptr);
    const std::string weapon = "w" + std::to_string(kPistol);
    for (int filter = 0; filter < 5 && !FindShown(*arsenal, weapon); ++filter)
      ASSERT_TRUE(Tap(FirstOf(*arsenal, "filter" + std::to_string(filter))));
    ASSERT_TRUE(Tap(FirstOf(*arsenal, weapon)));
    ASSERT_TRUE(
        RunUntil([] { return WeaponsRoom::Instance && WeaponsRoom::Instance->CurrentWeaponId() == kPistol; }, 10));
    ASSERT_TRUE(Tap(FirstOf(*arsenal, "skins")));
    engine::SceneObject* skins = InUi("WSKINS_ZR");
    ASSERT_TRUE(skins && skins->activeInHierarchy());
    ASSERT_TRUE(Tap(FirstOf(*skins, "u" + std::to_string(skin))));
    ASSERT_TRUE(Tap(FirstOf(*skins, "buy")));
    ASSERT_TRUE(RunUntil([&] { return Vexel::GPS->WeaponsSkinsCount(skin, kPistol) > 0; }, 20)) << "bought";
    ASSERT_TRUE(Tap(FirstOf(*skins, "use")));
    ASSERT_TRUE(RunUntil([&] { return Vexel::GPS->weaponsCurrentSkin[kPistol][0] == skin; }, 20)) << "used";
    ASSERT_TRUE(Tap(InUi("HomeButton")));
  }
};

// The effect on the first-person pistol held in the match, else null.
ShaderColorChanger* EffectInHand() {
  const PlayerScript* me = PlayerScript::local.get();
  const WeaponScript* held = me ? me->weaponGOScript.get() : nullptr;
  if (!held || held->weaponId != kPistol || !held->firstPersonGO) return nullptr;
  return held->firstPersonGO->GetComponentInChildren<ShaderColorChanger>(true);
}

void HoldFire(int frames, const std::function<void(int)>& step) {
  auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
  ASSERT_TRUE(hud && hud->fire);
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(hud->fire->gameObject().layer());
  ASSERT_NE(camera, nullptr);
  const engine::Vector3 at = camera->WorldToScreenPoint(hud->fire->transform().position());
  engine::Input::System().BeginTouch(6, {at.x, at.y});
  step(frames);
  engine::Input::System().EndTouch(6);
  step(2);
}

// Each skin's effect, as its kind drives the material between two reads a
// fifth of a second apart (the shot glow around shots of the fire button).
struct Case {
  const char* skin;
  std::function<bool(ShaderColorChanger&)> isKind;
  std::function<void(const Sample& before, const Sample& after)> check;
};

TEST_F(SkinEffects, EachEffectSkinUsedInTheArsenalDrivesThePistolsMaterialInAMatch) {
  const std::vector<Case> cases = {
      {"P9_Prism", [](ShaderColorChanger& c) { return dynamic_cast<TransfusionColor*>(&c) != nullptr; },
       [](const Sample& a, const Sample& b) {
         EXPECT_FALSE(Same(a.layers[0], b.layers[0])) << "the colour cycles";
         for (auto ch : {&engine::Color::r, &engine::Color::g, &engine::Color::b}) {
           EXPECT_GE(b.layers[0].*ch, 0);
           EXPECT_LE(b.layers[0].*ch, 1);
         }
         EXPECT_FLOAT_EQ(b.layers[0].a, 1);
       }},
      {"P9_Tricolor", [](ShaderColorChanger& c) { return dynamic_cast<ShaderLayersColorSwitcher*>(&c) != nullptr; },
       [](const Sample& a, const Sample& b) {
         EXPECT_FALSE(Same(a.layers[0], b.layers[0]) && Same(a.layers[1], b.layers[1])) << "the layers switch";
         // Three layers, three colours, but at the black all pass through halfway.
         const bool black = Same(b.layers[0], {0, 0, 0, 1});
         EXPECT_TRUE(black || !(Same(b.layers[0], b.layers[1]) || Same(b.layers[1], b.layers[2]) ||
                                Same(b.layers[0], b.layers[2])));
       }},
      {"P9_Flow", [](ShaderColorChanger& c) { return dynamic_cast<ShaderTextureMover*>(&c) != nullptr; },
       [](const Sample& a, const Sample& b) {
         // 0.5 a second along x, wrapping at the scale 1.
         const float moved = b.mainOffset.x - a.mainOffset.x;
         EXPECT_TRUE(Near(moved, 0.1f) || b.mainOffset.x < a.mainOffset.x)
             << a.mainOffset.x << " -> " << b.mainOffset.x;
         EXPECT_FLOAT_EQ(b.mainOffset.y, 0);
       }},
      {"P9_Circuit", [](ShaderColorChanger& c) { return dynamic_cast<ShaderTextureMover*>(&c) != nullptr; },
       [](const Sample& a, const Sample& b) {
         // The detail map's offset moves along y, the main texture stays.
         EXPECT_TRUE(Near(b.detail.w - a.detail.w, 0.05f) || b.detail.w < a.detail.w)
             << a.detail.w << " -> " << b.detail.w;
         EXPECT_FLOAT_EQ(b.detail.z, 0);
         EXPECT_FLOAT_EQ(b.mainOffset.x, 0);
       }},
      {"P9_Glow", [](ShaderColorChanger& c) { return dynamic_cast<ShaderLayerAlphaAccumulator*>(&c) != nullptr; },
       [](const Sample& a, const Sample& b) {
         // Quiet, the layer shows whole; a few shots light it a tenth each.
         EXPECT_FLOAT_EQ(a.layers[0].a, 1);
         EXPECT_GE(b.layers[0].a, 0.1f - 1e-4f);
         EXPECT_LE(b.layers[0].a, 0.5f);
         const float tenths = b.layers[0].a * 10;
         EXPECT_NEAR(tenths, std::round(tenths), 1e-3f) << "a tenth a shot";
       }},
  };
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    const int skin = SkinNamed(c.skin);
    ASSERT_GE(skin, 0);
    ASSERT_NO_FATAL_FAILURE(UseSkin(skin));
    app::BattleOptions battle;
    battle.minutes = 0.2;
    battle.autopilot = false;
    bool seen = false;
    battle.inGame = [&](engine::World& w) {
      const std::function<void(int)> frames = [&](int n) {
        for (int i = 0; i < n; ++i) w.Frame(0.02f);
      };
      ShaderColorChanger* effect = nullptr;
      for (int i = 0; i < 300 && !(effect = EffectInHand()); ++i) frames(1);
      ASSERT_NE(effect, nullptr) << "the pistol in hand wears an effect";
      EXPECT_TRUE(c.isKind(*effect));
      auto* renderer = effect->gameObject().GetComponent<engine::Renderer>();
      ASSERT_TRUE(renderer && renderer->material());
      frames(5);
      const Sample before = Read(*renderer->material());
      if (dynamic_cast<ShaderLayerAlphaAccumulator*>(effect)) {
        HoldFire(8, frames);
      } else {
        frames(10);
      }
      c.check(before, Read(*renderer->material()));
      seen = true;
    };
    EXPECT_TRUE(app::PlayOfflineBattle(world, battle).ok);
    EXPECT_TRUE(seen);
    ASSERT_TRUE(InMenu());
  }
}

// The counter skin's attachment, fixed to the pistol in hand, reads the weapon: "=WAIT=" while
// it is quiet, "FIRE" for a fire interval after each shot, "RELOAD" while the hand reloads.
TEST_F(SkinEffects, TheCounterSkinsAttachmentReadsTheShotsAndTheReloadOfThePistolInHand) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  const int skin = SkinNamed("P9_Counter");
  ASSERT_GE(skin, 0);
  ASSERT_NO_FATAL_FAILURE(UseSkin(skin));
  app::BattleOptions battle;
  battle.minutes = 0.2;
  battle.autopilot = false;
  std::vector<std::string> read;  // the attachment's texts, each change once
  battle.inGame = [&](engine::World& w) {
    const auto text = [] {
      const PlayerScript* me = PlayerScript::local.get();
      const WeaponScript* held = me ? me->weaponGOScript.get() : nullptr;
      const WeaponTextBoxUpg* box = held && held->weaponId == kPistol && held->firstPersonGO
                                        ? held->firstPersonGO->GetComponentInChildren<WeaponTextBoxUpg>()
                                        : nullptr;
      return box && box->_text ? box->_text->text : std::string();
    };
    const std::function<void(int)> frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        w.Frame(0.02f);
        if (const std::string t = text(); !t.empty() && (read.empty() || read.back() != t)) read.push_back(t);
      }
    };
    for (int i = 0; i < 300 && read.empty(); ++i) frames(1);
    ASSERT_FALSE(read.empty()) << "the pistol in hand carries the attachment";
    frames(10);
    EXPECT_EQ(read, std::vector<std::string>{"=WAIT="}) << "quiet before the first shot";
    // Held until the clip runs dry and the hand reloads.
    HoldFire(400, [&](int n) {
      for (int i = 0; i < n && !PlayerScript::local->rechargingWeapon(); ++i) frames(1);
    });
    frames(5);
    frames(200);
  };
  EXPECT_TRUE(app::PlayOfflineBattle(world, battle).ok);
  ASSERT_GE(read.size(), 4u);
  EXPECT_EQ(read[1], "FIRE");
  EXPECT_NE(std::find(read.begin(), read.end(), "RELOAD"), read.end()) << "the reload";
  EXPECT_EQ(read.back(), "=WAIT=") << "quiet again after the reload";
}

}  // namespace
}  // namespace vexel
