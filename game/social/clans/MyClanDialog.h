#pragma once
// The create and edit form "dialog_myclan": what typing leaves of a tag, a
// name and a description, and the checks before a clan is founded or changed,
// in the order the player meets them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/Clans.h"

namespace engine::ui {
class Input;
}

namespace vexel {

class IClanMenu;
class LRButton;

class MyClanDialog : public engine::Behaviour {
 public:
  static constexpr size_t _minTagSymbols = 2, _minNameSymbols = 5;
  static constexpr int kTagLimit = 5, kNameLimit = 32, kInfoLimit = 128;

  engine::Ref<engine::ui::Input> _nameInput, _tagInput, _infoInput;
  engine::Ref<LRButton> typeClan, needRang;
  // `create` holds a label with the price.
  engine::Ref<engine::SceneObject> create, save;
  // The screen that opened the form; an IClanMenu.
  engine::Ref<engine::Behaviour> owner;
  std::shared_ptr<data::ClanInfo> _info;
  bool _init = false;
  std::vector<std::string> rankName;

  void Start() override;
  // Opens the form for `value`, or for a new clan with none; a clan with a
  // non-zero id is edited.
  void set_info(std::shared_ptr<data::ClanInfo> value);
  // Opens the dialog "dialog_myclan" for `screen` and `clan`; null when the UI has none.
  static MyClanDialog* Open(engine::Behaviour& screen, std::shared_ptr<data::ClanInfo> clan);
  // The create and save buttons: the checks, then the owner founds or changes
  // the clan and the form closes. False when a check failed or nobody took it.
  bool onJoin();

  static MyClanDialog& Fill(engine::SceneObject& dialog);

  // Only ASCII letters and digits.
  static std::string CleanTag(std::string_view typed);
  // One leading blank and every character but letters, digits and blanks
  // removed, then each double blank made one.
  static std::string CleanText(std::string_view typed);

  struct Form {
    bool creating = true;
    int money = 0, price = 0;
    std::string tag, name, home;
    std::string currentTag;      // the edited clan's tag
    bool groupLinkAccepted = true;
  };
  // The localisation key of the first failed check; none when the form may be sent.
  static std::optional<std::string> Check(const Form& form);

 private:
  // Once: the clan types and the rank names, the first as "any rank".
  void FillSelectors();
};

}  // namespace vexel
