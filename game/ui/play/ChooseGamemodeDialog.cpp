/*
 * Builds and runs the dialog in which a player sets up a room. Step is the centre: it moves
 * through the game types, refreshes the title and refills the map list, and onMapChange turns the
 * picked text back into an index. Two levels of index are in play: selected points into
 * _itemsIndex and selectedMap into _mapsIndex, whose entries are positions in the builtInMaps of
 * GameParamsScript. onCreateClick resolves both and hands the result to the online manager.
 */
#include "game/ui/play/ChooseGamemodeDialog.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/frame/UIPopupListEx.h"
#include "game/ui/play/AccountDialogs.h"
#include "game/ui/play/PlayWidgets.h"

namespace vexel {

namespace {
// Adding n before the second remainder handles negative steps, since % keeps the sign in C++: from
// 0 by -1 with n = 4 gives -1, then 3. From 3 by 1 it wraps to 0. An empty list gives 0 and avoids
// dividing by zero.
int Wrapped(int at, int by, int n) { return n > 0 ? ((at + by) % n + n) % n : 0; }
}  // namespace

ChooseGamemodeDialog& ChooseGamemodeDialog::Build(engine::SceneObject& parent) {
  using engine::ui::Tools;
  engine::SceneObject& o = Tools::AddChild(parent, kName);
  // The dialog is assembled while inactive and returned that way, so its widgets are wired before
  // it is first shown.
  o.SetActive(false);
  auto& d = o.AddComponent<ChooseGamemodeDialog>();
  ChooseGamemodeDialog* self = &d;
  d.gametype = &Tools::AddWidget<engine::ui::Label>(o, "gametype", 7);
  // The map is picked from a drop-down of the game type's maps.
  auto& mapBox = Tools::AddWidget<engine::ui::Widget>(o, "map", 6);
  mapBox.SetDimensions(300, 40);
  Tools::AddWidgetCollider(mapBox.gameObject());
  auto& list = mapBox.gameObject().AddComponent<UIPopupListEx>();
  list.atlas = engine::ui::Atlas::Load("ui/atlases/common.json");
  list.highlightSprite = "highlight";
  list.trueTypeFont = engine::ui::Font::Load("ui/fonts/vexel-sans-dynamic.json");
  list.popupPrefab = UIPopupListEx::DefaultTemplate();
  list.label = &Tools::AddWidget<engine::ui::Label>(mapBox.gameObject(), "map_label", 7);
  list.label->SetDimensions(280, 30);
  // Picking an entry reports here, which keeps selectedMap in step with the shown text.
  list.onChange.Add(engine::ui::Callback(&d, "ChooseGamemodeDialog.onMapChange", [self] { self->onMapChange(); }));
  d.map = &list;
  play::AddButton(o, "gametype_left", [self] { self->Step(-1); });
  play::AddButton(o, "gametype_right", [self] { self->Step(1); });
  // The input gets a box of its own because onToggle shows or hides the parent of the password
  // field.
  engine::SceneObject& box = Tools::AddChild(o, "passwordBox");
  d.password = &play::AddInput(box, "password");
  d.password->characterLimit = PasswordDialog::kCodeLimit;
  d.privateToggle = &play::AddToggle(o, "privateToggle");
  d.spectatorToggle = &play::AddToggle(o, "spectatorToggle");
  d.privateToggle->onChange.Add(engine::ui::Callback(&d, "ChooseGamemodeDialog.onToggle", [self] { self->onToggle(); }));
  play::AddButton(o, "create", [self] { self->onCreateClick(); });
  play::Lay(o, {{"gametype", 0, 160},
                {"gametype_left", -300, 160},
                {"gametype_right", 300, 160},
                {"map", 0, 80},
                {"passwordBox", 0, 0},
                {"privateToggle", -300, 0},
                {"spectatorToggle", 300, 0},
                {"create", 0, -120}});
  return d;
}

std::vector<int> ChooseGamemodeDialog::MapPositions(GameType type) {
  std::vector<int> out;
  // The type's number is used as a bit position, and the range check keeps the shift below valid.
  // Type 2 tests the value 4, so a map with flags 6 is offered for types 1 and 2.
  const int bit = static_cast<int>(type);
  if (Vexel::GPS && bit >= 0 && bit < 32)
    for (size_t i = 0; i < Vexel::GPS->builtInMaps.size(); ++i) {
      const BuiltInMap& m = Vexel::GPS->builtInMaps[i];
      // Maps marked as editor maps are listed only when running in the editor.
      if ((!m.editor || engine::Application::isEditor) && (m.gameTypesFlags & (1 << bit)))
        out.push_back(static_cast<int>(i));
    }
  return out;
}

void ChooseGamemodeDialog::Start() {
  selected = 0;
  // A step of 0 moves nothing but fills the title and the map list; onToggle then matches the
  // password box to the toggle's starting value.
  Step(0);
  onToggle();
}

void ChooseGamemodeDialog::OnEnable() {
  if (password) password->set_value("");
}

void ChooseGamemodeDialog::Step(int by) {
  // Updated first, because getGameType below reads it for both the title and the maps.
  selected = Wrapped(selected, by, static_cast<int>(_itemsIndex.size()));
  if (gametype) gametype->set_text(Localize::At(Localize::gameTypeStr, static_cast<int>(getGameType())));
  _mapsIndex = MapPositions(getGameType());
  // An index from the previous type could lie past the end of the new list, so it starts over at
  // the first map.
  selectedMap = 0;
  if (!map) return;
  map->items.clear();
  for (int position : _mapsIndex) map->items.push_back(Localize::At(Localize::buildinMapName, position));
  // Set after the items are filled, since onMapChange looks the value up among them. When the type
  // has no maps, a placeholder text is shown.
  map->set_value(map->items.empty() ? Localize::onl_unknown_map.value_or("") : map->items.front());
}

void ChooseGamemodeDialog::onMapChange() {
  if (!map || !map->value()) return;
  // Step fills items in the order of _mapsIndex, so a position found here is valid there too.
  const auto at = std::find(map->items.begin(), map->items.end(), *map->value());
  // The placeholder of an empty list is no entry: the map stays unset.
  selectedMap = at == map->items.end() ? 0 : static_cast<int>(at - map->items.begin());
}

void ChooseGamemodeDialog::onToggle() {
  if (password && privateToggle && password->transform().parent())
    password->transform().parent()->gameObject().SetActive(privateToggle->value());
}

GameType ChooseGamemodeDialog::getGameType() const {
  // Wrapped keeps selected within the list, so the lookup needs no further check; an empty list
  // counts as teams.
  return _itemsIndex.empty() ? GameType::teams : _itemsIndex[static_cast<size_t>(selected)];
}

std::string ChooseGamemodeDialog::getPWD() const { return password ? password->value() : std::string(); }

bool ChooseGamemodeDialog::isSpectator() const { return spectatorToggle && spectatorToggle->value(); }

void ChooseGamemodeDialog::onCreateClick() {
  // The dialog closes first, even when there turns out to be no manager to create the room.
  gameObject().SetActive(false);
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr) {
    engine::Log::Warning("ChooseGamemodeDialog: no online manager to create a room");
    return;
  }
  // Translates the list index into a position in builtInMaps: with _mapsIndex {2, 5, 7} and
  // selectedMap 1 the room gets map 5. Without maps it falls back to position 0.
  const int mapPosition = _mapsIndex.empty() ? 0 : _mapsIndex[static_cast<size_t>(selectedMap)];
  manager->createRoom("", static_cast<int32_t>(getGameType()), mapPosition, online::SubGameType::auto_, false,
                      getPWD());
}

}  // namespace vexel
