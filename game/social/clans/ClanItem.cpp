#include "game/social/clans/ClanItem.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

using engine::ui::Tools;

std::shared_ptr<engine::Template> ClanItem::RowTemplate() {
  return std::make_shared<engine::Template>("clanRow", [](engine::SceneObject& root) {
    Tools::AddWidget<engine::ui::Widget>(root, "frame", 40).SetDimensions(600, 40);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<ClanItem>();
    item._titleLabel = &Tools::AddWidget<engine::ui::Label>(root, "title", 41);
    item._ratingLabel = &Tools::AddWidget<engine::ui::Label>(root, "rating", 41);
    item._playersLabel = &Tools::AddWidget<engine::ui::Label>(root, "players", 41);
    item._iconTx = &Tools::AddWidget<engine::ui::TextureWidget>(root, "league", 41);
    item._locker = &Tools::AddWidget<engine::ui::Sprite>(root, "locker", 41);
    engine::Ref<ClanItem> self(&item);
    root.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&item, "OnClick", [self] {
      if (self) self->OnClick();
    }));
  });
}

int ClanItem::RatingShown(const data::ClanInfo& info, int gameTypeIndex) {
  if (gameTypeIndex == -1) {
    int best = 0;
    for (const auto& s : info.StatisticByGT) best = std::max(best, s.RatingValue);
    return best;
  }
  if (gameTypeIndex < 0 || static_cast<size_t>(gameTypeIndex) >= info.StatisticByGT.size()) return 0;
  return info.StatisticByGT[static_cast<size_t>(gameTypeIndex)].RatingValue;
}

void ClanItem::Bind(std::shared_ptr<data::ClanInfo> info, int gameTypeIndex) {
  _info = std::move(info);
  if (!_info) return;
  const data::ClanInfo& c = *_info;
  std::string tag = c.shortName;
  for (char& ch : tag) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (_titleLabel) _titleLabel->set_text(engine::Format("[{0}] {1}", tag, c.name));
  if (_playersLabel) _playersLabel->set_text(engine::Format("{0}/{1}", c.players, c.maxMembers()));
  if (_ratingLabel) _ratingLabel->set_text(std::to_string(RatingShown(c, gameTypeIndex)));
  if (_iconTx) {
    const auto& leagues = Vexel::RM->ligaTex;
    _iconTx->set_mainTexture(c.minRank >= 0 && static_cast<size_t>(c.minRank) < leagues.size()
                                 ? leagues[static_cast<size_t>(c.minRank)]
                                 : nullptr);
  }
  if (_locker) _locker->gameObject().SetActive(c.clanType == 0);
  id = c.id;
}

void ClanItem::OnClick() {
  Plex2Menu* menu = Plex2Menu::instance();
  if (menu == nullptr || !_info) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && gps->clan() && gps->clan()->id == id) {
    menu->OpenTab(MyClanMenu::kTab, true);
    return;
  }
  if (auto* screen = menu->OpenTab<ClanMenu>(ClanMenu::kTab, true)) screen->Show(_info);
}

}  // namespace vexel
