#pragma once
// The app root's blocking full-screen messages: link error, server error,
// maintenance, update required, restart and ban. Each one replaces the current
// scene by "Empty", whose controller shows one text and, by template, one extra
// control; nothing returns from them except through that scene's controls.
// Lives on the persistent root object. Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace vexel {

enum class BanReason { Server = 4 };
std::string_view BanReasonName(BanReason reason);

// The controller of the scene "Empty" as the screens drive it (`Empty` of the
// UI frame implements it).
class EmptyScreenView : public engine::Behaviour {
 public:
  virtual void SetInfoText(const std::string& text) = 0;
  virtual void ShowUpdateButton() = 0;
  virtual void ShowRestartButton() = 0;
  virtual void ShowSocialButtons() = 0;
};

class BlockingScreens : public engine::Behaviour {
 public:
  // The one on the root object; null until it wakes and once it is gone.
  static BlockingScreens* current();

  bool isError = false;  // a link or server error screen was shown in this run
  bool isBan = false;    // the ban screen was shown in this run

  // `url` is only logged; the caller leaves secrets out of it.
  void LinkError(const std::string& error, const std::string& url);
  void ServerError(const std::string& error, const std::string& url);
  void ServerMaintenance();
  void UpdateApp();
  void RestartApp();
  void Banned(BanReason reason);

  void Awake() override;
  void OnDestroy() override;

 private:
  enum class Template { None, Update, Server, Maintenance, Error };
  void Show(std::string text, Template kind);
  engine::Routine _EmptyScreen(std::string text, Template kind);

  engine::RoutineHandle screen_;
};

}  // namespace vexel
