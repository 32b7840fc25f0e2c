/*
 * Fetches a ranking each time the tab is enabled and rebuilds the rows from the answer. The answer
 * passes through OnAnswer, which bounds its size and parses it, then ReadAnswer, which turns it
 * into records, and then Invalidate, which sorts `items` in place and creates the rows anew. A
 * refused answer stops before `items` and `_place` change, so the last good list stays on screen.
 * Subclasses see the parsed answer through onCustomData before the new list is stored.
 */
#include "game/social/ratings/Top10Tab.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/social/ratings/Top10Item.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {


// Mark sprites for the first three rows, indexed by row; later rows get an empty sprite name.
const std::array<std::string, 3> Top10Tab::modes = {"miss_8", "miss_9", "miss_10"};

namespace {

using nlohmann::json;

// A value converted to a 32-bit integer: numbers (cut), decimal text; 0 otherwise.
int ToInt(const json& v) {
  // Integers outside the 32-bit range stop at its nearest end: 5000000000 becomes INT32_MAX.
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int>(n);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The range is checked before the cast, because casting a double that does not fit an int is
    // undefined. Here a value out of range gives 0, not the limit; 2.9 gives 2.
    return d >= INT32_MIN && d <= INT32_MAX ? static_cast<int>(d) : 0;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Eleven characters is the length of "-2147483648", the longest plain 32-bit number. The later
    // test of `used` refuses trailing text, so "12a" gives 0, and text without a number throws in
    // stoll and ends at 0 too.
    if (s.empty() || s.size() > 11) return 0;
    try {
      size_t used = 0;
      const long long n = std::stoll(s, &used);
      if (used == s.size() && n >= INT32_MIN && n <= INT32_MAX) return static_cast<int>(n);
    } catch (const std::exception&) {
    }
  }
  return 0;
}

// The decimal digits of a value, other characters skipped.
int DigitsOf(const json& v) {
  const std::string text = v.is_string() ? v.get<std::string>() : v.is_number() ? v.dump() : std::string();
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    n = n * 10 + (c - '0');
    // Stopping here keeps `n` at or below INT32_MAX before each multiplication, so the 64-bit sum
    // cannot overflow however long the text is. "place 4" gives 4.
    if (n > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int>(n);
}

std::string TextOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  return {};
}

template <class T>
void Set(const engine::Ref<T>& widget, const std::string& text) {
  if (widget) widget->set_text(text);
}

}  // namespace

std::optional<Top10Tab::Answer> Top10Tab::ReadAnswer(const json& answer, int ownId) {
  if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) {
    engine::Log::Warning("Top10Tab: answer without a list ignored");
    return std::nullopt;
  }
  Answer out;
  // Only a starting value: the position of the player's own element, if the list has one,
  // overrides it below.
  if (answer.contains("p")) out.place = DigitsOf(answer["p"]);
  int k = 0;
  for (const json& e : answer["data"]) {
    // Counted before an element can be skipped, so a nameless element still takes up a place. `k`
    // is the position in the answer's order, not in the sorted list.
    ++k;
    if (out.items.size() >= kMaxElements) {
      engine::Log::Warning("Top10Tab: list cut at " + std::to_string(kMaxElements) + " players");
      break;
    }
    if (!e.is_object() || !e.contains("name")) continue;
    Top10Record r;
    r.name = TextOf(e["name"]);
    std::erase_if(r.name, [](char c) { return c == '[' || c == ']'; });
    // "rating" wins when both are present: a rating of 5 with an exp of 99 ranks as 5.
    r.exp = e.contains("rating") ? ToInt(e["rating"]) : e.contains("exp") ? ToInt(e["exp"]) : 0;
    r.serverId = e.contains("id") ? ToInt(e["id"]) : 0;
    r.level = e.contains("level") ? ToInt(e["level"]) : 0;
    r.profileCustom = e.contains("curchar") ? TextOf(e["curchar"]) : std::string();
    if (r.serverId == ownId) out.place = k;
    out.items.push_back(std::move(r));
  }
  return out;
}

int Top10Tab::OwnId() const { return Vexel::GPS ? Vexel::GPS->playerId : 0; }

