/*
 * Holds the text slots and the table-only texts, answers lookups by key and applies locale tables
 * to both. A name-to-slot map built from the same macros as the slots connects a key in a table or
 * a lookup to its static member. Lookups copy what they find in slots into _hash, which also holds
 * the texts that have no slot; load and Reset therefore empty it before stale copies can be read.
 * Single texts are written as their lines are read, lists only at the end of a load.
 */
#include "game/app/Localize.h"

#include <map>
#include <variant>

#include "engine/base/Log.h"
#include "game/app/DataUtils.h"

namespace vexel {

#define VEXEL_LOCALIZE_DEFINE(name) Localize::Text Localize::name;
VEXEL_LOCALIZE_TEXTS(VEXEL_LOCALIZE_DEFINE)
#undef VEXEL_LOCALIZE_DEFINE
#define VEXEL_LOCALIZE_DEFINE(name) Localize::TextList Localize::name;
VEXEL_LOCALIZE_LISTS(VEXEL_LOCALIZE_DEFINE)
#undef VEXEL_LOCALIZE_DEFINE

std::unordered_map<std::string, Localize::Text> Localize::_hash;

namespace {

using Slot = std::variant<Localize::Text*, Localize::TextList*>;

// Built on the first call and unchanged afterwards, so pointers into it stay valid. The
// string_view keys point at the literals made by #name, which live as long as the program.
const std::unordered_map<std::string_view, Slot>& Slots() {
  static const std::unordered_map<std::string_view, Slot> slots = [] {
    std::unordered_map<std::string_view, Slot> m;
#define VEXEL_LOCALIZE_SLOT(name) m.emplace(#name, Slot(&Localize::name));
    VEXEL_LOCALIZE_TEXTS(VEXEL_LOCALIZE_SLOT)
    VEXEL_LOCALIZE_LISTS(VEXEL_LOCALIZE_SLOT)
#undef VEXEL_LOCALIZE_SLOT
    return m;
  }();
  return slots;
}

const Slot* FindSlot(std::string_view key) {
  const auto& slots = Slots();
  auto it = slots.find(key);
  return it != slots.end() ? &it->second : nullptr;
}

// Every backslash + "n" becomes a line break.
std::string UnescapeLineBreaks(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end, or before another character, is kept. The text a\nb, written
    // with a real backslash, has four characters and becomes three.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

// Empties every slot before setting the compiled texts, so a slot without a default goes back to
// nullopt. It leaves _hash alone; Reset clears that separately.
void ApplyDefaults() {
#define VEXEL_LOCALIZE_CLEAR(name) Localize::name.reset();
  VEXEL_LOCALIZE_TEXTS(VEXEL_LOCALIZE_CLEAR)
  VEXEL_LOCALIZE_LISTS(VEXEL_LOCALIZE_CLEAR)
#undef VEXEL_LOCALIZE_CLEAR
  Localize::ui_playerRating = "Ваш рейтинг: {0}";
  Localize::BCS_red_win = "Победили красные";
  Localize::BCS_blue_win = "Победили синие";
  Localize::disarm_msg = "Осталось {0:0} секунд";
  Localize::plant_msg = "Осталось {0:0} секунд";
  Localize::pack = "Pack";
  Localize::bombPlanted = "bombPlanted";
  Localize::bombDisarmed = "bombDisarmed";
  Localize::social_rate = "Оценить";
  Localize::domination_done = "Dominated!";
  Localize::findClan = "findClan";
  Localize::createForX = "Создать за {0}";
  Localize::clan_war_wait = "Wait players";
  Localize::domination_wait = "Hold for {0} sec";
  Localize::DailyTask =
      std::vector<std::string>{"Убить", "Убить из {0}", "Убить в голову", "Убить в голову из {0}", "Убить взрывом"};
  Localize::lagger = "You ping is too HIGH";
  Localize::ui_loading_bundles = "Downloading {0}/{1} KiB";
  Localize::update_app = "Please update app!";
  Localize::restart_app = "Please restart app";
  Localize::ui_gametypewait = "Wait: {0}";
  Localize::ui_loading_profile = "Autorizing";
  Localize::ui_loading_data = "Loading Profile";
  Localize::link_error = "Connection error: {0}";
  Localize::ui_localeNames = std::vector<std::string>{"en_US", "ru_RU", "pt_PT", "fr_FR", "zh_TW", "zh_CN"};
  Localize::killed_by_zombie = "Zombie";
}

// Runs once the slots above exist (same file, defined earlier), so the compiled
// defaults are in place before any other code can read them.
const bool kDefaultsApplied = (ApplyDefaults(), true);

}  // namespace

void Localize::Reset() {
  ApplyDefaults();
  _hash.clear();
}

Localize::Text Localize::Lookup(std::string_view key, std::optional<std::string_view> def) {
  (void)kDefaultsApplied;
  std::string k(key);
  if (auto it = _hash.find(k); it != _hash.end()) return it->second;
  const Slot* slot = FindSlot(key);
  // A list slot named without an index is no match here: its key goes on to the default, or comes
  // back as the key itself.
  if (slot != nullptr) {
    if (Text* const* text = std::get_if<Text*>(slot)) {
      // Caches an unset slot as nullopt too. The copy answers until the next load or Reset, so a
      // value written straight into the slot in between is not seen through its key.
      _hash.emplace(k, **text);
      return **text;
    }
  }
  // Comes before the index is parsed, so a call with a default gets a list element only if an
  // earlier lookup has cached it.
  if (def) return std::string(*def);
  size_t open = key.find('[');
  if (open == std::string_view::npos) return k;
  std::string_view base = key.substr(0, open);
  // The parser gets "[2]" with its bracket here but "2]" in load; it has to give 2 for both.
  int index = data::DataUtils::IntParseFast(key.substr(open));
  if (const Slot* listSlot = FindSlot(base)) {
    if (TextList* const* list = std::get_if<TextList*>(listSlot)) {
      if (**list && index >= 0 && static_cast<size_t>(index) < (**list)->size()) {
        std::string element = (**list)->at(static_cast<size_t>(index));
        _hash.emplace(k, element);
        return element;
      }
    }
  }
  // No such list or element: shown as the key, like any unknown key.
  return k;
}

std::string Localize::T(std::string_view key) { return Lookup(key).value_or(std::string()); }

std::string Localize::T(std::string_view key, std::string_view def) { return Lookup(key, def).value_or(std::string()); }

// The result points into the slot itself. A load may replace its elements and Reset destroys the
// vector, so callers should not keep it across either.
const std::vector<std::string>* Localize::TT(std::string_view key) {
  const Slot* slot = FindSlot(key);
  if (slot == nullptr) return nullptr;
  TextList* const* list = std::get_if<TextList*>(slot);
  if (list == nullptr || !**list) return nullptr;
  return &***list;
}

std::string Localize::At(const TextList& list, int index) {
  if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return {};
  return (*list)[static_cast<size_t>(index)];
}

std::string LocalizeUtils::extractString(std::string_view field) {
  if (field.empty() || field.front() != '"') return std::string(field);
  // Without this the length below, size() - 2, would wrap around for a single character.
  if (field.size() < 2) return {};  // a lone quote
  std::string_view inner = field.substr(1, field.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    // The first quote of a pair has just been copied; this skips the second.
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return out;
}

void LocalizeUtils::load(std::span<const std::uint8_t> bytes) {
  load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void LocalizeUtils::load(std::string_view text) {
  (void)kDefaultsApplied;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Localize::_hash.clear();
  // Working copies of the lists this table touches, keyed by slot. The slots keep their old lists
  // until the loop is done.
  std::map<Localize::TextList*, std::vector<std::string>> working;

  bool header = true;
  size_t pos = 0;
  // The last line sets end to text.size() and so pos to one past it, which ends the loop. A final
  // line without a line break is thus still read.
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Steps over the second half of "\r\n", so that the pair counts as one break; a lone "\r" or
    // "\n" ends a line as well.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++pos;
    if (header) {
      header = false;
      continue;
    }
    size_t semi = line.find(';');
    if (line.empty() || semi == std::string_view::npos) continue;

    // The split is at the first semicolon, so a value may contain more of them: "k;a;b" gives the
    // value "a;b".
    std::string key = extractString(line.substr(0, semi));
    std::string value = UnescapeLineBreaks(extractString(line.substr(semi + 1)));
    bool indexed = false;
    int index = 0;
    if (size_t open = key.find('['); open != std::string::npos) {
      indexed = true;
      index = data::DataUtils::IntParseFast(std::string_view(key).substr(open + 1));
      key.resize(open);
    }

    const Slot* slot = FindSlot(key);
    if (slot == nullptr) {
      if (Localize::_hash.count(key) != 0) engine::Log::Error("Duplicate locale " + key);
      std::string stored = key;
      // Rebuilding the key from the parsed number normalises it: "ui_tip[02]" is stored as
      // "ui_tip[2]".
      if (indexed) stored.append("[").append(std::to_string(index)).append("]");
      Localize::_hash[stored] = std::move(value);
    } else if (Localize::Text* const* single = std::get_if<Localize::Text*>(slot)) {
      **single = std::move(value);
    } else {
      Localize::TextList* list = std::get<Localize::TextList*>(*slot);
      // Must come before the cast and the resize below, and before the working copy is made, so a
      // refused line leaves its list untouched. The log shows the raw column because key has lost
      // its index by now.
      if (index < 0 || index > kMaxListIndex) {
        engine::Log::Error("locale list index out of range: " + std::string(line.substr(0, semi)));
        continue;
      }
      // The first line for a list starts from the slot's present elements, which lets a partial
      // table change some and keep the rest.
      auto [it, first] = working.try_emplace(list);
      if (first && *list) it->second = **list;
      std::vector<std::string>& items = it->second;
      // Index 3 in an empty list makes four elements, the first three being "". An empty value
      // still grows the list but does not overwrite an element.
      if (items.size() <= static_cast<size_t>(index)) items.resize(static_cast<size_t>(index) + 1);
      if (!value.empty()) items[static_cast<size_t>(index)] = std::move(value);
    }
  }
  for (auto& [list, items] : working) *list = std::move(items);
}

}  // namespace vexel
