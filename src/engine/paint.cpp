// Painting: every display object drawn into the host's renderer, and whole frames.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>

#include "engine/internal.h"
#include "engine/pixels.h"
#include "engine/save_file.h"

namespace engine {

using detail::measureSize;
using detail::Xf;

// ---- helpers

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

// An opaque colour covers what is under it: a plain fill, which the software renderer does far
// faster than a blended one, gives the same pixels.
static SDL_BlendMode blendFor(SDL_Color c) { return c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

// Whole pixels, so the software renderer copies without scaling when the sizes agree.
static SDL_FRect snapped(SDL_FRect f) {
  float x0 = std::round(f.x), y0 = std::round(f.y);
  return {x0, y0, std::round(f.x + f.w) - x0, std::round(f.y + f.h) - y0};
}

// The software frame's pixels at r when the engine may write them itself: RGBA32 and no render
// target; what the renderer still holds queued is drawn first, since it lies underneath.
static SDL_Surface* frameForHand(detail::DrawContext& ctx) {
  SDL_Surface* s = ctx.softwareFrame ? ctx.impl.host->frameSurface() : nullptr;
  if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_GetRenderTarget(ctx.r)) return nullptr;
  return s;
}

// r clipped to the frame and the context's clip; false when nothing is left.
static bool clipToFrame(detail::DrawContext& ctx, SDL_Surface* s, SDL_Rect& r) {
  const SDL_Rect frame{0, 0, s->w, s->h};
  return SDL_IntersectRect(&r, &frame, &r) && (!ctx.clip || SDL_IntersectRect(&r, ctx.clip, &r));
}

static Uint8* at(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels) + (ptrdiff_t)y * s->pitch + (ptrdiff_t)x * 4;
}

// A translucent plain fill blended straight into the software frame. The renderer's own blended
// fill takes every pixel apart through its format; this is the same arithmetic on the bytes, the
// same pixels, many times faster.
static bool blendFillByHand(detail::DrawContext& ctx, const SDL_FRect& f, SDL_Color c) {
  SDL_Surface* s = c.a < 255 ? frameForHand(ctx) : nullptr;
  if (!s) return false;
  SDL_Rect r{(int)f.x, (int)f.y, std::max(1, (int)f.w), std::max(1, (int)f.h)};  // as the renderer rounds
  if (!clipToFrame(ctx, s, r)) return true;
  SDL_RenderFlush(ctx.r);
  pixels::fill({at(s, r.x, r.y), s->pitch}, r.w, r.h, c);
  return true;
}

// Where the src part (all when null) of a w x h picture lands when drawn at dst at its own size:
// the frame's rectangle r it covers, clipped, and the picture's pixel (fromX, fromY) that goes to
// r's corner. Null when it cannot be copied pixel for pixel (dst not on whole pixels or not the
// part's size, src outside the picture); shows false when nothing of it is left after clipping.
struct HandPlacement {
  SDL_Rect r;
  int fromX, fromY;
  bool shows;
};

static std::optional<HandPlacement> placeByHand(detail::DrawContext& ctx, SDL_Surface* s, int w, int h,
                                                const SDL_Rect* src, const SDL_FRect& dst) {
  SDL_Rect from = src ? *src : SDL_Rect{0, 0, w, h};
  HandPlacement p{{(int)dst.x, (int)dst.y, from.w, from.h}, 0, 0, false};
  const SDL_Rect& r = p.r;
  if ((float)r.x != dst.x || (float)r.y != dst.y || (float)r.w != dst.w || (float)r.h != dst.h) return std::nullopt;
  if (from.x < 0 || from.y < 0 || from.x + from.w > w || from.y + from.h > h) return std::nullopt;
  p.shows = clipToFrame(ctx, s, p.r);
  p.fromX = from.x + r.x - (int)dst.x;
  p.fromY = from.y + r.y - (int)dst.y;
  return p;
}

