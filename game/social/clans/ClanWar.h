#pragma once
// Clan wars on the menus: the countdown widget to the next war (or to the end
// of the running one), the page of a clan's past wars and its rows, and the
// clan-war dialog, whose content is editor data.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "game/data/Clans.h"

namespace engine::ui {
class Grid;
class Label;
class Sprite;
class TextureWidget;
}  // namespace engine::ui

namespace vexel {

// Redraws itself when it starts, when it becomes active, when the player joins
// or leaves a squad, and once a second while the player has a clan.
class ClanWarTimer : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> clanLabel, timerClanWarOn, timerClanWarOff, _squadTimerClanWarOn,
      _squadTimerClanWarOff;
  engine::Ref<engine::ui::TextureWidget> _gameTypeTexture;
  engine::Ref<engine::ui::Sprite> _noClanSprite;

  // A widget with every label, the mode icon and the no-clan sprite under `object`.
  static ClanWarTimer& Fill(engine::SceneObject& object);
  // "h:mm:ss".
  static std::string FormatRemaining(int64_t seconds);

  void Start() override;
  void OnEnable() override;
  void onOpen();
  void PlayerJoinSquad() { onOpen(); }
  void PlayerLeaveSquad() { onOpen(); }
  bool repeating() const { return IsInvoking("onOpen"); }

  ENGINE_MESSAGES(ClanWarTimer)

 private:
  bool _packAsked = false;
};

class ClanWarItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> scoreLabel, nameLabel1, nameLabel2, ratingLabel1, ratingLabel2, _gameTypeLabel;
  engine::Ref<engine::ui::Sprite> winLoseSprite1, winLoseSprite2;
  engine::Color winColor{0.2f, 0.8f, 0.2f, 1.0f}, loseColor{0.8f, 0.2f, 0.2f, 1.0f};
  engine::Ref<engine::ui::TextureWidget> _gameTypeTexture;
  std::shared_ptr<data::ClanWar> _info;

  // `fullName` is the clan whose wars are listed.
  void Bind(std::shared_ptr<data::ClanWar> war, const std::string& fullName);
  // Shows the other clan on "otherclan_menuNEW".
  void onClanVizitClick();
};

class ClanWarTab : public engine::Behaviour {
 public:
  static constexpr int kRowGap = 5;

  engine::Ref<engine::ui::Grid> container;
  std::shared_ptr<engine::Template> itemTemplate;  // carries a ClanWarItem
  bool onlyPopup = false;
  std::shared_ptr<data::ClanInfo> clan;

  static std::shared_ptr<engine::Template> RowTemplate();

  const std::vector<std::shared_ptr<data::ClanWar>>& items() const { return _items; }
  void set_items(std::vector<std::shared_ptr<data::ClanWar>> wars);
  void Invalidate();
  // The rows now shown, in war order.
  std::vector<engine::SceneObject*> ShownRows() const;

 private:
  std::vector<std::shared_ptr<data::ClanWar>> _items;
  std::map<int, engine::Ref<engine::SceneObject>> _hash;  // war id → row
};

// The clan-war dialog; its content is made in the editor.
class ClanWarDialog : public engine::Behaviour {};

}  // namespace vexel
