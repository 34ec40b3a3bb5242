// The run's resources: images as textures of the host's renderer, and fonts, each loaded once.
#include <png.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <vector>

#include "engine/asset_path.h"
#include "engine/internal.h"
#include "engine/pixels.h"
#include "engine/printable.h"
#include "platform/shared_library.h"

namespace engine {

namespace {
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

void Engine::Impl::warnOnce(const std::string& key, const std::string& message) {
  if (warned.insert(key).second) std::cerr << "engine: " << message << "\n";
}

std::string Engine::Impl::resolveFont(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool bold = name == kSystemFontBold;
  if (name == kSystemFont || bold) {
    fs::path p = cfg.assetRoot / (bold ? "fonts/system-bold.ttf" : "fonts/system.ttf");
    if (fs::exists(p, ec)) return p.string();
    if (bold && fs::exists(cfg.assetRoot / "fonts/system.ttf", ec)) return (cfg.assetRoot / "fonts/system.ttf").string();
  } else {
    for (const char* ext : {".ttf", ".otf"}) {
      fs::path p = cfg.assetRoot / (name + ext);
      if (fs::exists(p, ec)) return p.string();
    }
    if (fs::exists(cfg.assetRoot / name, ec) && fs::is_regular_file(cfg.assetRoot / name, ec))
      return (cfg.assetRoot / name).string();
    warnOnce("font:" + name, "font \"" + name + "\" not found under " + cfg.assetRoot.string() +
                                 ", using DejaVu Sans");
  }
  if (bold && fs::exists(kFallbackBold, ec)) return kFallbackBold;
  return kFallbackFont;
}

TTF_Font* Engine::Impl::openFont(const std::string& path, int pixelSize) {
  auto [it, fresh] = fontFiles.try_emplace(path);
  std::vector<char>& bytes = it->second;
  if (fresh) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // An unreadable file goes to SDL_ttf by name, which says why it cannot be opened.
  if (bytes.empty() || bytes.size() > INT_MAX) return TTF_OpenFont(path.c_str(), pixelSize);
  return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1, pixelSize);
}

TTF_Font* Engine::Impl::font(const std::string& name, int pixelSize) {
  auto key = std::make_pair(name, pixelSize);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  std::string path = resolveFont(name);
  TTF_Font* f = openFont(path, pixelSize);
  if (!f && path != kFallbackFont) {
    warnOnce("fontopen:" + path, "cannot open font " + path + " (" + TTF_GetError() + "), using DejaVu Sans");
    f = openFont(kFallbackFont, pixelSize);
  }
  if (!f) warnOnce("fontnone", std::string("no usable font (") + TTF_GetError() + "); texts are not drawn");
  fonts[key] = f;
  return f;
}

namespace {

// True when every pixel of an RGBA32 surface has full alpha.
bool allOpaque(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + (ptrdiff_t)y * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[4 * x + 3] != 255) return false;
  }
  return true;
}

}  // namespace

Uint32 Engine::Impl::nativeFormat() const {
  // The software frame is RGBA32; a GPU renderer names its own first.
  if (host->softwareFrame()) return SDL_PIXELFORMAT_RGBA32;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer(), &info) == 0 && info.num_texture_formats > 0 &&
      !SDL_ISPIXELFORMAT_FOURCC(info.texture_formats[0]))
    return info.texture_formats[0];
  return SDL_PIXELFORMAT_ARGB8888;
}

namespace {

// PNG files decode with libpng (FreeType loads it anyway) straight into RGBA32.
detail::Decoded decodePng(const std::string& file) {
  detail::Decoded d;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) {
    d.error = img.message;
    return d;
  }
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;  // an alpha channel or a transparent colour
  img.format = PNG_FORMAT_RGBA;
  d.rgba = SDL_CreateRGBSurfaceWithFormat(0, (int)img.width, (int)img.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!d.rgba) {
    d.error = SDL_GetError();
    png_image_free(&img);
    return d;
  }
  if (!png_image_finish_read(&img, nullptr, d.rgba->pixels, d.rgba->pitch, nullptr)) {
    d.error = img.message;
    SDL_FreeSurface(d.rgba);
    d.rgba = nullptr;
    png_image_free(&img);
    return d;
  }
  d.opaque = !alpha || allOpaque(d.rgba);
  return d;
}

