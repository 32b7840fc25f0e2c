/*
 * Cleans text while it is typed and joins a squad once OK finds a full code in it. Each change of
 * the input runs through CleanTyped, which is lenient and lets a hyphen stay; OK runs the stricter
 * CodeOf and either joins or shows a message. Both outside calls go through replaceable functions
 * that Awake fills in when unset.
 */
#include "game/social/friends/SquadIDDialog.h"

#include <unicode/uchar.h>

#include "engine/base/Utf.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Tools.h"
#include "game/app/AuxFunc.h"
#include "game/app/Localize.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(SquadIDDialog, OnSquadIdChange, onClickOk)

namespace {

// What a typed line may not hold: symbols such as emoji, variation selectors, line breaks.
bool Invalid(char32_t c) {
  return (c >= 0xD800 && c <= 0xDFFF) || u_charType(static_cast<UChar32>(c)) == U_OTHER_SYMBOL ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == '\n' || c == '\r';
}

bool Blank(char32_t c) { return c == ' ' || c == '\t' || u_isWhitespace(static_cast<UChar32>(c)); }

}  // namespace

std::string SquadIDDialog::CleanTyped(const std::string& typed) {
  std::u32string text = engine::DecodeUtf8(typed);
  for (char32_t& c : text) c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
  // The cut counts code points and comes before the removal, so a blank among the first seven uses
  // up a place: "QWE RTYU" becomes QWERTY.
  if (text.size() > kCodeLength) text.resize(kCodeLength);
  std::string out;
  for (char32_t c : text)
    if (!Blank(c) && !Invalid(c)) engine::AppendUtf8(out, c);
  return out;
}

std::optional<std::string> SquadIDDialog::CodeOf(const std::string& typed) {
  std::string code;
  for (char32_t c : engine::DecodeUtf8(typed)) {
    c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    // The range check must come before the cast: cut to one byte, U+0141 would turn into 0x41 and
    // pass as an A.
    if (c < 0x80 && AuxFunc::latin1Codes.find(static_cast<char>(c)) != std::string_view::npos)
      code += static_cast<char>(c);
  }
  // Other characters are skipped, not refused, and the length decides: QWE-RTY leaves six letters
  // and gives no code.
  if (code.size() != kCodeLength) return std::nullopt;
  return code;
}

SquadIDDialog& SquadIDDialog::Fill(engine::SceneObject& dialog) {
  using engine::ui::Tools;
  auto& d = dialog.AddComponent<SquadIDDialog>();
  d.input = &Tools::AddChild(dialog, "input").AddComponent<engine::ui::Input>();
  d.input->onChange.Add(engine::ui::Callback(&d, "OnSquadIdChange", [&d] { d.OnSquadIdChange(); }));
  auto& ok = Tools::AddWidget<engine::ui::Widget>(dialog, "ok", 30);
  ok.SetDimensions(120, 40);
  Tools::AddWidgetCollider(ok.gameObject());
  d.button = &ok.gameObject().AddComponent<engine::ui::Button>();
  d.button->onClick.Add(engine::ui::Callback(&d, "onClickOk", [&d] { d.onClickOk(); }));
  return d;
}

void SquadIDDialog::Awake() {
  if (!joinSquad)
    joinSquad = [](const std::string& code, bool master) {
      if (MainMenu* menu = MainMenu::meinMenu()) menu->JoinSquad(code, master);
    };
  if (!messageBox) messageBox = [](const std::string& text) { Plex2UI::MessageBox(text, nullptr); };
}

void SquadIDDialog::OnEnable() {
  if (input) input->set_value("");
}

void SquadIDDialog::OnSquadIdChange() {
  if (!input) return;
  const std::string clean = CleanTyped(input->value());
  // Written back only when cleaning changed something. Clean text comes out of CleanTyped
  // unchanged, so a change raised by set_value itself ends here.
  if (clean != input->value()) input->set_value(clean);
}

void SquadIDDialog::onClickOk() {
  const auto code = CodeOf(input ? input->value() : std::string());
  if (code) joinSquad(*code, false);
  else messageBox(Localize::T("ui_nosquaderror"));
  gameObject().SetActive(false);
}

}  // namespace vexel
