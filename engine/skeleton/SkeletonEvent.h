// What an animation event hands to its listener.
#pragma once

#include <string>  // names and string values

namespace eng {

struct SkeletonEvent {
  std::string name;
  // The key's own values where it has them, else the event definition's.
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  // The definition's string alone, for callers that prefer it over the key's.
  std::string definitionStringValue;
};

}  // namespace eng
