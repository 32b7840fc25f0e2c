/*
 * Tests the weapon view tab at two levels. View prepares names, models and a camera hook that
 * records its calls, opens the tab through the menu, and checks what is shown, how dragging and
 * closing behave, and which setups count as valid. Apply adds a local back end and follows clicks
 * on the apply button into the stored profile, which a second login reads back. The fixtures write
 * to static tables and hooks, so View's destructor resets those it filled.
 */
#include "game/ui/arsenal/view/ViewWeaponMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/EventListener.h"
#include "engine/http/LocalServer.h"
#include "engine/physics/LayerMask.h"
#include "game/app/BlockingScreens.h"
#include "game/app/Localize.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/rooms/RoomTesting.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/arsenal/view/WSkinsMenu.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// Registration runs before the UI root is built.
struct Installed {
  Installed() { InstallArsenalViewLinks(); }
  ~Installed() { UIRootBuilder::ClearRegistrations(); }
};

// Catalogue entries the view is tested with (the shipped catalogue's).
constexpr int kUrban = 0;      // P9's skin, collection 3, standard
constexpr int kGold = 1;       // P9's skin, epic
constexpr int kHolo = 2;       // P9's sight, from weapon level 2
constexpr int kSilencer = 3;   // P9's muzzle, from weapon level 3
constexpr int kBigMag = 4;     // P9's ammunition
constexpr int kSkull = 99;     // a charm, rare
constexpr int kTacGloves = 104;  // gloves of clothes item 2
constexpr int kP9 = 0;

struct View : ::testing::Test {
  // Must stay ahead of w: members are built in order and destroyed in reverse, so the tab builders
  // are registered before the world is made and cleared after it is gone.
  Installed installed;
  testing::CellWorld w;
  WeaponsRoom* room = nullptr;
  ViewWeaponMenu* view = nullptr;
  // Every camera passed to the room hook in call order, including the null sent when the tab is
  // hidden.
  std::vector<engine::Camera*> cameras;

  View() {
    engine::LayerMask::SetLayerName(28, "MenuRoom");
    MenuRoomLinks::links().setRoomCamera = [this](engine::Camera* c) { cameras.push_back(c); };
    std::vector<std::string> skinNames;
    // 120 names cover the highest base id used here, 104, and each name carries its own id, so a
    // lookup with the wrong id shows up in the text.
    for (int i = 0; i < 120; ++i) skinNames.push_back("skin" + std::to_string(i));
    Localize::weaponSkinNames = skinNames;
    Localize::weaponNames = std::vector<std::string>{"P9", "Revolver"};
    Localize::clothesName = std::vector<std::string>{"Cap", "Beret", "TacGloves"};
    Localize::ui_rarelabel = std::vector<std::string>{"Standard", "Uncommon", "Rare", "Epic"};
    Localize::ui_colectionlabel = std::vector<std::string>{"", "First", "Second", "Third"};
    ResourceManager& rm = *Vexel::RM;
    rm.charWeaponsGO.Preset(kP9, testing::WeaponModel("p9"));
    rm.breloquesGO.Preset(kSkull, std::make_shared<engine::Template>("skull", nullptr));
    // Replaces the function InstallArsenalViewLinks has just set, so the room shows the preset
    // template itself. The cast is needed because shared_from_this on a const template yields a
    // pointer to const.
    WeaponsRoom::displayModel = [](const engine::Template& t) {
      return std::const_pointer_cast<engine::Template>(t.shared_from_this());
    };
    // The room has to exist before the tab is opened, because the view picks it up in Awake.
    room = &w.world.Spawn("room").AddComponent<WeaponsRoom>();
  }
  ~View() override {
    // The camera hook captures this fixture and would be left pointing at a destroyed object.
    MenuRoomLinks::links() = {};
    WeaponsRoom::displayModel = nullptr;
    Vexel::RM->charWeaponsGO.Clear();
    Vexel::RM->breloquesGO.Clear();
    Localize::Reset();
  }
  ViewWeaponMenu& Open() {
    // Goes through the menu instead of calling Build, so that the close button later has a tab to
    // pop.
    view = Plex2Menu::instance()->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true);
    EXPECT_NE(view, nullptr);
    w.world.Step();
    return *view;
  }
};

