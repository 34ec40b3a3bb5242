// Writes a PNG again with the same pixels, every row unfiltered and the data compressed hard:
// the game's screen graphics then decode in about half the time (undoing the filters and short
// matches is most of a decode). 8-bit RGB and RGBA files only; any other is copied as it is.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

bool copyFile(const char* in, const char* out) {
  std::ifstream src(in, std::ios::binary);
  std::ofstream dst(out, std::ios::binary | std::ios::trunc);
  dst << src.rdbuf();
  return src && dst.good();
}

struct Image {
  png_uint_32 w = 0, h = 0;
  int colorType = 0;
  size_t rowBytes = 0;
  std::vector<png_byte> pixels;
};

// False with a message when the file cannot be read; ok false when it is not plain 8-bit RGB(A).
bool readPlain(const char* path, Image& img, bool& ok) {
  ok = false;
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::fprintf(stderr, "pngfast: cannot open %s\n", path);
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    std::fprintf(stderr, "pngfast: cannot read %s\n", path);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  int depth = 0, interlace = 0;
  png_get_IHDR(png, info, &img.w, &img.h, &depth, &img.colorType, &interlace, nullptr, nullptr);
  if (depth == 8 && interlace == PNG_INTERLACE_NONE &&
      (img.colorType == PNG_COLOR_TYPE_RGB || img.colorType == PNG_COLOR_TYPE_RGBA)) {
    img.rowBytes = png_get_rowbytes(png, info);
    img.pixels.resize(img.rowBytes * img.h);
    std::vector<png_bytep> rows(img.h);
    for (png_uint_32 y = 0; y < img.h; ++y) rows[y] = img.pixels.data() + y * img.rowBytes;
    png_read_image(png, rows.data());
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

bool writeFast(const char* path, Image& img) {
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::fprintf(stderr, "pngfast: cannot create %s\n", path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "pngfast: cannot write %s\n", path);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.w, img.h, 8, img.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < img.h; ++y) png_write_row(png, img.pixels.data() + y * img.rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.png OUT.png\n", argv[0]);
    return 2;
  }
  Image img;
  bool plain = false;
  if (!readPlain(argv[1], img, plain)) return 1;
  if (!plain) return copyFile(argv[1], argv[2]) ? 0 : 1;
  return writeFast(argv[2], img) ? 0 : 1;
}
