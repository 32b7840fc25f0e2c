/*
 * Builds the account dialogs in code and carries out their buttons. Each Build adds the component
 * and its widgets to the given object; button callbacks keep a raw pointer to the component, so
 * the buttons must not outlive it. OnEnable prepares a dialog each time it is shown, by clearing a
 * field, disabling a button or filling labels. The handlers pass the input to GameParamsScript,
 * the online manager or the platform, then close through Hide. The name dialog alone stays open
 * until an answer accepts the name.
 */
#include "game/ui/play/AccountDialogs.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/battle/HUDChat.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/PlayText.h"
#include "game/ui/play/PlayWidgets.h"
#include "engine/base/Format.h"
#include "engine/prefs/Prefs.h"
#include "game/app/IPlatform.h"
#include "game/ui/frame/MainMenu.h"

namespace vexel {
namespace {

using engine::ui::Tools;
using play::AddButton;
using play::AddInput;

// A dialog with a ModalChild has to close through it; a bare one, such as those the loopback tests
// spawn, is just deactivated.
void Hide(engine::Behaviour& dialog) {
  if (ModalChild* modal = dialog.GetComponent<ModalChild>())
    modal->CloseOk();
  else
    dialog.gameObject().SetActive(false);
}

}  // namespace

// ---- name

std::optional<std::string> NameDialog::CleanName(std::string_view text) {
  const std::string valid = HUDChat::RemoveInvalidCharacters(text);
  std::string out;
  for (char c : valid) {
    const bool blank = c == ' ' || c == '\t';
    // Skipping a blank at the start or after a space drops leading blanks and shrinks runs, so "
    // Zed \t Vex " becomes "Zed Vex" once the loop below removes the last space.
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out.push_back(blank ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Counts code points, not bytes: "éa" takes three bytes but is two characters, and is refused.
  if (engine::DecodeUtf8(out).size() < kMinLength) return std::nullopt;
  return out;
}

void NameDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<NameDialog>();
  NameDialog* self = &d;
  d.nickname = &AddInput(dialog, "nickname");
  d.nickname->transform().set_localPosition(engine::Vector3(0, 40, 0));
  d.applyBtn = &AddButton(dialog, "apply", [self] { self->onApply(); });
  d.applyBtn->transform().set_localPosition(engine::Vector3(0, -60, 0));
}

void NameDialog::OnEnable() {
  // Apply stays off until Update finds text that is not blank.
  if (applyBtn) applyBtn->set_isEnabled(false);
}

void NameDialog::Update() {
  if (applyBtn == nullptr || nickname == nullptr) return;
  const std::string& text = nickname->value();
  // This is only a quick check: a single letter enables the button, and the minimum length is
  // enforced by CleanName in onApply, with a message.
  applyBtn->set_isEnabled(text.find_first_not_of(" \t\r\n") != std::string::npos);
}

void NameDialog::onApply() {
  if (nickname == nullptr) return;
  const std::optional<std::string> name = CleanName(nickname->value());
  if (!name) {
    Plex2UI::MessageBox(Localize::T("ui_errorbadname"), nullptr);
    return;
  }
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // The answer comes through a callback, by which time the dialog may be gone; the Ref lets the
  // callback notice that, where a raw pointer would dangle.
  engine::Ref<NameDialog> self(this);
  gps->SaveNewName(gps->playerId, *name, [self](const std::string& answer) {
    if (self) self->onNameAns(answer);
  });
}

void NameDialog::onNameAns(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  const size_t cut = answer.find(';');
  // The verdict is the part before the first ';'. Without one, cut is npos and substr takes the
  // whole answer, so a bare "1" still counts as accepted.
  const std::string first = answer.substr(0, cut);
  if (first != "1") {
    Plex2UI::MessageBox(Localize::T("nick_taken"), nullptr);
  } else {
    // An accepting answer without the stored name leaves the name as it was.
    if (cut == std::string::npos) engine::Log::Warning("NameDialog: the name was accepted without the stored name");
    Hide(*this);
    // The name passed on is the one GameParamsScript holds, not the text in the field.
    if (gps) DizuvoNetwork::set_playerName(gps->playerName());
  }
  // Runs for both outcomes: after a refusal the rejected text gives way to the current name, and
  // after an acceptance the field shows the name as held.
  if (nickname && gps) nickname->set_value(gps->playerName());
}

// ---- password

void PasswordDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<PasswordDialog>();
  PasswordDialog* self = &d;
  d.label = &Tools::AddWidget<engine::ui::Label>(dialog, "label", 5);
  d.input = &AddInput(dialog, "input");
  // The password field of ChooseGamemodeDialog uses the same limit, so a password typed there also
  // fits here.
  d.input->characterLimit = kCodeLimit;
  d.input->transform().set_localPosition(engine::Vector3(0, 40, 0));
  AddButton(dialog, "ok", [self] { self->OnClick(); }).transform().set_localPosition(engine::Vector3(0, -60, 0));
}

void PasswordDialog::Show(const online::RoomsInfo& room) {
  PasswordDialog* dialog = Plex2UI::FindDialog<PasswordDialog>(kName);
  if (dialog == nullptr) {
    engine::Log::Warning("PasswordDialog: no dialog for room " + room.name);
    return;
  }
  // The room is stored before the dialog opens, because Confirm takes the name to join from it.
  dialog->room = room;
  // Names longer than six characters are shown without their first six: "abcdefRoom" appears as
  // "Room", while "abcdef" stays whole. Only the label is shortened; the join uses the full name.
  if (dialog->label) dialog->label->set_text(PlayText::ShownName(room.name.size() > 6 ? room.name.substr(6) : room.name, 32));
  Plex2UI::FindAndOpenDialog(kName);
}

void PasswordDialog::OnEnable() {
  if (input) input->set_value("");
}

void PasswordDialog::OnClick() { Confirm(input ? input->value() : std::string()); }

void PasswordDialog::Confirm(const std::string& password) {
  if (online::OnlineManager* manager = online::OnlineManager::Instance.get())
    manager->joinRoom(room.name, password);
  else
    DizuvoNetwork::TryJoinRoomWithPassword(room.name, password);
  // Closes at once, without waiting for the result of the join.
  Hide(*this);
}

// ---- promo code

std::string PromocodeDialog::CleanCode(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The cast matters: passing a negative char, as UTF-8 bytes can be, to isspace or toupper is
    // undefined behaviour.
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

void PromocodeDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<PromocodeDialog>();
  PromocodeDialog* self = &d;
  d.input = &AddInput(dialog, "input");
  d.input->transform().set_localPosition(engine::Vector3(0, 40, 0));
  AddButton(dialog, "button", [self] { self->onClickOk(); }).transform().set_localPosition(engine::Vector3(0, -60, 0));
}

void PromocodeDialog::OnEnable() {
  if (input) input->set_value("");
}

void PromocodeDialog::onClickOk() {
  const std::string code = CleanCode(input ? input->value() : std::string());
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->SendSupportCode(code);
  Hide(*this);
}

// ---- rate the game

void RateappDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<RateappDialog>();
  RateappDialog* self = &d;
  AddButton(dialog, "NObutton", [self] { self->onRateClick(0); }).transform().set_localPosition(engine::Vector3(-120, -60, 0));
  AddButton(dialog, "YESbutton", [self] { self->onRateClick(1); }).transform().set_localPosition(engine::Vector3(120, -60, 0));
}

