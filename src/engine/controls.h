#pragma once
// Ready-made controls: buttons (image, labelled image, shape) and the vertical scroll view.
//
// A button keeps its touch from began to ended (focus) and acts when the touch ends over it.
// Inside a scroll view, a button hands its touch to the scroll view as soon as the touch has
// moved more than 10 points vertically from where it began; it then sends Cancelled and does
// nothing more for that touch (a shorter move still counts as a tap). Screens need not call
// ScrollView::takeFocus themselves.
#include <functional>
#include <string>

#include "engine/display.h"

namespace engine {

enum class ButtonShape { Image, Rect, RoundedRect };

struct ButtonEvent {
  TouchPhase phase = TouchPhase::Began;  // Began, Moved, Ended (released over it), Cancelled
  Button* target = nullptr;
  std::string id;
  TouchEvent touch;  // the touch as it reached the button
};
using ButtonHandler = std::function<void(const ButtonEvent&)>;

struct ButtonOptions {
  std::string id;   // identifier handed back in ButtonEvent (a row's category, a level number)
  float x = 0, y = 0;  // centre
  float width = 0, height = 0;  // 0 with an image: the image's natural size
  ButtonShape shape = ButtonShape::Image;
  // Image buttons.
  std::string defaultFile;   // "uigraphics/levelBtn.png"
  std::string overFile;      // shown while pressed; empty: defaultFile
  // Shape buttons.
  float cornerRadius = 0;
  Color fillDefault{1, 1, 1, 1}, fillOver{0.8f, 0.8f, 0.8f, 1};
  Color strokeDefault{0, 0, 0, 0}, strokeOver{0, 0, 0, 0};
  float strokeWidth = 0;
  // Label (any kind).
  std::string label;
  std::string font = kSystemFont;
  float fontSize = 20;
  Color labelColorDefault{0, 0, 0, 1}, labelColorOver{0, 0, 0, 1};
  float labelXOffset = 0, labelYOffset = 0;
  Align labelAlign = Align::Center;
  // Callbacks: onEvent gets every phase; onPress at began; onRelease when released over it.
  ButtonHandler onEvent, onPress, onRelease;
};

class Button : public Group {
 public:
  Button(Key k, Engine* e, const ButtonOptions& o);
  const char* type() const override { return "button"; }
  const std::string& id() const { return opts_.id; }
  const std::string& label() const { return opts_.label; }
  void setLabel(std::string text);
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  bool isPressed() const { return pressed_; }
  // The parts, for screens that restyle them (nullptr when absent).
  Image* defaultImage() const { return defaultImage_; }
  Text* labelText() const { return labelText_; }

 private:
  void handle(const TouchEvent& e);
  void setPressed(bool p);
  void emit(TouchPhase phase, const TouchEvent& e, const ButtonHandler& h);
  ButtonOptions opts_;
  Image* defaultImage_ = nullptr;
  Image* overImage_ = nullptr;
  Rect* shape_ = nullptr;
  Rect* hitArea_ = nullptr;
  Text* labelText_ = nullptr;
  bool enabled_ = true, pressed_ = false, handedOver_ = false;
};

struct ScrollViewOptions {
  float x = 0, y = 0;            // centre of the view, in the parent's coordinates
  float width = 640, height = 480;
  float scrollWidth = 0, scrollHeight = 0;  // initial scroll-content size (grows with content)
  bool horizontalScrollDisabled = true;
  bool verticalScrollDisabled = false;
  bool hideBackground = false;
  Color backgroundColor{1, 1, 1, 1};
};

// A clipped viewport onto content(); content coordinates start at the view's top left corner.
class ScrollView : public Group {
 public:
  ScrollView(Key k, Engine* e, const ScrollViewOptions& o);
  const char* type() const override { return "scrollView"; }
  // Objects are created in (or inserted into) the content group.
  Group& content() { return *content_; }
  // Scroll position: 0 at the top, negative as the content moves up.
  float scrollY() const;
  void scrollToY(float y);
  // Takes over a touch that is in progress (a button's drag); idempotent. From then on the
  // content follows the finger as if the drag had been the view's from where it began.
  void takeFocus(const TouchEvent& e);
  float viewWidth() const { return opts_.width; }
  float viewHeight() const { return opts_.height; }
  Box localBounds() const override;

 private:
  void handle(const TouchEvent& e);
  float minScroll() const;
  ScrollViewOptions opts_;
  Rect* background_ = nullptr;
  Group* content_ = nullptr;
  int dragTouch_ = -1;
  bool watching_ = false;
  float dragLastY_ = 0;
};

}  // namespace engine
