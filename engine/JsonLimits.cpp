/*
 * Parses JSON and refuses documents nested too deeply. Depth is measured only after the whole text
 * is parsed, so both the parser and the walk avoid recursion, and deep input cannot exhaust the
 * call stack. On either failure the document becomes null and error says why; on success error is
 * left alone.
 */
#include "engine/JsonLimits.h"

#include <rapidjson/error/en.h>  // parse error texts

#include <utility>  // pair
#include <vector>   // the walk's own stack

namespace eng {
namespace {

// The deepest nesting, walked with a stack of our own; stops counting past the limit.
int DepthOf(const rapidjson::Value& root, int limit) {
  // The root is level 1 and plain values count too, so [[1]] is 3 deep.
  std::vector<std::pair<const rapidjson::Value*, int>> open{{&root, 1}};
  int deepest = 0;
  while (!open.empty()) {
    // Copied, because pop_back destroys the entry.
    const auto [value, depth] = open.back();
    open.pop_back();
    if (depth > deepest) deepest = depth;
    if (deepest > limit) return deepest;
    if (value->IsArray()) {
      for (const rapidjson::Value& item : value->GetArray()) open.emplace_back(&item, depth + 1);
    } else if (value->IsObject()) {
      for (const auto& member : value->GetObject()) open.emplace_back(&member.value, depth + 1);
    }
  }
  return deepest;
}

}  // namespace

bool ParseJsonBounded(rapidjson::Document& doc, const std::string& text, std::string& error, int maxDepth) {
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (doc.HasParseError()) {
    error = "JSON error at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    doc.SetNull();
    return false;
  }
  if (DepthOf(doc, maxDepth) > maxDepth) {
    error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    doc.SetNull();
    return false;
  }
  return true;
}

}  // namespace eng