void RateappDialog::onRateClick(int index) {
  // Set before Hide, so that the OnDisable it leads to does not also report the dialog as closed
  // without a choice.
  _rateClick = true;
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps) gps->SendAnalyticsEvent("rateapp", {{"t", engine::Value(index)}}, false);
  // The rate_result values sent are 1 for "no", 5 for "yes" and, from OnDisable, 0 for closing
  // without a click.
  int result = 1;
  if (index == 1) {
    if (IPlatform* platform = Vexel::SN.get()) platform->ShowRateApp();
    result = 5;
  }
  if (gps)
    gps->SendAnalyticsEvent("rate_us", {{"show_reason", engine::Value(std::string("new_player"))},
                                        {"rate_result", engine::Value(result)}}, false);
  engine::Prefs::SetInt("rateapp", index);
  Hide(*this);
}

void RateappDialog::OnDisable() {
  // Only a dialog that was offered reports how it closed.
  if (!shown_) return;
  // Cleared first, so one showing is reported at most once; OnEnable sets it again.
  shown_ = false;
  if (!_rateClick && Vexel::GPS) Vexel::GPS->SendAnalyticsEvent("rate_us", {{"rate_result", engine::Value(0)}}, false);
  // Offers the menu still has to show are opened now that this dialog is out of the way.
  if (MainMenu* menu = MainMenu::meinMenu())
    if (menu->needShowOffers) menu->ShowOffers();
}

// ---- statistics

StatsDialog& StatsDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<StatsDialog>();
  float y = 0;
  // The first entry spells out std::pair and thereby fixes the element type for the other braces.
  // Each pair ties a label member to its widget name, and the labels go down from 0 to -120 in
  // steps of 30.
  for (auto [label, key] : {std::pair{&d.name, "name"}, {&d.lvl, "lvl"}, {&d.kills, "kills"}, {&d.dead, "dead"}, {&d.prc, "prc"}}) {
    *label = &engine::ui::Tools::AddWidget<engine::ui::Label>(dialog, key, 5);
    (*label)->transform().set_localPosition(engine::Vector3(0, y, 0));
    y -= 30;
  }
  return d;
}

std::string StatsDialog::Ratio(int frags, int deaths) {
  // The casts avoid integer division: 7 frags and 2 deaths give "3.50", not "3.00".
  return engine::Format("{0:0.00}", deaths == 0 ? 0.0f : static_cast<float>(frags) / static_cast<float>(deaths));
}

// The numbers are read when the dialog is shown and do not change while it stays open.
void StatsDialog::OnEnable() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  if (name) name->set_text(PlayText::ShownName(gps->playerName(), NameDialog::kMaxNameUnits));
  if (lvl) lvl->set_text(std::to_string(gps->playerLevel()));
  if (kills) kills->set_text(std::to_string(gps->playerFrags));
  if (dead) dead->set_text(std::to_string(gps->playerDead));
  if (prc) prc->set_text(Ratio(gps->playerFrags, gps->playerDead));
}

}  // namespace vexel
