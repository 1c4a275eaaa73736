// An event definition: the values a fired event carries unless its key overrides them.
#pragma once

#include <string>  // event name and string value

namespace eng::skel {

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

}  // namespace eng::skel
