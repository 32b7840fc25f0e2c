/*
 * Fetches a news list, keeps it in static members shared by all instances, and draws it as rows
 * when the tab is enabled. Preload sends the request, ReadItems turns the answer into entries, and
 * onNewsCb stores them and raises the attention mark if the first date is later than the one saved
 * in Prefs. OnEnable lowers the mark, saves that date and redraws only if this instance has not
 * drawn it yet. Dates travel as text and are compared through ParseDate.
 */
#include "game/social/friends/NewsDialog.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Table.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/social/friends/NewsItem.h"
#include "game/ui/frame/HotMarker.h"

namespace vexel {

using nlohmann::json;
using engine::ui::Tools;

// Set together with ans by the first answer that has items, and unset until then. Both outlive any
// single dialog.
std::optional<std::string> NewsDialog::_lastdt;
std::vector<NewsEntry> NewsDialog::ans;

namespace {

constexpr const char* kMark = "dialog_news";
// Stands in for the saved date of a player who has not opened the news; ParseDate turns it into 0,
// so any later date counts as new.
constexpr const char* kSmallestDate = "0001-01-01 00:00:00";

// The length is tested first, so a field beyond the end gives none. from_chars stops at a
// non-digit without an error, hence the check of where it stopped: "1x" reads 1 but ends one
// character short and is refused.
std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int v = 0;
  const char* b = text.data() + at;
  const auto r = std::from_chars(b, b + count, v);
  if (r.ec != std::errc() || r.ptr != b + count) return std::nullopt;
  return v;
}

// The type is read through its text: a number or a text of one.
int TypeOf(const json& v) {
  // Only zero or non-zero matters, so the result is 0 or 1. The 64-bit read keeps a value such as
  // 4294967296 from being cut down to 0.
  if (v.is_number_integer()) return v.get<int64_t>() == 0 ? 0 : 1;
  if (v.is_number()) return v.get<double>() == 0 ? 0 : 1;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    int n = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be a number: "2" gives 1, while "2x" falls through to 0.
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return n == 0 ? 0 : 1;
  }
  return 0;
}

// A missing or non-text field becomes empty text, so one bad field does not cost the whole item.
std::string TextOf(const json& item, const char* key) {
  auto it = item.find(key);
  return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<NewsEntry> ReadItems(const json& answer) {
  std::vector<NewsEntry> out;
  if (!answer.is_array()) {
    // A null answer passes quietly as no news; any other non-list is logged.
    if (!answer.is_null()) engine::Log::Warning("NewsDialog: the answer is not a list");
    return out;
  }
  for (const json& item : answer) {
    // Counts the entries kept, not the elements read, so skipped non-objects do not use up the
    // allowance.
    if (out.size() >= NewsDialog::kMaxItems) {
      engine::Log::Warning("NewsDialog: more than " + std::to_string(NewsDialog::kMaxItems) + " items, the rest left");
      break;
    }
    if (!item.is_object()) continue;
    NewsEntry e;
    e.dt = TextOf(item, "dt");
    // Unlike the other texts, a missing picture stays unset rather than empty.
    if (auto img = item.find("img"); img != item.end() && img->is_string()) e.img = img->get<std::string>();
    if (auto type = item.find("type"); type != item.end()) e.type = TypeOf(*type);
    e.title = TextOf(item, "title");
    e.url = TextOf(item, "url");
    out.push_back(std::move(e));
  }
  return out;
}

std::string WithLineBreaks(std::string text) {
  // Replaces the two characters backslash and n with one real line break. A replacement cannot
  // form a new pair, so the loop ends.
  for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

std::shared_ptr<engine::Template> ItemTemplate(std::string name, int height) {
  // The height is captured by value because the template runs this function after ItemTemplate has
  // returned.
  return std::make_shared<engine::Template>(std::move(name), [height](engine::SceneObject& root) {
    auto& frame = Tools::AddWidget<engine::ui::Widget>(root, "frame", 10);
    frame.SetDimensions(600, height);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<NewsItem>();
    item.textLabel = &Tools::AddWidget<engine::ui::Label>(root, "text", 12);
    item.tx = &Tools::AddWidget<engine::ui::TextureWidget>(root, "picture", 11);
    engine::Ref<NewsItem> self(&item);
    root.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&item, "onClick", [self] {
      if (self) self->onClick();
    }));
  });
}

}  // namespace

// Text that does not parse gives the same empty list as no news. Preload skips this step, as its
// callback already receives parsed JSON.
std::vector<NewsEntry> NewsDialog::ReadAnswer(std::string_view text) {
  std::optional<json> parsed = engine::ParseJson(text);
  if (!parsed) return {};
  return ReadItems(*parsed);
}