TEST_F(View, ShowsEachKindOfEntry) {
  const int stattrak = WeaponSkins::GetStattrackSkinId(kUrban);
  ASSERT_GE(stattrak, 0);
  auto icons = std::vector<std::shared_ptr<engine::Texture>>{};
  // Four icons give the indices 0 to 3, which makes the urban skin's collection 3 the last one
  // with an icon.
  for (int i = 0; i < 4; ++i) icons.push_back(testing::CellWorld::Texture("collection" + std::to_string(i)));
  w.LoadAssets(icons);
  // The field ask is what the caller requests and apply is whether the button should then be
  // visible; they differ for the charm. A -1 in weapon or dress means that the room should hold
  // none.
  struct Case {
    const char* what;
    int id;
    bool ask;
    std::string fullName, shortName;
    bool apply;
    float fov, yaw;
    int weapon, dress;
    const char* rare;
    int collection;
  };
  // The order counts. One view serves all cases and weapon skins leave the target angle as they
  // find it, so they run while it is still 0.
  const Case cases[] = {
      {"a weapon skin", kUrban, true, "P9 \"skin0\" ", "skin0", true, 40, 0, kP9, -1, "Standard", 3},
      {"a StatTrak copy shows its base skin's name", stattrak, false, "P9 \"skin0\" [D9C736]Stattrack[-]", "skin0",
       false, 40, 0, kP9, -1, "Standard", 3},
      {"a charm never offers apply", kSkull, true, "skin99", "skin99", false, 15, 180, -1, -1, "Rare", 0},
      {"gloves are named by their clothes item", kTacGloves, true, "TacGloves", "TacGloves", true, 40, 50, -1, 2,
       "Rare", 0},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->ShowSkin(c.id, c.ask);
    EXPECT_EQ(view->fullNameLabel->text(), c.fullName);
    EXPECT_EQ(view->weaponName->text(), c.shortName);
    EXPECT_EQ(view->btn->activeSelf(), c.ask);
    EXPECT_EQ(view->_applyButton->activeSelf(), c.apply);
    EXPECT_FLOAT_EQ(view->camera->fieldOfView, c.fov);
    EXPECT_FLOAT_EQ(view->newWpnRotation, c.yaw);
    EXPECT_EQ(room->CurrentWeaponId(), c.weapon);
    EXPECT_EQ(room->CurrentDressId(), c.dress);
    EXPECT_EQ(view->rareLabel->text(), c.rare);
    // The expected colour is worked out from the catalogue entry, so the test does not depend on
    // particular colour values.
    EXPECT_EQ(view->rareLabel->color(), w.is->getRareColor(w.skin(c.id).rareType));
    EXPECT_EQ(view->colectionLabel->text(), Localize::At(Localize::ui_colectionlabel, c.collection));
    EXPECT_EQ(view->icoColection->mainTexture(), icons[static_cast<size_t>(c.collection)]);
    if (c.weapon >= 0) {
      EXPECT_EQ(room->setup()[0], c.id) << "the skin goes on the weapon in group 0";
    }
    // Only a weapon skin stands as the cell, named by its base skin.
    ASSERT_TRUE(view->skinCell);
    EXPECT_EQ(view->skinCell->gameObject().activeSelf(), c.weapon >= 0);
    if (c.weapon >= 0) {
      EXPECT_EQ(view->skinCell->skinId, c.id);
      EXPECT_EQ(view->skinCell->weaponId, c.weapon);
      EXPECT_EQ(view->skinCell->title->text(), c.shortName);
      // The mark must be visible on the StatTrak copy and hidden on the plain skin, although both
      // cells carry the same title.
      EXPECT_EQ(view->skinCell->StattrackLabel->gameObject().activeSelf(), c.id == stattrak);
    }
  }

  // An id outside the registry, and a collection outside the icons: logged, nothing changes.
  engine::LogCapture log;
  // Length() is one past the last id, so it is the smallest id that has to be refused. The gloves
  // from the last case stay on show.
  view->ShowSkin(WeaponSkins::Length(), true);
  EXPECT_EQ(view->fullNameLabel->text(), "TacGloves");
  EXPECT_EQ(room->CurrentDressId(), 2);
  // With two icons left, collection 3 is out of range. The gloves' icon for collection 0 stays,
  // while the label, which is set before the icon check, still changes to "Third".
  Vexel::ASS2->collectionIcon.resize(2);
  view->ShowSkin(kUrban, true);
  EXPECT_EQ(view->icoColection->mainTexture(), icons[0]);
  EXPECT_EQ(view->colectionLabel->text(), "Third");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no weapon skin"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no icon for collection 3"));
}

