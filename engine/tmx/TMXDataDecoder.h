// Decodes the text of a tile layer's <data> element (CSV, or base64 with optional zlib, gzip or
// zstd compression) into gids.
#pragma once

#include <cstdint>  // gids
#include <string>   // encoded text, error text
#include <vector>   // decoded gids

namespace eng {

class TMXDataDecoder {
 public:
  // `encoding` is "csv" or "base64"; `compression` is "", "zlib", "gzip" or "zstd".
  // Exactly `cellCount` gids must come out; otherwise false with a short reason in `error`.
  static bool decode(const std::string& encoding, const std::string& compression, const std::string& text,
                     size_t cellCount, std::vector<uint32_t>& gids, std::string& error);

  // Standard base64; whitespace is skipped. False on any other character or bad padding.
  static bool decodeBase64(const std::string& text, std::string& bytes);
  // zlib or gzip stream; at most `maxBytes` come out (more is an error, not a longer buffer).
  static bool inflate(const std::string& compressed, size_t maxBytes, std::string& bytes, std::string& error);
  static bool unzstd(const std::string& compressed, size_t maxBytes, std::string& bytes, std::string& error);
};

}  // namespace eng