// Any other format (the JPEG screen graphics) through SDL_image, loaded with the first such file:
// linked in, it and its decoders' libraries cost every start of the game.
detail::Decoded decodeOther(const std::string& file) {
  using Load = SDL_Surface* (*)(const char*);
  static const Load load = []() {
    static platform::SharedLibrary lib("libSDL2_image-2.0.so.0");
    Load fn = nullptr;
    lib.bind(fn, "IMG_Load");
    return fn;
  }();
  detail::Decoded d;
  SDL_Surface* s = load ? load(file.c_str()) : nullptr;
  if (!s) {
    d.error = load ? SDL_GetError() : "no image library for it";
    return d;
  }
  // Decoded images come in whatever format the file had (an RGB JPEG, a paletted GIF). SDL's
  // own conversion from RGB takes several times as long as this loop.
  const Uint32 format = s->format->format;
  if (format == SDL_PIXELFORMAT_RGBA32) {
    d.rgba = s;
  } else if (format == SDL_PIXELFORMAT_RGB24) {
    d.rgba = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (d.rgba)
      pixels::fromRgb({static_cast<const Uint8*>(s->pixels), s->pitch},
                      {static_cast<Uint8*>(d.rgba->pixels), d.rgba->pitch}, s->w, s->h);
  } else {
    d.rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  }
  if (d.rgba != s) SDL_FreeSurface(s);
  if (!d.rgba)
    d.error = SDL_GetError();
  else
    d.opaque = format == SDL_PIXELFORMAT_RGB24 || allOpaque(d.rgba);
  return d;
}

detail::Decoded decodeFile(const std::filesystem::path& file) {
  char magic[8] = {};
  std::ifstream(file, std::ios::binary).read(magic, sizeof magic);
  const bool png = png_sig_cmp(reinterpret_cast<png_const_bytep>(magic), 0, sizeof magic) == 0;
  return png ? decodePng(file.string()) : decodeOther(file.string());
}

// Pictures decoding at once; a screen of more starts the rest when they are needed.
constexpr size_t kMaxDecoding = 8;

}  // namespace

void Engine::Impl::prefetch(const std::string& assetPath) {
  if (textures.count(assetPath) || decoding.count(assetPath)) return;
  std::error_code ec;
  // Refused and missing files are named now, on this thread.
  if (assetPath.empty() || !isInsideAssetFolder(assetPath) || decoding.size() >= kMaxDecoding ||
      !std::filesystem::is_regular_file(cfg.assetRoot / assetPath, ec)) {
    texture(assetPath);
    return;
  }
  try {
    decoding.emplace(assetPath, std::async(std::launch::async, [file = cfg.assetRoot / assetPath] {
                       detail::Decoded d = decodeFile(file);
                       SDL_TLSCleanup();  // what SDL kept for this thread (its error text) goes with it
                       return d;
                     }));
  } catch (const std::system_error&) {  // no thread to spare: decode it here
    texture(assetPath);
  }
}

void Engine::Impl::dropDecoding(const std::string& assetPath) {
  auto it = decoding.find(assetPath);
  if (it == decoding.end()) return;
  SDL_FreeSurface(it->second.get().rgba);
  decoding.erase(it);
}

void Engine::Impl::dropAllDecoding() {
  for (auto& [path, pending] : decoding) SDL_FreeSurface(pending.get().rgba);
  decoding.clear();
}