TEST_F(View, TurnsByDragAndLeavesTheCameraAtFortyOnHide) {
  Open();
  // Opening the tab must call the hook exactly once, with the view's own camera.
  ASSERT_EQ(cameras, std::vector<engine::Camera*>{view->camera.get()});
  view->ShowSkin(kSkull, false);
  EXPECT_FLOAT_EQ(view->camera->fieldOfView, 15.0f);
  // 100 units right in a frame of 0.02 s: -20 degrees.
  engine::ui::EventListener::Get(*view->DragObj).onDrag(view->DragObj.get(), {100, 0});
  // The charm set the target to 180, and 180 + 0.02 * 100 * -10 is 160.
  EXPECT_NEAR(view->newWpnRotation, 160.0f, 1e-3);
  // Each frame blends by a tenth, so after 200 frames almost nothing of the turn is left and the
  // tolerance of half a degree is ample.
  w.world.StepFrames(200);
  EXPECT_NEAR(room->transform().localRotation().eulerAngles().y, 160.0f, 0.5f);

  EXPECT_TRUE(w.Click("close"));
  EXPECT_FALSE(view->gameObject().activeSelf());
  EXPECT_EQ(cameras.back(), nullptr);
  EXPECT_FLOAT_EQ(view->camera->fieldOfView, 40.0f);
  EXPECT_FLOAT_EQ(view->newWpnRotation, 0.0f);

  // Shown again, the room faces the target at once.
  room->transform().set_localRotation(engine::Quaternion::Euler(0, 90, 0));
  // Only one step passes in Open, too little for Update to bring the room back from 90 degrees, so
  // this depends on OnEnable setting the angle directly.
  Open();
  EXPECT_NEAR(room->transform().localRotation().eulerAngles().y, 0.0f, 1e-3);
}

TEST_F(View, CheckValidityOfTheRoomsSetup) {
  // Sizes the experience table by the number of weapons before the loop writes the P9's entry.
  w.gps->weaponExp.Init(w.is->WeaponCount());
  // Skins are counted per weapon and charms by id alone. The gold skin and the skull charm get no
  // count, so they read as not owned.
  w.gps->WeaponsSkinsCount.Set(kUrban, kP9, 1);
  w.gps->WeaponsSkinsCount.Set(kSkull + 1, 1);  // another charm is owned
  struct Case {
    const char* what;
    int slot, upgrade, weaponExp;
    bool valid;
  };
  // By the wording of the cases, 0, 500 and 1000 experience stand for levels 0, 1 and 2, and a
  // part may be one level ahead. The muzzle from level 3 therefore fails at 500 and passes at
  // 1000.
  const Case cases[] = {
      {"nothing set", 0, -1, 0, true},
      {"an owned skin", 0, kUrban, 0, true},
      {"a skin not owned", 0, kGold, 0, false},
      {"a charm not owned", 5, kSkull, 0, false},
      {"an owned charm", 5, kSkull + 1, 0, true},
      {"a sight one level ahead", 1, kHolo, 500, true},
      {"a sight two levels ahead", 1, kHolo, 0, false},
      {"a muzzle two levels ahead", 2, kSilencer, 500, false},
      {"a muzzle one level ahead", 2, kSilencer, 1000, true},
      {"ammunition is not examined", 4, kBigMag, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.gps->weaponExp.weaponExp[kP9] = c.weaponExp;
    // The expectations rely on this call not keeping parts from earlier cases: the owned charm
    // passes although an unowned skin went into slot 0 two cases before.
    room->ChangeUpgrade(kP9, c.slot, c.upgrade);
    EXPECT_EQ(WSkinsMenu::CheckValidity(kP9), c.valid);
  }
}

// The view's apply through the UI camera against the local back end, which
// stores what it accepts; a second login reads it back.
struct Apply : View {
  // Null until Start has run, so Relogin may only be called after a successful Start.
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  ServerScript* ss = nullptr;
  engine::Http& http = w.world.world().GetSystem<engine::Http>();

  Apply() {
    InstallBackendLinks();
    engine::SceneObject& root = w.world.Spawn("backend");
    root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    ss->playerIdSource = [] { return 1001; };
    ss->phpSecret = servers::backend::testing::kSecret;
    w.world.Step();
  }
  // Kept out of the constructor so that a test can assert on the result and stop if the server or
  // the login fails.
  bool Start() {
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        [](nlohmann::json& f) {
          f["profile"]["wpu"] = {{"s0:0", 1}};  // P9_Urban for the P9
          // The counts are listed by clothes id, so the 1 in third place gives one piece of item
          // 2.
          f["profile"]["clothesCounts"] = "0;0;1";  // the tactical gloves
        },
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const auto params = local->started() ? local->Login() : std::nullopt;
    if (!params) return false;
    ss->phpServer = local->backend().server().Url();
    ss->secret_token = (*params)["token"].get<std::string>();
    // Repeats the server's ownership in the client's profile. CheckValidity reads the client's
    // counts and would otherwise refuse the skin before anything is sent.
    w.gps->WeaponsSkinsCount.Set(kUrban, kP9, 1);
    return true;
  }
  // Alternates between finishing open requests and stepping the world, because a step can send the
  // next queued request. It is done when the queue is empty, no answer is awaited and no request
  // is open. It gives up quietly after 500 rounds or a failed wait, and the checks that follow
  // then report the failure.
  void Settle() {
    for (int i = 0; i < 500; ++i) {
      if (!engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; })) return;
      w.world.Step();
      if (ss->queuedCount() == 0 && !ss->waitingForAnswer && http.activeCount() == 0) return;
    }
  }
  // A failed login gives a null JSON value, which the caller's is_object check catches.
  nlohmann::json Relogin() {
    auto params = local->Login();
    return params ? *params : nlohmann::json();
  }
};

