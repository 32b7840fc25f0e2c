#pragma once
// What the profile and the catalogue ask of the menus and the battle (owned by
// the UI frame, the shop and the battle subsystems), installed by those owners
// when they start. A hook left empty is logged once and does nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/FastInventar.h"
#include "game/data/GameType.h"

namespace vexel {

struct ProfileUi {
  std::function<void(const std::string& text)> messageBox;
  // The "new" attention mark of an item.
  std::function<void(InventarType type, int num, bool on)> toggleItemMark;
  std::function<void(std::string_view mark, bool on)> toggleMark;
  // The case screen opens on that case; the opening answer goes to `caseOpened`.
  std::function<void(int caseNum)> openCaseMenu;
  std::function<void(const std::string& answer)> caseOpened;
  // The current mode lets consumables be spent (false in a private room).
  std::function<bool()> canSpendItems;
  std::function<void()> updateProfileCustoms;
  std::function<void()> beginLightLoading;
  // The battle controller's game type; nullopt when no battle runs.
  std::function<std::optional<GameType>()> battleGameType;
  // Entry `index` of the battle controller's end-of-game gift list.
  std::function<void(size_t index, FastInventarCnt gift)> setEndGameGift;
  // The online manager's room key (else the realtime room's name) and preferred region.
  std::function<std::string()> matchmakeRoomKey;
  std::function<int()> preferredRegion;
  // The platform's current language name (IPlatform.locale).
  std::function<std::string()> platformLocale;
  // The platform's logout (IPlatform.Logout on Vexel.SN).
  std::function<void()> logout;

  static ProfileUi& hooks();
  static void Reset() { hooks() = ProfileUi{}; }

  static void MessageBox(const std::string& text);
  static void ToggleItemMark(InventarType type, int num, bool on);
  static void ToggleMark(std::string_view mark, bool on);
  static void Call(const std::function<void()>& hook, std::string_view name);
};

}  // namespace vexel