detail::Texture Engine::Impl::texture(const std::string& assetPath) {
  if (auto it = textures.find(assetPath); it != textures.end()) return it->second;
  detail::Texture t;
  std::filesystem::path p = cfg.assetRoot / assetPath;
  const bool refused = !assetPath.empty() && !isInsideAssetFolder(assetPath);
  detail::Decoded d;
  if (auto pending = decoding.find(assetPath); pending != decoding.end()) {
    d = pending->second.get();
    decoding.erase(pending);
  } else if (!assetPath.empty() && !refused) {
    d = decodeFile(p);
  }
  if (refused) {
    warnOnce("img:" + assetPath, "refusing the image \"" + printable(assetPath) +
                                     "\": not a path inside the asset folder");
  } else if (!d.rgba && !assetPath.empty()) {
    warnOnce("img:" + assetPath,
             "missing image \"" + printable(assetPath) + "\" (" + printable(p.string()) + ")");
  } else if (SDL_Surface* rgba = d.rgba) {
    t.w = rgba->w;
    t.h = rgba->h;
    t.opaque = d.opaque;
    // Copies from a texture in the renderer's own format, without blending when nothing shows
    // through, take the renderer's fast path.
    if (host->softwareFrame()) {
      t.pixels = rgba;  // one copy of the pixels, drawn from as they are
    } else {
      if (SDL_Surface* native = SDL_ConvertSurfaceFormat(rgba, nativeFormat(), 0)) {
        t.tex = SDL_CreateTextureFromSurface(renderer(), native);
        SDL_FreeSurface(native);
      }
      if (t.tex) SDL_SetTextureBlendMode(t.tex, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(rgba);
    }
  }
  textures[assetPath] = t;
  return t;
}

SDL_Texture* Engine::Impl::imageTexture(const std::string& assetPath) {
  texture(assetPath);
  detail::Texture& t = textures[assetPath];
  if (!t.tex && t.pixels) {
    t.tex = pixelTexture(t.pixels->pixels, t.pixels->pitch, t.w, t.h);
    if (t.tex) SDL_SetTextureBlendMode(t.tex, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  return t.tex;
}

void Engine::Impl::useImage(const std::string& assetPath, int delta) {
  int& n = imageUsers[assetPath];
  n += delta;
  if (n <= 0) imagesReleasable = true;
}

void Engine::Impl::releaseUnusedImages() {
  imagesReleasable = false;
  for (auto it = imageUsers.begin(); it != imageUsers.end();) {
    if (it->second > 0) {
      ++it;
      continue;
    }
    dropDecoding(it->first);
    if (auto t = textures.find(it->first); t != textures.end()) {
      if (t->second.tex) destroyTexture(t->second.tex);
      freePixels(t->second.pixels);
      textures.erase(t);
    }
    for (auto sc = scaled.lower_bound({it->first, INT_MIN, INT_MIN});
         sc != scaled.end() && std::get<0>(sc->first) == it->first;) {
      freePixels(sc->second);
      sc = scaled.erase(sc);
    }
    it = imageUsers.erase(it);
  }
}

SDL_Surface* Engine::Impl::scaledPixels(const std::string& assetPath, int w, int h) {
  auto key = std::make_tuple(assetPath, w, h);
  if (auto it = scaled.find(key); it != scaled.end()) return it->second;
  detail::Texture t = texture(assetPath);
  if (!t.pixels || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  if (scaled.size() >= 512) {  // animated sizes would grow it without end
    for (auto& [k, px] : scaled) freePixels(px);
    scaled.clear();
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (out && SDL_SoftStretchLinear(t.pixels, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    out = nullptr;
  }
  scaled[key] = out;
  return out;
}

namespace {

Uint32 packed(SDL_Color c) { return (Uint32)c.r << 24 | (Uint32)c.g << 16 | (Uint32)c.b << 8 | c.a; }

// A new transparent w x h texture with draw() rendered into it, blended when copied.
SDL_Texture* bake(SDL_Renderer* r, int w, int h, const std::function<void()>& draw) {
  SDL_Texture* out = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!out) return nullptr;
  SDL_Texture* before = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, out) != 0) {
    SDL_DestroyTexture(out);
    return nullptr;
  }
  Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
  SDL_GetRenderDrawBlendMode(r, &mode);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  draw();
  SDL_SetRenderTarget(r, before);  // brings back the frame's viewport and clip
  SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
  SDL_SetRenderDrawBlendMode(r, mode);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  return out;
}

// Baked textures are kept for what is drawn again and again; a cache this full holds passing
// colours.
constexpr size_t kMaxBaked = 1024;

}  // namespace

SDL_Texture* Engine::Impl::pixelTexture(const void* pixels, int pitch, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (t && SDL_UpdateTexture(t, nullptr, pixels, pitch) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

SDL_Texture* Engine::Impl::fadedTexture(SDL_Texture* src, SDL_Color mod) {
  if (faded.size() >= kMaxBaked) dropBaked();
  Baked& b = faded[{src, packed(mod)}];
  if (b.tex || ++b.asks < 2) return b.tex;
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(src, &format, &access, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  void* from = nullptr;
  int pitch = 0;
  if (format == SDL_PIXELFORMAT_RGBA32 && access == SDL_TEXTUREACCESS_STREAMING &&
      SDL_LockTexture(src, nullptr, &from, &pitch) == 0) {
    // Pixels the engine can read: the modulated copy is made on them, and can be blended by hand.
    std::vector<Uint8> out((size_t)w * h * 4);
    pixels::modulate({static_cast<const Uint8*>(from), pitch}, {out.data(), w * 4}, w, h, mod);
    SDL_UnlockTexture(src);
    b.tex = pixelTexture(out.data(), w * 4, w, h);
    return b.tex;
  }
  b.tex = bake(renderer(), w, h, [&] {
    // Unblended into the transparent texture: the modulated pixels themselves.
    SDL_SetTextureColorMod(src, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(src, mod.a);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer(), src, nullptr, nullptr);
  });
  return b.tex;
}

SDL_Surface* Engine::Impl::fadedSurface(SDL_Surface* src, SDL_Color mod) {
  if (fadedPixels.size() >= kMaxBaked) {
    for (auto& [k, b] : fadedPixels) SDL_FreeSurface(b.pixels);
    fadedPixels.clear();
  }
  BakedPixels& b = fadedPixels[{src, packed(mod)}];
  if (b.pixels || ++b.asks < 2) return b.pixels;
  b.pixels = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_RGBA32);
  if (b.pixels)
    pixels::modulate({static_cast<const Uint8*>(src->pixels), src->pitch},
                     {static_cast<Uint8*>(b.pixels->pixels), b.pixels->pitch}, src->w, src->h, mod);
  return b.pixels;
}

void Engine::Impl::freePixels(SDL_Surface* s) {
  if (!s) return;
  for (auto it = fadedPixels.lower_bound({s, 0}); it != fadedPixels.end() && it->first.first == s;) {
    SDL_FreeSurface(it->second.pixels);
    it = fadedPixels.erase(it);
  }
  SDL_FreeSurface(s);
}

void Engine::Impl::destroyTexture(SDL_Texture* t) {
  for (auto it = faded.lower_bound({t, 0}); it != faded.end() && it->first.first == t;) {
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    it = faded.erase(it);
  }
  SDL_DestroyTexture(t);
}

void Engine::Impl::dropBaked() {
  for (auto& [k, b] : faded)
    if (b.tex) SDL_DestroyTexture(b.tex);
  faded.clear();
}

void Engine::Impl::dropTextures() {
  dropBaked();
  for (auto& [p, t] : textures) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    freePixels(t.pixels);
  }
  textures.clear();
  for (auto& [k, px] : scaled) freePixels(px);
  scaled.clear();
}

}  // namespace engine
