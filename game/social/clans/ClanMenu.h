#pragma once
// A clan's screen (the tab "otherclan_menuNEW"): loads the clan (832), shows
// its header, fills the members page after the members' profiles (906) and,
// for the own clan, the join-request page; members decide on requests and
// remove members (833, checked again by the back end). The static clan-war
// schedule is the one every clan-war display uses.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/data/Clans.h"
#include "game/data/GameType.h"
#include "game/social/clans/IClanMenu.h"

namespace engine::ui {
class Label;
class Sprite;
class TextureWidget;
class Toggle;
}  // namespace engine::ui

namespace vexel {

class ClanMemberItem;
class MyClanMenu;
class UIClanMemberPopup;

class ClanMenu : public engine::Behaviour, public IClanMenu {
 public:
  static constexpr std::string_view kTab = "otherclan_menuNEW";

  struct ClanWar {
    bool running = false;
    int64_t remaining = 0;  // seconds to the end of the war, or to the next one
    GameType mode = GameType::bomb;
  };
  // The daily schedule from midnight UTC: a war of `battleMinutes` at the start
  // of every `loopMinutes`, blitz in even slots and bomb in odd ones.
  static ClanWar IsClanWar(std::chrono::sys_seconds utc, int loopMinutes, int battleMinutes);
  // The same on the server clock with the profile's clan-war settings.
  static ClanWar IsClanWar();

  // Which join controls show, and the block label's key (empty: hidden).
  struct JoinView {
    bool submit = false, submitOpen = false, review = false, minLvlLock = false;
    std::string blockKey;
    bool operator==(const JoinView&) const = default;
  };
  static JoinView JoinControls(bool openClan, bool hasClan, bool pending, int bestRank, int minRank, int level,
                               int joinLevel);

  std::vector<engine::Ref<engine::SceneObject>> tabs;  // 0 members, 1 wars, 2 requests (3 chat on the own clan's)
  std::vector<engine::Ref<engine::ui::Toggle>> filters;  // one per page of `tabs`, same order
  engine::Ref<engine::SceneObject> loadingGO;            // shown while the clan loads
  engine::Ref<engine::SceneObject> submitButton, submitOpenButton, _requestUnderReviewLabel, _minLvlLockLabel;
  engine::Ref<engine::ui::Label> clanBlockLabel;
  engine::Ref<UIClanMemberPopup> clanMemberPopup;
  engine::Ref<engine::ui::Label> clanname, clanInfo, clanTypeLabel, players, minRang;
  engine::Ref<engine::ui::Label> _clanWarsCountLabel, _creationDateLabel;
  // Statistics of clan-war bomb (toggle 0) or clan-war blitz (toggle 1).
  std::vector<engine::Ref<engine::ui::Toggle>> _statisticToggles;
  engine::Ref<engine::ui::Label> rating, wins, loses, topPlace, winPercentLabel;
  engine::Ref<engine::ui::Sprite> winPercentForeSprite;
  // The clan-war display.
  engine::Ref<engine::ui::Label> _clanWarTimer, _modeName, _timerClanWarOff, _timerClanWarOn, _gameTypeNameLabel,
      _gameTypeTeamsPlayers;
  engine::Ref<engine::ui::TextureWidget> _modeTexture, _gameTypeTexture;
  std::vector<engine::Ref<engine::SceneObject>> _timerBackgroundSprites;  // war on, war off
  engine::Ref<engine::SceneObject> _clanWarOn, _clanWarOff;
  std::shared_ptr<data::ClanInfo> _info = std::make_shared<data::ClanInfo>();
  int _addprice = 50;
  float _lastUpdate = 0;
  int _currentStatisticToggleIndex = 0;

  // "dd.MM.yyyy" of a back-end date ("yyyy-MM-dd…"); empty when it is none.
  static std::string CreationDateText(const std::string& date);
  // The share of won wars (1 without any) and its percentage text.
  static std::pair<float, std::string> WinShare(int winsCount, int losesCount);

  void OnEnable() override;
  void Update() override;
  virtual void ClanWarTick();
  void LoadStatistic();
  void OnStatisticToggleClick(engine::ui::Toggle* fired);

  void Show(int clanId);
  void Show(std::shared_ptr<data::ClanInfo> info);
  void LoadAndShow();
  void onLoaded(const std::string& answer);
  void cbLoadProfiles906(const std::string& answer);
  // False (logged, nothing filled) for a page the screen does not have.
  bool PopulateTab(size_t page, const std::vector<std::shared_ptr<data::ClanMember>>& list);
  // Fills the wars page with the clan's wars; false when the screen has none.
  bool PopulateWarsTab(const std::vector<std::shared_ptr<data::ClanWar>>& wars);
  virtual void Invalidate();
  // Broadcast after a role change or a clan upgrade: the screen redraws.
  void BuyNewMapDone() { Invalidate(); }
  // Shows page `page` alone (the filter toggles).
  void onFilter(size_t page);
  // A filter toggle fired: its page when it is now on.
  void onFilterToggle(engine::ui::Toggle* fired);
  // 833: t 1 accepts a join request, 2 refuses one or removes a member; the
  // clan is loaded again on any answer.
  void changeMember(int memberId, int t);
  void onYesMember(const data::ClanMember& member);
  void onNoMember(const data::ClanMember& member);
  // The member's pop-up beside the row, with the player's role in this clan
  // when `mayEdit` (member rows), else none (request rows).
  void onMember(ClanMemberItem& row, bool mayEdit);
  // The request button: a request already held elsewhere is replaced after a confirmation.
  void onSubmitClick(engine::SceneObject* pressed = nullptr);
  void join(int clanId, bool rewrite);
  void onJoined(const std::string& answer);
  // The form "dialog_myclan" for this screen: editing `_info`, or a new clan.
  void onEdit();
  void onBuySlot();
  // 834 with the edited clan, shown at once; no answer is awaited.
  void updateClan(std::shared_ptr<data::ClanInfo> info) override;

  // Fills a tab object with this screen and its pages.
  template <class Screen>
  static Screen& Fill(engine::SceneObject& tab);

 private:
  // Fill's steps.
  template <class Screen>
  static void FillSubmitButtons(engine::SceneObject& tab, Screen& screen);
  template <class Screen>
  static void FillStatistics(engine::SceneObject& tab, Screen& screen);
  template <class Screen>
  static void AddToggle(engine::SceneObject& tab, Screen& screen, const std::string& name, int group,
                        std::vector<engine::Ref<engine::ui::Toggle>>& list,
                        void (ClanMenu::*handler)(engine::ui::Toggle*), engine::Vector3 at);
  static void FillOwnClanButtons(engine::SceneObject& tab, MyClanMenu& screen);
  template <class Screen>
  static void FillPages(engine::SceneObject& tab, Screen& screen);

 protected:
  virtual bool ownClanScreen() const { return false; }
  // The player is no longer in the own clan: "ui_kicked", the clan dropped, back.
  void Removed();

  ENGINE_MESSAGES(ClanMenu)
};

}  // namespace vexel
