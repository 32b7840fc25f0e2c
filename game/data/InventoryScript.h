#pragma once
// The item catalogue: the arrays of item description records, read from a
// catalogue record file when the component is created. Every record gets its id
// (its index), references between records (by asset name in the files) are
// resolved, and the queries below answer what an item is and whether the player
// may buy or use it. Reached through Vexel::IS. Ownership lives in the profile
// (Vexel::GPS). Ids from answers and peers are range-checked: an unknown id is
// logged and reads as absent, false or 0. Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "game/data/CharDescObj.h"
#include "game/data/DressDescObj.h"
#include "game/data/FastInventar.h"
#include "game/data/ItemDescObj.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/data/RareCaseConfigObj.h"
#include "game/data/SightsClippingTextureConfig.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"

namespace engine {
class RecordReader;
class SceneObject;
class Template;
}

namespace vexel {

class GameParamsScript;
struct PackInfo;

struct rareColors {
  RareType rareType = RareType::standart;
  engine::Color rareColor{1, 1, 1, 1};
  std::string weaponItemSprite;
  template <class F>
  void Fields(F& f) {
    f("rareType", rareType);
    f("rareColor", rareColor);
    f("weaponItemSprite", weaponItemSprite);
  }
};

// What the catalogue asks of the libraries above it, installed by their
// owners. A missing entry is reported once and its step skipped.
struct InventoryLinks {
  // MagicGrenade.Prepare(itemId) on a grenade item's model (combat).
  std::function<void(engine::Template& model, int itemId)> prepareGrenade;
  // The menu copy of the player model drops its PlayerScript, character motor
  // and MyCharacterController (player) and its PhotonView (net), and gets a
  // MenuPlayerFolow (ui/arsenal).
  std::function<void(engine::SceneObject& model)> removeCharacterParts;
  std::function<void(engine::SceneObject& model)> removeNetworkView;
  std::function<void(engine::SceneObject& model)> addMenuPlayerFolow;
};

class InventoryScript : public engine::Behaviour {
 public:
  static InventoryLinks& links();

  // Battle models of items by item id: the resource manager's model while the
  // "Assets3" holder exists, else one found in the packs and kept (also when
  // none was found).
  class GameItemGOLoader {
   public:
    static constexpr int Length = 200;
    std::shared_ptr<engine::Template> operator[](int index);
    std::unordered_map<int, std::shared_ptr<engine::Template>> hash;
  };

  static constexpr std::string_view kRecordType = "InventoryScript";
  static constexpr std::string_view DEFAULT_RARE_COLOR = "rare_color_001";
  static constexpr std::string_view kDefaultCatalogue = "catalogue/Catalogue.json";

  // --- Editor data ---
  std::vector<std::shared_ptr<ItemDescObj>> itemDesc;
  std::vector<std::shared_ptr<ItemDescObj>> specItemDesc;
  std::vector<std::shared_ptr<CharDescObj>> chars;
  std::vector<std::shared_ptr<SkinDescObj>> skins;
  std::vector<std::shared_ptr<DressDescObj>> dressItems;
  std::vector<std::shared_ptr<WSkinDescObj>> weaponSkins;
  int DefaultAvaId = 0;
  int DefaultTitulId = 24;
  std::vector<std::shared_ptr<ProfileItemDescObj>> avatars;
  std::shared_ptr<RareCaseConfigObj> rareCaseConfig;
  SightsClippingTextureConfig SightsClipTextureConfig;
  std::vector<int> craftPrice;
  std::vector<std::shared_ptr<WeaponParamsObj>> weaponParams;
  std::vector<rareColors> rareColorsConfig;

