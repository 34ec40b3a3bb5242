/*
 * Keeps the tree of displayed objects and works out where each one lies and how opaque it is.
 * Places are relative to the parent, and world values are computed on demand by walking the parent
 * chain. A group owns its children through shared pointers, while parent_ is a plain back pointer
 * that adopt, release and the group's destructor must keep in step. Setters report changes through
 * changed(), which marks the engine for a redraw. Removed children go to the engine's graveyard
 * instead of being destroyed on the spot.
 */
#include <algorithm>
#include <cmath>

#include "engine/internal.h"

namespace engine {

using detail::Xf;

// ---- transforms

Xf Xf::then(const DisplayObject& o) const {
  // The child's position is scaled by the parent, its own scale is not: a parent at 100 with scale
  // 2 and a child at 10 with scale 0.5 give position 120 and scale 1.
  return {sx * o.xScale(), sy * o.yScale(), tx + o.x() * sx, ty + o.y() * sy};
}

Box Xf::apply(const Box& b) const {
  // A negative scale swaps the corners, so they are sorted again: 0 to 10 under scale -1 becomes x
  // = -10, width 10.
  Point a = apply(b.x, b.y), c = apply(b.x + b.width, b.y + b.height);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y)};
}

Xf detail::worldXf(const DisplayObject& o) {
  // Collected from the object up, then applied from the root down, because the order of the steps
  // changes the result.
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* p = &o; p; p = Access::parent(*p)) chain.push_back(p);
  Xf xf;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) xf = xf.then(**it);
  return xf;
}

// removeSelf flags only the object itself, so a child of a removed group is recognised only
// through its ancestors.
bool detail::attached(const DisplayObject& o) {
  for (const DisplayObject* p = &o; p; p = Access::parent(*p))
    if (p->removed()) return false;
  return true;
}

// ---- DisplayObject

DisplayObject::DisplayObject(Key, Engine* engine) : engine_(engine) {}
DisplayObject::~DisplayObject() = default;

void DisplayObject::changed() {
  if (engine_) engine_->markDirty();
}

void DisplayObject::setPosition(float x, float y) {
  // Setting the same value again asks for no redraw, which lets run() go to sleep.
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  changed();
}

void DisplayObject::setAnchor(float ax, float ay) {
  anchorX_ = ax;
  anchorY_ = ay;
  changed();
}

void DisplayObject::setScale(float sx, float sy) {
  if (sx == xScale_ && sy == yScale_) return;
  xScale_ = sx;
  yScale_ = sy;
  changed();
}

void DisplayObject::setAlpha(float a) {
  // Clamping also catches tweens that overshoot, as OutElastic does.
  a = std::clamp(a, 0.0f, 1.0f);
  if (a == alpha_) return;
  alpha_ = a;
  changed();
}

void DisplayObject::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  changed();
}

// The base size is zero, so localBounds is an empty box at the origin unless a type overrides one
// of these.
float DisplayObject::width() const { return 0; }
float DisplayObject::height() const { return 0; }

// The anchor is a fraction of the size: 0.5 on a width of 100 puts the left edge at -50.
Box DisplayObject::localBounds() const {
  float w = width(), h = height();
  return {-anchorX_ * w, -anchorY_ * h, w, h};
}

Box DisplayObject::contentBounds() const {
  Xf parent = parent_ ? detail::worldXf(*parent_) : Xf{};
  return parent.then(*this).apply(localBounds());
}

// Alphas multiply down the tree, so 0.5 inside 0.5 gives 0.25; one hidden ancestor makes it 0.
float DisplayObject::drawnAlpha() const {
  float a = 1;
  for (const DisplayObject* p = this; p; p = p->parent_) {
    if (!p->visible_) return 0;
    a *= p->alpha_;
  }
  return a;
}

// Looks at the visible flags only, so an object with alpha 0 still counts as visible here.
bool DisplayObject::drawnVisible() const {
  for (const DisplayObject* p = this; p; p = p->parent_)
    if (!p->visible_) return false;
  return true;
}

