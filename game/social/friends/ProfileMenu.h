#pragma once
// The profile tabs: the own ("MY_INFORMATION_ZR") and another player's
// ("other_profileZR"), filled from the statistics answer (200). Only the
// answer to the request for the player now awaited is shown; a late answer for
// a player shown before is dropped. The own nickname is cleaned before it is
// sent; avatar and title are saved when the tab is left.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/GameParamsScript.h"
#include "game/social/friends/InviteOnlineDialog.h"
#include "game/ui/frame/UIPopupMenu.h"

namespace engine::ui {
class Input;
class Label;
class Sprite;
}  // namespace engine::ui

namespace vexel {

class RaitingRankPreview;

class ProfileMenu : public engine::Behaviour {
 public:
  static constexpr std::string_view kTab = "MY_INFORMATION_ZR";
  using UserStatistic = GameParamsScript::UserStatistic;

  // The kill/death bar's fill (0 to 1) and the K/D text value.
  static float KillDeathFill(int kills, int deaths);
  static std::string KillDeathText(int kills, int deaths);
  // The win label ("38%"); the bar's fill, none without battles.
  static std::string WinText(int wins, int battles);
  static std::optional<float> WinFill(int wins, int battles);
  // A typed nickname as it would be sent: markup, brackets, symbols and marks
  // removed, blanks folded and trimmed.
  static std::string CleanNickname(std::string_view text);

  struct CompetitiveRatingPreview {
    int gameType = 8;
    engine::Ref<RaitingRankPreview> RankPreview;
  };
  engine::Ref<engine::SceneObject> DragObj;  // takes the drags that turn the character
  float newCharRotation = 0;                  // degrees about the vertical axis
  // The menu-room character; unset: the main menu's.
  engine::Ref<engine::SceneObject> roomCharacter;
  std::vector<CompetitiveRatingPreview> _ratingsPreviews;
  engine::Ref<engine::ui::Sprite> avatarSprite;
  engine::Ref<engine::ui::Label> killsLabel, deathsLabel, KDLabel, battlesLabel, winsLabel, losesLabel,
      persentWinsLabel, clanLabel, lvlLabel, playtimeLabel, idLabel, nickLabel, levelProgressLabel, titulLabel;
  engine::Ref<engine::SceneObject> loadingGO;  // shown while the statistics load
  engine::Ref<engine::ui::Input> nickname;  // the own profile's
  engine::Ref<engine::SceneObject> titulsObj;  // the own profile's title chooser
  // Filled bars: kill/death, win share and level progress.
  engine::Ref<engine::ui::Sprite> kdSprite, persentWinsSprite, levelProgressSprite;
  bool _autosaveNickname = false;
  int newAvatar = 0, newTitul = 0;
  int _serverId = 0;
  bool _IsLocalStatistic = true;
  UserStatistic _data;

  // The level progress of a level index and experience: "a/b exp".
  static std::string LevelProgressText(int levelIndex, int exp);

  // The chosen avatar, shown at once and saved when the tab is left.
  void set_newAvatar(int id);
  // The chosen title, named for the own level.
  void set_newTitul(int id);
  void onAvatarClick();
  // Shows the title chooser.
  void OnTitulClick();
  void onCopyIDClick();
  // The career screen, with history.
  void onCareerClick();
  void OnDrag(float dx);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OpenOtherProfile(int playerId);
  // The answer to the request for `asked`.
  void _ansStat2(const UserStatistic& d, int asked);
  // The own nickname input changed: line breaks dropped, saved once it loses focus.
  void onNicknameChange();
  // The own nickname input's text submitted.
  void onNicknameSubmit();
  virtual void BeforeShow() {}

  template <class Screen>
  static Screen& Fill(engine::SceneObject& tab);

  // OpenOtherProfile comes by name from the squad cell's name click.
  ENGINE_MESSAGES(ProfileMenu)
};

class OtherProfileMenu : public ProfileMenu {
 public:
  static constexpr std::string_view kTab = "other_profileZR";
  // The own tab for the own id, else the other player's.
  static void OpenProfile(int playerId);

  engine::Ref<engine::ui::Label> onlineLabel;
  engine::Ref<engine::SceneObject> addFriendButton, clanButton, inviteSquadButton, sentFriendLabel;
  // The squad calls; the limit is that of the squad panel's game type.
  InviteOnlineDialog::Links squadLinks = SquadLinks();
  static InviteOnlineDialog::Links SquadLinks();
  void Awake() override { _IsLocalStatistic = false; }
  void BeforeShow() override;
  // A friend request: 907 and the chat's "inviteFriend"; the sent mark shows.
  void onAddClick();
  // The shown player's clan: the own clan's tab or another clan's.
  void onClanButton();
  // Invites the shown player into the squad, made first when there is none.
  void onInviteSquadClick();
};

// The player pop-up of the battle score table: report or ask for friendship.
class UIPopupUser : public UIPopupMenu {
 public:
  int _id = 0;
  engine::Ref<engine::ui::Label> nickLabel;
  // Shown beside `owner` for that back-end player id and nickname.
  void Show(engine::SceneObject& owner, int id, const std::string& nick);
  void OnBanClick();
  void OnFriendClick();
  // Builds the pop-up's frame, nickname and two buttons under `popup`.
  static UIPopupUser& Fill(engine::SceneObject& popup);
};

}  // namespace vexel
