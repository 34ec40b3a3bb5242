#pragma once
// Display objects and groups.
//
// Ownership: every object is owned by the group it was created in; a scene owns its view group,
// so a scene owns everything it created. Factories return a reference that stays valid until the
// object is removed (removeSelf, its group's removal, or its scene's removal) AND the event being
// handled has finished: destruction is deferred to the end of the current touch, timer, key or
// scene event, so a handler may remove its own object (or leave and remove its own scene) and
// keep using its references until it returns. To keep hold of an object across events without
// owning it, take a Ref (obj.ref<T>()), which answers nullptr once the object is removed.
//
// Coordinates: x/y of an object is the position of its anchor point in its parent group's
// coordinates (anchor 0.5/0.5 = centre, the default). Groups have no anchor: their x/y moves the
// origin of their children. Scale may be negative (mirroring). There is no rotation.
// Stacking order is insertion order; toFront() moves an object to the top of its group.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {

class Engine;
class Group;
class Scene;
class ScrollView;
class Button;
struct ButtonOptions;
struct ScrollViewOptions;
namespace detail {
struct DrawContext;
struct Access;
}

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;            // current point, content coordinates
  float xStart = 0, yStart = 0;  // where this touch began
  int id = 0;                    // touch id (the mouse is 0)
  class DisplayObject* target = nullptr;  // the object whose handler is called
};
using TouchHandler = std::function<void(const TouchEvent&)>;

// A weak handle: get() is nullptr once the object has been removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(std::weak_ptr<T> w) : w_(std::move(w)) {}
  T* get() const;
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::weak_ptr<T> w_;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  // Only groups make objects; the key keeps construction in their hands.
  class Key {
    Key() = default;
    friend class Group;
    friend class Engine;
    friend class Scene;
    friend struct detail::Access;
  };
  explicit DisplayObject(Key, Engine* engine);
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // "image", "text", "rect", "roundedRect", "circle", "line", "sprite", "group", "button",
  // "scrollView" (as in the runner's dump).
  virtual const char* type() const = 0;

  float x() const { return x_; }
  float y() const { return y_; }
  void setPosition(float x, float y);
  void setX(float x) { setPosition(x, y_); }
  void setY(float y) { setPosition(x_, y); }
  void translate(float dx, float dy) { setPosition(x_ + dx, y_ + dy); }

  float anchorX() const { return anchorX_; }
  float anchorY() const { return anchorY_; }
  void setAnchor(float ax, float ay);

  float xScale() const { return xScale_; }
  float yScale() const { return yScale_; }
  void setScale(float sx, float sy);
  void setScale(float s) { setScale(s, s); }

  // Opacity 0..1. Opacity 0 (own or inherited) takes no touches; 0.01 does.
  float alpha() const { return alpha_; }
  void setAlpha(float a);
  bool isVisible() const { return visible_; }
  void setVisible(bool v);

  // Unscaled size of the object (groups: of their contents).
  virtual float width() const;
  virtual float height() const;
  // Bounds on screen, in content points, after every group transform and scroll.
  Box contentBounds() const;
  // Opacity as drawn: own times every ancestor's (0 when any of them is hidden).
  float drawnAlpha() const;
  bool drawnVisible() const;

  // Stacking within the parent group.
  void toFront();
  void toBack();

  // The one touch handler of this object; setting another replaces it. Safe to call from inside
  // the handler itself.
  void onTouch(TouchHandler handler);
  void removeTouch();
  bool hasTouch() const { return touch_ != nullptr; }

  // Detaches the object from its group at once (not drawn, no touches); destroyed once the current
  // event has been handled.
  void removeSelf();
  bool removed() const { return removed_; }

  Group* parent() const { return parent_; }
  Engine& engine() const { return *engine_; }

  template <class T = DisplayObject>
  Ref<T> ref() {
    return Ref<T>(std::weak_ptr<T>(std::dynamic_pointer_cast<T>(shared_from_this())));
  }

  // Engine internals (drawing, hit testing, dump).
  virtual void draw(detail::DrawContext&) const {}
  virtual Box localBounds() const;  // unscaled, relative to x/y, before the object's own scale
  virtual bool isGroup() const { return false; }

 protected:
  void changed();  // marks the frame dirty

 private:
  friend class Group;
  friend struct detail::Access;
  Engine* engine_;
  Group* parent_ = nullptr;
  float x_ = 0, y_ = 0;
  float anchorX_ = 0.5f, anchorY_ = 0.5f;
  float xScale_ = 1, yScale_ = 1;
  float alpha_ = 1;
  bool visible_ = true;
  bool removed_ = false;
  std::shared_ptr<TouchHandler> touch_;
};