// The end of children_ is the front. The rotation keeps the others in order: A, B, C becomes B, C,
// A when A is moved.
void DisplayObject::toFront() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == this; });
  if (it == v.end() || it + 1 == v.end()) return;
  std::rotate(it, it + 1, v.end());
  changed();
}

// The mirror of toFront: A, B, C becomes C, A, B when C is moved.
void DisplayObject::toBack() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == this; });
  if (it == v.end() || it == v.begin()) return;
  std::rotate(v.begin(), it, it + 1);
  changed();
}

void DisplayObject::onTouch(TouchHandler handler) {
  // The running handler (if this is it) is held by the dispatcher, so replacing it is safe.
  touch_ = handler ? std::make_shared<TouchHandler>(std::move(handler)) : nullptr;
}

void DisplayObject::removeTouch() { touch_.reset(); }

void DisplayObject::removeSelf() {
  if (removed_) return;
  removed_ = true;
  if (parent_) {
    // The graveyard takes over ownership, so the object outlives this call even when its own
    // handler asked for the removal. A root has no parent to release it and is only flagged.
    auto keep = parent_->release(this);
    if (keep && engine_) engine_->impl().graveyard.push_back(std::move(keep));
  }
  changed();
}

// ---- Group

Group::Group(Key k, Engine* e) : DisplayObject(k, e) {}
// A child may be held elsewhere and outlive the group, so its back pointer is cleared.
Group::~Group() {
  for (auto& c : children_) c->parent_ = nullptr;
}

void Group::adopt(std::shared_ptr<DisplayObject> obj) {
  obj->parent_ = this;
  children_.push_back(std::move(obj));
  changed();
}

// Hands ownership to the caller, who must keep the result or the child may be destroyed. Null when
// obj is not a child of this group.
std::shared_ptr<DisplayObject> Group::release(DisplayObject* obj) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](auto& c) { return c.get() == obj; });
  if (it == children_.end()) return nullptr;
  auto keep = std::move(*it);
  children_.erase(it);
  keep->parent_ = nullptr;
  changed();
  return keep;
}

void Group::insert(DisplayObject& obj) {
  if (&obj == this) return;
  for (Group* p = this; p; p = p->parent_)
    if (p == &obj) return;  // would make a cycle
  std::shared_ptr<DisplayObject> keep;
  // Ownership can only come from the old parent, so an object without one is refused. Inserting
  // into the same group again moves the object to the front.
  if (obj.parent_) keep = obj.parent_->release(&obj);
  if (!keep) return;  // a root cannot move
  adopt(std::move(keep));
}

// Ends because removeSelf takes each child out of children_; working from the back shifts no
// others.
void Group::removeChildren() {
  while (!children_.empty()) children_.back()->removeSelf();
}

