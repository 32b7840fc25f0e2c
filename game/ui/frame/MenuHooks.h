#pragma once
// What the main menu and the home screen ask of the screens above the UI
// frame: the squad panel and the invitation dialog (play flow), the chat
// service and the chat window, the profile opener and the news (social), the
// character tab and the weapon stands (arsenal), the shop pages, cases and
// market (shop), the task dialogs (progression) and the loadout tab. Each
// owner installs its entries when it starts; an entry left empty is reported
// once and gives its default (nothing, false, 0, empty).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
class SceneObject;
namespace ui {
class Label;
class Sprite;
}  // namespace ui
}  // namespace engine

namespace vexel {

struct PackInfo;
class Offer;

namespace data {
class TaskDesc;
}

// The pages of the shop tab "Shop_menu_ZR2".
enum class ShopPage { Stocks, Bundles, Cases, BlackMarket, WeaponExp, Currency };

struct MenuHooks {
  // ---- the squad panel (SquadPanel among the shell's children)
  std::function<bool()> squadPanelActive;  // the panel's object active and the panel enabled
  std::function<void(int gameType)> squadSetModeGlobal;
  std::function<void()> squadMainUpdate;
  std::function<std::vector<std::string>()> squadMemberIds;  // member ids of chat channel 2
  std::function<std::vector<int>()> squadMemberPlayerIds;    // `playerId` of SquadPanel.SquadMembers
  std::function<bool()> squadReady;
  std::function<void(bool ready)> setSquadReady;
  std::function<bool()> squadCheckCanReady;
  std::function<void()> squadOnLocalPlayerJoin;
  std::function<void()> squadOnLocalPlayerLeave;
  std::function<int()> squadGameType;
  // InviteOnlineDialog.Open on "dialog_squadZR".
  std::function<void(engine::SceneObject& dialog)> openInviteDialog;

  // ---- the chat service (ChatManager.m_ChatInstance); the client is the squad panel
  std::function<void()> chatAddSquadClient;
  std::function<void()> chatRemoveSquadClient;
  std::function<bool(const std::string& channel)> chatCanChatChannel;
  std::function<void(int slot, const std::string& channel)> chatJoinChannel;
  std::function<void(int slot)> chatDisconnectChannel;
  // No name space and no body.
  std::function<void(int slot, const std::string& text)> chatSendTextMessage;
  std::function<void(const std::string& userId, const std::string& command, const std::string& text,
                     const std::string& data)>
      chatSendSystemMessage;
  std::function<void()> chatLoginToService;
  std::function<void()> chatDisconnect;
  // The chat window ("ChatNew") under the shell, made with the menu.
  std::function<void(engine::SceneObject& shell)> buildChatWindow;
  // The preview rooms and their render-texture camera under the menu's 3D room (RenderTextureRoom).
  std::function<void(engine::SceneObject& menuRoom)> buildPreviewRooms;
  // ChatNew.OnSendSquadInvite on the menu chat window.
  std::function<void(const std::string& userId, const std::string& squadId)> chatOnSendSquadInvite;
  // OtherProfileMenu.OpenProfile: the own profile tab for the own id, else the other player's.
  std::function<void(int playerId)> openProfile;
  std::function<void()> newsPreload;

  // ---- arsenal
  std::function<void(int skin)> sendSelectItemId;  // CustomCharMenu on "customizechar_menu"
  std::function<void()> updateStandsLocal;         // MenuWeaponStand.UpdateStandsLocal

  // ---- shop
  std::function<void(ShopPage page)> showShopPage;  // EpicShopMenu.ShowPage on "Shop_menu_ZR2"
  std::function<bool()> freeCaseAvailable;         // FreeCaseItem.FreeCaseAvailable
  std::function<long long()> freeCaseNextOpenTime;  // FreeCaseItem.NextOpenTime, unix seconds
  std::function<bool()> freeKitWatchTimerExpired;
  std::function<void(engine::SceneObject& home)> buildFreeKit;  // the home screen's FreeKit panel
  std::function<void(engine::SceneObject& column)> buildEventPack;  // the home screen's EventPackButton
  std::function<bool()> hasFreeGift;                // RevardedOrFreeStaff.hasFree
  std::function<void(engine::SceneObject& timer, double endUnix)> seasonTimerSetUp;  // SeasonTimer.SetUpFixedDate
  std::function<void(int caseNum, int kind)> openCase;  // CaseMenu on "CaseMenuZR": its case, then Open
  std::function<void()> marketPreload;                  // MarketPage.Preload
  std::function<void(int tab)> marketToggleTab;         // MarketplaceMenu.ToggleTab on "MARKET_ZR"
  // UIPackItem: a tile's pack, its re-validation; whether the object holds one.
  std::function<void(engine::SceneObject& tile, const std::shared_ptr<PackInfo>& pack)> setTilePack;
  std::function<bool(engine::SceneObject& tile)> validateTile;
  // PackDialog: the dialog's pack.
  std::function<void(engine::SceneObject& dialog, const std::shared_ptr<PackInfo>& pack)> setDialogPack;
  // UIOfferItem and OfferDialog: a tile's offer, a dialog's offer.
  std::function<void(engine::SceneObject& tile, const std::shared_ptr<Offer>& offer)> setTileOffer;
  std::function<void(engine::SceneObject& dialog, const std::shared_ptr<Offer>& offer)> setDialogOffer;

  // ---- progression
  std::function<void()> validateTasks;  // TaskBase.Validate
  std::function<void(engine::SceneObject& dialog, const std::shared_ptr<data::TaskDesc>& task)> openTaskDialog;
  std::function<void(engine::SceneObject& column)> buildTaskTile;  // the home screen's UITaskItem tile
  // The home screen's level badge (Rank): its level label, bar and bar text, with the tooltip.
  std::function<void(engine::ui::Label& label, engine::ui::Sprite& progress, engine::ui::Label& progressLabel)>
      buildRankBadge;
  std::function<void(engine::SceneObject& home)> buildOnlineCounter;  // the home screen's online friends
  // The own profile's title chooser (UITituls), hidden, under the tab; and its identity panel (ProfileInfo).
  std::function<engine::SceneObject*(engine::SceneObject& tab)> buildTitleChooser;
  std::function<void(engine::SceneObject& tab)> buildProfileInfo;

  // ---- the loadout tab "WeaponShopMenu2"
  std::function<void()> redrawLoadout;  // BattleShopMenu.RedrawLoadout

  static MenuHooks& hooks();
  static void Reset() { hooks() = MenuHooks{}; }

  // The entry's answer, or its default when nobody installed it (reported once).
  template <class R, class... A, class... P>
  static R Call(const std::function<R(A...)>& hook, std::string_view name, P&&... args) {
    if (!hook) {
      engine::Log::MissingHook("MenuHooks", name);
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return hook(std::forward<P>(args)...);
  }
};

}  // namespace vexel