std::optional<int64_t> NewsDialog::ParseDate(std::string_view t) {
  const auto y = Digits(t, 0, 4), mo = Digits(t, 5, 2), d = Digits(t, 8, 2);
  // The separators are read only after the day field was found at positions 8 and 9, which proves
  // the text has at least ten characters.
  if (!y || !mo || !d || t[4] != '-' || t[7] != '-') return std::nullopt;
  int h = 0, mi = 0, s = 0;
  // Exactly ten characters means a date alone, taken as midnight; any other length must be the
  // full 19.
  if (t.size() != 10) {
    const auto hh = Digits(t, 11, 2), mm = Digits(t, 14, 2), ss = Digits(t, 17, 2);
    if (t.size() != 19 || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':' || !hh || !mm || !ss)
      return std::nullopt;
    h = *hh, mi = *mm, s = *ss;
  }
  // February is given 29 here, and the leap-year check below refuses the 29th in other years.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (*y < 1 || *mo < 1 || *mo > 12 || *d < 1 || *d > kDays[*mo - 1] || h > 23 || mi > 59 || s > 59)
    return std::nullopt;
  // 2000 and 2024 are leap years, 1900 is not.
  const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
  if (*mo == 2 && *d == 29 && !leap) return std::nullopt;
  // Days from 0001-01-01 (proleptic Gregorian).
  const int64_t yy = *y - 1;
  // Counts the complete years before this one, with a day for each leap year among them. For 2024
  // that is 2023 years: 738395 + 505 - 20 + 5 = 738885 days.
  int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // Adds the days of the earlier months, plus the leap day once February is over. 2024-03-01 adds
  // 59 + 1 + 0, giving 738945.
  days += kBefore[*mo - 1] + (*mo > 2 && leap ? 1 : 0) + (*d - 1);
  // days is 64-bit, which the product needs: a present-day date comes to over 63 billion seconds.
  return days * 86400 + h * 3600 + mi * 60 + s;
}

void NewsDialog::Preload() {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("NewsDialog: no back-end client for the news");
    return;
  }
  // An absent parameter object and a negative locale both become 0.
  const int locale = Vexel::GPS ? static_cast<int>(Vexel::GPS->locale()) : 0;
  RequestParams form{{"locale", std::to_string(locale < 0 ? 0 : locale)}, {"ldt", _lastdt}};
  // The callback captures nothing and works on static members, so the answer can arrive while no
  // dialog exists.
  ss->Request(ToInt(ServerRequestCode::News), std::move(form),
              JSONServerCallback([](const json& answer) { onNewsCb(ReadItems(answer)); }));
}

void NewsDialog::onNewsCb(const std::vector<NewsEntry>& answer) {
  // An empty answer leaves the earlier list and date in place.
  if (answer.empty()) return;
  ans = answer;
  // The first item's date stands for the whole list, which relies on the answer being ordered
  // newest first.
  _lastdt = answer.front().dt;
  const auto newest = ParseDate(*_lastdt);
  const auto seen = ParseDate(engine::Prefs::GetString(PREFS_KEY, kSmallestDate));
  if (!newest) {
    engine::Log::Warning("NewsDialog: \"" + _lastdt->substr(0, 32) + "\" is not a date");
    return;
  }
  // An unreadable saved date counts as nothing seen. The comparison is strict, so fetching the
  // same news again raises no mark.
  if (!seen || *newest > *seen) HotMarker::ToggleMark(kMark, true);
}

NewsDialog& NewsDialog::Fill(engine::SceneObject& tab) {
  auto& dialog = tab.AddComponent<NewsDialog>();
  dialog.normalTemplate = ItemTemplate("newsItem", 80);
  dialog.bigTemplate = ItemTemplate("newsItemBig", 240);
  engine::SceneObject& container = Tools::AddChild(tab, "container");
  dialog.container = &container;
  dialog.grid = &container.AddComponent<engine::ui::Table>();
  dialog.grid->columns = 1;
  return dialog;
}

// Clears only the static state; the date in Prefs and rows already drawn stay.
void NewsDialog::Reset() {
  _lastdt.reset();
  ans.clear();
}

void NewsDialog::OnEnable() {
  HotMarker::ToggleMark(kMark, false);
  // A date that does not parse is never saved, so it cannot spoil the next comparison in onNewsCb.
  if (!_lastdt || !ParseDate(*_lastdt)) return;
  engine::Prefs::SetString(PREFS_KEY, *_lastdt);
  // rederdt belongs to the instance, so reopening the tab with unchanged news keeps its rows.
  if (rederdt != _lastdt) Invalidate();
}

void NewsDialog::Invalidate() {
  if (ans.empty() || !container) return;
  rederdt = _lastdt;
  for (const auto& row : rows_)
    if (row) engine::Object::Destroy(row.get());
  rows_.clear();
  for (const NewsEntry& e : ans) {
    // Type 0 gets the 80 high row, anything else the 240 high one.
    const auto& tmpl = e.type != 0 ? bigTemplate : normalTemplate;
    if (!tmpl) continue;
    engine::SceneObject* row =
        engine::Instantiate(*tmpl, engine::Vector3::zero, engine::Quaternion::identity, &container->transform());
    NewsItem* item = row ? row->GetComponent<NewsItem>() : nullptr;
    if (item == nullptr) continue;
    if (item->textLabel) item->textLabel->set_text(WithLineBreaks(e.title));
    item->uRL = e.url;
    item->imgURL = e.img;
    rows_.emplace_back(row);
  }
  // The table is laid out once, after all rows have their text.
  if (grid) grid->Reposition();
}

}  // namespace vexel
