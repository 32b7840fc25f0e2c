/*
 * Turns a click on a control into an open list of entries and the choice of an entry into a stored
 * value and callbacks. OnClick runs the opening steps in order: OpenPopup copies the template,
 * MakeHighlight adds the marker, AddItemLabels the entries, SizeItems their colliders, and
 * PlacePopup the position and animation. Hovering an entry moves the highlight, pressing it
 * selects, and the click that follows closes. The reference popup doubles as the open flag: Update
 * watches it to close the list when the selected object lies outside, and Close clears it together
 * with the references into the list.
 */
#include "game/ui/frame/UIPopupListEx.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/KeyNavigation.h"
#include "engine/ui/Localize.h"
#include "engine/ui/PlaySound.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Tools.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"

namespace vexel {

using engine::Vector3;
using engine::ui::Tools;

UIPopupListEx* UIPopupListEx::current = nullptr;
ENGINE_MESSAGES_TABLE(UIPopupListEx, OnClick, OnKey, OnSelect, OnLocalize)

std::shared_ptr<engine::Template> UIPopupListEx::DefaultTemplate() {
  // The function-local static registers the template on the first call; later calls share that one
  // object.
  static const std::shared_ptr<engine::Template> t =
      engine::Templates::Register("ui/popup_list", [](engine::SceneObject& root) {
        auto common = engine::ui::Atlas::Load("ui/atlases/common.json");
        auto& bg = root.AddComponent<engine::ui::Sprite>();
        bg.set_atlas(common);
        bg.set_spriteName("panel_bg");
        bg.set_type(engine::ui::SpriteType::Sliced);
        bg.set_pivot(engine::ui::Pivot::TopLeft);
        bg.SetDimensions(200, 150);
        auto& list = Tools::AddChild(root, "list");
        auto& panel = list.AddComponent<engine::ui::Panel>();
        panel.clipping = engine::ui::Clipping::SoftClip;
        // Centre and size of the clip area. The background is 200 by 150 with its pivot at the top
        // left, so its middle lies at (100, -75); a new background size needs new numbers here and
        // for the scroll bar.
        panel.baseClipRegion = {100, -75, 200, 150};
        panel.clipSoftness = {0, 4};
        auto& view = list.AddComponent<engine::ui::ScrollView>();
        view.movement = engine::ui::ScrollView::Movement::Vertical;
        // A placeholder only: OpenPopup destroys the panel's children before it adds the entries.
        Tools::AddChild(list, "sample").AddComponent<engine::ui::Label>();
        auto& barObject = Tools::AddChild(root, "scrollbar");
        barObject.transform().set_localPosition(Vector3(195, -75, 0));
        auto& bar = barObject.AddComponent<engine::ui::ScrollBar>();
        bar.fillDirection = engine::ui::ProgressBar::FillDirection::TopToBottom;
        auto& back = Tools::AddWidget<engine::ui::Sprite>(barObject, "scroll_bg");
        back.set_atlas(common);
        back.set_spriteName("scroll_bg");
        back.SetDimensions(10, 150);
        auto& fore = Tools::AddWidget<engine::ui::Sprite>(barObject, "scroll_thumb");
        fore.set_atlas(common);
        fore.set_spriteName("scroll_thumb");
        fore.SetDimensions(10, 150);
        bar.backgroundWidget = &back;
        bar.foregroundWidget = &fore;
        view.verticalScrollBar = &bar;
      });
  return t;
}

void UIPopupListEx::set_value(const Text& v) {
  // Stored before the callbacks run, since TriggerCallbacks reads mSelectedItem for the label and
  // the listeners.
  mSelectedItem = v;
  if (v) TriggerCallbacks();
}

// The size the glyphs are laid out in before scaling: the wanted size for a dynamic font, the
// font's own size when only a bitmap font is set.
int UIPopupListEx::activeFontSize() const {
  return trueTypeFont || !bitmapFont ? fontSize : bitmapFont->defaultSize;
}

// Brings a bitmap font to the wanted size. With fontSize 16 and a default size of 32 the scale is
// 0.5, and activeFontSize times the scale gives 16 again, the drawn line height used throughout
// the layout. A default size of zero or less gives 1 and so avoids the division.
float UIPopupListEx::activeFontScale() const {
  if (trueTypeFont || !bitmapFont || bitmapFont->defaultSize <= 0) return 1.0f;
  return static_cast<float>(fontSize) / static_cast<float>(bitmapFont->defaultSize);
}

std::shared_ptr<engine::ui::Font> UIPopupListEx::ambigiousFont() const {
  if (trueTypeFont) return trueTypeFont;
  if (bitmapFont) return bitmapFont;
  return font;
}

void UIPopupListEx::set_ambigiousFont(std::shared_ptr<engine::ui::Font> f) {
  // The three fonts are cleared together, so one at most is set afterwards. Null leaves none,
  // isValid turns false and OnClick then refuses to open.
  trueTypeFont = bitmapFont = font = nullptr;
  if (!f) return;
  if (f->dynamic)
    trueTypeFont = std::move(f);
  else
    bitmapFont = std::move(f);
}

// Keys belong to the list only while no enabled KeyNavigation sits on the same object. The setter
// switches that component the opposite way, and without one it changes nothing.
bool UIPopupListEx::handleEvents() const {
  const auto* keys = GetComponent<engine::ui::KeyNavigation>();
  return !keys || !keys->enabled();
}

void UIPopupListEx::set_handleEvents(bool on) {
  if (auto* keys = GetComponent<engine::ui::KeyNavigation>()) keys->set_enabled(!on);
}

void UIPopupListEx::TriggerCallbacks() {
  // A listener that sets this list's value again stores the new text but does not start a second
  // round, which could otherwise recurse without end.
  if (current == this) return;
  UIPopupListEx* previous = current;
  current = this;
  if (label) label->set_text(mSelectedItem.value_or(""));
  if (mLegacyEvent) mLegacyEvent(mSelectedItem);
  // The message to eventReceiver is a fallback, sent only when onChange holds no valid listener. A
  // null selection reaches it, like the label, as an empty text, while mLegacyEvent gets the null
  // itself.
  if (onChange.HasValid()) {
    onChange.Execute();
  } else if (eventReceiver && !functionName.empty()) {
    eventReceiver->SendMessage(functionName, engine::Value(mSelectedItem.value_or("")),
                               engine::SendMessageOptions::DontRequireReceiver);
  }
  // Callbacks can nest when a listener changes another list, so the outer list is put back rather
  // than null.
  current = previous;
}

// Older set-ups named a font, a scale and a receiver method; they become the current fields.
void UIPopupListEx::OnEnable() {
  // Valid listeners win over the receiver, the same order TriggerCallbacks follows.
  if (onChange.HasValid()) {
    eventReceiver = nullptr;
    functionName.clear();
  }
  // A dynamic font replaces trueTypeFont, while a bitmap font is taken only if none is set yet.
  // The old field is emptied so that the next enable does not repeat the move.
  if (font) {
    if (font->dynamic) {
      trueTypeFont = font;
      mUseDynamicFont = true;
    } else if (!bitmapFont) {
      bitmapFont = font;
    }
    font = nullptr;
  }
  // A scale of 1.5 on a font of default size 20 gives 30. It is worked out before the next step
  // may empty bitmapFont, and zeroed so that later enables keep a size set since.
  if (textScale != 0) {
    fontSize = bitmapFont ? engine::Mathf::RoundToInt(textScale * static_cast<float>(bitmapFont->defaultSize)) : 16;
    textScale = 0;
  }
  if (bitmapFont && bitmapFont->dynamic && !trueTypeFont) {
    trueTypeFont = bitmapFont;
    bitmapFont = nullptr;
  }
}

void UIPopupListEx::Start() {
  // The old label becomes an ordinary listener. It keeps its own reference, because textLabel is
  // cleared, and tests it on each run in case the label is gone.
  if (textLabel) {
    engine::Ref<engine::ui::Label> legacy = textLabel;
    onChange.Add(engine::ui::Callback(this, "UIPopupListEx.textLabel", [this, legacy] {
      if (legacy) legacy->set_text(mSelectedItem.value_or(""));
    }));
    textLabel = nullptr;
  }
  // Without a selection the first item is taken, and the callbacks run once so that the label and
  // the listeners start with it. With no items either, nothing runs.
  if (!mSelectedItem && !items.empty()) mSelectedItem = items.front();
  if (mSelectedItem) TriggerCallbacks();
}

void UIPopupListEx::OnClick() {
  // A click while the list is open also ends here. It clears _selected, and Update then closes the
  // list because the control is no longer a reason to keep it open.
  if (!isActiveAndEnabled() || popup || !atlas || !isValid() || items.empty()) {
    _selected = false;
    return;
  }
  if (!popupPrefab) {
    engine::Log::Error("UIPopupListEx on " + gameObject().name() + " has no list template");
    _selected = false;
    return;
  }
  engine::Bounds bounds;
  if (!OpenPopup(bounds)) return;
  engine::ui::Sprite* highlight = MakeHighlight();
  if (!highlight) return;
  float width = 0;
  const float bottom = AddItemLabels(width);
  SizeItems(*highlight, bounds, width);
  PlacePopup(*highlight, bounds, bottom);
}

// The list made from its template under the control's parent, emptied of its samples and drawn above the control.
bool UIPopupListEx::OpenPopup(engine::Bounds& b) {
  mLabelList.clear();
  engine::Transform* parent = transform().parent();
  popup = engine::Instantiate(*popupPrefab, Vector3::zero, engine::Quaternion::identity, parent);
  if (!popup) return false;
  popup->SetActive(true);
  // Lets Update keep the list while the control itself is still the selected object.
  _selected = true;

  engine::ui::Panel* controlPanel = engine::ui::Panel::Find(transform());
  if (!controlPanel) return false;
  mPanel = popup->GetComponentInChildren<engine::ui::Panel>(true);
  if (!mPanel) {
    engine::Log::Error("UIPopupListEx: the list template has no panel");
    return false;
  }
  // Key navigation on the control is switched off while the list is open, so that the arrow keys
  // reach OnKey; Close switches it on again.
  set_handleEvents(true);
  // Measured in the parent's space, because the list is a child of that parent and is positioned
  // there.
  b = parent ? Tools::CalculateRelativeWidgetBounds(*parent, transform())
             : Tools::CalculateRelativeWidgetBounds(transform(), transform());
  mChild = &mPanel->gameObject();
  // Walks a copy of the child list, so that destroying the samples cannot disturb the loop.
  for (engine::Transform* sample : std::vector<engine::Transform*>(mChild->transform().children())) {
    sample->gameObject().SetActive(false);
    engine::Object::Destroy(&sample->gameObject());
  }
  // The lower left corner of the control. A background with its pivot at the top left hangs down
  // from it; PlacePopup moves the list if it has to go above.
  popup->transform().set_localPosition(b.min());
  popup->transform().set_localRotation(engine::Quaternion::identity);
  popup->transform().set_localScale(Vector3(1, 1, 1));
  mPanel->set_depth(controlPanel->depth() + 1);

  mBackground = popup->GetComponent<engine::ui::Sprite>();
  if (mBackground) mBackground->set_depth(Tools::CalculateNextDepth(controlPanel->gameObject()));
  if (auto* bar = popup->GetComponentInChildren<engine::ui::ScrollBar>(true)) {
    if (bar->backgroundWidget) bar->backgroundWidget->set_depth(Tools::CalculateNextDepth(controlPanel->gameObject()));
    if (bar->foregroundWidget) bar->foregroundWidget->set_depth(Tools::CalculateNextDepth(controlPanel->gameObject()));
  }
  return true;
}

// The highlight behind the chosen entry; null when the atlas lacks its sprite.
engine::ui::Sprite* UIPopupListEx::MakeHighlight() {
  // Made before the entries, because AddItemLabels calls Highlight, which does nothing while
  // mHighlight is null.
  auto& highlight = Tools::AddWidget<engine::ui::Sprite>(*mChild, "highlight");
  mHighlight = &highlight;
  highlight.set_atlas(atlas);
  highlight.set_spriteName(highlightSprite);
  highlight.set_pivot(engine::ui::Pivot::TopLeft);
  highlight.set_color(highlightColor);
  return highlight.GetAtlasSprite() ? &highlight : nullptr;
}

// One label per item, top down, each with its listeners; gives the lowest line's top and the widest label.
float UIPopupListEx::AddItemLabels(float& x) {
  const float S = activeFontScale();
  const float L = static_cast<float>(activeFontSize()) * S;
  // Lines run downwards from the top edge, so y is negative. With a line height of 16 and a
  // padding of 4, three entries start at -4, -24 and -44, and -64, where a fourth would start, is
  // returned.
  float y = -padding.y;
  const int entrySize = bitmapFont ? bitmapFont->defaultSize : fontSize;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    auto& lbl = Tools::AddWidget<engine::ui::Label>(*mChild, std::to_string(i));
    lbl.set_pivot(engine::ui::Pivot::TopLeft);
    lbl.set_bitmapFont(bitmapFont);
    lbl.set_trueTypeFont(trueTypeFont);
    lbl.set_fontSize(entrySize);
    lbl.set_fontStyle(fontStyle);
    // Only the shown text is translated. The listener below carries the raw item, so the selection
    // stays the same in every language.
    lbl.set_text(isLocalized && engine::ui::Localize::provider ? engine::ui::Localize::provider(item) : item);
    lbl.set_color(textColor);
    lbl.transform().set_localPosition(Vector3(padding.x, y, -1));
    lbl.set_overflowMethod(engine::ui::Overflow::ResizeFreely);
    lbl.MakePixelPerfect();
    // Set after MakePixelPerfect, so that call cannot undo the scale.
    if (S != 1) lbl.transform().set_localScale(Vector3(S, S, 1));
    y -= L + padding.y;
    x = std::max(x, lbl.printedSize().x);

    auto& listener = engine::ui::EventListener::Get(lbl.gameObject());
    listener.parameter = engine::Value(item);
    listener.onHover.Add([this](engine::SceneObject* o, bool over) { OnItemHover(o, over); });
    listener.onPress.Add([this](engine::SceneObject* o, bool pressed) { OnItemPress(o, pressed); });
    listener.onClick.Add([this](engine::SceneObject* o) { OnItemClick(o); });
    // The entry matching the selection is marked at once, or the first one when nothing is
    // selected. Among equal items the last one ends up marked, and a selection missing from the
    // items marks none.
    if ((mSelectedItem && item == *mSelectedItem) || (i == 0 && !mSelectedItem)) Highlight(&lbl, true);
    mLabelList.emplace_back(&lbl);
  }
  return y;
}