  // --- State ---
  std::string catalogueName{kDefaultCatalogue};  // the record file read at creation
  std::array<std::string, 10> clothesTransforms{"Bip001 Head",       "Bip001 R Hand",     "Bip001 L Hand",
                                                "Bip001 R UpperArm", "Bip001 L UpperArm", "Bip001 R Foot",
                                                "Bip001 L Foot",     "Bip001 Spine3",     "Bip001 Spine3",
                                                "Bip001 Head"};
  int clothesTypeNum = 0;
  FastInventar selectedInventarItem, chosenInventarItem;
  engine::Vector2 invWeaponScroll{0, 0};
  int chosenSkin = 0;
  int chosenClothesIndex = -1;
  float goldToMoneySlider = 0.0f;
  GameItemGOLoader gameItemsGO;
  std::vector<int> tempClothes = std::vector<int>(32);
  bool _initialized = false;
  bool showInventar = false;
  int _needLevelPrice = 1000;

  ~InventoryScript() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Reads a catalogue over the arrays (tests, tools); false when unreadable.
  bool LoadCatalogue(std::string_view name);
  // Ids, links between records and the weapon-skin registry; run after a load.
  void PrepareCatalogue();
  // Once per run: every weapon's current indexes 0 and its current stats from element 0.
  void Initialize();
  // Every grenade item's model takes its record's damage (called as a match begins).
  void PrepareItems();
  // A new menu copy of the "Assets5" player model: bodies kinematic, camera and
  // name tag hidden, battle parts removed, on the menu room's layer. Null
  // without the holder or its model.
  engine::SceneObject* GetPlayerModel();

  // --- Properties ---
  std::string DefaultProfileCustoms() const {
    return std::to_string(DefaultAvaId) + ";" + std::to_string(DefaultTitulId);
  }
  const std::vector<std::shared_ptr<ExpCardObj>>& expCards();
  const std::vector<std::shared_ptr<WeaponParamsObj>>& AvailableWeapons();
  int inventoryPageType() const { return _inventoryPageType; }
  void set_inventoryPageType(int value);
  std::string tempClothesStr() const;

  // --- Lookups by id (null or absent for an id outside the catalogue) ---
  WeaponParamsObj* Weapon(int weaponId) const;
  ItemDescObj* Item(int itemId) const;
  ItemDescObj* SpecItem(int specId) const;
  SkinDescObj* Skin(int skinId) const;
  DressDescObj* Dress(int dressId) const;
  int WeaponCount() const { return static_cast<int>(weaponParams.size()); }

  // --- Queries ---
  std::vector<CaseDescObj*> GetSpecialCases(double localNow) const;
  std::vector<CaseDescObj*> GetAllCommonCases(bool showHiddenCases) const;
  bool DroppableWeapon(int weaponId) const;
  std::optional<std::string> getLocaleByFI(FastInventar fi) const;
  int GetWeaponBySkinId(int skinId) const;
  bool IsWeaponAvailable(int weaponId) const;
  bool IsWeaponHasSkin(int weaponId, bool findSectret) const;
  int FindCharFromSkin(int playerSkin) const;
  int FindCharFromDress(int itemId) const;
  bool canBuy(FastInventar fi) const;
  bool needUnlock(FastInventar fi) const;
  int needLevel(FastInventar fi) const;
  int needLevelPrice(int level) const { return level * _needLevelPrice; }
  engine::Color getRareColor(RareType type) const;
  std::string getRareSprite(RareType type) const;
  int getRareIndex(RareType type) const;
  engine::Color getRareColorByFI(FastInventar fi, bool useSkin) const;
  static bool clearDublicate(FastInventar chosen, std::span<FastInventar> fastInventar);
  // Normalises the first six slots of a quick-slot set in place.
  std::span<FastInventar> ScanClearFI(std::span<FastInventar> inputSet, bool noDup) const;
  void CMD_wskin(const std::vector<std::string>& argv);
  void ShowInventar(bool show) { showInventar = show; }
  void guiBuyItemDialog() {}
  void UpgradeParamDone(const std::string&) {}
  void onAssetsLoaded(int id);

  // --- First-unlock analytics ("skin_unlock") ---
  void SendUnlockSkin(const WSkinDescObj& skin, int weaponIndex, std::string_view unlockType) const;
  void SendUnlockSkin(const DressDescObj& dress, std::string_view unlockType) const;
  void SendUnlockSkin(const SkinDescObj& skin, std::string_view unlockType) const;
  void SendUnlockSkin(const WeaponParamsObj& weapon, std::string_view unlockType) const;
  // The analytics form of an asset name.
  static std::string UnlockName(std::string_view name);

