// The bundles page's bundle of weapon skins in the assembled client: one cell
// per skin, and the skins' weapon models turning one after another in the
// render-texture camera's picture, three seconds each; a skin cell opens its
// view, the info button its note, and leaving the page puts the camera away.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/app/Localize.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/arsenal/hub/RenderTextureRoom.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/ShopBundleWithPreview.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class ShopSkinBundle : public testing::MenuClient {
 protected:
  bool AtBundles() {
    return Tap(InUi("btn_Shop_menu_ZR2")) && RunUntil([] { return Shown("Shop_menu_ZR2"); }, 10) &&
           Tap(InUi("toggleBundles")) && RunUntil([] { return Shown("Bundles"); }, 10);
  }
  static bool Tappable(engine::SceneObject* control) {
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    return at && engine::ui::testing::HitsAt(*control, *at);
  }
  // The page scrolled until `control` can be tapped.
  bool BringIn(engine::SceneObject* control) {
    engine::SceneObject* handle = InUi("bundle60/background");
    for (int i = 0; i < 4 && control && !Tappable(control); ++i) {
      const auto from = handle ? engine::ui::testing::ScreenPointOf(*handle) : std::nullopt;
      if (!from) return false;
      DragFrom(*from, {-400, 0});
    }
    return Tappable(control);
  }
  // The skin whose model the weapon-skin room shows, else -1.
  static int ShownSkin(const ShopBundleWithPreview& cell) {
    for (const auto& [skin, model] : cell._models)
      if (model && model->activeInHierarchy()) return skin;
    return -1;
  }
};

TEST_F(ShopSkinBundle, TheSkinsTurnOneAfterAnotherInTheCameraPictureAndEachCellOpensItsView) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(AtBundles());
  Wait(0.5);
  engine::SceneObject* o = InUi("Bundles/bundle62");
  ASSERT_TRUE(o && o->activeInHierarchy()) << "the skins bundle is on sale";
  auto* cell = o->GetComponent<ShopBundleWithPreview>();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(o->GetComponent<ShopBundleItem>(), nullptr) << "one cell per bundle";
  ASSERT_TRUE(cell->_packInfo);
  const std::vector<int> skins = {1, 7, 25};
  ASSERT_EQ(cell->_packCaseItems.size(), skins.size());
  for (size_t i = 0; i < skins.size(); ++i) {
    ASSERT_TRUE(cell->_packCaseItems[i]);
    EXPECT_EQ(cell->_packCaseItems[i]->skinId(), skins[i]) << i;
    EXPECT_TRUE(cell->_packCaseItems[i]->gameObject().activeInHierarchy()) << i;
  }
  const auto text = [&](const char* name) {
    auto* label = FirstOf(*o, name)->GetComponent<engine::ui::Label>();
    return label ? label->text() : std::string("(none)");
  };
  EXPECT_EQ(text("price"), "$0.99");
  EXPECT_EQ(text("sale"), "$1.98");
  EXPECT_FALSE(FirstOf(*o, "timer")->activeSelf()) << "a bundle without an end counts nothing down";

  // The picture is the weapon-skin camera's, which looks with the bundle's own field of view.
  RenderTextureRoom* rooms = RenderTextureRoom::Instance.get();
  ASSERT_NE(rooms, nullptr);
  engine::Camera* camera = rooms->GetCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->gameObject().activeInHierarchy());
  ASSERT_TRUE(camera->targetTexture);
  EXPECT_EQ(camera->targetTexture->width(), 1000);
  EXPECT_EQ(cell->_renderTexture->mainTexture(), camera->targetTexture);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
  engine::Transform* room = rooms->GetPreviewRoom(RenderTextureRoom::CameraPreviewType::weaponSkin);
  ASSERT_NE(room, nullptr);

  // Three seconds each, in the pack's order, then round again.
  ASSERT_TRUE(RunUntil([&] { return ShownSkin(*cell) == skins[0]; }, 10)) << "the first skin's weapon loads";
  engine::SceneObject* first = cell->_models[skins[0]].get();
  EXPECT_EQ(&first->transform().parent()->gameObject(), &room->gameObject());
  for (int turn : {1, 2, 0}) {
    SCOPED_TRACE(turn);
    EXPECT_TRUE(RunUntil([&] { return ShownSkin(*cell) == skins[static_cast<size_t>(turn)]; }, 4.5));
  }
  EXPECT_EQ(cell->_models[skins[0]].get(), first) << "a model is made once and kept";

  // A skin cell opens the skin's view; the info button shows its note.
  engine::SceneObject* skinCell = FirstOf(*o, "skin1");
  ASSERT_TRUE(BringIn(skinCell));
  ASSERT_TRUE(Tap(skinCell));
  ASSERT_TRUE(RunUntil([] { return Shown("ViewWeaponMenu"); }, 10));
  auto* view = InUi("ViewWeaponMenu/skinCell")->GetComponent<WeaponItemTask>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->skinId, skins[1]);
  EXPECT_EQ(ShownSkin(*cell), -1) << "the page's models are put away with it";
  ASSERT_TRUE(Tap(InUi("ViewWeaponMenu/close")));
  ASSERT_TRUE(RunUntil([] { return Shown("Bundles"); }, 10));
  EXPECT_TRUE(RunUntil([&] { return ShownSkin(*cell) == skins[0]; }, 5)) << "back on the page, from the first skin";

  BringIn(FirstOf(*o, "btnInfo"));
  ASSERT_TRUE(Tap(FirstOf(*o, "btnInfo")));
  auto* box = Plex2UI::FindDialog<MessageBox>("dialog_message");
  ASSERT_TRUE(RunUntil([&] { return box && box->gameObject().activeInHierarchy(); }, 5));
  ASSERT_TRUE(box->label);
  EXPECT_EQ(box->label->text(), Localize::T("ui_shardneoninfo"));
  DismissDialogs();

  // Another page: the camera is put away with its own field of view back.
  ASSERT_TRUE(Tap(InUi("toggleCases")));
  ASSERT_TRUE(RunUntil([] { return Shown("Cases"); }, 10));
  EXPECT_FALSE(camera->gameObject().activeSelf());
  EXPECT_NE(camera->fieldOfView, 45.0f);
}

}  // namespace
}  // namespace vexel
