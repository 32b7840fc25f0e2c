/*
 * Runs the form that founds or edits a clan. Open finds the dialog, records the screen behind it
 * and passes the clan to set_info, which fills the fields and picks the button to show. While the
 * player types, CleanTag and CleanText filter the text. Both buttons end in onJoin, which gathers
 * a Form, lets Check name the first failed rule, and only then writes the values to the clan and
 * hands it to the owner screen. Whether the form creates or edits rests on _info alone: no clan,
 * or one with id 0, means creating.
 */
#include "game/social/clans/MyClanDialog.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <tuple>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanWidgets.h"
#include "game/social/clans/FindClanMenu.h"
#include "game/social/clans/IClanMenu.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 count as one, since only A9 masks to 0x80, so the minimum lengths hold for letters
// of any script and not for bytes.
size_t Points(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Takes off at most one byte: "ab" with two spaces behind it keeps one of them. The cast matters
// because isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string TrimOneTrailingBlank(std::string text) {
  if (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// A field the dialog lacks reads as empty text, so a missing tag or name input ends in the length
// checks of Check.
std::string Text(const engine::Ref<engine::ui::Input>& input) { return input ? input->value() : std::string(); }

void SetText(const engine::Ref<engine::ui::Input>& input, const std::string& text) {
  if (input) input->set_value(text);
}

// An empty selector (index -1) sends the first entry.
int Index(const engine::Ref<LRButton>& selector) { return selector ? std::max(0, selector->index()) : 0; }

}  // namespace

void MyClanDialog::Start() {
  // The limit and the cleaner belong together for each field; the name and the description share
  // CleanText and differ only in length.
  const std::tuple<engine::ui::Input*, int, clan_widgets::Cleaner> cleaned[] = {
      {_tagInput.get(), kTagLimit, &CleanTag}, {_nameInput.get(), kNameLimit, &CleanText},
      {_infoInput.get(), kInfoLimit, &CleanText}};
  for (const auto& field : cleaned)
    if (std::get<0>(field) != nullptr)
      clan_widgets::CleanWhileTyping(*std::get<0>(field), std::get<1>(field), std::get<2>(field));
  FillSelectors();
}

void MyClanDialog::FillSelectors() {
  // Both Start and set_info come here, in whichever order they run, and only the first call fills
  // the lists. set_info needs them filled before it selects entries or reuses states().
  if (_init) return;
  _init = true;
  rankName = clan_widgets::RankChoices();
  if (needRang) needRang->PreSet(needRang->index(), rankName);
  if (typeClan) typeClan->PreSet(typeClan->index(), Localize::ui_clantype.value_or(std::vector<std::string>{}));
}

void MyClanDialog::set_info(std::shared_ptr<data::ClanInfo> value) {
  FillSelectors();
  _info = std::move(value);
  if (!_info) {
    SetText(_nameInput, "");
    if (typeClan) typeClan->PreSet(1, typeClan->states());
    if (needRang) needRang->PreSet(0, needRang->states());
  }
  // A clan object with id 0 still counts as new: its values are shown below, but with the create
  // button and the price.
  const bool editing = _info && _info->id != 0;
  if (save) save->SetActive(editing);
  if (create) {
    create->SetActive(!editing);
    const GameParamsScript* gps = Vexel::GPS.get();
    engine::ui::Label* price = create->GetComponentInChildren<engine::ui::Label>(true);
    if (!editing && price != nullptr)
      price->set_text(
          engine::Format(Localize::createForX.value_or(""), gps != nullptr ? gps->clanConfig.CreateClanPrice : 0));
  }
  if (!_info) return;
  SetText(_nameInput, _info->name);
  SetText(_tagInput, _info->shortName);
  SetText(_infoInput, _info->home);
  if (typeClan) typeClan->set_index(_info->clanType);
  if (needRang) needRang->set_index(_info->minRank);
}

MyClanDialog* MyClanDialog::Open(engine::Behaviour& screen, std::shared_ptr<data::ClanInfo> clan) {
  MyClanDialog* dialog = Plex2UI::FindAndOpenDialog<MyClanDialog>("dialog_myclan");
  if (dialog == nullptr) {
    engine::Log::Warning("clans: there is no clan form \"dialog_myclan\"");
    return nullptr;
  }
  dialog->owner = &screen;
  dialog->set_info(std::move(clan));
  return dialog;
}

bool MyClanDialog::onJoin() {
  const GameParamsScript* gps = Vexel::GPS.get();
  Form form;
  form.creating = !(_info && _info->id != 0);
  // Without game parameters both money and price are 0, and 0 < 0 is false, so the money check
  // does not stop the form.
  form.money = gps != nullptr ? gps->playerMoney : 0;
  form.price = gps != nullptr ? gps->clanConfig.CreateClanPrice : 0;
  form.tag = Text(_tagInput);
  form.name = Text(_nameInput);
  form.home = TrimOneTrailingBlank(Text(_infoInput));
  form.currentTag = _info ? _info->shortName : std::string();
  IPlatform* platform = Vexel::SN.get();
  form.groupLinkAccepted = platform == nullptr || platform->checkGroupLink(form.home);
  if (const auto failed = Check(form)) {
    Plex2UI::MessageBox(Localize::T(*failed), nullptr);
    return false;
  }
  // An edited clan is changed in place through the shared pointer, so other holders of the same
  // object see the new values too. A new clan without _info gets a fresh object.
  auto clan = _info ? _info : std::make_shared<data::ClanInfo>();
  clan->home = form.home;
  clan->shortName = Upper(form.tag);
  // Trimmed the same way as in Check, so the stored name is the one whose length was measured.
  clan->name = TrimOneTrailingBlank(form.name);
  clan->clanType = Index(typeClan);
  clan->minRank = Index(needRang);
  engine::Behaviour* screen = owner.get();
  gameObject().SetActive(false);
  if (!form.creating) {
    // The cast of a null pointer gives null, so a screen that has gone and a screen of another
    // type both take the warning path.
    IClanMenu* menu = dynamic_cast<IClanMenu*>(screen);
    if (menu == nullptr) {
      engine::Log::Warning("clans: the clan form has no screen to change the clan");
      return false;
    }
    menu->updateClan(clan);
    return true;
  }
  // Only the find-clan screen founds clans.
  FindClanMenu* finder = dynamic_cast<FindClanMenu*>(screen);
  if (finder == nullptr) {
    engine::Log::Warning("clans: the clan form was not opened by the find-clan screen; no clan is founded");
    return false;
  }
  finder->createClan(*clan);
  return true;
}

MyClanDialog& MyClanDialog::Fill(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<MyClanDialog>();
  d._nameInput = clan_widgets::PlaceInput(dialog, "name", 0, 150);
  d._tagInput = clan_widgets::PlaceInput(dialog, "tag", 0, 90);
  d._infoInput = clan_widgets::PlaceInput(dialog, "info", 0, 30);
  d.typeClan = clan_widgets::PlaceSelector(dialog, "type", 0, -30);
  d.needRang = clan_widgets::PlaceSelector(dialog, "rank", 0, -90);
  // The callbacks hold a Ref and test it before use, so a click does not rely on the raw dialog
  // pointer.
  engine::Ref<MyClanDialog> self(&d);
  const auto button = [&](const char* name, float x) {
    engine::SceneObject& b = clan_widgets::Place(dialog, name, x, -170, 220, 60);
    b.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&d, "onJoin", [self] {
      if (self) self->onJoin();
    }));
    clan_widgets::AddLabel(b, "label");
    return engine::Ref<engine::SceneObject>(&b);
  };
  // Create and save share one handler; onJoin tells the two cases apart by _info and not by the
  // button pressed.
  d.create = button("create", -120);
  d.save = button("save", 120);
  engine::SceneObject& close = clan_widgets::Place(dialog, "close", 320, 190, 60, 60);
  close.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&d, "Close", [self] {
    if (self) self->gameObject().SetActive(false);
  }));
  return d;
}

