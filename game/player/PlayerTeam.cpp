// The character's team and dress: who hears the change, the body and hands
// dressed with the team's colours, and the checks on a dress other players send.
#include <charconv>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/value/Value.h"
#include "game/app/AssetHolders.h"
#include "game/app/GameUtils.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/arsenal/dressing/DressString.h"
#include "game/world/QualityObjects.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// Used both by the argument rule and by ClothesOk, so the two agree on the longest text.
constexpr size_t kMaxClothesText = 128;

// Without an inventory the count is 0, and SkinRule then refuses every skin.
int SkinCount() {
  InventoryScript* is = Vexel::IS.get();
  return is != nullptr ? static_cast<int>(is->skins.size()) : 0;
}

// Without an inventory the count is 0, which leaves -1 as the only id ClothesOk accepts.
int DressCount() {
  InventoryScript* is = Vexel::IS.get();
  return is != nullptr ? static_cast<int>(is->dressItems.size()) : 0;
}

// At most eight fields, each -1 or a clothes id, before any of them indexes a table.
bool ClothesOk(std::string_view text) {
  if (text.size() > kMaxClothesText) return false;
  if (text.empty()) return true;
  // The limit is one above kClothesTypes, so that a surplus field can show up in the size check
  // below.
  const auto fields = DressString::Split(text, DressString::kClothesTypes + 1);
  if (fields.size() > static_cast<size_t>(DressString::kClothesTypes)) return false;
  const int dresses = DressCount();
  for (std::string_view f : fields) {
    int id = 0;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), id);
    // The number must fill the whole field: "12a" and an empty field are both refused.
    if (ec != std::errc() || end != f.data() + f.size()) return false;
    // With ten dresses, -1 and 0..9 pass, while -2 and 10 do not.
    if (id != -1 && (id < 0 || id >= dresses)) return false;
  }
  return true;
}

}  // namespace

ArgRule PlayerScript::SkinRule() {
  return ArgRule::Int().And("a character skin", [](const Value& v, const MessageContext&) {
    // The skin count is looked up when a message is checked, not when the rule is built, so the
    // rule follows the inventory as it is at that moment.
    const int32_t* s = v.TryGet<int32_t>();
    return s != nullptr && *s >= 0 && *s < SkinCount();
  });
}

ArgRule PlayerScript::ClothesRule() {
  return ArgRule::Text(kMaxClothesText).And("clothes ids", [](const Value& v, const MessageContext&) {
    const std::string* s = v.AsString();
    return s != nullptr && ClothesOk(*s);
  });
}

void PlayerScript::SetTeam(int32_t t) {
  // Stored before anything else, because RedrawWeapon and _PlayerDressSkin below read the team
  // from facts. A value outside 0..2 is still recorded, but nobody is told and nothing is redrawn.
  facts.team = t;
  if (t < 0 || t > 2) return;
  PlayerBattleView* battle = PlayerBattleView::current;
  if (battle != nullptr) battle->JoinChannel();
  if (PlayerHud* hud = PlayerHud::current) hud->SetTeam(t);
  if (isLocalPlayer()) {
    if (battle != nullptr) battle->RefreshPlayersTable();
    RedrawWeapon();
    if (PlayerModeView* mode = PlayerModeView::current) mode->OnPlayerTeamChanged(t);
    // The own team is published as the player property "t", which needs a room to be in.
    if (InRoom()) {
      engine::Hashtable props;
      props.Set(Value("t"), Value(t));
      DizuvoNetwork::SetPlayerCustomProperties(&props);
    }
  } else {
    if (checkIsBot && viewType == 0) {
      PlayerPtr o = owner();
      const Value* stored = o ? o->CustomProperties.Find(Value("t")) : nullptr;
      const int32_t* was = stored != nullptr ? stored->TryGet<int32_t>() : nullptr;
      // The bot is synced only when the stored team is missing or different, so setting the same
      // team again sends nothing.
      if (o && (was == nullptr || *was != t)) {
        o->CustomProperties.Set(Value("t"), Value(t));
        if (battle != nullptr) battle->SyncBot(*this);
      }
    }
    // A copy is dressed again from the skin and clothes already in facts, without a message, since
    // only its team colours change. Its name is shown when it shares the local player's team, and
    // hidden while there is no local player.
    _PlayerDressSkin(facts.playerSkin, facts.playerClothes, LocalInfo());
    PlayerScript* me = local.get();
    ShowName(me != nullptr && me->getTeam() == t);
  }
  if (battle != nullptr) battle->OnSetTeam(*this);
}

// Without game parameters the skin and clothes already in facts are used again. In a room the call
// goes to all clients, outside one it runs directly, and both ways lead to _PlayerDressSkin.
void PlayerScript::PlayerDressSkin() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr) {
    facts.playerSkin = gps->playerSkin;
    facts.playerClothes = gps->playerClothesStrWithDefaults();
  }
  PhotonView* view = photonView();
  if (view != nullptr && InRoom())
    view->RPC("_PlayerDressSkin", PhotonTargets::All, {Value(facts.playerSkin), Value(facts.playerClothes)});
  else
    _PlayerDressSkin(facts.playerSkin, facts.playerClothes, LocalInfo());
}