static const Uint8* pixelAt(const void* pixels, int pitch, int x, int y) {
  return static_cast<const Uint8*>(pixels) + (ptrdiff_t)y * pitch + (ptrdiff_t)x * 4;
}

// A blended copy of an RGBA32 streaming texture at its own size, done on the frame's bytes: the
// renderer's per-pixel blending takes one pixel at a time.
static bool blendCopyByHand(detail::DrawContext& ctx, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst) {
  SDL_Surface* s = frameForHand(ctx);
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (!s || SDL_QueryTexture(tex, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_RGBA32 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  const auto p = placeByHand(ctx, s, w, h, src, dst);
  if (!p) return false;
  if (!p->shows) return true;
  void* texels = nullptr;
  int pitch = 0;
  SDL_RenderFlush(ctx.r);
  if (SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0) return false;
  pixels::blend({pixelAt(texels, pitch, p->fromX, p->fromY), pitch}, {at(s, p->r.x, p->r.y), s->pitch}, p->r.w,
                p->r.h);
  SDL_UnlockTexture(tex);
  return true;
}

// A picture's own pixels (RGBA32, or their src part) drawn at dst at their own size by hand:
// copied when opaque and unfaded, else blended, faded through a baked copy once it shows again.
// False when the renderer must do it (mirrored, or not on whole pixels).
static bool drawPixelsByHand(detail::DrawContext& ctx, SDL_Surface* px, const SDL_Rect* src, const SDL_FRect& dst,
                             SDL_Color c, bool opaque) {
  SDL_Surface* s = frameForHand(ctx);
  if (!s || ctx.xf.sx < 0 || ctx.xf.sy < 0) return false;
  const auto p = placeByHand(ctx, s, px->w, px->h, src, dst);
  if (!p) return false;
  bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  if (!plain) {
    if (SDL_Surface* baked = ctx.impl.fadedSurface(px, c)) {
      px = baked;
      plain = true;
      opaque = false;
    }
  }
  if (!p->shows) return true;
  SDL_RenderFlush(ctx.r);
  const SDL_Rect& r = p->r;
  const Uint8* first = pixelAt(px->pixels, px->pitch, p->fromX, p->fromY);
  pixels::Block out{at(s, r.x, r.y), s->pitch};
  if (!plain) {
    pixels::blendModulated({first, px->pitch}, out, r.w, r.h, c);
  } else if (opaque) {
    for (int y = 0; y < r.h; ++y)
      std::memcpy(out.p + (ptrdiff_t)y * out.pitch, first + (ptrdiff_t)y * px->pitch, (size_t)r.w * 4);
  } else {
    pixels::blend({first, px->pitch}, out, r.w, r.h);
  }
  return true;
}

// Draws tex (or its src part) into dst with colour and alpha mod c, mirrored as the transform says.
// An opaque texture drawn unfaded is copied without blending: the renderer's fast path.
static void copyTexture(detail::DrawContext& ctx, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                        SDL_Color c, bool opaque = false) {
  // The software renderer modulates and blends on its slowest path: a copy with the modulation
  // baked in blends on the fast one.
  if (ctx.softwareFrame && (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255)) {
    if (SDL_Texture* baked = ctx.impl.fadedTexture(tex, c)) {
      tex = baked;
      c = {255, 255, 255, 255};
      opaque = false;
    }
  }
  int flip = SDL_FLIP_NONE;
  if (ctx.xf.sx < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (ctx.xf.sy < 0) flip |= SDL_FLIP_VERTICAL;
  const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  if (ctx.softwareFrame && plain && !opaque && flip == SDL_FLIP_NONE && blendCopyByHand(ctx, tex, src, dst)) return;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_SetTextureBlendMode(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // The plain copy is much cheaper than the flipping one in the software renderer.
  if (flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(ctx.r, tex, src, &dst);
  else
    SDL_RenderCopyExF(ctx.r, tex, src, &dst, 0, nullptr, (SDL_RendererFlip)flip);
}

static void drawTexture(detail::DrawContext& ctx, SDL_Texture* tex, const SDL_Rect* src,
                        const Box& local, bool opaque) {
  SDL_FRect dst = ctx.pixelRect(ctx.xf.apply(local));
  if (ctx.softwareFrame) dst = snapped(dst);
  if (ctx.culled(dst)) return;
  copyTexture(ctx, tex, src, dst, toSdl({1, 1, 1, 1}, ctx.alpha), opaque);
}

// A fill this faint is invisible on any background: drawing it would only cost time. The object
// still takes touches and keeps its alpha.
static bool tooFaint(const Color& c, float alpha) { return c.a * alpha <= 0.02f; }

// Filled convex polygon (triangle fan around the first point), in content points.
static void fillPolygon(detail::DrawContext& ctx, const std::vector<Point>& pts, const Color& col) {
  if (pts.size() < 3 || tooFaint(col, ctx.alpha)) return;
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
  SDL_SetRenderDrawBlendMode(ctx.r, blendFor(c));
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
  SDL_SetRenderDrawBlendMode(ctx.r, blendFor(c));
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

// ---- display objects

static detail::DrawContext childContext(const detail::DrawContext& parent, const DisplayObject& c) {
  detail::DrawContext cc = parent;
  cc.xf = parent.xf.then(c);
  cc.alpha = parent.alpha * c.alpha();
  return cc;
}

static bool shown(const DisplayObject& c) { return c.isVisible() && c.alpha() > 0; }

static void drawChildren(const detail::DrawContext& ctx, const std::vector<std::shared_ptr<DisplayObject>>& children,
                         size_t from) {
  for (size_t i = from; i < children.size(); ++i) {
    if (!shown(*children[i])) continue;
    detail::DrawContext cc = childContext(ctx, *children[i]);
    children[i]->draw(cc);
  }
}

static void prepareTexts(const detail::DrawContext& ctx, const Group& g) {
  for (auto& c : detail::Access::children(g)) {
    if (!shown(*c)) continue;
    detail::DrawContext cc = childContext(ctx, *c);
    if (auto* text = dynamic_cast<const Text*>(c.get()))
      text->prepare(cc);
    else if (auto* group = dynamic_cast<const Group*>(c.get()))
      prepareTexts(cc, *group);
  }
}

// An opaque picture, unfaded, over the whole frame: nothing drawn before it can show.
static bool coversFrame(detail::DrawContext& ctx, const DisplayObject& o) {
  auto* image = dynamic_cast<const Image*>(&o);
  if (!image || ctx.clip || toSdl({1, 1, 1, 1}, ctx.alpha).a != 255) return false;
  detail::Texture t = ctx.impl.texture(image->path());
  if ((!t.tex && !t.pixels) || !t.opaque) return false;
  SDL_FRect f = ctx.pixelRect(ctx.xf.apply(image->localBounds()));
  if (ctx.softwareFrame) f = snapped(f);
  return f.x <= 0 && f.y <= 0 && f.x + f.w >= (float)ctx.impl.metrics.pixelWidth &&
         f.y + f.h >= (float)ctx.impl.metrics.pixelHeight;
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
  drawChildren(inner, children_, 0);
  if (clip_) SDL_RenderSetClipRect(ctx.r, ctx.clip);
}

void Image::draw(detail::DrawContext& ctx) const {
  auto t = ctx.impl.texture(path_);
  if (!t.tex && !t.pixels) return;
  if (t.pixels) {
    SDL_FRect dst = snapped(ctx.pixelRect(ctx.xf.apply(localBounds())));
    if (ctx.culled(dst)) return;
    int w = (int)dst.w, h = (int)dst.h;
    // Scaled once: scaled blending is slow in the software renderer.
    SDL_Surface* px = w == t.w && h == t.h ? t.pixels : ctx.impl.scaledPixels(path_, w, h);
    if (px && drawPixelsByHand(ctx, px, nullptr, dst, toSdl({1, 1, 1, 1}, ctx.alpha), t.opaque)) return;
  }
  if (SDL_Texture* tex = ctx.impl.imageTexture(path_)) drawTexture(ctx, tex, nullptr, localBounds(), t.opaque);
}

void Sprite::draw(detail::DrawContext& ctx) const {
  auto t = ctx.impl.texture(sheet_.path);
  if ((!t.tex && !t.pixels) || sheet_.frameWidth <= 0 || sheet_.frameHeight <= 0) return;
  int cols = std::max(1, t.w / sheet_.frameWidth);
  int i = frame_ - 1;
  SDL_Rect src{(i % cols) * sheet_.frameWidth, (i / cols) * sheet_.frameHeight, sheet_.frameWidth,
               sheet_.frameHeight};
  if (t.pixels) {
    SDL_FRect dst = snapped(ctx.pixelRect(ctx.xf.apply(localBounds())));
    if (ctx.culled(dst)) return;
    if (drawPixelsByHand(ctx, t.pixels, &src, dst, toSdl({1, 1, 1, 1}, ctx.alpha), t.opaque)) return;
  }
  if (SDL_Texture* tex = ctx.impl.imageTexture(sheet_.path)) drawTexture(ctx, tex, &src, localBounds(), t.opaque);
}

void Rect::draw(detail::DrawContext& ctx) const {
  Box b = localBounds();
  SDL_FRect dst = ctx.pixelRect(ctx.xf.apply(b));
  if (ctx.culled(dst)) return;
  int segs = radius_ > 0 ? std::clamp((int)(radius_ * ctx.impl.metrics.scale / 2), 3, 16) : 1;
  const std::array<float, 7> made{b.x, b.y, b.width, b.height, radius_, strokeWidth_, (float)segs};
  if (outline_.made != made) {
    outline_.made = made;
    outline_.fill.clear();
    outline_.outer.clear();
    outline_.inner.clear();
    if (radius_ > 0) outline_.fill = roundedOutline(b, radius_, segs);
    if (strokeWidth_ > 0) {
      float s = strokeWidth_ / 2;
      outline_.outer = roundedOutline({b.x - s, b.y - s, b.width + 2 * s, b.height + 2 * s}, radius_ > 0 ? radius_ + s : 0, segs);
      outline_.inner = roundedOutline({b.x + s, b.y + s, b.width - 2 * s, b.height - 2 * s}, radius_ > 0 ? std::max(radius_ - s, 0.0f) : 0, segs);
    }
  }
  if (radius_ <= 0) {
    SDL_Color c = toSdl(fill_, ctx.alpha);
    if (!tooFaint(fill_, ctx.alpha) && !blendFillByHand(ctx, dst, c)) {
      SDL_SetRenderDrawBlendMode(ctx.r, blendFor(c));
      SDL_SetRenderDrawColor(ctx.r, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(ctx.r, &dst);
    }
  } else {
    fillPolygon(ctx, outline_.fill, fill_);
  }
  if (strokeWidth_ > 0) strokeOutline(ctx, outline_.outer, outline_.inner, stroke_);
}

void Circle::draw(detail::DrawContext& ctx) const {
  Box b = localBounds();
  SDL_FRect dst = ctx.pixelRect(ctx.xf.apply(b));
  if (ctx.culled(dst)) return;
  float cx = b.x + r_, cy = b.y + r_;
  int n = std::clamp((int)(r_ * ctx.impl.metrics.scale), 12, 96);
  const std::array<float, 7> made{b.x, b.y, r_, 0, 0, strokeWidth_, (float)n};
  if (outline_.made != made) {
    auto ring = [&](float r) {
      std::vector<Point> p;
      for (int i = 0; i < n; ++i) {
        float a = 2 * 3.14159265f * i / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      return p;
    };
    outline_.made = made;
    outline_.fill = ring(r_);
    outline_.outer.clear();
    outline_.inner.clear();
    if (strokeWidth_ > 0) {
      outline_.outer = ring(r_ + strokeWidth_ / 2);
      outline_.inner = ring(std::max(0.0f, r_ - strokeWidth_ / 2));
    }
  }
  fillPolygon(ctx, outline_.fill, fill_);
  if (strokeWidth_ > 0) strokeOutline(ctx, outline_.outer, outline_.inner, stroke_);
}

void Line::draw(detail::DrawContext& ctx) const {
  float len = std::hypot(dx_, dy_);
  if (len <= 0 || width_ <= 0) return;
  float nx = -dy_ / len * width_ / 2, ny = dx_ / len * width_ / 2;
  fillPolygon(ctx, {{nx, ny}, {dx_ + nx, dy_ + ny}, {dx_ - nx, dy_ - ny}, {-nx, -ny}}, color_);
}

// Rendered at the window's scale, so text stays sharp on large windows.
static float textScale(const detail::DrawContext& ctx) {
  float scale = ctx.impl.metrics.scale * std::max(std::fabs(ctx.xf.sx), std::fabs(ctx.xf.sy));
  return std::max(0.25f, std::min(scale, 4.0f));
}

void Text::prepare(detail::DrawContext& ctx) const {
  if (boxW_ <= 0 || boxH_ <= 0) return;
  const float scale = textScale(ctx);
  if (texture_ && textureGeneration_ != ctx.impl.rendererGeneration) texture_ = nullptr;
  if (texture_ && std::fabs(textureScale_ - scale) > 0.01f) {
    ctx.impl.destroyTexture(static_cast<SDL_Texture*>(texture_));
    texture_ = nullptr;
  }
  if (!texture_) {
    TTF_Font* f = ctx.impl.font(opts_.font, measureSize(opts_.fontSize * scale));
    if (!f) return;
    int W = std::max(1, (int)std::ceil(boxW_ * scale)), H = std::max(1, (int)std::ceil(boxH_ * scale));
    std::vector<SDL_Surface*> parts;
    for (auto& l : lines_) {
      SDL_Surface* s = l.empty() ? nullptr : TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
      parts.push_back(s);
      if (s) W = std::max(W, s->w);
    }
    SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(
        0, W, H, 32, ctx.softwareFrame ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888);
    if (!all) {
      for (auto* s : parts) SDL_FreeSurface(s);
      return;
    }
    SDL_FillRect(all, nullptr, SDL_MapRGBA(all->format, 255, 255, 255, 0));
    float lh = (float)H / (float)lines_.size();
    for (size_t i = 0; i < parts.size(); ++i) {
      SDL_Surface* s = parts[i];
      if (!s) continue;
      int x = 0;
      if (opts_.align == Align::Center) x = (W - s->w) / 2;
      if (opts_.align == Align::Right) x = W - s->w;
      SDL_Rect dst{x, (int)std::lround(lh * (float)i), s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, all, &dst);
      SDL_FreeSurface(s);
    }
    texture_ = ctx.softwareFrame ? ctx.impl.pixelTexture(all->pixels, all->pitch, W, H)
                                 : SDL_CreateTextureFromSurface(ctx.r, all);
    SDL_FreeSurface(all);
    textureScale_ = scale;
    textureGeneration_ = ctx.impl.rendererGeneration;
  }
}

void Text::draw(detail::DrawContext& ctx) const {
  prepare(ctx);
  if (!texture_) return;
  const float scale = textScale(ctx);
  auto* tex = static_cast<SDL_Texture*>(texture_);
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  Box b = localBounds();
  // The texture may be wider than the box when the scaled font runs a little wide.
  float w = (float)tw / scale, h = (float)th / scale;
  float x = b.x;
  if (opts_.align == Align::Center) x = b.x + (b.width - w) / 2;
  if (opts_.align == Align::Right) x = b.x + b.width - w;
  SDL_FRect dst = ctx.pixelRect(ctx.xf.apply(Box{x, b.y, w, h}));
  if (ctx.softwareFrame) {  // whole pixels at the texture's own size: an unscaled copy
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
    if (std::fabs(dst.w - (float)tw) < 1.5f) dst.w = (float)tw;
    if (std::fabs(dst.h - (float)th) < 1.5f) dst.h = (float)th;
  }
  if (ctx.culled(dst)) return;
  SDL_Color c{(Uint8)std::lround(std::clamp(opts_.color.r, 0.f, 1.f) * 255),
              (Uint8)std::lround(std::clamp(opts_.color.g, 0.f, 1.f) * 255),
              (Uint8)std::lround(std::clamp(opts_.color.b, 0.f, 1.f) * 255),
              (Uint8)std::lround(std::clamp(opts_.color.a * ctx.alpha, 0.f, 1.f) * 255)};
  copyTexture(ctx, tex, nullptr, dst, c);
}

// ---- frames

void Engine::Impl::renderFrame() {
  SDL_Renderer* r = renderer();
  const bool software = host->softwareFrame();
  std::vector<Group*> roots;
  if (trans.active && trans.from && findSceneRaw(trans.from)) roots.push_back(&trans.from->view());
  if (current) roots.push_back(&current->view());
  if (overlayView) roots.push_back(overlayView.get());
  if (alertView) roots.push_back(alertView.get());
  auto rootContext = [&](Group& root) { return detail::DrawContext{*this, r, Xf{}.then(root), root.alpha(), nullptr, software}; };
  // While pictures decode on their threads, this one renders the texts it will need.
  if (!decoding.empty())
    for (Group* root : roots)
      if (shown(*root)) prepareTexts(rootContext(*root), *root);
  // Drawing starts at the last child of a root that covers the whole frame (a full-screen
  // background, a screen opened over another): what lies under it would only be painted over.
  size_t firstRoot = 0, firstChild = 0;
  bool covered = false;
  for (size_t i = roots.size(); i-- > 0 && !covered;) {
    Group& root = *roots[i];
    if (!shown(root) || root.clips()) continue;
    detail::DrawContext ctx = rootContext(root);
    const auto& children = detail::Access::children(root);
    for (size_t k = children.size(); k-- > 0;) {
      if (!shown(*children[k])) continue;
      detail::DrawContext cc = childContext(ctx, *children[k]);
      if (coversFrame(cc, *children[k])) {
        firstRoot = i, firstChild = k, covered = true;
        break;
      }
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  if (!covered) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  for (size_t i = firstRoot; i < roots.size(); ++i) {
    Group& root = *roots[i];
    if (!shown(root)) continue;
    detail::DrawContext ctx = rootContext(root);
    if (root.clips())
      root.draw(ctx);
    else
      drawChildren(ctx, detail::Access::children(root), i == firstRoot ? firstChild : 0);
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderFlush(r);
  dirty = false;
  ++frames;
}

void Engine::render() {
  impl_->renderFrame();
  impl_->host->present();
}

namespace {

// The frame (RGBA32) as PNG bytes, made in memory so the file is written (and checked) in one piece.
bool encodePng(SDL_Surface* s, std::string& out, std::string& why) {
  if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
    why = "the frame is not RGBA";
    return false;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = (png_uint_32)s->w;
  img.height = (png_uint_32)s->h;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&img, nullptr, &size, 0, s->pixels, s->pitch, nullptr)) {
    out.resize(size);
    if (png_image_write_to_memory(&img, out.data(), &size, 0, s->pixels, s->pitch, nullptr)) {
      out.resize(size);
      return true;
    }
  }
  why = std::string("cannot make the PNG: ") + img.message;
  png_image_free(&img);
  return false;
}

}  // namespace

bool Engine::saveFrame(const std::filesystem::path& png, std::string* error) {
  Impl& i = *impl_;
  i.renderFrame();
  std::string encoded, why;
  bool ok = i.host->readFrame([&](SDL_Surface* s) {
    return encodePng(s, encoded, why) && saveFile(png, encoded, why);
  });
  i.host->present();
  if (!ok) {
    if (why.empty()) why = "cannot read the frame";
    if (error)
      *error = why;
    else
      std::cerr << "engine: cannot write " << png.string() << ": " << why << "\n";
  }
  return ok;
}

}  // namespace engine