std::string MyClanDialog::CleanTag(std::string_view typed) {
  std::string out;
  // The ASCII test comes first so that isalnum, which depends on the locale, never decides on
  // bytes of a multi-byte character.
  for (unsigned char c : typed)
    if (c < 0x80 && std::isalnum(c)) out += static_cast<char>(c);
  return out;
}

std::string MyClanDialog::CleanText(std::string_view typed) {
  std::string out;
  bool first = true;
  for (int32_t i = 0, n = static_cast<int32_t>(typed.size()); i < n;) {
    const int32_t start = i;
    UChar32 c = 0;
    // Moves i past one whole character and sets c negative for malformed UTF-8, which is then
    // dropped.
    U8_NEXT(reinterpret_cast<const uint8_t*>(typed.data()), i, n, c);
    if (c < 0) continue;
    const bool blank = u_isUWhiteSpace(c);
    const bool keep = blank || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
    if (first && blank) {
      first = false;
      continue;  // the one leading blank
    }
    first = false;
    // Copies the character's original bytes from start up to i, so nothing is encoded again.
    // "my-clan 7" becomes "myclan 7".
    if (keep) out.append(typed.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
  }
  for (size_t at = out.find("  "); at != std::string::npos; at = out.find("  ", at + 1)) out.erase(at, 1);
  return out;
}

std::optional<std::string> MyClanDialog::Check(const Form& f) {
  // The order decides which message the player sees when several rules fail; money matters only
  // for a new clan.
  if (f.creating && f.money < f.price) return "no_money";
  const std::string tag = Upper(f.tag);
  const std::string name = TrimOneTrailingBlank(f.name);
  if (Points(tag) < _minTagSymbols) return "ui_minclantaglength";
  if (Points(name) < _minNameSymbols) return "ui_minclannamelength";
  // Both tags are compared in upper case, so an edit from "abcd" to "ABCD" counts as unchanged and
  // skips the lookup. A new clan's tag is looked up every time.
  if ((f.creating || tag != Upper(f.currentTag)) && !data::Clans::checkShortName(tag)) return "ui_tagbusy";
  if (!f.groupLinkAccepted) return "clan_url_default";
  return std::nullopt;
}

}  // namespace vexel