void PlayerScript::_PlayerDressSkin(int32_t skin, const std::string& clothes, const PhotonMessageInfo&) {
  facts.playerSkin = skin;
  facts.playerClothes = clothes;
  int d = facts.team;
  // A copy whose team is not known yet is dressed as team 0. The local player keeps -1, and so
  // takes the blue material below.
  if (d == -1 && !isLocalPlayer()) d = 0;
  DressScript* dress = gameObject().GetComponentInChildren<DressScript>(true);
  // The text is skin, team, then clothes: skin 3, team 1 and clothes "-1;4" give "3;1;-1;4".
  if (dress != nullptr) dress->DressSkin(std::to_string(skin) + ";" + std::to_string(d) + ";" + clothes);
  WeaponScript* held = weaponGOScript.get();
  if (!_view3face && held != nullptr) held->DressHands(clothes, skin, facts.team);
  if (dress != nullptr) dress->SetView(_view3face);

  std::shared_ptr<engine::Material> m;
  if (ResourceManager* rm = Vexel::RM) {
    // The first table serves team 0 only. Other teams, and a skin with no entry there, take the
    // blue one.
    if (d == 0) m = rm->playerMaterial[skin];
    if (!m) m = rm->playerMaterialBlue[skin];
  }
  // At the lowest quality level the material gets the cheap shader. m points to the material held
  // by the table, so the change reaches everything that uses it.
  if (m && ChangeMaterial::IsChangingMaterialActive && engine::QualitySettings::GetQualityLevel() < 1 && Vexel::ASS3 &&
      Vexel::ASS3->lowMaterial)
    m->shader = Vexel::ASS3->lowMaterial->shader;
  // ChangePlayerMaterial falls back on this one when it is given none and there is no default.
  _initialPlayerMaterial = m;
}

void PlayerScript::ChangePlayerMaterial(std::shared_ptr<engine::Material> mat) {
  // The first call takes the body's current material as the one to return to, before any effect is
  // applied. A later _PlayerDressSkin replaces it again.
  if (!_bodyMaterialRemembered) {
    _bodyMaterialRemembered = true;
    const std::vector<engine::Renderer*> body = bodyRenderers();
    if (!body.empty() && body.front()->sharedMaterial()) _initialPlayerMaterial = body.front()->sharedMaterial();
  }
  if (!mat) mat = defaultPlayerMat ? defaultPlayerMat : _initialPlayerMaterial;
  // UpdateSpawnMaterial also relies on _currentPlayerMat to see whether the spawn effect is on.
  if (mat == _currentPlayerMat) return;
  _currentPlayerMat = mat;
  // A body dressed without a material of its own loses the rim it was given.
  ChangeMaterialProperties(mat ? *mat : engine::Material());
}

// Copies just the three rim values into each renderer's own material, so an effect such as the
// spawn one changes the glow and leaves the rest of the body's look alone.
void PlayerScript::ChangeMaterialProperties(const engine::Material& m) {
  const engine::Vector4 rimColor = m.GetVector("_RimColor");
  const float rimAmount = m.GetFloat("_RimAmount"), rimContrast = m.GetFloat("_RimContrast");
  for (engine::Renderer* r : bodyRenderers()) {
    std::shared_ptr<engine::Material> own = r->material();
    if (!own) continue;
    own->SetVector("_RimColor", rimColor);
    own->SetFloat("_RimAmount", rimAmount);
    own->SetFloat("_RimContrast", rimContrast);
  }
}

// Compares the wanted material with the current one first, so the renderers are touched only when
// protection begins or ends. Without a battle the protection time is 0.
void PlayerScript::UpdateSpawnMaterial() {
  const AssetsScript3* effects = Vexel::ASS3.get();
  if (effects == nullptr || !effects->RespMat) return;
  const PlayerBattleView* battle = PlayerBattleView::current;
  const float protection = battle != nullptr ? battle->damegeDelay() : 0.0f;
  if (SafeTimeDiff(_spawnTime + protection, DizuvoNetwork::time()) > 0) {
    if (_currentPlayerMat != effects->RespMat) ChangePlayerMaterial(effects->RespMat);
  } else if (_currentPlayerMat == effects->RespMat) {
    ChangePlayerMaterial();
  }
}

// The colours are built once, on the first call with a battle present, and kept from then on.
// Until then the list is empty, so a caller has to check its size before indexing.
const std::vector<std::string>& PlayerScript::teamColor() {
  static std::vector<std::string> texts;
  static bool built = false;
  PlayerBattleMoves* battle = PlayerBattleMoves::current;
  if (!built && battle != nullptr) {
    built = true;
    for (int32_t t = 0; t < battle->teamColorCount(); ++t)
      texts.push_back(game::GameUtils::HexColor(battle->teamColor(t)));
  }
  return texts;
}

void PlayerScript::RedrawWeapon() {
  WeaponScript* w = weaponGOScript.get();
  if (w == nullptr) return;
  w->SetView(_view3face);
  // In third person the weapon is released from the eye by passing null.
  w->FollowEye(_view3face ? nullptr : _cameraParentCached.get());
  // Only the first-person weapon camera draws the own weapon model.
  engine::SceneObject* model = _view3face ? w->thirdPersonGO.get() : w->firstPersonGO.get();
  const int layer = engine::LayerMask::NameToLayer(_view3face ? "Default" : "FPSWeapon");
  // NameToLayer gives a negative number for an unknown name, and the model then stays on its old
  // layer.
  if (model != nullptr && layer >= 0) game::GameUtils::SetLayersRecursively(model->transform(), layer);
  if (!_view3face) w->DressHands(facts.playerClothes, facts.playerSkin, facts.team);
}

}  // namespace vexel