void Top10Tab::OnEnable() {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("Top10Tab: no back-end client for the top list");
    return;
  }
  // The answer may come after the tab is gone, so the callback holds a Ref and tests it instead of
  // using `this`.
  ss->Request(201, RequestParams{{"mode", mode}}, ServerCallback([self = engine::Ref<Top10Tab>(this)](const std::string& a) {
                if (self) self->OnAnswer(a);
              }),
              false);
}

void Top10Tab::OnAnswer(const std::string& text) {
  if (text.size() > kMaxAnswerBytes) {
    engine::Log::Error("Top10Tab: answer of " + std::to_string(text.size()) + " bytes ignored");
    return;
  }
  // With exceptions turned off, malformed text gives a discarded value; it is no object, so
  // ReadAnswer refuses it like any other wrong shape.
  const json j = json::parse(text, nullptr, false);
  auto answer = ReadAnswer(j, OwnId());
  if (!answer) return;
  onCustomData(j);
  _place = answer->place;
  items = std::move(answer->items);
  Invalidate();
}

engine::ui::Grid* Top10Tab::grid() {
  // Looked up on first use, inactive objects included, and then kept. While there is no container
  // or no grid in it, the next call tries again.
  if (!_grid && container) _grid = engine::Ref<engine::ui::Grid>(container->gameObject().GetComponentInChildren<engine::ui::Grid>(true));
  return _grid.get();
}

void Top10Tab::Invalidate() {
  engine::ui::Grid* g = grid();
  // Comes before the checks below, so the grid is emptied even when there is no list to draw yet.
  if (g) VGUITools::removeAllChildren(g->gameObject(), true);
  if (!items || g == nullptr || !itemTemplate) return;
  // Equal values keep the order of the answer, which a plain sort would not promise.
  std::stable_sort(items->begin(), items->end(), [](const Top10Record& a, const Top10Record& b) { return a.exp > b.exp; });
  const int own = OwnId();
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  const size_t shown = std::min(items->size(), kMaxRows);
  for (size_t i = 0; i < shown; ++i) {
    const Top10Record& r = (*items)[i];
    engine::SceneObject* row =
        engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity, &g->transform());
    Top10Item* item = row ? row->GetComponent<Top10Item>() : nullptr;
    if (item == nullptr) continue;
    item->serverId = r.serverId;
    const bool mine = r.serverId == own;
    if (mine && item->bg) item->bg->set_spriteName(std::string(HIGHLIGHT_SPRITE_NAME));
    Set(item->title, engine::ui::text::StripSymbolsFully(r.name));
    // The last shown row, if it is the player's own, shows `_place` instead of its row number.
    // With four rows and the own element third in the answer but lowest in value, the last row
    // reads 3, not 4.
    Set(item->placeLabel, std::to_string(i + 1 == shown && mine ? _place : static_cast<int>(i) + 1));
    Set(item->nnplayers, std::to_string(r.exp));
    Set(item->killsLabel, std::to_string(r.kills));
    // "3;8" splits into avatar "3" and title 8. Without a separator `split` is npos, so substr
    // takes the whole text as the avatar and the title falls back to the default.
    const size_t split = r.profileCustom.find(';');
    if (item->ava) item->ava->set_spriteName(r.profileCustom.substr(0, split));
    if (item->titulLabel) {
      const int titul = split == std::string::npos ? (is ? is->DefaultTitulId : 0)
                                                   : ToInt(json(r.profileCustom.substr(split + 1)));
      item->titulLabel->set_text(gps ? gps->GetTitul(titul, r.level + 1) : std::string());
    }
    item->exp = r.exp;
    if (item->mode) item->mode->set_spriteName(i < modes.size() ? modes[i] : std::string());
    if (auto* button = row->GetComponentInChildren<engine::ui::Button>(true)) {
      // The id is copied because `r` refers into `items`, which the next answer replaces.
      const int id = r.serverId;
      button->onClick.Add(engine::ui::Callback(this, "OpenProfile", [self = engine::Ref<Top10Tab>(this), id] {
        if (self) self->OpenProfile(id);
      }));
    }
  }
  g->set_repositionNow(true);
  if (container) container->ResetPosition();
}

void Top10Tab::OpenProfile(int serverId) {
  Plex2Menu* menu = Plex2Menu::instance();
  if (menu == nullptr) return;
  if (auto* tab = menu->OpenTab<OtherProfileMenu>(OtherProfileMenu::kTab, true)) tab->OpenOtherProfile(serverId);
}

}  // namespace vexel
