/*
 * Turns the text of a tile layer into one 32-bit gid per cell. decode picks the path: CSV text is
 * parsed straight into gids, while base64 text becomes raw bytes, passes through zlib or zstd when
 * a compression is named, and is then read four bytes at a time. Both paths end in an exact count
 * check, so true means that gids holds cellCount entries. The functions share no state, and a
 * failure stops the chain with false.
 */
#include "engine/tmx/TMXDataDecoder.h"

#include <zlib.h>  // zlib and gzip streams

#include <charconv>  // locale-free gid parsing
#ifdef BRIMVALE_HAVE_ZSTD
#include <zstd.h>  // Zstandard frames
#endif

namespace eng {

namespace {

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Each pass reads one number and the comma after it. A comma at the very end is accepted, because
// the loop stops when only blanks remain, but an empty entry as in "1,,2" fails when the parser
// meets the second comma.
bool decodeCsv(const std::string& text, size_t cellCount, std::vector<uint32_t>& gids, std::string& error) {
  gids.clear();
  gids.reserve(cellCount);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    while (p < end && isBlank(*p)) ++p;
    if (p == end) break;
    uint32_t gid = 0;
    // from_chars skips no leading whitespace, hence the blank skipping above it. A minus sign or a
    // value beyond 32 bits also sets ec and ends in the error below.
    auto [next, ec] = std::from_chars(p, end, gid);
    if (ec != std::errc()) {
      error = "bad CSV tile data near \"" + std::string(p, std::min<size_t>(12, end - p)) + "\"";
      return false;
    }
    gids.push_back(gid);
    p = next;
    while (p < end && isBlank(*p)) ++p;
    if (p < end && *p != ',') {
      error = "bad CSV tile data: expected a comma";
      return false;
    }
    if (p < end) ++p;
  }
  if (gids.size() != cellCount) {
    error = "corrupt layer data: " + std::to_string(gids.size()) + " of " + std::to_string(cellCount) + " tiles";
    return false;
  }
  return true;
}

bool bytesToGids(const std::string& bytes, size_t cellCount, std::vector<uint32_t>& gids, std::string& error) {
  if (bytes.size() != cellCount * 4) {
    error = "corrupt layer data: " + std::to_string(bytes.size()) + " bytes instead of " +
            std::to_string(cellCount * 4);
    return false;
  }
  gids.resize(cellCount);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < cellCount; ++i, b += 4) {
    // Building the value by shifts reads it as little-endian on every host: bytes 05 01 00 00 give
    // 5 + 256 = 261. The unsigned pointer matters, since a signed byte above 127 would spread ones
    // over the higher bits.
    gids[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  return true;
}

}  // namespace

bool TMXDataDecoder::decodeBase64(const std::string& text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  int padding = 0;
  for (char c : text) {
    if (isBlank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int digit = base64Digit(c);
    if (digit < 0 || padding > 0) return false;  // stray character, or data after padding
    // acc collects six bits a digit and bits counts those not yet written out. For "TW" the digits
    // are 19 and 22, so acc is 1238 with 12 bits; shifting right by 4 gives 77, the byte 'M', and
    // 4 bits wait for the next digit. Older bits stay in acc, which is why the byte is masked.
    acc = (acc << 6) | uint32_t(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Leftover bits must be a proper tail: 2 or 4 bits (one or two padding signs, or none).
  return padding <= 2 && bits != 6;
}

bool TMXDataDecoder::inflate(const std::string& compressed, size_t maxBytes, std::string& bytes,
                             std::string& error) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 32) != Z_OK) {  // 15 + 32: accept zlib and gzip headers
    error = "cannot start zlib";
    return false;
  }
  bytes.assign(maxBytes + 1, '\0');  // one spare byte shows a stream that is too long
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
  stream.avail_out = static_cast<uInt>(bytes.size());
  // Z_FINISH expects the whole stream to be done in this one call, so any result but Z_STREAM_END
  // is a failure. A full output buffer then tells an overlong stream from a damaged or cut-off
  // one.
  int result = ::inflate(&stream, Z_FINISH);
  bool outputFull = stream.avail_out == 0;
  size_t produced = stream.total_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    error = outputFull ? "corrupt layer data: more bytes than the layer has cells" : "corrupt compressed layer data";
    return false;
  }
  bytes.resize(produced);  // the caller checks the exact count
  return true;
}

bool TMXDataDecoder::unzstd(const std::string& compressed, size_t maxBytes, std::string& bytes,
                            std::string& error) {
#ifdef BRIMVALE_HAVE_ZSTD
  bytes.assign(maxBytes + 1, '\0');
  size_t produced = ZSTD_decompress(bytes.data(), bytes.size(), compressed.data(), compressed.size());
  // The returned size_t is either a byte count or an error code, so it must be tested before it is
  // used as a length.
  if (ZSTD_isError(produced)) {
    error = std::string("corrupt zstd layer data (") + ZSTD_getErrorName(produced) + ")";
    return false;
  }
  bytes.resize(produced);
  return true;
#else
  error = "zstd-compressed layers are not supported by this build";
  return false;
#endif
}

bool TMXDataDecoder::decode(const std::string& encoding, const std::string& compression, const std::string& text,
                            size_t cellCount, std::vector<uint32_t>& gids, std::string& error) {
  if (encoding == "csv") {
    if (!compression.empty()) {
      error = "compression \"" + compression + "\" with CSV data";
      return false;
    }
    return decodeCsv(text, cellCount, gids, error);
  }
  if (encoding != "base64") {
    error = "unknown tile data encoding \"" + encoding + "\"";
    return false;
  }
  std::string raw;
  if (!decodeBase64(text, raw)) {
    error = "corrupt base64 layer data";
    return false;
  }
  if (compression.empty()) return bytesToGids(raw, cellCount, gids, error);
  std::string bytes;
  bool ok = false;
  if (compression == "zlib" || compression == "gzip") {
    ok = inflate(raw, cellCount * 4, bytes, error);
  } else if (compression == "zstd") {
    ok = unzstd(raw, cellCount * 4, bytes, error);
  } else {
    error = "unknown tile data compression \"" + compression + "\"";
  }
  // When a step above failed, ok is false and bytesToGids is not run, so the first error text
  // survives.
  return ok && bytesToGids(bytes, cellCount, gids, error);
}

}  // namespace eng
