#pragma once
// The account dialogs of the play flow: the name dialog "dialog_name", the
// room password dialog "password_dialog" and the promo-code dialog "dialog_code".
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "game/net/online/OnlineManager.h"

namespace engine::ui {
class Button;
class Input;
class Label;
}  // namespace engine::ui

namespace vexel {

class NameDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_name";
  static constexpr size_t kMinLength = 3;
  static constexpr size_t kMaxNameUnits = 24;
  engine::ui::Input* nickname = nullptr;
  engine::ui::Button* applyBtn = nullptr;

  // Chat-invalid characters removed, blank runs made one, trimmed; nullopt
  // when fewer than three characters are left.
  static std::optional<std::string> CleanName(std::string_view text);
  static void Build(engine::SceneObject& dialog);
  void OnEnable() override;
  void Update() override;
  void onApply();
  void onNameAns(const std::string& answer);
};

class PasswordDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "password_dialog";
  // A room password is typed by one player and by another: it is kept short.
  static constexpr int kCodeLimit = 32;
  online::RoomsInfo room;
  engine::ui::Label* label = nullptr;
  engine::ui::Input* input = nullptr;

  static void Build(engine::SceneObject& dialog);
  // Opens the dialog for a password-protected room.
  static void Show(const online::RoomsInfo& room);
  void OnEnable() override;
  void OnClick();
  // Joins the room with `password` through the online manager's join, which
  // offers it to the room server; a wrong one is refused there.
  void Confirm(const std::string& password);
};

class PromocodeDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_code";
  engine::ui::Input* input = nullptr;

  // Without blanks, in upper case.
  static std::string CleanCode(std::string_view text);
  static void Build(engine::SceneObject& dialog);
  void OnEnable() override;
  void onClickOk();
};

class RateappDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_rateapp";
  bool _rateClick = false;  // kept when the dialog is shown again

  static void Build(engine::SceneObject& dialog);
  // 0 the "no" button, 1 the "yes" button.
  void onRateClick(int index);
  void OnEnable() override { shown_ = true; }
  void OnDisable() override;

 private:
  bool shown_ = false;
};

class StatsDialog : public engine::Behaviour {
 public:
  engine::ui::Label *name = nullptr, *lvl = nullptr, *kills = nullptr, *dead = nullptr, *prc = nullptr;
  // Its labels, one under the other, on `dialog`.
  static StatsDialog& Build(engine::SceneObject& dialog);
  // Frags per death with two decimals; "0.00" without deaths.
  static std::string Ratio(int frags, int deaths);
  void OnEnable() override;
};

}  // namespace vexel
