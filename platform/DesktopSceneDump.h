// The running scene's node tree as JSON (--dump-scene), so tests can check what a screen shows.
#pragma once

#include <string>  // the JSON text and the file path

namespace eng {
class Node;
}

namespace host {

// One object per node: "type" (the class name), "name", "tag", "position" and "world" (of the
// anchor point, in the parent's space and in design space), "size", "visible", "opacity", "z",
// "children"; labels and texts add "text"; buttons add "title"; widgets and menu items add
// "enabled".
std::string sceneToJson(const eng::Node* root);
// Writes the Director's running scene; false (logged) when there is none or the file cannot be written.
bool dumpRunningScene(const std::string& path);

}  // namespace host
