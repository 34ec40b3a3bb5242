#include <algorithm>
#include <cmath>

#include "engine/internal.h"

namespace engine {

using detail::Xf;

// ---- transforms

Xf Xf::then(const DisplayObject& o) const {
  return {sx * o.xScale(), sy * o.yScale(), tx + o.x() * sx, ty + o.y() * sy};
}

Box Xf::apply(const Box& b) const {
  Point a = apply(b.x, b.y), c = apply(b.x + b.width, b.y + b.height);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y)};
}

Xf detail::worldXf(const DisplayObject& o) {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* p = &o; p; p = Access::parent(*p)) chain.push_back(p);
  Xf xf;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) xf = xf.then(**it);
  return xf;
}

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

float DisplayObject::width() const { return 0; }
float DisplayObject::height() const { return 0; }

Box DisplayObject::localBounds() const {
  float w = width(), h = height();
  return {-anchorX_ * w, -anchorY_ * h, w, h};
}

Box DisplayObject::contentBounds() const {
  Xf parent = parent_ ? detail::worldXf(*parent_) : Xf{};
  return parent.then(*this).apply(localBounds());
}

float DisplayObject::drawnAlpha() const {
  float a = 1;
  for (const DisplayObject* p = this; p; p = p->parent_) {
    if (!p->visible_) return 0;
    a *= p->alpha_;
  }
  return a;
}

bool DisplayObject::drawnVisible() const {
  for (const DisplayObject* p = this; p; p = p->parent_)
    if (!p->visible_) return false;
  return true;
}

void DisplayObject::toFront() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == this; });
  if (it == v.end() || it + 1 == v.end()) return;
  std::rotate(it, it + 1, v.end());
  changed();
}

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
    auto keep = parent_->release(this);
    if (keep && engine_) engine_->impl().graveyard.push_back(std::move(keep));
  }
  changed();
}

// ---- Group

Group::Group(Key k, Engine* e) : DisplayObject(k, e) {}
Group::~Group() {
  for (auto& c : children_) c->parent_ = nullptr;
}

void Group::adopt(std::shared_ptr<DisplayObject> obj) {
  obj->parent_ = this;
  children_.push_back(std::move(obj));
  changed();
}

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
  if (obj.parent_) keep = obj.parent_->release(&obj);
  if (!keep) return;  // a root cannot move
  adopt(std::move(keep));
}

void Group::removeChildren() {
  while (!children_.empty()) children_.back()->removeSelf();
}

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
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void Group::draw(detail::DrawContext& ctx) const {
  detail::DrawContext inner = ctx;
  SDL_Rect clipRect;
  if (clip_) {
    SDL_FRect f = ctx.pixelRect(ctx.xf.apply(clipBox_));
    SDL_Rect r{(int)std::floor(f.x), (int)std::floor(f.y), (int)std::ceil(f.x + f.w) - (int)std::floor(f.x),
               (int)std::ceil(f.y + f.h) - (int)std::floor(f.y)};
    if (ctx.clip) {
      if (!SDL_IntersectRect(&r, ctx.clip, &clipRect)) return;
    } else {
      clipRect = r;
    }
    inner.clip = &clipRect;
    SDL_RenderSetClipRect(ctx.r, &clipRect);
  }
  for (auto& c : children_) {
    if (!c->isVisible() || c->alpha() <= 0) continue;
    detail::DrawContext cc = inner;
    cc.xf = inner.xf.then(*c);
    cc.alpha = inner.alpha * c->alpha();
    c->draw(cc);
  }
  if (clip_) SDL_RenderSetClipRect(ctx.r, ctx.clip);
}

Image& Group::newImage(const std::string& path, float w, float h) { return make<Image>(path, w, h); }
Image& Group::newImage(const std::string& path) {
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
  Line& l = make<Line>(x2 - x1, y2 - y1);
  l.setPosition(x1, y1);
  return l;
}
Sprite& Group::newSprite(const SpriteSheet& sheet, float w, float h) { return make<Sprite>(sheet, w, h); }
Group& Group::newGroup() { return make<Group>(); }
Button& Group::newButton(const ButtonOptions& o) { return make<Button>(o); }
ScrollView& Group::newScrollView(const ScrollViewOptions& o) { return make<ScrollView>(o); }

// ---- drawing helpers

float detail::DrawContext::px(float x) const { return x * impl.metrics.scale + impl.metrics.offsetX; }
float detail::DrawContext::py(float y) const { return y * impl.metrics.scale + impl.metrics.offsetY; }

SDL_FRect detail::DrawContext::pixelRect(const Box& b) const {
  return {px(b.x), py(b.y), b.width * impl.metrics.scale, b.height * impl.metrics.scale};
}

