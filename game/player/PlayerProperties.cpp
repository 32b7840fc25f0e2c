/*
 * Turns a player's facts into a table of short keys and reads such tables back. On the owner's
 * side PublishedKeys builds the full table and ChangedKeys cuts it down to what differs from the
 * keys already held; on the reading side ReadPlayerKeys and RestoreCounters fill the facts. Every
 * read goes through ReadKey, which leaves its target alone unless the value has exactly the
 * expected type.
 */
#include "game/player/PlayerProperties.h"

#include <charconv>

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "game/app/DataUtils.h"

namespace vexel {

using engine::Hashtable;
using engine::Value;

namespace {

// For "4;9" and index 1 the start moves past the semicolon to 2, the missing next semicolon is cut
// to the length 3, and the result is 9.
int32_t FieldAsInt(const std::string& text, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = text.find(';', start);
    if (start == std::string::npos) return 0;
    ++start;
  }
  const size_t end = std::min(text.find(';', start), text.size());
  int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, v);
  // The whole field must be digits with an optional minus: "12a" and an empty field both give 0.
  return ec == std::errc() && ptr == text.data() + end ? v : 0;
}

template <class T>
bool ReadKey(const Hashtable& props, const char* key, T& out) {
  const Value* v = props.Find(Value(key));
  if (v == nullptr) return false;
  if (const T* p = v->TryGet<T>()) {
    out = *p;
    return true;
  }
  // A null means a removed key and passes silently.
  if (!v->IsNull()) engine::Log::Warning(std::string("Player key \"") + key + "\" of another kind skipped");
  return false;
}

}  // namespace

Hashtable PublishedKeys(const PlayerFacts& f) {
  Hashtable t;
  t.Set(Value("t"), f.team < 0 ? Value() : Value(f.team));
  t.Set(Value("@p"), Value(f.points));
  t.Set(Value("@f"), Value(f.frags));
  t.Set(Value("@d"), Value(f.deadTimes));
  t.Set(Value("@h"), Value(f.fragsHelp));
  t.Set(Value("@k"), Value(f.kills));
  t.Set(Value("@s"), Value(f.playerSkin));
  t.Set(Value("@c"), Value(f.playerClothes));
  t.Set(Value("@a"), Value(f.profileCustom));
  t.Set(Value("fi"), Value(f.fastInventory));
  return t;
}

Hashtable ChangedKeys(const Hashtable& fresh, const Hashtable& current) {
  Hashtable changed;
  for (const auto& [key, value] : fresh) {
    const Value* now = current.Find(key);
    if (now != nullptr && data::DataUtils::IsEqual(*now, value)) continue;
    // Removing a key the player does not hold is still sent: a player without
    // a team says so at every call.
    changed.Set(key, value);
  }
  return changed;
}

bool RestoreCounters(const Hashtable& own, PlayerFacts& f) {
  // "@p" marks an earlier stay in the room, so it is tested before anything is written.
  if (!ReadKey(own, "@p", f.points)) return false;
  ReadKey(own, "@f", f.frags);
  ReadKey(own, "@d", f.deadTimes);
  ReadKey(own, "@k", f.kills);
  ReadKey(own, "@h", f.fragsHelp);
  ReadKey(own, "t", f.team);
  return true;
}

ReadFacts ReadPlayerKeys(const Hashtable& props, PlayerFacts& f) {
  ReadFacts read;
  ReadKey(props, "@p", f.points);
  if (ReadKey(props, "@s", f.playerSkin)) {
    read.dress = true;
    // Clothes belong to a skin: a skin without them clears the old ones, and clothes without a
    // skin are not read.
    if (!ReadKey(props, "@c", f.playerClothes)) f.playerClothes.clear();
  }
  read.teamSet = ReadKey(props, "t", f.team);
  // The level travels as a 16-bit number, so it is read into one and then widened.
  int16_t level = 0;
  if (ReadKey(props, "l", level)) f.levelIndex = level;
  ReadKey(props, "@f", f.frags);
  ReadKey(props, "@h", f.fragsHelp);
  ReadKey(props, "@d", f.deadTimes);
  ReadKey(props, "@a", f.profileCustom);
  return read;
}

int32_t AvaIdOf(const std::string& profileCustom, int32_t defaultAva) {
  return profileCustom.empty() ? defaultAva : FieldAsInt(profileCustom, 0);
}
int32_t TitulIdOf(const std::string& profileCustom) { return FieldAsInt(profileCustom, 1); }

int32_t RatingOf(const Hashtable& props) {
  int16_t r = 0;
  return ReadKey(props, "r0", r) ? r : 0;
}

}  // namespace vexel
