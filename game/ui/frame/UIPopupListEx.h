#pragma once
// A drop-down list: a click opens a scrollable list of texts below the control
// (or above it, in the lower half of the screen) inside a copy of the list
// template; picking an entry selects it and runs the listeners.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetContainer.h"

namespace vexel {

class UIPopupListEx : public engine::ui::WidgetContainer {
 public:
  enum class Position { Auto = 0, Above = 1, Below = 2 };
  using Text = std::optional<std::string>;

  // The list whose callbacks are running.
  static UIPopupListEx* current;
  static constexpr float animSpeed = 0.15f;
  // The game's list template: a background sprite on its root (pivot top-left),
  // a clipping panel with a scroll view and a scroll bar inside.
  static std::shared_ptr<engine::Template> DefaultTemplate();

  engine::Ref<engine::ui::Label> label;
  engine::Ref<engine::SceneObject> popup;
  std::shared_ptr<engine::Template> popupPrefab;
  std::shared_ptr<engine::ui::Atlas> atlas;
  std::shared_ptr<engine::ui::Font> bitmapFont;
  std::shared_ptr<engine::ui::Font> trueTypeFont;
  int fontSize = 16;
  engine::ui::FontStyle fontStyle = engine::ui::FontStyle::Normal;
  std::string backgroundSprite;
  std::string highlightSprite;
  Position position = Position::Auto;
  std::vector<std::string> items;
  engine::Vector2 padding{4, 4};
  engine::Color textColor = engine::Color::white;
  engine::Color backgroundColor = engine::Color::white;
  engine::Color highlightColor{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1.0f};
  bool isAnimated = true;
  bool isLocalized = false;
  engine::ui::CallbackList onChange;
  Text mSelectedItem;
  engine::Ref<engine::ui::Panel> mPanel;
  engine::Ref<engine::SceneObject> mChild;
  engine::Ref<engine::ui::Sprite> mBackground;
  engine::Ref<engine::ui::Sprite> mHighlight;
  engine::Ref<engine::ui::Label> mHighlightedLabel;
  std::vector<engine::Ref<engine::ui::Label>> mLabelList;
  float mBgBorder = 0;
  engine::Ref<engine::SceneObject> eventReceiver;
  std::string functionName = "OnSelectionChange";
  float textScale = 0;
  std::shared_ptr<engine::ui::Font> font;
  engine::Ref<engine::ui::Label> textLabel;
  std::function<void(const Text&)> mLegacyEvent;
  bool mUseDynamicFont = false;
  bool mTweening = false;
  bool _selected = false;

  const Text& value() const { return mSelectedItem; }
  // A text selects and runs the callbacks (the same text again too); null is stored silently.
  void set_value(const Text& v);
  const Text& selection() const { return value(); }
  void set_selection(const Text& v) { set_value(v); }
  bool isOpen() const { return static_cast<bool>(popup); }
  bool isValid() const { return bitmapFont || trueTypeFont; }
  int activeFontSize() const;
  float activeFontScale() const;
  std::shared_ptr<engine::ui::Font> ambigiousFont() const;
  void set_ambigiousFont(std::shared_ptr<engine::ui::Font> f);
  bool handleEvents() const;
  void set_handleEvents(bool on);
  const std::function<void(const Text&)>& onSelectionChange() const { return mLegacyEvent; }
  void set_onSelectionChange(std::function<void(const Text&)> fn) { mLegacyEvent = std::move(fn); }

  void OnClick();
  void OnKey(int key);
  void OnSelect(bool selected);
  void OnItemHover(engine::SceneObject* item, bool over);
  void OnItemPress(engine::SceneObject* item, bool pressed);
  void OnItemClick(engine::SceneObject* item);
  void OnLocalize();
  void Close();
  void Highlight(engine::ui::Label* l, bool instant);
  void Select(engine::ui::Label* l, bool instant);
  void TriggerCallbacks();
  engine::Vector3 GetHighlightPosition() const;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine UpdateTweenPosition();
  // The steps of OnClick: the list opened, its highlight, its entries, their sizes, its place.
  bool OpenPopup(engine::Bounds& b);
  engine::ui::Sprite* MakeHighlight();
  float AddItemLabels(float& x);
  void SizeItems(engine::ui::Sprite& highlight, const engine::Bounds& b, float x);
  void PlacePopup(engine::ui::Sprite& highlight, const engine::Bounds& b, float y);
  void Animate(engine::ui::Widget& w, bool above, float bottom);
  void AnimateColor(engine::ui::Widget& w);
  void AnimatePosition(engine::ui::Widget& w, bool above, float bottom);
  void AnimateScale(engine::ui::Widget& w, bool above, float bottom);
  engine::ui::Label* LabelOf(engine::SceneObject* item) const;
  ENGINE_MESSAGES(UIPopupListEx)
};

}  // namespace vexel