bool detail::DrawContext::culled(const SDL_FRect& f) const {
  float x0 = 0, y0 = 0, x1 = (float)impl.metrics.pixelWidth, y1 = (float)impl.metrics.pixelHeight;
  if (clip) {
    x0 = (float)clip->x, y0 = (float)clip->y;
    x1 = (float)(clip->x + clip->w), y1 = (float)(clip->y + clip->h);
  }
  return f.x > x1 || f.y > y1 || f.x + f.w < x0 || f.y + f.h < y0;
}

static SDL_Color toSdl(const Color& c, float alpha) {
  auto u = [](float v) { return (Uint8)std::lround(std::clamp(v, 0.0f, 1.0f) * 255); };
  return {u(c.r), u(c.g), u(c.b), u(c.a * alpha)};
}

// Whole pixels, so the software renderer copies without scaling when the sizes agree.
static SDL_FRect snapped(SDL_FRect f) {
  float x0 = std::round(f.x), y0 = std::round(f.y);
  return {x0, y0, std::round(f.x + f.w) - x0, std::round(f.y + f.h) - y0};
}

static void drawTexture(detail::DrawContext& ctx, SDL_Texture* tex, const SDL_Rect* src,
                        const Box& local, Color tint = {1, 1, 1, 1}) {
  SDL_FRect dst = ctx.pixelRect(ctx.xf.apply(local));
  if (ctx.impl.target) dst = snapped(dst);
  if (ctx.culled(dst)) return;
  detail::copyTexture(ctx, tex, src, dst, toSdl(tint, ctx.alpha));
}

