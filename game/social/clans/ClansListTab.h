#pragma once
// The clan list of the find-clan screen: rows for the first `visibleLimit`
// clans of the last answer, in answer order, reused by clan id; reaching the
// end of the scroll bar shows 100 more.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/data/Clans.h"

namespace engine::ui {
class ScrollView;
}

namespace vexel {

class ClansListTab : public engine::Behaviour {
 public:
  static constexpr int kStep = 100;
  int visibleLimit = kStep;
  int _clanType = -1, _rankType = -1;
  bool _accept = false;
  std::vector<std::shared_ptr<data::ClanInfo>> items;
  bool valid = false;
  engine::Ref<engine::SceneObject> grid;  // with an engine::ui::Grid sorting by name, or a plain parent
  engine::Ref<engine::ui::ScrollView> _scrollView;
  std::shared_ptr<engine::Template> itemTemplate;  // a ClanItem row; the built-in one when none is set

  void Filter(int type, int rank, bool accept);
  // The list request (830) with the filters, or the search with the text alone.
  void LoadItems();
  void Find(const std::string& text);
  void onLoaded(const std::string& answer);
  void Invalidate();
  // The scroll bar moved to `value` (1 is its end).
  void onScroll(float value);
  // Becoming active rebuilds the rows and asks for the list in the next frame.
  void OnEnable() override;
  void Update() override;
  std::vector<engine::SceneObject*> ShownRows() const;

 private:
  void Ask(std::map<std::string, std::optional<std::string>> form);
  std::map<int, engine::Ref<engine::SceneObject>> _hash;
  bool loadPending_ = false;
};

}  // namespace vexel