// Every entry as wide as the widest (or the control), each taking presses over its line, and the highlight to fit.
void UIPopupListEx::SizeItems(engine::ui::Sprite& highlight, const engine::Bounds& b, float x) {
  const float F = static_cast<float>(activeFontSize());
  const float S = activeFontScale();
  const float L = F * S;
  // With a control 200 wide, a scale of 1 and a padding of 4, entries are at least 192 wide.
  x = std::max(x, b.size().x * S - 2 * padding.x);
  for (auto& lbl : mLabelList) {
    auto& box = lbl->gameObject().AddComponent<engine::ui::BoxCollider>();
    // The collider lives in the label's scaled space, hence the divisions by S. It is one line
    // step tall, 16 + 4 = 20 in the example above, so neighbouring entries leave no gap between
    // them.
    box.center = Vector3(x / S / 2, -F / 2, 0);
    box.size = Vector3(x / S, (L + padding.y) / S, 0);
  }
  // Used without a null test because MakeHighlight hands over the highlight only when its sprite
  // was found.
  const engine::ui::SpriteData* hs = highlight.GetAtlasSprite();
  const float px = atlas->pixelSize;
  // The border is added on both sides: an entry 192 wide with borders of 5 and a pixel size of 1
  // gives 202. GetHighlightPosition moves the highlight out by one border to match.
  highlight.set_width(engine::Mathf::RoundToInt(x + 2 * px * static_cast<float>(hs->borderLeft)));
  highlight.set_height(engine::Mathf::RoundToInt(L + 2 * px * static_cast<float>(hs->borderTop)));
}

