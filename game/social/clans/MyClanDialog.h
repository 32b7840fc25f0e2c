#pragma once
// The create and edit form "dialog_myclan": what typing leaves of a tag, a
// name and a description, and the checks before a clan is founded or changed,
// in the order the player meets them.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace vexel {

class MyClanDialog : public engine::Behaviour {
 public:
  static constexpr size_t _minTagSymbols = 2, _minNameSymbols = 5;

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
};

}  // namespace vexel
