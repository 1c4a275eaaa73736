/*
 * Turns RGBA bytes into a complete PNG held in a string. Each row is filtered on its own into one
 * buffer, which is deflated whole and then wrapped in the IHDR, IDAT and IEND chunks. The Canvas
 * form converts to bytes first and takes the same path.
 */
#include "tools/contentgen/core/PngWriter.h"

#include <zlib.h>  // deflate and crc32

#include <cstdint>  // chunk lengths
#include <cstdlib>  // std::abs
#include <vector>   // filtered rows

namespace cg {
namespace {

// PNG stores its integers with the high byte first.
void put32(std::string& out, uint32_t v) {
  out.push_back(char(v >> 24));
  out.push_back(char(v >> 16));
  out.push_back(char(v >> 8));
  out.push_back(char(v));
}

// The CRC covers the type and the data but not the length.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, uint32_t(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// The tie order a, b, c is fixed by PNG; a decoder repeats the same choice to undo the filter.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// One scanline filtered with each of the five PNG filters; keeps the one with the smallest
// sum of absolute values (the usual heuristic, good enough for flat cartoon art).
void filterRow(const unsigned char* row, const unsigned char* prev, size_t n, std::vector<unsigned char>& out) {
  std::vector<unsigned char> best, cand(n);
  long bestScore = -1;
  for (int f = 0; f < 5; ++f) {
    long score = 0;
    for (size_t i = 0; i < n; ++i) {
      // The left neighbour is 4 bytes back, the same channel of the previous pixel. Neighbours
      // outside the picture count as 0.
      const int a = i >= 4 ? row[i - 4] : 0, b = prev ? prev[i] : 0, c = (prev && i >= 4) ? prev[i - 4] : 0;
      const int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
      // The difference wraps modulo 256: 5 - 10 is stored as 251 and scores 5.
      cand[i] = (unsigned char)(row[i] - pred);
      score += cand[i] < 128 ? cand[i] : 256 - cand[i];
    }
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best = cand;
      best.insert(best.begin(), (unsigned char)f);
    }
  }
  out.insert(out.end(), best.begin(), best.end());
}

}  // namespace

std::string encodePng(const unsigned char* rgba, int width, int height) {
  const size_t stride = size_t(width) * 4;
  std::vector<unsigned char> raw;
  raw.reserve((stride + 1) * height);
  for (int y = 0; y < height; ++y)
    filterRow(rgba + stride * y, y > 0 ? rgba + stride * (y - 1) : nullptr, stride, raw);
  // Room for the worst case; compress2 then puts the real size in packedSize.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), uLong(raw.size()), 9);
  packed.resize(packedSize);

  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, uint32_t(width));
  put32(ihdr, uint32_t(height));
  // The explicit length keeps the zero bytes, which would otherwise end the string.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return out;
}

std::string encodePng(const Canvas& canvas) {
  const auto bytes = canvas.toRgba8();
  return encodePng(bytes.data(), canvas.width(), canvas.height());
}

}  // namespace cg
