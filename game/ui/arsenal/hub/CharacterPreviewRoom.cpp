/*
 * Builds and runs a tab that dresses the menu's shared character in a chosen skin and lets a drag
 * turn it. OnEnable places the tab's camera before the character and makes it the room's camera.
 * ShowSkin stores a skin with the player's clothes, and both it and OnChangeColor send them out
 * through Dress. OnDrag moves only a target yaw, which Update eases the character towards.
 * OnDisable gives back the camera, the resting yaw and the player's own look, so the character is
 * left as other tabs expect it.
 */
#include "game/ui/arsenal/hub/CharacterPreviewRoom.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"

namespace vexel {

namespace {

// Null both when the hook is missing and when it has no character to give, so callers test the
// result before use.
engine::Transform* Character() {
  const auto& get = MenuRoomLinks::links().roomCharacter;
  if (!get) engine::Log::MissingHook("MenuRoomLinks", "roomCharacter");
  return get ? get() : nullptr;
}

void SetRoomCamera(engine::Camera* camera) {
  if (const auto& set = MenuRoomLinks::links().setRoomCamera)
    set(camera);
  else
    engine::Log::MissingHook("MenuRoomLinks", "setRoomCamera");
}

std::vector<int> PlayerClothes() {
  // Without the game parameters the list is empty, and Dress still runs with no clothes.
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps ? gps->playerClothes() : std::vector<int>{};
}

}  // namespace

CharacterPreviewRoom& CharacterPreviewRoom::Build(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& room = tab.AddComponent<CharacterPreviewRoom>();
  room._characterCamera = &Tools::AddChild(tab, "camera").AddComponent<engine::Camera>();
  room._characterCamera->gameObject().SetActive(false);
  auto& name = Tools::AddWidget<engine::ui::Label>(tab, "skinName", 4);
  name.transform().set_localPosition({0, 280, 0});
  room._skinName = &name;
  // The drag area leaves the head panel and the toggles free.
  auto& drag = Tools::AddWidget<engine::ui::Widget>(tab, "drag", 1);
  drag.SetDimensions(600, 360);
  drag.transform().set_localPosition({0, 60, 0});
  Tools::AddWidgetCollider(drag.gameObject());
  room._dragObj = &drag.gameObject();
  for (size_t k = 0; k < room._teamColorPreviewToggles.size(); ++k) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(tab, "team" + std::to_string(k), 5);
    box.SetDimensions(80, 80);
    // The centres come to x = -60 and x = 60; at 80 wide the boxes leave a gap of 40 between them.
    box.transform().set_localPosition({-60.0f + 120.0f * static_cast<float>(k), -150, 0});
    Tools::AddWidgetCollider(box.gameObject());
    auto& toggle = box.gameObject().AddComponent<engine::ui::Toggle>();
    // Sharing a group makes the two colours exclusive: switching one on switches the other off.
    toggle.group = 75;
    room._teamColorPreviewToggles[k] = &toggle;
  }
  return room;
}

void CharacterPreviewRoom::OnEnable() {
  if (engine::Transform* character = Character(); character && _characterCamera) {
    engine::Transform& eye = _characterCamera->transform();
    // For a character at the origin the camera stands at (0, 1.1, -3). With no rotation it looks
    // along +z, straight at the character.
    eye.set_position(character->position() + engine::Vector3(0, kCameraHeight, -kCameraDistance));
    eye.set_rotation(engine::Quaternion::identity);
  }
  if (_dragObj)
    dragHandler_ = engine::ui::EventListener::Get(*_dragObj).onDrag.Set(
        [this](engine::SceneObject*, engine::Vector2 delta) { OnDrag(delta); });
  SetRoomCamera(_characterCamera.get());
  // Each opening starts again from the resting yaw, so a drag from the last visit is not resumed.
  _newCharacterRotation = kRestYaw;
  for (size_t k = 0; k < _teamColorPreviewToggles.size(); ++k) {
    engine::ui::Toggle* toggle = _teamColorPreviewToggles[k].get();
    if (!toggle) continue;
    // The handler is in place before Set, so a change raised by Set already reaches OnChangeColor.
    toggle->onChange.Set(engine::ui::Callback(this, "OnChangeColor", [this] { OnChangeColor(); }));
    toggle->Set(k == 0, true);
  }
}

void CharacterPreviewRoom::OnDisable() {
  SetRoomCamera(nullptr);
  // The yaw is set outright, since Update no longer runs to ease it once the tab is off.
  if (engine::Transform* character = Character())
    character->set_rotation(engine::Quaternion::Euler({0.0f, kRestYaw, 0.0f}));
  // Dress sends the stored skin and clothes, so both are replaced with the player's own before it
  // is called.
  if (const GameParamsScript* gps = Vexel::GPS.get()) _skinId = gps->playerSkin;
  _tempClothes = PlayerClothes();
  Dress(0);
}

void CharacterPreviewRoom::ShowSkin(int skinId) {
  // Checked before a member is written, so a refused id leaves the name, the skin and the clothes
  // as they were.
  if (!Vexel::IS || !Vexel::IS->Skin(skinId)) {
    engine::Log::Error("Character preview: no skin " + std::to_string(skinId));
    return;
  }
  _skinId = skinId;
  if (_skinName) {
    const auto& names = Localize::skinName;
    // A skin with no entry in the name table shows an empty label.
    _skinName->set_text(names && static_cast<size_t>(skinId) < names->size() ? (*names)[static_cast<size_t>(skinId)]
                                                                             : std::string());
  }
  _tempClothes = PlayerClothes();
  Dress(0);
}

void CharacterPreviewRoom::OnChangeColor() {
  engine::ui::Toggle* changed = engine::ui::Toggle::current;
  // A toggle going off is ignored, so only the colour switched to is dressed.
  if (!changed || !changed->value()) return;
  // A toggle's place in the array is its team number.
  for (size_t k = 0; k < _teamColorPreviewToggles.size(); ++k)
    if (_teamColorPreviewToggles[k].get() == changed) Dress(static_cast<int>(k));
}

void CharacterPreviewRoom::OnDrag(engine::Vector2 delta) {
  // The negative factor lowers the yaw on a drag to the right: 50 units in a 0.02 s frame give
  // 0.02 * 50 * -10 = -10 degrees. The sum is not wrapped or clamped.
  _newCharacterRotation += engine::Time::deltaTime() * delta.x * -10.0f;
}

void CharacterPreviewRoom::Update() {
  engine::Transform* character = Character();
  if (!character) return;
  const engine::Quaternion target = engine::Quaternion::Euler({0.0f, _newCharacterRotation, 0.0f});
  // At 0.02 s a frame the factor is 0.1, so each frame covers about a tenth of the turn that is
  // left: quick at first, then slowing towards the target.
  character->set_rotation(engine::Quaternion::Lerp(character->rotation(), target, engine::Time::deltaTime() * 5.0f));
}

void CharacterPreviewRoom::Dress(int team) const {
  if (const auto& apply = MenuRoomLinks::links().applyDress)
    apply(_skinId, _tempClothes, team);
  else
    engine::Log::MissingHook("MenuRoomLinks", "applyDress");
}

}  // namespace vexel
