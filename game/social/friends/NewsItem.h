#pragma once
// One row of the news tab: its text, its picture (downloaded when the row
// starts) and the link a click opens in the system browser.
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class TextureWidget;
}  // namespace engine::ui

namespace vexel {

class NewsItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> textLabel;
  engine::Ref<engine::ui::TextureWidget> tx;
  std::string uRL;
  std::optional<std::string> imgURL;

  void Start() override;
  void onClick();
  // Only web addresses are opened or downloaded.
  static bool IsWebAddress(const std::string& address);

 private:
  ENGINE_MESSAGES(NewsItem)
};

}  // namespace vexel