// The union of the children's boxes in this group's coordinates, hidden ones included. The first
// child sets the limits, so the origin is not drawn in: 10 to 20 and 50 to 80 give x = 10, width
// 70.
Box Group::localBounds() const {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (auto& c : children_) {
    Box b = Xf{}.then(*c).apply(c->localBounds());
    if (!any) {
      x0 = b.x, y0 = b.y, x1 = b.x + b.width, y1 = b.y + b.height;
      any = true;
    } else {
      x0 = std::min(x0, b.x), y0 = std::min(y0, b.y);
      x1 = std::max(x1, b.x + b.width), y1 = std::max(y1, b.y + b.height);
    }
  }
  if (clip_) {
    Box c = clipBox_;
    if (!any) return c;
    x0 = std::max(x0, c.x), y0 = std::max(y0, c.y);
    x1 = std::min(x1, c.x + c.width), y1 = std::min(y1, c.y + c.height);
    // Children wholly outside the clip would give a negative size; it becomes 0 instead.
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Image& Group::newImage(const std::string& path, float w, float h) { return make<Image>(path, w, h); }
Image& Group::newImage(const std::string& path) {
  // The texture is fetched here because its natural size is needed at once.
  auto t = engine().impl().texture(path);
  return make<Image>(path, (float)t.w, (float)t.h);
}
Text& Group::newText(const TextOptions& o) { return make<Text>(o); }
Rect& Group::newRect(float x, float y, float w, float h) {
  Rect& r = make<Rect>(w, h, 0.0f);
  r.setPosition(x, y);
  return r;
}
Rect& Group::newRoundedRect(float x, float y, float w, float h, float radius) {
  Rect& r = make<Rect>(w, h, std::max(radius, 0.0f));
  r.setPosition(x, y);
  return r;
}
Circle& Group::newCircle(float x, float y, float radius) {
  Circle& c = make<Circle>(radius);
  c.setPosition(x, y);
  return c;
}
Line& Group::newLine(float x1, float y1, float x2, float y2) {
  // A line stores its end as an offset from its start, which is its position.
  Line& l = make<Line>(x2 - x1, y2 - y1);
  l.setPosition(x1, y1);
  return l;
}
Sprite& Group::newSprite(const SpriteSheet& sheet, float w, float h) { return make<Sprite>(sheet, w, h); }
Group& Group::newGroup() { return make<Group>(); }
Button& Group::newButton(const ButtonOptions& o) { return make<Button>(o); }
ScrollView& Group::newScrollView(const ScrollViewOptions& o) { return make<ScrollView>(o); }

// ---- Image

Image::Image(Key k, Engine* e, std::string path, float w, float h)
    : DisplayObject(k, e), path_(std::move(path)), w_(w), h_(h) {
  // Counts one more user of the file; the destructor takes it back, so path_ must stay the same in
  // between.
  engine().impl().useImage(path_, 1);
  engine().impl().prefetch(path_);  // decoding now; a missing file is named at creation
}

Image::~Image() { engine().impl().useImage(path_, -1); }

void Image::setSize(float w, float h) {
  w_ = w;
  h_ = h;
  changed();
}

// ---- Sprite

Sprite::Sprite(Key k, Engine* e, SpriteSheet sheet, float w, float h)
    : DisplayObject(k, e), sheet_(std::move(sheet)), w_(w), h_(h) {
  engine().impl().useImage(sheet_.path, 1);
  engine().impl().prefetch(sheet_.path);
}

Sprite::~Sprite() { engine().impl().useImage(sheet_.path, -1); }

void Sprite::setFrame(int frame) {
  // Frames count from 1. The inner max keeps the upper limit from falling below 1 for a sheet
  // without frames, which std::clamp does not allow.
  frame_ = std::clamp(frame, 1, std::max(1, sheet_.frameCount));
  changed();
}

// ---- Shapes

void Shape::setFillColor(float r, float g, float b, float a) {
  fill_ = {r, g, b, a};
  changed();
}
void Shape::setStrokeColor(float r, float g, float b, float a) {
  stroke_ = {r, g, b, a};
  changed();
}
void Shape::setStrokeWidth(float w) {
  strokeWidth_ = std::max(0.0f, w);
  changed();
}

Rect::Rect(Key k, Engine* e, float w, float h, float radius) : Shape(k, e), w_(w), h_(h), radius_(radius) {}

void Rect::setSize(float w, float h) {
  w_ = w;
  h_ = h;
  changed();
}

Circle::Circle(Key k, Engine* e, float radius) : Shape(k, e), r_(radius) {}

Line::Line(Key k, Engine* e, float dx, float dy) : DisplayObject(k, e), dx_(dx), dy_(dy) {}

void Line::setStrokeColor(float r, float g, float b, float a) {
  color_ = {r, g, b, a};
  changed();
}
void Line::setStrokeWidth(float w) {
  width_ = std::max(0.0f, w);
  changed();
}

Box Line::localBounds() const {
  // An end to the left or above gives a negative offset: dx = -30 makes x = -30, width 30. The
  // stroke width is not included.
  return {std::min(0.0f, dx_), std::min(0.0f, dy_), std::fabs(dx_), std::fabs(dy_)};
}

}  // namespace engine
