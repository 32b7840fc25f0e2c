#pragma once
// The tab-menu shell of the menu scene. It runs the menu's start-up, owns the
// local player's squad (static: it outlives the scene), handles the links the
// app was opened with, dresses the player's model in the 3D menu room and
// handles the Escape key. A new one comes with every menu scene.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/data/EndGameStats.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"

namespace engine {
class Value;
}

namespace vexel {

struct DeepLink;

class MainMenu : public Plex2Menu {
 public:
  class ExpectedTeamInRoom {
   public:
    int ExpectedTeam = -1;
    std::optional<std::string> ExpectedRoomName;
    std::optional<std::string> ExpectedSquad;
    ExpectedTeamInRoom() = default;
    ExpectedTeamInRoom(int team, std::optional<std::string> room, std::optional<std::string> squad)
        : ExpectedTeam(team), ExpectedRoomName(std::move(room)), ExpectedSquad(std::move(squad)) {}
    // Reads the static ExpectedTeamInRoomAndSquad, whichever instance is asked.
    bool IsPresetedTeamKey(int& team) const;
    void Reset();
  };

  engine::Ref<engine::SceneObject> roomCharacter;  // the model is its first child
  engine::Ref<engine::SceneObject> WeaponInHand;
  static constexpr int WEAPON_IN_HAND_ID = 4;
  bool needShowOffers = false;
  std::map<std::string, float> lastJoinAttemptTime;  // squad code -> engine time the channel is due
  std::vector<int> modClothes;

  static std::optional<std::string> SquadCode;
  static std::shared_ptr<ExpectedTeamInRoom> ExpectedTeamInRoomAndSquad;  // never null
  static int squadOwnerId;
  static int squadMasterId;

  // The manager's join-or-create; tests replace it.
  static inline std::function<void(online::RoomCreateOptions)> ensureJoinOrCreate;

  static MainMenu* meinMenu();
  static bool isSquad() { return SquadCode.has_value(); }
  static bool isSquadMaster();
  engine::Camera* roomCamera() const { return roomCamera_.get(); }
  void set_roomCamera(engine::Camera* camera);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void JoinSquad(const std::string& name, bool master);
  void LeaveSquad();
  void UpdateSquad();
  void InviteUserToSquad(const std::string& userId, const std::string& squadId);

  static void ApplyDress();
  void ApplyDress(int playerSkin, const std::vector<int>& tempClothes, int team);
  void onPlayerModelsLoaded();
  static engine::Transform* GetWeaponBone(engine::SceneObject& character);
  void GetCharWeapon(engine::Transform* bone);
  // Shows weapon 4 in the model's hand with skin `skinId` (< 0: its own look).
  void CustomizeCharWeapon(int skinId);
  engine::Routine CustomizeCharWeaponRoutine(int skinId);
  void ChangeSkinGO(int skinId, const std::vector<engine::Renderer*>& renderers);
  void ChangeNonSkinGO(const std::vector<engine::Renderer*>& renderers);
  // The hand weapon's own meshes, put back when a skin without meshes is shown.
  std::vector<std::shared_ptr<engine::Mesh>> defaultMeshes;

  engine::Routine Initialize();
  engine::Routine DeepLinkOpen();
  engine::Routine LoadAds();
  void ShowOffers();
  void ShowRateApp();
  void SendClosedGame();

  static void ShowStocks();
  static void ShowBank();
  static void ShowBundles();
  static void ShowCases();
  static void ShowBlackMarket();
  static void ShowBoostX2();
  static void ShowGold();
  static void ShowBucks();
  static void ShowKeys();
  static void ShowShopPage(ShopPage page);
  static void OpenClanMenu();

  // Named broadcasts.
  void onAssetsLoaded(const engine::Value& pack);

  // The "/room" link's join, after the player confirmed it.
  void JoinLinkedRoom(const DeepLink& link);

 private:
  void OnSquadAnswer(const std::string& answer);
  void HandleLink(const DeepLink& link);
  static void OpenShop(std::optional<ShopPage> page);
  engine::Ref<engine::Camera> roomCamera_;
  ENGINE_MESSAGES(MainMenu)
};

}  // namespace vexel