// Below the control, or above it when asked (or, left to itself, when the control sits in the screen's lower
// half); then animated.
void UIPopupListEx::PlacePopup(engine::ui::Sprite& highlight, const engine::Bounds& b, float y) {
  const float L = static_cast<float>(activeFontSize()) * activeFontScale();
  bool above = position == Position::Above;
  if (position == Position::Auto)
    if (engine::ui::EventCamera* cam = Tools::FindCameraForLayer(gameObject().layer()))
      above = cam->WorldToViewportPoint(transform().position()).y < 0.5f;
  if (auto* view = popup->GetComponentInChildren<engine::ui::ScrollView>(true)) view->ResetPosition();
  // Placed before the animations so that they run towards the final place.
  if (above && mBackground)
    popup->transform().set_localPosition(
        Vector3(b.min().x, b.max().y + static_cast<float>(mBackground->height()), b.min().z));
  if (isAnimated) {
    // Entries of a list above the control start their slide here, near the lower end; those of a
    // list below start at 0, the top.
    const float bottom = y + L;
    Animate(highlight, above, bottom);
    for (auto& lbl : mLabelList) Animate(*lbl, above, bottom);
    if (mBackground) {
      AnimateColor(*mBackground);
      AnimateScale(*mBackground, above, bottom);
    }
  }
}

