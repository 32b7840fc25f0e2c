// The layout of the battle-pass screen, its strip card template and the
// preview card beside the strip.
#include "engine/ui/Tools.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"
#include "game/progression/battlepass/BattlePassMenu.h"
#include "game/progression/battlepass/DialogShell.h"

namespace vexel {

namespace {

using engine::ui::Tools;

// Avatar and title are left out: RewardCard and Fill give those two a sprite and a label under
// holders of their own.
constexpr ProductPreviewType kPictureKinds[] = {
    ProductPreviewType::character, ProductPreviewType::weaponSkin, ProductPreviewType::cases,
    ProductPreviewType::grenades,  ProductPreviewType::expCards,   ProductPreviewType::money,
    ProductPreviewType::gloves};

engine::SceneObject& Child(engine::SceneObject& parent, std::string name, float x = 0, float y = 0) {
  engine::SceneObject& o = Tools::AddChild(parent, std::move(name));
  o.transform().set_localPosition(engine::Vector3(x, y, 0));
  return o;
}

engine::ui::Label& Text(engine::SceneObject& parent, std::string name, int depth = 4) {
  return Tools::AddWidget<engine::ui::Label>(parent, std::move(name), depth);
}

// The pictures per kind, each under a parent of its own that is shown for its kind.
std::vector<TexturesByBPCardType> Pictures(engine::SceneObject& parent) {
  std::vector<TexturesByBPCardType> out;
  for (ProductPreviewType k : kPictureKinds) {
    // The holder is the unit to switch on and off, since the texture sits below it. It is named
    // after the numeric value of its kind, and it is still active when this function returns.
    engine::SceneObject& holder = Child(parent, "pic" + std::to_string(static_cast<int>(k)));
    out.push_back({&Tools::AddWidget<engine::ui::TextureWidget>(holder, "tex", 2), k});
  }
  return out;
}

// One reward card of 130 × 100 centred at (x, y), clicked on "click".
BPCardStruct RewardCard(engine::SceneObject& parent, std::string name, float x, float y) {
  engine::SceneObject& o = Child(parent, std::move(name), x, y);
  BPCardStruct cs;
  cs.texturesByType = Pictures(o);
  cs.avatarSprite = &Tools::AddWidget<engine::ui::Sprite>(Child(o, "avatar"), "sprite", 2);
  cs.titulLabel = &Text(Child(o, "titul"), "label");
  cs.descriptionLabel = &Text(o, "desc");
  cs.stattrackLabel = &Text(o, "stattrack");
  cs.locker = &Child(o, "locker");
  cs.collectedMark = &Child(o, "collected");
  // The tween has an empty object to itself and starts disabled. The pulse is therefore turned on
  // and off through the component's enabled state, unlike the markers below, which are whole
  // objects.
  engine::SceneObject& pulse = Child(o, "pulse");
  auto& tween = pulse.AddComponent<engine::ui::TweenScale>();
  tween.set_enabled(false);
  cs.collectableHighlight = &tween;
  cs.collectableHighlightLabel = &Child(o, "pulseLabel");
  cs.selectedMarker = &Child(o, "selected");
  for (auto* m : {cs.locker.get(), cs.collectedMark.get(), cs.collectableHighlightLabel.get(), cs.selectedMarker.get()})
    m->SetActive(false);
  auto& box = Tools::AddWidget<engine::ui::Widget>(o, "click", 5);
  box.SetDimensions(130, 100);
  Tools::AddWidgetCollider(box.gameObject());
  cs._clickButton = &box.gameObject().AddComponent<engine::ui::Button>();
  return cs;
}

// Runs as the builder of the strip's card template. The 100-high rewards at y 60 and -60 cover 10
// to 110 and -110 to -10, so both fit the 260-high clip with 20 between them, and their width of
// 130 leaves 20 of each 150-wide cell free.
void BuildStripCard(engine::SceneObject& root) {
  auto& card = root.AddComponent<BattlePassCard>();
  card._lvlLabel = &Text(root, "lvl");
  card._lockSprites.emplace_back(&Child(root, "lock"));
  card._openSprites.emplace_back(&Child(root, "open"));
  card._highlightFrame = &Child(root, "highlight");
  card.freeCard = RewardCard(root, "free", 0, 60);
  card.vipCard = RewardCard(root, "vip", 0, -60);
}

}  // namespace

// The object is switched off before any component is added and is returned that way. The caller
// activates it once Fill has set all the references.
BattlePassMenu& BattlePassMenu::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, kName);
  o.SetActive(false);
  o.AddComponent<engine::ui::Panel>().set_depth(20);
  return Fill(o);
}