template <class T>
T* Ref<T>::get() const {
  auto s = w_.lock();
  return s && !s->removed() ? s.get() : nullptr;
}

// Image from a file under the asset root ("images/x.png"). A missing file draws nothing and is
// named once on stderr.
class Image : public DisplayObject {
 public:
  Image(Key k, Engine* e, std::string path, float w, float h);
  ~Image() override;
  const char* type() const override { return "image"; }
  const std::string& path() const { return path_; }
  void setSize(float w, float h);
  float width() const override { return w_; }
  float height() const override { return h_; }
  void draw(detail::DrawContext&) const override;

 private:
  std::string path_;
  float w_, h_;
};

enum class Align { Left, Center, Right };

struct TextOptions {
  std::string text;
  float x = 0, y = 0;
  float width = 0;        // wrap width; 0: one line per "\n", no wrapping
  std::string font = kSystemFont;  // "fonts/Dimbo Regular", kSystemFont, ...
  float fontSize = 20;
  Align align = Align::Left;  // alignment of lines within the box
  Color color{1, 1, 1, 1};
};

// UTF-8 text (Greek and Latin). Its box is the wrap width (or the widest line) by the lines'
// height; the anchor places that box.
class Text : public DisplayObject {
 public:
  Text(Key k, Engine* e, const TextOptions& o);
  ~Text() override;
  const char* type() const override { return "text"; }
  const std::string& text() const { return opts_.text; }
  void setText(std::string text);
  void setFillColor(float r, float g, float b, float a = 1);
  void setFillColor(Color c) { setFillColor(c.r, c.g, c.b, c.a); }
  Color fillColor() const { return opts_.color; }
  void setFontSize(float size);
  float fontSize() const { return opts_.fontSize; }
  const std::string& font() const { return opts_.font; }
  float width() const override { return boxW_; }
  float height() const override { return boxH_; }
  // Width of the widest line as laid out (<= width() when wrapping).
  float textWidth() const { return textW_; }
  const std::vector<std::string>& lines() const { return lines_; }
  void draw(detail::DrawContext&) const override;
  // Renders its texture for the context's scale if it has none: the frame does this for every
  // text while the screen's pictures are still decoding.
  void prepare(detail::DrawContext&) const;

 private:
  void layout();
  friend struct detail::Access;
  TextOptions opts_;
  std::vector<std::string> lines_;
  std::vector<float> lineW_;
  float boxW_ = 0, boxH_ = 0, textW_ = 0, lineH_ = 0;
  mutable void* texture_ = nullptr;  // SDL_Texture*, rebuilt when the text changes
  mutable float textureScale_ = 0;
  mutable unsigned textureGeneration_ = 0;  // renderer the texture belongs to
};

// Filled shapes with an optional stroke.
class Shape : public DisplayObject {
 public:
  using DisplayObject::DisplayObject;
  void setFillColor(float r, float g, float b, float a = 1);
  void setFillColor(Color c) { setFillColor(c.r, c.g, c.b, c.a); }
  void setStrokeColor(float r, float g, float b, float a = 1);
  void setStrokeWidth(float w);
  Color fillColor() const { return fill_; }

 protected:
  Color fill_{1, 1, 1, 1};
  Color stroke_{1, 1, 1, 1};
  float strokeWidth_ = 0;
  // Outline points in local coordinates, made again only when what they follow from changes (the
  // box, the radius, the stroke, the detail they are drawn at).
  struct Outline {
    std::array<float, 7> made{-1, -1, -1, -1, -1, -1, -1};
    std::vector<Point> fill, outer, inner;
  };
  mutable Outline outline_;
};