TEST_F(Apply, EquipsTheSkinAndTheGlovesAndASecondLoginFindsBoth) {
  ASSERT_TRUE(Start());
  // Counts the two messages by their method names, which shows that an accepted change was
  // announced once and not only stored.
  struct Counter : engine::Behaviour {
    int weapons = 0, chars = 0;
    void WeaponsUpdate() { ++weapons; }
    void UpdateChar() { ++chars; }
    ENGINE_MESSAGES_INLINE(Counter, WeaponsUpdate, UpdateChar)
  };
  auto& counter = w.world.Spawn("counter").AddComponent<Counter>();
  Open();
  view->ShowSkin(kUrban, true);
  ASSERT_TRUE(w.Click("apply"));
  Settle();
  EXPECT_EQ(w.gps->Setup(kP9, 0), kUrban);
  EXPECT_EQ(counter.weapons, 1);

  view->ShowSkin(kTacGloves, true);
  ASSERT_TRUE(w.Click("apply"));
  Settle();
  // Index 1 is the hand slot, and 2 is the clothes item that the gloves skin refers to.
  EXPECT_EQ(w.gps->playerClothes()[1], 2);
  EXPECT_EQ(counter.chars, 1);

  // Not owned: refused before anything is sent, the profile's setup unchanged.
  view->ShowSkin(kGold, true);
  ASSERT_TRUE(w.Click("apply"));
  // Checked before Settle on purpose: afterwards the queue would be empty even if a request had
  // been sent.
  EXPECT_EQ(ss->queuedCount(), 0u);
  EXPECT_FALSE(ss->waitingForAnswer);
  Settle();
  EXPECT_EQ(w.gps->Setup(kP9, 0), kUrban);

  const nlohmann::json again = Relogin();
  ASSERT_TRUE(again.is_object());
  // Eight clothes slots with the gloves in slot 1. The weapon setup below has seven places, with
  // skin 0 in group 0 and the others empty, so the refused gold skin left no trace on the server.
  EXPECT_EQ(again["r"][24], "-1;2;-1;-1;-1;-1;-1;-1");
  EXPECT_EQ(again["wpu"]["w0"], "0;-1;-1;-1;-1;-1;-1");
}

}  // namespace
}  // namespace vexel