  // --- Grants and purchase answers ---
  // The pending first-unlock report of a purchase.
  struct ItemUnlockStruct {
    FastInventar fi = FastInventar::NONE;
    std::string unlockType;
    int cnt = 0;
    int weaponIdForSkin = -1;
    void Reeset() {
      fi = FastInventar::NONE;
      cnt = 0;
      unlockType.clear();
    }
  };
  ItemUnlockStruct _itemUnlockStruct;

  // A grant list or a "cx" state is applied only when every entry names an item
  // of its table; otherwise nothing of it is applied (logged) and false returned.
  bool giveMultiple(std::span<const FastInventarCnt> fis, bool instantUseItem);
  void GiveItem(FastInventar fi, int cnt);
  bool ParseCXAnswer(std::string_view cx);
  // Opens a held case through the back end; the count drops by one at once and
  // comes back when the request fails.
  void CheckAndOpenCase(int num, int cnt);
  void CheckAndOpenCase(int num);
  // Spends one consumable in battle; true when one was spent.
  bool UseItem(int itemNum);
  void BuyItemDone(const std::string& answer);
  void BuySkinDone(const std::string& answer);
  void BuyClothesDone(const std::string& answer);
  void BuyWeaponDone(const std::string& answer);
  void BuySpecItemDone(const std::string& answer);
  void GoldToMoneyDone(const std::string& answer);
  void AddItemDone(const std::string& answer);
  void BuyVIPDone();
  void onBuyVIP(const std::string& answer);
  void BuyWeaponSkinDone();
  void UseWeaponSkinDone();
  // A store payment is done: the balance is asked for again.
  void PaymentAnswer();
  // A store pack purchase is done: the back end is told of its items.
  void PackAnswer(const PackInfo& pack);
  // The back end's pack answer (JSON); applied only when it reads whole.
  void CbBuyPackDone(const std::string& response);
  void SetUpItemUnlockStruct(FastInventar fi, std::string unlockType, int cnt, int weaponIdForSkin);
  void CheckItemUnlockStruct();
  void CheckAndSendUnlockAll();
  // The fields of a signed purchase answer (f0^f1^...^check^time) when its check
  // value matches; nullopt (and an analytics event) when it does not.
  static std::optional<std::vector<std::string>> CheckedAnswer(std::string_view answer);
  // The same for the second form: a body followed by 32 check digits.
  static std::optional<std::vector<std::string>> CheckedBodyAnswer(std::string_view answer);

  template <class F>
  void Fields(F& f) {
    f("itemDesc", itemDesc);
    f("specItemDesc", specItemDesc);
    f("chars", chars);
    f("skins", skins);
    f("dressItems", dressItems);
    f("weaponSkins", weaponSkins);
    f("DefaultAvaId", DefaultAvaId);
    f("DefaultTitulId", DefaultTitulId);
    f("avatars", avatars);
    f("rareCaseConfig", rareCaseConfig);
    f("SightsClipTextureConfig", SightsClipTextureConfig);
    f("craftPrice", craftPrice);
    f("weaponParams", weaponParams);
    f("rareColorsConfig", rareColorsConfig);
  }

  bool isReady = false;

 private:
  void ApplyCX(const std::vector<FastInventarCntFloat>& list);
  void ReportUnlock(std::string_view type, std::string name, RareType rarity, std::string_view unlockType) const;
  const rareColors* FindRare(RareType type) const;

  int _inventoryPageType = 0;
  std::optional<std::vector<std::shared_ptr<ExpCardObj>>> _expCards;
  std::optional<std::vector<std::shared_ptr<WeaponParamsObj>>> _availableWeapons;
  ENGINE_MESSAGES(InventoryScript)
};

// The profile answer's weapon-experience unlock object.
class ItemUnlock {
 public:
  static void Parse(const nlohmann::json& unl);
};

}  // namespace vexel