class Rect : public Shape {
 public:
  Rect(Key k, Engine* e, float w, float h, float radius = 0);
  const char* type() const override { return radius_ > 0 ? "roundedRect" : "rect"; }
  void setSize(float w, float h);
  float width() const override { return w_; }
  float height() const override { return h_; }
  float cornerRadius() const { return radius_; }
  void draw(detail::DrawContext&) const override;

 private:
  float w_, h_, radius_;
};

class Circle : public Shape {
 public:
  Circle(Key k, Engine* e, float radius);
  const char* type() const override { return "circle"; }
  float width() const override { return 2 * r_; }
  float height() const override { return 2 * r_; }
  void draw(detail::DrawContext&) const override;

 private:
  float r_;
};

// A straight line; its x/y is the first point, the second is relative to it.
class Line : public DisplayObject {
 public:
  Line(Key k, Engine* e, float dx, float dy);
  const char* type() const override { return "line"; }
  void setStrokeColor(float r, float g, float b, float a = 1);
  void setStrokeWidth(float w);
  Box localBounds() const override;
  void draw(detail::DrawContext&) const override;

 private:
  float dx_, dy_;
  Color color_{1, 1, 1, 1};
  float width_ = 1;
};

// Equal frames laid out left to right, top to bottom in one image.
struct SpriteSheet {
  std::string path;
  int frameWidth = 0, frameHeight = 0;
  int frameCount = 1;
};

class Sprite : public DisplayObject {
 public:
  Sprite(Key k, Engine* e, SpriteSheet sheet, float w, float h);
  ~Sprite() override;
  const char* type() const override { return "sprite"; }
  const std::string& path() const { return sheet_.path; }
  void setFrame(int frame);  // 1-based
  int frame() const { return frame_; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  void draw(detail::DrawContext&) const override;

 private:
  SpriteSheet sheet_;
  float w_, h_;
  int frame_ = 1;
};

// A group: its children are drawn in insertion order, moved, scaled and faded with it.
class Group : public DisplayObject {
 public:
  Group(Key k, Engine* e);
  ~Group() override;
  const char* type() const override { return "group"; }
  bool isGroup() const override { return true; }

  Image& newImage(const std::string& path, float w, float h);
  Image& newImage(const std::string& path);  // natural size of the file
  Text& newText(const TextOptions& o);
  Rect& newRect(float x, float y, float w, float h);
  Rect& newRoundedRect(float x, float y, float w, float h, float radius);
  Circle& newCircle(float x, float y, float radius);
  Line& newLine(float x1, float y1, float x2, float y2);
  Sprite& newSprite(const SpriteSheet& sheet, float w, float h);
  Group& newGroup();
  Button& newButton(const ButtonOptions& o);          // see controls.h
  ScrollView& newScrollView(const ScrollViewOptions& o);

  // Moves an object (from whatever group holds it) to the top of this group.
  void insert(DisplayObject& obj);
  size_t numChildren() const { return children_.size(); }
  DisplayObject& child(size_t i) const { return *children_[i]; }
  // Removes every child (deferred destruction as for removeSelf).
  void removeChildren();

  Box localBounds() const override;
  float width() const override { return localBounds().width; }
  float height() const override { return localBounds().height; }
  void draw(detail::DrawContext&) const override;

  // Clipping in the group's own coordinates (scroll views); nothing outside is drawn or touched.
  bool clips() const { return clip_; }
  Box clipBox() const { return clipBox_; }

 protected:
  template <class T, class... A>
  T& make(A&&... a);
  void setClip(Box b) { clip_ = true; clipBox_ = b; changed(); }

 private:
  friend class DisplayObject;
  friend struct detail::Access;
  void adopt(std::shared_ptr<DisplayObject> obj);
  std::shared_ptr<DisplayObject> release(DisplayObject* obj);
  std::vector<std::shared_ptr<DisplayObject>> children_;
  bool clip_ = false;
  Box clipBox_;
};

template <class T, class... A>
T& Group::make(A&&... a) {
  auto p = std::make_shared<T>(Key{}, &engine(), std::forward<A>(a)...);
  T& r = *p;
  adopt(std::move(p));
  return r;
}

}  // namespace engine
