/*
 * Builds buttons and scroll views out of ordinary child objects and settles which of them owns a
 * touch. A button claims focus when the touch begins, while a view only watches touches nobody has
 * claimed. Past kHandOver either the button passes its touch to the enclosing view or the view
 * claims the one it watches, both through takeFocus. From then on the view's own handler moves
 * content_ through scrollToY, which keeps it in range. Focus is kept by the engine per touch id,
 * so handlers check it before acting on a touch.
 */
#include <cmath>

#include "engine/internal.h"

namespace engine {

namespace {
// The vertical move after which a button inside a scroll view gives its touch to the view.
constexpr float kHandOver = 10.0f;

// The search goes upwards from the parent, so with nested views the innermost one gets the touch.
ScrollView* enclosingScrollView(const DisplayObject& o) {
  for (Group* p = o.parent(); p; p = p->parent())
    if (auto* sv = dynamic_cast<ScrollView*>(p)) return sv;
  return nullptr;
}
}  // namespace

// ---- Button

Button::Button(Key k, Engine* e, const ButtonOptions& o) : Group(k, e), opts_(o) {
  setPosition(o.x, o.y);
  float w = o.width, h = o.height;
  // The given size counts only when both sides are positive; otherwise the image's own size is
  // used. The pressed image takes the same size, so the button does not jump.
  if (o.shape == ButtonShape::Image) {
    defaultImage_ = w > 0 && h > 0 ? &newImage(o.defaultFile, w, h) : &newImage(o.defaultFile);
    w = defaultImage_->width();
    h = defaultImage_->height();
    if (!o.overFile.empty() && o.overFile != o.defaultFile) {
      overImage_ = &newImage(o.overFile, w, h);
      overImage_->setVisible(false);
    }
  } else {
    shape_ = o.shape == ButtonShape::RoundedRect ? &newRoundedRect(0, 0, w, h, o.cornerRadius)
                                                 : &newRect(0, 0, w, h);
    shape_->setFillColor(o.fillDefault);
    if (o.strokeWidth > 0) {
      shape_->setStrokeWidth(o.strokeWidth);
      shape_->setStrokeColor(o.strokeDefault.r, o.strokeDefault.g, o.strokeDefault.b, o.strokeDefault.a);
    }
  }
  // Created last, so the label lies in front of the image or shape.
  if (!o.label.empty()) {
    TextOptions t;
    t.text = o.label;
    t.font = o.font;
    t.fontSize = o.fontSize;
    t.align = o.labelAlign;
    t.color = o.labelColorDefault;
    t.x = o.labelXOffset;
    t.y = o.labelYOffset;
    labelText_ = &newText(t);
  }
  onTouch([this](const TouchEvent& ev) { handle(ev); });
}

void Button::setLabel(std::string text) {
  opts_.label = text;
  // A button created without a label has no text object, so the first non-empty label makes one,
  // in the colour of the current pressed state.
  if (labelText_) {
    labelText_->setText(std::move(text));
  } else if (!opts_.label.empty()) {
    TextOptions t;
    t.text = opts_.label;
    t.font = opts_.font;
    t.fontSize = opts_.fontSize;
    t.align = opts_.labelAlign;
    t.color = pressed_ ? opts_.labelColorOver : opts_.labelColorDefault;
    t.x = opts_.labelXOffset;
    t.y = opts_.labelYOffset;
    labelText_ = &newText(t);
  }
}

void Button::setPressed(bool p) {
  if (p == pressed_) return;
  pressed_ = p;
  // Without a separate pressed image the default one must stay visible, or the button would vanish
  // while held.
  if (overImage_) {
    overImage_->setVisible(p);
    if (defaultImage_) defaultImage_->setVisible(!p);
  }
  if (shape_) {
    shape_->setFillColor(p ? opts_.fillOver : opts_.fillDefault);
    if (opts_.strokeWidth > 0) {
      Color s = p ? opts_.strokeOver : opts_.strokeDefault;
      shape_->setStrokeColor(s.r, s.g, s.b, s.a);
    }
  }
  if (labelText_) labelText_->setFillColor(p ? opts_.labelColorOver : opts_.labelColorDefault);
}

void Button::emit(TouchPhase phase, const TouchEvent& e, const ButtonHandler& h) {
  if (!h) return;
  ButtonEvent be{phase, this, opts_.id, e};
  ButtonHandler copy = h;  // the callback may replace the options' handler
  copy(be);
}

void Button::handle(const TouchEvent& e) {
  Engine& eng = engine();
  switch (e.phase) {
    case TouchPhase::Began:
      // Checked only here: disabling a button in the middle of a touch does not stop that touch
      // from finishing.
      if (!enabled_) return;
      eng.setFocus(this, e.id);
      handedOver_ = false;
      setPressed(true);
      emit(TouchPhase::Began, e, opts_.onEvent);
      emit(TouchPhase::Began, e, opts_.onPress);
      return;
    case TouchPhase::Moved: {
      if (handedOver_ || eng.focus(e.id) != this) return;
      // Measured from where the touch began: from 200, a move to 210 stays with the button and 211
      // goes to the view. handedOver_ then mutes the button until the next Began.
      if (ScrollView* sv = enclosingScrollView(*this); sv && std::fabs(e.y - e.yStart) > kHandOver) {
        handedOver_ = true;
        setPressed(false);
        sv->takeFocus(e);
        emit(TouchPhase::Cancelled, e, opts_.onEvent);
        return;
      }
      // Sliding off releases the look and sliding back restores it; the button keeps focus either
      // way.
      setPressed(contentBounds().contains(e.x, e.y));
      emit(TouchPhase::Moved, e, opts_.onEvent);
      return;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
      if (handedOver_ || eng.focus(e.id) != this) return;
      // Focus is given up before the callbacks run, so they find the touch already free.
      eng.setFocus(nullptr, e.id);
      bool inside = e.phase == TouchPhase::Ended && contentBounds().contains(e.x, e.y);
      setPressed(false);
      emit(inside ? TouchPhase::Ended : TouchPhase::Cancelled, e, opts_.onEvent);
      if (inside) emit(TouchPhase::Ended, e, opts_.onRelease);
      return;
    }
  }
}

// ---- ScrollView

ScrollView::ScrollView(Key k, Engine* e, const ScrollViewOptions& o) : Group(k, e), opts_(o) {
  setPosition(o.x, o.y);
  // The origin is the centre: 640 by 480 gives a box from -320, -240. content_ is moved to that
  // corner so its own coordinates start at the top left.
  Box view{-o.width / 2, -o.height / 2, o.width, o.height};
  if (!o.hideBackground) {
    background_ = &newRect(0, 0, o.width, o.height);
    background_->setFillColor(o.backgroundColor);
  }
  content_ = &newGroup();
  content_->setPosition(view.x, view.y);
  setClip(view);
  onTouch([this](const TouchEvent& ev) { handle(ev); });
}

Box ScrollView::localBounds() const { return clipBox(); }

float ScrollView::scrollY() const { return content_->y() + opts_.height / 2; }

// The lowest allowed scroll position: a view 480 high with content reaching down to 700 gives
// -220. Content shorter than the view gives 0, so it cannot move.
float ScrollView::minScroll() const {
  Box c = content_->localBounds();
  float contentHeight = std::max(opts_.scrollHeight, c.y + c.height);
  return std::min(0.0f, opts_.height - contentHeight);
}

void ScrollView::scrollToY(float y) {
  y = std::clamp(y, minScroll(), 0.0f);
  content_->setY(y - opts_.height / 2);
}

void ScrollView::takeFocus(const TouchEvent& e) {
  // Without this return a second call would add the whole distance from yStart again.
  if (dragTouch_ == e.id && engine().focus(e.id) == this) return;
  engine().setFocus(this, e.id);
  dragTouch_ = e.id;
  watching_ = false;
  // The content follows the finger from where the touch began, so it catches up at once.
  dragLastY_ = e.y;
  if (!opts_.verticalScrollDisabled) scrollToY(scrollY() + (e.y - e.yStart));
}

void ScrollView::handle(const TouchEvent& e) {
  // A touch that began on the view (not on a button, which holds its own) is watched without
  // focus, so plain objects inside still get their ended; it becomes a drag past 10 points.
  switch (e.phase) {
    case TouchPhase::Began:
      // A touch that already has an owner is left alone.
      if (!engine().focus(e.id)) {
        dragTouch_ = e.id;
        dragLastY_ = e.y;
        watching_ = true;
      }
      return;
    case TouchPhase::Moved:
      if (dragTouch_ != e.id || opts_.verticalScrollDisabled) return;
      if (watching_) {
        // Something inside may have claimed the touch since it began; the view then keeps out.
        if (std::fabs(e.y - e.yStart) <= kHandOver || engine().focus(e.id)) return;
        takeFocus(e);
        return;
      }
      scrollToY(scrollY() + (e.y - dragLastY_));
      dragLastY_ = e.y;
      return;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      // Other fingers are ignored, so lifting one does not end the drag of another.
      if (dragTouch_ != e.id) return;
      dragTouch_ = -1;
      watching_ = false;
      if (engine().focus(e.id) == this) engine().setFocus(nullptr, e.id);
      return;
  }
}

}  // namespace engine