void UIPopupListEx::Animate(engine::ui::Widget& w, bool above, float bottom) {
  AnimateColor(w);
  AnimatePosition(w, above, bottom);
}

// Fades in from transparent to the colour the widget had, so that colour must be set before this
// call.
void UIPopupListEx::AnimateColor(engine::ui::Widget& w) {
  const engine::Color c = w.color();
  w.set_color(engine::Color(c.r, c.g, c.b, 0));
  engine::ui::TweenColor::Begin(w.gameObject(), animSpeed, c).method = engine::ui::TweenMethod::EaseOut;
}

void UIPopupListEx::AnimatePosition(engine::ui::Widget& w, bool above, float bottom) {
  engine::Transform& t = w.transform();
  const Vector3 target = t.localPosition();
  t.set_localPosition(Vector3(target.x, above ? bottom : 0, target.z));
  engine::ui::TweenPosition::Begin(w.gameObject(), animSpeed, target).method = engine::ui::TweenMethod::EaseOut;
}

void UIPopupListEx::AnimateScale(engine::ui::Widget& w, bool above, float bottom) {
  (void)bottom;
  const float h = 2 * mBgBorder + activeFontScale() * static_cast<float>(activeFontSize());
  // An empty background has nothing to scale, and its height is the divisor below.
  if (w.height() <= 0) return;
  engine::Transform& t = w.transform();
  t.set_localScale(Vector3(1, h / static_cast<float>(w.height()), 1));
  engine::ui::TweenScale::Begin(w.gameObject(), animSpeed, Vector3(1, 1, 1)).method = engine::ui::TweenMethod::EaseOut;
  // Scaling shrinks the background towards its top-left pivot, so a list above the control starts
  // lower by the missing height. With a height of 150 and a start of 16 it begins 134 lower, and
  // its bottom edge stays put while the top rises.
  if (above) {
    const Vector3 at = t.localPosition();
    t.set_localPosition(Vector3(at.x, at.y - static_cast<float>(w.height()) + h, at.z));
    engine::ui::TweenPosition::Begin(w.gameObject(), animSpeed, at).method = engine::ui::TweenMethod::EaseOut;
  }
}

