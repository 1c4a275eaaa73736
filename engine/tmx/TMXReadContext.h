// Shared state and helpers of one map load: where files come from, the first error, and the
// strict, locale-free reading of attributes, colours and properties.
#pragma once

#include <pugixml.hpp>  // the XML tree

#include <string>  // paths, messages

#include "engine/Value.h"
#include "engine/tmx/TMXMapInfo.h"

namespace eng {

class TMXReadContext {
 public:
  // A relative path reads through the content root; an absolute one straight from disk.
  explicit TMXReadContext(const std::string& mapFile);

  // The file's text; false (and the error set) when it cannot be read.
  bool readFile(const std::string& path, std::string& out);
  // Parses an XML file; false (and the error set) when it is missing or malformed.
  bool loadXml(const std::string& path, pugi::xml_document& doc);
  bool loadXmlString(const std::string& text, const std::string& path, pugi::xml_document& doc);
  // A reference made inside `fromFile`, resolved against that file's folder. "" (and the
  // error set) when it is absolute or leaves the content root while reading content.
  std::string resolve(const std::string& fromFile, const std::string& reference);
  bool exists(const std::string& path) const;
  // Width and height of a PNG from its header; false when the file is missing or not a PNG.
  bool pngSize(const std::string& path, int& width, int& height);

  // Records the first failure as "FILE: WHAT"; always returns false.
  bool fail(const std::string& file, const std::string& what);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // Attribute readers: a missing attribute gives the default; a malformed one fails the load.
  int intAttr(const pugi::xml_node& node, const char* name, int fallback, const std::string& file);
  float floatAttr(const pugi::xml_node& node, const char* name, float fallback, const std::string& file);
  bool boolAttr(const pugi::xml_node& node, const char* name, bool fallback, const std::string& file);
  bool colorAttr(const pugi::xml_node& node, const char* name, TMXColor& out, const std::string& file);

  // Reads a <properties> child of `node` into `out` (existing keys are replaced).
  void readProperties(const pugi::xml_node& node, const std::string& file, ValueMap& out);

  static bool parseColor(const std::string& text, TMXColor& out);

 private:
  bool badAttr(const pugi::xml_node& node, const char* name, const std::string& file, const char* expected);
  Value readProperty(const pugi::xml_node& property, const std::string& file);
  static constexpr int kMaxClassDepth = 32;
  int classDepth_ = 0;

  bool content_ = true;
  std::string error_;
};

}  // namespace eng
