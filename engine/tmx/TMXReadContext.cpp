/*
 * Supplies file access, path resolution and strict value parsing for one map load. The constructor
 * decides once, from the map's path, whether files come through FileUtils or straight from disk,
 * and later calls follow that choice. Failures go through fail(), which keeps the first message.
 * The attribute readers return the fallback after a failure, so callers must test failed() before
 * relying on a batch of values. Properties become Values by type, with class properties recursing
 * through readProperties.
 */
#include "engine/tmx/TMXReadContext.h"

#include <algorithm>   // counting lines for error positions
#include <charconv>    // locale-free numbers
#include <cmath>       // isfinite
#include <cstring>     // strcmp
#include <filesystem>  // lexical path joins

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Accepts the text only if the number uses it up entirely: "12" passes, while "12px", " 12" and
// empty text do not. A number outside T's range fails too, such as 3000000000 for an int.
template <typename T>
bool parseWhole(const char* text, T& out) {
  const char* end = text + strlen(text);
  if (*text == '+') ++text;  // from_chars refuses a leading plus
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end && ptr != text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TMXReadContext::TMXReadContext(const std::string& mapFile) : content_(!fs::path(mapFile).is_absolute()) {}

bool TMXReadContext::exists(const std::string& path) const {
  if (content_) return FileUtils::getInstance()->isFileExist(path);
  std::error_code ec;
  // The overload taking an error code reports problems as false instead of throwing.
  return fs::is_regular_file(path, ec);
}

bool TMXReadContext::readFile(const std::string& path, std::string& out) {
  // Tested first so that a missing file and an unreadable one give different messages.
  if (!exists(path)) return fail(path, "file not found");
  if (content_) {
    out = FileUtils::getInstance()->getStringFromFile(path);
    return true;
  }
  return FileUtils::readFile(path, out) || fail(path, "cannot read the file");
}

// Unlike readFile, this records no error, so the caller decides whether a failure matters. Width
// and height are written only on success.
bool TMXReadContext::pngSize(const std::string& path, int& width, int& height) {
  std::string bytes;
  if (!exists(path)) return false;
  if (content_) {
    bytes = FileUtils::getInstance()->getStringFromFile(path);
  } else if (!FileUtils::readFile(path, bytes)) {
    return false;
  }
  // Signature (8 bytes), IHDR length and tag (8), then width and height, big-endian.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
  // Bytes are read as unsigned and widened before shifting, so a high bit cannot turn into a sign.
  // The bytes 0, 0, 1, 0 give 256.
  auto be32 = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
  };
  uint32_t w = be32(16), h = be32(20);
  // Each side may be 1 to 1,048,576 pixels, which also makes the casts to int lossless.
  if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool TMXReadContext::loadXml(const std::string& path, pugi::xml_document& doc) {
  std::string text;
  return readFile(path, text) && loadXmlString(text, path, doc);
}

bool TMXReadContext::loadXmlString(const std::string& text, const std::string& path, pugi::xml_document& doc) {
  // load_buffer parses a copy, so the document does not depend on the text staying alive.
  pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
  if (result) return true;
  // Report a line number: count the newlines before the failing offset.
  size_t offset = std::min<size_t>(static_cast<size_t>(result.offset), text.size());
  size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
  return fail(path, std::string("malformed XML at line ") + std::to_string(line) + ": " + result.description());
}

// Works on the text of the paths alone and does not check that the target exists. From
// "maps/a.tmx", "../tiles/b.png" becomes "tiles/b.png".
std::string TMXReadContext::resolve(const std::string& fromFile, const std::string& reference) {
  fs::path ref(reference);
  if (ref.is_absolute()) {
    if (content_) fail(fromFile, "absolute path \"" + reference + "\" (content paths are relative)");
    return content_ ? "" : ref.lexically_normal().string();
  }
  fs::path joined = (fs::path(fromFile).parent_path() / ref).lexically_normal();
  // After normalising, a leading ".." remains only if the path climbs above the root:
  // "../../b.png" from "maps/a.tmx" becomes "../b.png" and is refused. Disk paths are not limited
  // this way.
  if (content_ && !joined.empty() && *joined.begin() == "..") {
    fail(fromFile, "path \"" + reference + "\" leaves the content folder");
    return "";
  }
  return joined.string();
}

bool TMXReadContext::fail(const std::string& file, const std::string& what) {
  // Later failures are often consequences of the first, so they do not replace it.
  if (error_.empty()) error_ = file + ": " + what;
  return false;
}

bool TMXReadContext::badAttr(const pugi::xml_node& node, const char* name, const std::string& file,
                             const char* expected) {
  return fail(file, std::string("<") + node.name() + "> attribute " + name + "=\"" + node.attribute(name).value() +
                        "\" is not " + expected);
}

int TMXReadContext::intAttr(const pugi::xml_node& node, const char* name, int fallback, const std::string& file) {
  pugi::xml_attribute attr = node.attribute(name);
  if (!attr) return fallback;
  int value = 0;
  if (parseWhole(attr.value(), value)) return value;
  badAttr(node, name, file, "an integer");
  return fallback;
}

float TMXReadContext::floatAttr(const pugi::xml_node& node, const char* name, float fallback,
                                const std::string& file) {
  pugi::xml_attribute attr = node.attribute(name);
  if (!attr) return fallback;
  float value = 0;
  // from_chars also accepts "inf" and "nan", which would spread through offsets and opacity, hence
  // the finite test.
  if (parseWhole(attr.value(), value) && std::isfinite(value)) return value;
  badAttr(node, name, file, "a number");
  return fallback;
}

bool TMXReadContext::boolAttr(const pugi::xml_node& node, const char* name, bool fallback, const std::string& file) {
  pugi::xml_attribute attr = node.attribute(name);
  if (!attr) return fallback;
  std::string text = attr.value();
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  badAttr(node, name, file, "0 or 1");
  return fallback;
}

// False means either absent or malformed, and only failed() tells them apart. In both cases the
// caller's colour is left unchanged.
bool TMXReadContext::colorAttr(const pugi::xml_node& node, const char* name, TMXColor& out,
                               const std::string& file) {
  pugi::xml_attribute attr = node.attribute(name);
  if (!attr) return false;
  if (parseColor(attr.value(), out)) return true;
  return badAttr(node, name, file, "a colour (#RRGGBB or #AARRGGBB)");
}

// Digits are gathered in alpha, red, green, blue order and rearranged at the end. "#FF8000" has no
// alpha, so it fills from index 1 and gives 255, 128, 0 with alpha 255; "#80FF8000" fills from
// index 0 and gives the same colour with alpha 128.
bool TMXReadContext::parseColor(const std::string& text, TMXColor& out) {
  std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) return false;
  uint8_t bytes[4] = {255, 0, 0, 0};
  size_t first = hex.size() == 8 ? 0 : 1;  // alpha comes first when present
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[first + i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = TMXColor{bytes[1], bytes[2], bytes[3], bytes[0]};
  return true;
}

// Empty int, object, float and bool values read as zero or false, while other unparsable text
// fails the load. Colours stay text and are not checked here.
Value TMXReadContext::readProperty(const pugi::xml_node& property, const std::string& file) {
  std::string type = property.attribute("type").value();
  std::string name = property.attribute("name").value();
  pugi::xml_attribute valueAttr = property.attribute("value");
  // Without a value attribute, the element's own text is the value.
  std::string text = valueAttr ? valueAttr.value() : property.text().get();
  auto bad = [&](const char* expected) {
    fail(file, "property \"" + name + "\" value \"" + text + "\" is not " + expected);
    return Value();
  };
  if (type.empty() || type == "string" || type == "color") return Value(text);
  if (type == "int" || type == "object") {
    int v = 0;
    return parseWhole(text.c_str(), v) ? Value(v) : (text.empty() ? Value(0) : bad("an integer"));
  }
  if (type == "float") {
    float v = 0;
    return parseWhole(text.c_str(), v) && std::isfinite(v) ? Value(v) : (text.empty() ? Value(0.0f) : bad("a number"));
  }
  if (type == "bool") {
    if (text == "true" || text == "1") return Value(true);
    if (text == "false" || text == "0" || text.empty()) return Value(false);
    return bad("true or false");
  }
  // Resolved against the file that holds the property, which need not be the map itself.
  if (type == "file") return text.empty() ? Value(text) : Value(resolve(file, text));
  if (type == "class") {
    // Read (and later freed) by recursion: the nesting is bounded.
    if (classDepth_ >= kMaxClassDepth) {
      fail(file, "property \"" + name + "\": classes nested deeper than " + std::to_string(kMaxClassDepth) + " levels");
      return Value();
    }
    ValueMap members;
    // Raised around the recursion only, so sibling classes do not add up: 32 may nest, and the
    // 33rd fails.
    ++classDepth_;
    readProperties(property, file, members);
    --classDepth_;
    return Value(std::move(members));
  }
  if (type == "list") {
    fail(file, "property \"" + name + "\": list properties are not supported");
    return Value();
  }
  logWarn("%s: property \"%s\" has unknown type \"%s\"; read as text", file.c_str(), name.c_str(), type.c_str());
  return Value(text);
}

void TMXReadContext::readProperties(const pugi::xml_node& node, const std::string& file, ValueMap& out) {
  // A node without properties yields a null child and the loop does not run.
  for (pugi::xml_node property : node.child("properties").children("property")) {
    Value value = readProperty(property, file);
    // Tested before storing, so the placeholder returned for a bad property never reaches the map.
    if (failed()) return;
    out[property.attribute("name").value()] = std::move(value);
  }
}

}  // namespace eng