// The label's top-left corner moved out by the sprite's borders. Labels sit at z -1, so adding 1
// puts the highlight at 0, behind the text.
engine::Vector3 UIPopupListEx::GetHighlightPosition() const {
  if (!mHighlightedLabel || !mHighlight) return Vector3::zero;
  const engine::ui::SpriteData* sp = mHighlight->GetAtlasSprite();
  if (!sp) return Vector3::zero;
  const float px = atlas ? atlas->pixelSize : 1.0f;
  const Vector3 at = mHighlightedLabel->transform().localPosition();
  return Vector3(at.x - px * static_cast<float>(sp->borderLeft), at.y + px * static_cast<float>(sp->borderTop),
                 at.z + 1);
}

void UIPopupListEx::Highlight(engine::ui::Label* l, bool instant) {
  if (!mHighlight) return;
  mHighlightedLabel = l;
  if (!mHighlight->GetAtlasSprite()) return;
  const Vector3 target = GetHighlightPosition();
  if (instant || !isAnimated) {
    mHighlight->transform().set_localPosition(target);
    return;
  }
  engine::ui::TweenPosition::Begin(mHighlight->gameObject(), 0.1f, target).method = engine::ui::TweenMethod::EaseOut;
  // One routine is enough for many moves, since it reads the highlighted label afresh on each
  // frame.
  if (!mTweening) {
    mTweening = true;
    StartRoutine(UpdateTweenPosition());
  }
}

