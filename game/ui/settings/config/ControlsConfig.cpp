/*
 * Saves the position, alpha and scale of on-screen controls in Prefs, as base64 text under a key
 * made from the screen's aspect ratio, and puts them back. Write gathers entries and Encode turns
 * them into little-endian bytes; Read and Decode both parse through ReadEntry. They differ on
 * damage: Decode gives up the whole list, while Read works entry by entry on the live controls.
 * SightMenu shares no state with this and converts the crosshair colour to and from text.
 */
#include "game/ui/settings/config/ControlsConfig.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/app/AuxFunc.h"
#include "game/app/Vexel.h"
#include "game/app/ZEval.h"
#include "game/data/GameParamsScript.h"

namespace vexel {
namespace {

// A forward cursor over bytes it does not own, so the source must outlive it. at_ never passes the
// end, and a Bytes call that fails leaves it where it was.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool done() const { return at_ == bytes_.size(); }
  bool Bytes(size_t n, std::string_view& out) {
    // Subtracting cannot underflow because at_ is at most the size, whereas at_ + n could overflow
    // for a huge n.
    if (bytes_.size() - at_ < n) return false;
    out = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }
  template <class T>
  bool Number(T& out) {
    std::string_view raw;
    if (!Bytes(sizeof(T), raw)) return false;
    uint8_t le[sizeof(T)];
    std::memcpy(le, raw.data(), sizeof(T));
    // Records are little-endian on every host, so a big-endian one reverses the bytes here and in
    // Put.
    if constexpr (std::endian::native == std::endian::big) std::reverse(le, le + sizeof(T));
    std::memcpy(&out, le, sizeof(T));
    return true;
  }
  // Seven bits a byte, the lowest group first; at most five bytes.
  bool Varint(uint32_t& out) {
    out = 0;
    // The shifts run 0, 7, 14, 21, 28, and a fifth byte that still has its top bit set is refused.
    // Bytes C8 01 give 0x48 + (1 << 7) = 72 + 128 = 200.
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t b = 0;
      if (!Number(b)) return false;
      out |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

template <class T>
void Put(std::string& out, T value) {
  uint8_t le[sizeof(T)];
  std::memcpy(le, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(le, le + sizeof(T));
  out.append(reinterpret_cast<const char*>(le), sizeof(T));
}

// One entry: name, position, and in the current format alpha and scale.
const char* ReadEntry(Reader& in, bool current, ControlsConfig::Entry& e) {
  // Null means success; otherwise the result is the reason, and the entry may be half filled, so
  // callers must drop it.
  uint32_t length = 0;
  std::string_view name;
  // Reached from Read when the list has more controls than the record has entries; Decode tests
  // done() itself before each call.
  if (in.done()) return "record ends";
  if (!in.Varint(length)) return "bad name length";
  if (length > ControlsConfig::kMaxName) return "name too long";
  if (!in.Bytes(length, name)) return "name cut short";
  e.name = std::string(name);
  if (!in.Number(e.x) || !in.Number(e.y)) return "position cut short";
  // For an older record alpha and scale stay unset, which tells Read to leave the control's own
  // values alone.
  if (current) {
    float alpha = 0, scale = 0;
    if (!in.Number(alpha) || !in.Number(scale)) return "alpha or scale cut short";
    e.alpha = alpha;
    e.scale = scale;
  }
  return nullptr;
}

// Asks for the screen size on each call, so after a change of aspect ratio Read, Write and Delete
// use a different record.
std::string CurrentKey() { return ControlsConfig::Key(engine::Screen::width(), engine::Screen::height()); }

}  // namespace

std::string ControlsConfig::Key(int width, int height) {
  // 1920x1080 and 1280x720 both give 1.777778 at seven significant digits and share a layout. A
  // zero height counts as aspect 0 rather than dividing by it.
  const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
  return engine::Format(CFGFORMAT, engine::Format("{0:G7}", aspect));
}

std::optional<std::vector<ControlsConfig::Entry>> ControlsConfig::Decode(std::string_view bytes, std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<std::vector<Entry>> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // A separate reader probes the header, so an older record is still parsed from its first byte.
  // Fewer than four bytes cannot hold a header and are taken as the older format; no bytes at all
  // give an empty list.
  Reader header(bytes);
  uint32_t first = 0;
  const bool current = header.Number(first) && first == HEADER;
  Reader in(current ? bytes.substr(4) : bytes);
  std::vector<Entry> entries;
  while (!in.done()) {
    // Tested before reading, so exactly kMaxEntries entries pass and a single byte after them
    // fails the record.
    if (entries.size() == kMaxEntries) return fail("too many controls");
    Entry e;
    if (const char* reason = ReadEntry(in, current, e)) return fail(reason);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string ControlsConfig::Encode(const std::vector<Entry>& entries) {
  std::string out;
  Put(out, HEADER);
  for (const Entry& e : entries) {
    uint32_t length = static_cast<uint32_t>(e.name.size());
    // The body runs at least once, so an empty name still writes its zero length byte. A length of
    // 200 writes C8, then 01.
    do {
      const uint8_t b = static_cast<uint8_t>(length & 0x7F);
      length >>= 7;
      Put(out, static_cast<uint8_t>(length != 0 ? b | 0x80 : b));
    } while (length != 0);
    out += e.name;
    Put(out, e.x);
    Put(out, e.y);
    // The header promises alpha and scale for each entry, so values missing from an older record
    // are written as 1.
    Put(out, e.alpha.value_or(1.0f));
    Put(out, e.scale.value_or(1.0f));
  }
  return out;
}

void ControlsConfig::Read(std::span<const engine::Ref<engine::ui::Sprite>> controls) {
  const std::string key = CurrentKey();
  const std::string stored = engine::Prefs::GetString(key, "");
  if (stored.empty()) return;
  const std::optional<std::string> bytes = ZEval::DecodeBase64(stored);
  if (!bytes) {
    engine::Log::Error("Bad read controls: " + key + ": not base64");
    return;
  }
  // Parses the bytes directly instead of calling Decode, which would return nothing for a record
  // damaged near its end. The readers only view *bytes, which lives until the function returns.
  Reader header(*bytes);
  uint32_t first = 0;
  const bool current = header.Number(first) && first == HEADER;
  Reader in(current ? std::string_view(*bytes).substr(4) : std::string_view(*bytes));
  // Controls handled before a cut keep their new layout.
  size_t index = 0;
  for (const engine::Ref<engine::ui::Sprite>& control : controls) {
    // Counts empty slots too, so the logged number is the place in the list, not in the record: in
    // {fire, empty, jump}, a mismatch at jump logs [2].
    const size_t at = index++;
    if (!control) continue;
    Entry e;
    if (const char* reason = ReadEntry(in, current, e)) {
      engine::Log::Error("Bad read controls: " + key + ": " + reason);
      return;
    }
    // Skipping the whole entry keeps the reader in step.
    if (e.name != control->gameObject().name()) {
      engine::Log::Error(engine::Format("bad name in config [{0}]{1}", static_cast<int>(at), e.name.substr(0, 64)));
      continue;
    }
    engine::Transform& t = control->transform();
    if (e.alpha) control->set_alpha(*e.alpha);
    // One stored number scales both x and y; z keeps its present value, as it does for the
    // position.
    if (e.scale) t.set_localScale(engine::Vector3(*e.scale, *e.scale, t.localScale().z));
    t.set_localPosition(engine::Vector3(e.x, e.y, t.localPosition().z));
  }
}

int16_t ControlsConfig::ToShort(float v) {
  // A control dragged far off the screen keeps the nearest storable place
  // instead of wrapping to the other side.
  if (std::isnan(v)) return 0;
  // Clamping comes before the cast because converting an out-of-range float to an integer is
  // undefined. -300.7 becomes -300 and 40000 becomes 32767; NaN is handled above since clamp would
  // let it through.
  return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0f, 32767.0f));
}

void ControlsConfig::Write(std::span<const engine::Ref<engine::ui::Sprite>> controls) {
  std::vector<Entry> entries;
  for (const engine::Ref<engine::ui::Sprite>& control : controls) {
    if (!control) continue;
    const engine::Transform& t = control->transform();
    // Only the x scale is stored, so a control scaled unevenly comes back with y equal to x.
    entries.push_back({control->gameObject().name(), ToShort(t.localPosition().x), ToShort(t.localPosition().y),
                       control->alpha(), t.localScale().x});
  }
  engine::Prefs::SetString(CurrentKey(), AuxFunc::GetBase64(Encode(entries)));
}

void ControlsConfig::Delete() { engine::Prefs::DeleteKey(CurrentKey()); }

const std::vector<std::string>& SightMenu::SettingsKeys() {
  static const std::vector<std::string> keys = {
      "Sight.LinesActive", "Sight.LinesTransparency", "Sight.LinesThicknes", "Sight.LinesLength",
      "Sight.LinesOffset", "Sight.dynamicCrosshair",  "Sight.PointActive",   "Sight.PointTransparency",
      "Sight.PointWidth",  "Sight.CrosshairColor"};
  return keys;
}

std::string SightMenu::ParseColorToString(const engine::Color& color) {
  return engine::Format("{0};{1};{2}", color.r, color.g, color.b);
}

std::optional<engine::Color> SightMenu::TryParseColor(std::string_view text) {
  float rgb[3] = {0, 0, 0};
  for (float& c : rgb) {
    // Without a separator find returns npos, and the min turns that into the rest of the text.
    const size_t end = std::min(text.find(';'), text.size());
    const std::string_view part = text.substr(0, end);
    const auto [stop, ec] = std::from_chars(part.data(), part.data() + part.size(), c);
    // The number must fill its whole part, so "1x" and an empty part are both refused.
    if (part.empty() || ec != std::errc() || stop != part.data() + part.size()) return std::nullopt;
    // Drops the part with its separator. For "1;2" the text is empty by the third pass, which then
    // fails; anything after a third separator is never looked at.
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return engine::Color(rgb[0], rgb[1], rgb[2], 0);
}

engine::Color SightMenu::ParseColorFromString(std::string_view text) {
  if (std::optional<engine::Color> c = TryParseColor(text)) return *c;
  engine::Color fallback = Vexel::GPS ? Vexel::GPS->SightSettingsConfig.CrosshairColor : engine::Color(1, 1, 1, 1);
  fallback.a = 0;
  engine::Log::Error("bad crosshair colour [" + std::string(text.substr(0, 64)) + "]");
  return fallback;
}

}  // namespace vexel