BattlePassMenu& BattlePassMenu::Fill(engine::SceneObject& o) {
  // The menu component comes first because the button callbacks below capture it by reference and
  // the parts are stored in its fields as they are made.
  auto& menu = o.AddComponent<BattlePassMenu>();

  engine::SceneObject& timerObject = Child(o, "timer", 0, 270);
  auto& timer = timerObject.AddComponent<SeasonTimer>();
  timer.timerLabel = &Text(timerObject, "label");
  menu.timer = &timer;

  // The strip: a clipped, horizontally scrolled panel of 900 × 260 with a grid of 150-wide cards.
  // The spring moves the strip's panel within its holder, whose origin is the clip's place.
  engine::SceneObject& strip = Child(Child(o, "stripHolder", 0, 100), "strip");
  auto& panel = strip.AddComponent<engine::ui::Panel>();
  panel.set_depth(12);
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.baseClipRegion = engine::Vector4(0, 0, 900, 260);
  auto& scroll = strip.AddComponent<engine::ui::ScrollView>();
  scroll.movement = engine::ui::ScrollView::Movement::Horizontal;
  menu.scroll = &scroll;
  // The clip reaches from -450 to 450. A 150-wide cell centred at -375 starts at -450, so the
  // first card is flush with the left edge.
  engine::SceneObject& gridObject = Child(strip, "grid", -375, 0);
  auto& grid = gridObject.AddComponent<engine::ui::Grid>();
  grid.cellWidth = 150;
  grid.cellHeight = 260;
  menu.grid = &grid;
  menu.cardTemplate = std::make_shared<engine::Template>("BattlePassCard", BuildStripCard);

  menu.fillSprite = &Tools::AddWidget<engine::ui::Sprite>(o, "fill", 3);
  // A filled sprite draws only the share given by its fill amount, which is how the level bar
  // shows progress.
  menu.fillSprite->set_type(engine::ui::SpriteType::Filled);
  menu._expLabel = &Text(o, "exp");
  menu._currentLvlLabel = &Text(o, "currentLvl");

  const struct {
    const char* name;
    float x;
    void (BattlePassMenu::*handler)();
  } kButtons[] = {{"buyPass", -400, &BattlePassMenu::OnBattlepassBuyClick},
                  {"upgradePass", -220, &BattlePassMenu::OnBoostLvlClick},
                  {"tasks", -40, &BattlePassMenu::OnTasksClick},
                  {"showCase", 140, &BattlePassMenu::OnShowCase}};
  for (const auto& b : kButtons) {
    engine::ui::Button& button = MakeProgressionButton(o, b.name);
    button.transform().set_localPosition(engine::Vector3(b.x, -180, 0));  // above the menu bar
    // The member pointer is copied because the callback outlives both the loop reference and the
    // local table; capturing b itself would leave a dangling reference.
    auto handler = b.handler;
    button.onClick.Add(engine::ui::Callback(&menu, b.name, [&menu, handler] { (menu.*handler)(); }));
    // Comparing through string_view compares the characters; == on two const char pointers would
    // compare addresses.
    if (std::string_view(b.name) == "buyPass") menu._buyPassButton = &button.gameObject();
    if (std::string_view(b.name) == "upgradePass") menu._upgradePassButton = &button.gameObject();
  }
  // Shares the buy button's x of -400 and stays hidden until a pass reward is clicked without the
  // pass.
  engine::SceneObject& hint = Child(o, "needPass", -400, -190);
  hint.SetActive(false);
  menu.needShardPassObjs.emplace_back(&hint);

  // Beside the strip: the next featured level, or the strip's end.
  engine::SceneObject& next = Child(o, "nextHighlighted", 520, 100);
  auto& preview = next.AddComponent<BattlePassCardPreview>();
  preview._lvlLabel = &Text(next, "lvl");
  preview._freeCard = RewardCard(next, "free", 0, 60);
  preview._vipCard = RewardCard(next, "vip", 0, -60);
  menu._nextHighlightedCardPreview = &preview;
  menu._scrollEndGO = &Child(o, "scrollEnd", 520, 100);

  // The large preview of the selected reward, with its drag area.
  engine::SceneObject& large = Child(o, "preview", 320, -120);
  menu._texturesByType = Pictures(large);
  menu._avatarSprite = &Tools::AddWidget<engine::ui::Sprite>(Child(large, "avatar"), "sprite", 2);
  menu._titulLabel = &Text(Child(large, "titul"), "label");
  menu._previewItemDescriptionLabel = &Text(large, "desc");
  menu._stattrackLabel = &Text(large, "stattrack");
  menu._cameraRenderTexture = &Tools::AddWidget<engine::ui::TextureWidget>(Child(large, "render"), "tex", 2);
  // Depth 6 puts the drag area above the pictures at 2 and the labels at 4.
  auto& drag = Tools::AddWidget<engine::ui::Widget>(large, "drag", 6);
  drag.SetDimensions(200, 100);
  Tools::AddWidgetCollider(drag.gameObject());
  menu._dragObj = &drag.gameObject();
  return menu;
}

}  // namespace vexel
