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
#include "game/ui/frame/UIPopupMenu.h"

namespace engine::ui {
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
  std::vector<CompetitiveRatingPreview> _ratingsPreviews;
  engine::Ref<engine::ui::Sprite> avatarSprite;
  engine::Ref<engine::ui::Label> killsLabel, deathsLabel, KDLabel, battlesLabel, winsLabel, losesLabel,
      persentWinsLabel, clanLabel, lvlLabel, playtimeLabel, idLabel, nickLabel, loadingLabel;
  float kdFill = 0, winFill = 0;
  int newAvatar = 0, newTitul = 0;
  int _serverId = 0;
  bool _IsLocalStatistic = true;
  UserStatistic _data;

  // The chosen avatar, shown at once and saved when the tab is left.
  void set_newAvatar(int id);
  void onAvatarClick();
  void OnEnable() override;
  void OnDisable() override;
  void OpenOtherProfile(int playerId);
  // The answer to the request for `asked`.
  void _ansStat2(const UserStatistic& d, int asked);
  // The own nickname input's text submitted; the name it leads to.
  void onNicknameSubmit(const std::string& typed);
  virtual void BeforeShow() {}

  template <class Screen>
  static Screen& Fill(engine::SceneObject& tab);
};

class OtherProfileMenu : public ProfileMenu {
 public:
  static constexpr std::string_view kTab = "other_profileZR";
  // The own tab for the own id, else the other player's.
  static void OpenProfile(int playerId);

  engine::Ref<engine::ui::Label> onlineLabel;
  void Awake() override { _IsLocalStatistic = false; }
  void BeforeShow() override;
  // A friend request: 907 and the chat's "inviteFriend".
  void onAddClick();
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
