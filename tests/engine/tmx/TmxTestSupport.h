// Helpers of the tiled-map tests: fixture paths and a fresh folder per test.
#pragma once

#include <zlib.h>  // compressed layer data

#include <cstdint>     // bytes
#include <cstdlib>     // mkdtemp
#include <filesystem>  // temp folders
#include <string>      // paths

#include "engine/FileUtils.h"

namespace tmxtest {

inline std::string fixture(const std::string& name) {
  return std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/tmx/" + name;
}

inline std::string base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= uint8_t(bytes[i + 2]);
    out += digits[n >> 18 & 63];
    out += digits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
  }
  return out;
}

inline std::string zlibCompress(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  out.resize(size);
  return out;
}

// A new empty folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-tmx-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Writes a file under the folder (creating sub-folders) and returns its full path.
  std::string write(const std::string& name, const std::string& text) const {
    std::string full = path_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    eng::FileUtils::writeFile(full, text);
    return full;
  }
  std::string copyFixture(const std::string& name) const {
    std::string text;
    eng::FileUtils::readFile(fixture(name), text);
    return write(name, text);
  }

 private:
  std::string path_;
};

// A map of 2x1 cells of 32 px around the given body (tilesets, layers), Tiled's usual header.
inline std::string mapXml(const std::string& body, const std::string& mapAttributes = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2\" height=\"1\" "
         "tilewidth=\"32\" tileheight=\"32\" infinite=\"0\"" + mapAttributes + ">\n" + body + "</map>\n";
}

// The xml with the first attribute `name` set to `value`.
inline std::string withAttribute(std::string xml, const std::string& name, const std::string& value) {
  size_t at = xml.find(" " + name + "=\"");
  if (at == std::string::npos) return xml;
  size_t start = at + name.size() + 3;
  return xml.replace(start, xml.find('"', start) - start, value);
}

// The fixture's 68x68 sheet of four tiles, embedded, as firstgid 1.
inline std::string sheetTileset(const std::string& image = "tiles.png") {
  return " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\" margin=\"1\" "
         "tilecount=\"4\" columns=\"2\">\n  <image source=\"" + image + "\" width=\"68\" height=\"68\"/>\n </tileset>\n";
}

inline std::string csvLayer(const std::string& gids, const std::string& attributes = "",
                            const std::string& name = "Ground") {
  return " <layer name=\"" + name + "\" width=\"2\" height=\"1\"" + attributes + ">\n  <data encoding=\"csv\">" +
         gids + "</data>\n </layer>\n";
}

}  // namespace tmxtest
