// Reading JSON that may be damaged or hostile: parsed without recursion, and refused when it
// nests deeper than any real content does (later walks over it may recurse).
#pragma once

#include <string>  // the text and the reason

#include <rapidjson/document.h>  // the parsed document

namespace eng {

constexpr int kMaxJsonDepth = 64;

// False with a one-line reason (doc left null) on a syntax error or too deep a nesting.
bool ParseJsonBounded(rapidjson::Document& doc, const std::string& text, std::string& error,
                      int maxDepth = kMaxJsonDepth);

}  // namespace eng