void detail::copyTexture(DrawContext& ctx, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                         SDL_Color c) {
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  int flip = SDL_FLIP_NONE;
  if (ctx.xf.sx < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (ctx.xf.sy < 0) flip |= SDL_FLIP_VERTICAL;
  // The plain copy is much cheaper than the flipping one in the software renderer.
  if (flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(ctx.r, tex, src, &dst);
  else
    SDL_RenderCopyExF(ctx.r, tex, src, &dst, 0, nullptr, (SDL_RendererFlip)flip);
}

// Filled convex polygon (triangle fan around the first point), in content points.
static void fillPolygon(detail::DrawContext& ctx, const std::vector<Point>& pts, const Color& col) {
  if (pts.size() < 3) return;
  SDL_Color c = toSdl(col, ctx.alpha);
  if (c.a == 0) return;
  std::vector<SDL_Vertex> v;
  v.reserve(pts.size());
  for (auto& p : pts) {
    Point w = ctx.xf.apply(p.x, p.y);
    v.push_back({{ctx.px(w.x), ctx.py(w.y)}, c, {0, 0}});
  }
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {0, (int)i, (int)i + 1});
  SDL_SetRenderDrawBlendMode(ctx.r, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(ctx.r, nullptr, v.data(), (int)v.size(), idx.data(), (int)idx.size());
}

// A band along a closed outline, in content points.
static void strokeOutline(detail::DrawContext& ctx, const std::vector<Point>& outer,
                          const std::vector<Point>& inner, const Color& col) {
  SDL_Color c = toSdl(col, ctx.alpha);
  if (c.a == 0 || outer.size() != inner.size() || outer.size() < 2) return;
  std::vector<SDL_Vertex> v;
  for (size_t i = 0; i < outer.size(); ++i) {
    Point a = ctx.xf.apply(outer[i].x, outer[i].y), b = ctx.xf.apply(inner[i].x, inner[i].y);
    v.push_back({{ctx.px(a.x), ctx.py(a.y)}, c, {0, 0}});
    v.push_back({{ctx.px(b.x), ctx.py(b.y)}, c, {0, 0}});
  }
  std::vector<int> idx;
  int n = (int)outer.size();
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    idx.insert(idx.end(), {2 * i, 2 * i + 1, 2 * j, 2 * j, 2 * i + 1, 2 * j + 1});
  }
  SDL_SetRenderDrawBlendMode(ctx.r, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(ctx.r, nullptr, v.data(), (int)v.size(), idx.data(), (int)idx.size());
}

static std::vector<Point> roundedOutline(Box b, float r, int segsPerCorner) {
  std::vector<Point> pts;
  r = std::min({r, b.width / 2, b.height / 2});
  if (r <= 0) return {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
  const float pi = 3.14159265f;
  struct C { float cx, cy, a0; } cs[4] = {{b.x + b.width - r, b.y + r, -pi / 2},
                                         {b.x + b.width - r, b.y + b.height - r, 0},
                                         {b.x + r, b.y + b.height - r, pi / 2},
                                         {b.x + r, b.y + r, pi}};
  for (auto& c : cs)
    for (int i = 0; i <= segsPerCorner; ++i) {
      float a = c.a0 + (pi / 2) * i / segsPerCorner;
      pts.push_back({c.cx + r * std::cos(a), c.cy + r * std::sin(a)});
    }
  return pts;
}

// ---- Image

Image::Image(Key k, Engine* e, std::string path, float w, float h)
    : DisplayObject(k, e), path_(std::move(path)), w_(w), h_(h) {
  engine().impl().texture(path_);  // loads now, so a missing file is named at creation
}

void Image::setSize(float w, float h) {
  w_ = w;
  h_ = h;
  changed();
}

void Image::draw(detail::DrawContext& ctx) const {
  auto t = ctx.impl.texture(path_);
  if (!t.tex) return;
  SDL_Texture* tex = t.tex;
  if (t.pixels) {
    SDL_FRect dst = snapped(ctx.pixelRect(ctx.xf.apply(localBounds())));
    int w = (int)dst.w, h = (int)dst.h;
    if ((w != t.w || h != t.h) && !ctx.culled(dst)) tex = ctx.impl.scaledTexture(path_, w, h);
  }
  drawTexture(ctx, tex, nullptr, localBounds());
}

// ---- Sprite

Sprite::Sprite(Key k, Engine* e, SpriteSheet sheet, float w, float h)
    : DisplayObject(k, e), sheet_(std::move(sheet)), w_(w), h_(h) {
  engine().impl().texture(sheet_.path);
}

void Sprite::setFrame(int frame) {
  frame_ = std::clamp(frame, 1, std::max(1, sheet_.frameCount));
  changed();
}

void Sprite::draw(detail::DrawContext& ctx) const {
  auto t = ctx.impl.texture(sheet_.path);
  if (!t.tex || sheet_.frameWidth <= 0 || sheet_.frameHeight <= 0) return;
  int cols = std::max(1, t.w / sheet_.frameWidth);
  int i = frame_ - 1;
  SDL_Rect src{(i % cols) * sheet_.frameWidth, (i / cols) * sheet_.frameHeight, sheet_.frameWidth,
               sheet_.frameHeight};
  drawTexture(ctx, t.tex, &src, localBounds());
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

void Rect::draw(detail::DrawContext& ctx) const {
  Box b = localBounds();
  SDL_FRect dst = ctx.pixelRect(ctx.xf.apply(b));
  if (ctx.culled(dst)) return;
  if (radius_ <= 0) {
    SDL_Color c = toSdl(fill_, ctx.alpha);
    if (c.a > 0) {
      SDL_SetRenderDrawBlendMode(ctx.r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(ctx.r, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(ctx.r, &dst);
    }
  } else {
    int segs = std::clamp((int)(radius_ * ctx.impl.metrics.scale / 2), 3, 16);
    fillPolygon(ctx, roundedOutline(b, radius_, segs), fill_);
  }
  if (strokeWidth_ > 0) {
    float s = strokeWidth_ / 2;
    int segs = radius_ > 0 ? std::clamp((int)(radius_ * ctx.impl.metrics.scale / 2), 3, 16) : 1;
    auto outer = roundedOutline({b.x - s, b.y - s, b.width + 2 * s, b.height + 2 * s}, radius_ > 0 ? radius_ + s : 0, segs);
    auto inner = roundedOutline({b.x + s, b.y + s, b.width - 2 * s, b.height - 2 * s}, radius_ > 0 ? std::max(radius_ - s, 0.0f) : 0, segs);
    if (radius_ > 0 && outer.size() == inner.size()) strokeOutline(ctx, outer, inner, stroke_);
    if (radius_ <= 0) strokeOutline(ctx, outer, inner, stroke_);
  }
}

Circle::Circle(Key k, Engine* e, float radius) : Shape(k, e), r_(radius) {}

void Circle::draw(detail::DrawContext& ctx) const {
  Box b = localBounds();
  SDL_FRect dst = ctx.pixelRect(ctx.xf.apply(b));
  if (ctx.culled(dst)) return;
  float cx = b.x + r_, cy = b.y + r_;
  int n = std::clamp((int)(r_ * ctx.impl.metrics.scale), 12, 96);
  auto ring = [&](float r) {
    std::vector<Point> p;
    for (int i = 0; i < n; ++i) {
      float a = 2 * 3.14159265f * i / n;
      p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
  };
  fillPolygon(ctx, ring(r_), fill_);
  if (strokeWidth_ > 0) strokeOutline(ctx, ring(r_ + strokeWidth_ / 2), ring(std::max(0.0f, r_ - strokeWidth_ / 2)), stroke_);
}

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
  return {std::min(0.0f, dx_), std::min(0.0f, dy_), std::fabs(dx_), std::fabs(dy_)};
}

void Line::draw(detail::DrawContext& ctx) const {
  float len = std::hypot(dx_, dy_);
  if (len <= 0 || width_ <= 0) return;
  float nx = -dy_ / len * width_ / 2, ny = dx_ / len * width_ / 2;
  fillPolygon(ctx, {{nx, ny}, {dx_ + nx, dy_ + ny}, {dx_ - nx, dy_ - ny}, {-nx, -ny}}, color_);
}

}  // namespace engine