// Keeps the highlight's tween aimed at its label while the list moves under it.
engine::Routine UIPopupListEx::UpdateTweenPosition() {
  for (;;) {
    // Close empties both references, which ends the routine at its next step.
    if (!mHighlight || !mHighlightedLabel) break;
    auto* tween = mHighlight->gameObject().GetComponent<engine::ui::TweenPosition>();
    if (!tween || !tween->enabled()) break;
    tween->to = GetHighlightPosition();
    co_await engine::NextFrame();
  }
  mTweening = false;
}

engine::ui::Label* UIPopupListEx::LabelOf(engine::SceneObject* item) const {
  return item ? item->GetComponent<engine::ui::Label>() : nullptr;
}

void UIPopupListEx::OnItemHover(engine::SceneObject* item, bool over) {
  if (over) Highlight(LabelOf(item), false);
}

void UIPopupListEx::OnItemPress(engine::SceneObject* item, bool pressed) {
  // The choice is made on the press and the list closes on the click, so listeners run while the
  // list is still open.
  if (pressed) Select(LabelOf(item), true);
}

void UIPopupListEx::OnItemClick(engine::SceneObject*) { Close(); }

// Takes the value from the entry's listener, not from its possibly translated text. A null label
// clears the selection without running the callbacks.
void UIPopupListEx::Select(engine::ui::Label* l, bool instant) {
  Highlight(l, instant);
  const auto* listener = l ? l->gameObject().GetComponent<engine::ui::EventListener>() : nullptr;
  const std::string* text = listener ? listener->parameter.AsString() : nullptr;
  if (text) {
    mSelectedItem = *text;
    TriggerCallbacks();
  } else {
    mSelectedItem = std::nullopt;
  }
  for (engine::ui::PlaySound* sound : gameObject().GetComponents<engine::ui::PlaySound>())
    if (sound->trigger == engine::ui::PlaySound::Trigger::OnClick) sound->Play();
}

void UIPopupListEx::OnKey(int key) {
  if (!isActiveAndEnabled() || !handleEvents()) return;
  // With nothing highlighted the search leaves 0, so Down goes to the second entry. Movement stops
  // at both ends instead of wrapping, and a closed list has no labels, so the arrows do nothing.
  int i = 0;
  for (size_t k = 0; k < mLabelList.size(); ++k)
    if (mLabelList[k] && mLabelList[k].get() == mHighlightedLabel.get()) i = static_cast<int>(k);
  const int count = static_cast<int>(mLabelList.size());
  if (key == static_cast<int>(engine::KeyCode::DownArrow)) {
    if (i + 1 < count) Select(mLabelList[static_cast<size_t>(i + 1)].get(), false);
  } else if (key == static_cast<int>(engine::KeyCode::UpArrow)) {
    if (i > 0) Select(mLabelList[static_cast<size_t>(i - 1)].get(), false);
  } else if (key == static_cast<int>(engine::KeyCode::Escape)) {
    // Does not close by itself: Update does so on its next run if the control is the selected
    // object.
    _selected = false;
  }
}

void UIPopupListEx::OnSelect(bool selected) { _selected = selected; }

// Runs the callbacks again for the unchanged selection. Labels of an open list keep their text
// until it is opened again.
void UIPopupListEx::OnLocalize() {
  if (isLocalized) TriggerCallbacks();
}

void UIPopupListEx::Update() {
  if (!popup) return;
  engine::SceneObject* selected = engine::ui::EventCamera::selectedObject();
  // The list stays open while nothing is selected, while the control is selected with _selected
  // set, or while the selected object lies inside the list.
  if ((_selected && selected == &gameObject()) || !selected) return;
  if (selected->transform().IsChildOf(popup->transform())) return;
  Close();
}

void UIPopupListEx::OnDisable() { Close(); }

void UIPopupListEx::Close() {
  if (!popup) return;
  if (isAnimated)
    for (auto& lbl : mLabelList)
      if (lbl)
        if (auto* box = lbl->gameObject().GetComponent<engine::ui::BoxCollider>()) box->set_enabled(false);
  // The references into the list go before the list itself; popup is cleared last because hiding
  // and destroying still need it.
  mLabelList.clear();
  set_handleEvents(false);
  mBackground = nullptr;
  mHighlight = nullptr;
  mHighlightedLabel = nullptr;
  popup->SetActive(false);
  engine::Object::Destroy(popup.get());
  mChild = nullptr;
  mPanel = nullptr;
  popup = nullptr;
}

}  // namespace vexel
