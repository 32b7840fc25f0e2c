#pragma once
// How widgets a builder left bare look once the drawing installs looks:
// labels without a font print in `font`, sprites without an atlas take
// `atlas`, and a bare widget holding a button, toggle or input field draws
// the atlas's sprite for that control, sliced (a button's and a tab's by its state).
// Headless nothing is installed, so layout and tests see the widgets as built.
#include <memory>
#include <string_view>

namespace engine::ui {

class Atlas;
class Font;
class Widget;
struct Geometry;
struct SpriteData;

struct Looks {
  std::shared_ptr<Font> font;
  std::shared_ptr<Atlas> atlas;

  // The UI font and the common atlas from the assets folder (either may be null, logged).
  static Looks Load();
  static const Looks* installed() { return installed_; }
  // Installs (or with null removes) the looks; every widget lays out and fills again.
  static void Install(const Looks* looks);

  // The sprite name a bare widget draws for the control on its object; empty for none.
  static std::string_view BareSpriteName(const Widget& widget);
  // That sprite of the installed atlas, or null.
  static const SpriteData* BareSprite(const Widget& widget);
  // Nine regions of `sprite` over the widget's rect: corners kept, edges and centre stretched.
  static void FillSliced(const Widget& widget, const Atlas& atlas, const SpriteData& sprite, Geometry& geometry);

 private:
  static inline const Looks* installed_ = nullptr;
};

}  // namespace engine::ui
