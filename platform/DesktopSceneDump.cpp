/*
 * Writes a node tree as indented JSON, built by hand in one string. write() goes depth first: for
 * each node it adds nodeFields(), then kindFields(), then calls itself for the children in the
 * order the node holds them. dumpRunningScene() sends the Director's current scene through this
 * and puts the result in a file. The small helpers quote text and format numbers so that control
 * characters and NaN do not break the JSON.
 */
#include "platform/DesktopSceneDump.h"

#include <cmath>     // isfinite for numbers JSON can hold
#include <cstdio>    // snprintf for numbers
#include <cstdlib>   // free of the demangled name
#include <cxxabi.h>  // __cxa_demangle for class names
#include <typeinfo>  // typeid of a node

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace host {
namespace {

// "eng::ui::Button" -> "Button"; game classes keep their own names.
std::string className(const eng::Node& node) {
  int status = 0;
  // __cxa_demangle allocates the name with malloc, hence the free() below once it has been copied.
  // On failure the pointer is null, the raw type name is used, and free() of null does nothing.
  char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(node).name();
  free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // The bytes are read as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be
  // negative, fall under 0x20 and be escaped by mistake.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);  // UTF-8 passes through
        }
    }
  }
  return out + "\"";
}

// JSON has no NaN nor infinity: a node placed there by bad content shows as null.
std::string number(float value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  // Six significant digits: 1234.5678 becomes 1234.57, so tests should not compare more closely
  // than that.
  snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string pair(float a, float b) { return "[" + number(a) + ", " + number(b) + "]"; }

std::string boolean(bool value) { return value ? "true" : "false"; }

// What every node has.
std::string nodeFields(const eng::Node& node) {
  // A node's position is in its parent's space, so the parent does the conversion. A root has no
  // parent and its position is taken as it is.
  const eng::Vec2 world = node.getParent() ? node.getParent()->convertToWorldSpace(node.getPosition()) : node.getPosition();
  return "\"type\": " + quoted(className(node)) + ", \"name\": " + quoted(node.getName()) +
         ", \"tag\": " + std::to_string(node.getTag()) + ", \"position\": " + pair(node.getPositionX(), node.getPositionY()) +
         ", \"world\": " + pair(world.x, world.y) +
         ", \"size\": " + pair(node.getContentSize().width, node.getContentSize().height) +
         ", \"visible\": " + boolean(node.isVisible()) + ", \"opacity\": " + std::to_string(node.getOpacity()) +
         ", \"z\": " + std::to_string(node.getLocalZOrder());
}

// Texts, titles and states of the kinds of node that have them.
std::string kindFields(const eng::Node& node) {
  // The tests are separate rather than else-if, so a node that matches several types gets the
  // fields of each. Each piece starts with a comma because it follows nodeFields().
  std::string out;
  if (auto* label = dynamic_cast<const eng::Label*>(&node)) out += ", \"text\": " + quoted(label->getString());
  if (auto* text = dynamic_cast<const eng::ui::Text*>(&node)) out += ", \"text\": " + quoted(text->getString());
  if (auto* button = dynamic_cast<const eng::ui::Button*>(&node)) out += ", \"title\": " + quoted(button->getTitleText());
  if (auto* widget = dynamic_cast<const eng::ui::Widget*>(&node)) out += ", \"enabled\": " + boolean(widget->isEnabled());
  if (auto* item = dynamic_cast<const eng::MenuItem*>(&node)) out += ", \"enabled\": " + boolean(item->isEnabled());
  return out;
}

void write(const eng::Node& node, std::string& out, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out += indent + "{" + nodeFields(node) + kindFields(node) + ", \"children\": [";
  const auto& children = node.getChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    // The separator goes in front of each child, which leaves no trailing comma after the last
    // one.
    out += i == 0 ? "\n" : ",\n";
    write(*children[i], out, depth + 1);
  }
  // A node without children closes on its own line as "[]}"; otherwise the bracket goes on a new
  // line, indented like the node's opening brace.
  out += children.empty() ? "]}" : "\n" + indent + "]}";
}

}  // namespace

std::string sceneToJson(const eng::Node* root) {
  if (!root) return "null\n";
  std::string out;
  write(*root, out, 0);
  return out + "\n";
}

bool dumpRunningScene(const std::string& path) {
  const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
  if (!scene) {
    eng::logError("--dump-scene: there is no running scene to write to %s", path.c_str());
    return false;
  }
  if (!eng::FileUtils::writeFile(path, sceneToJson(scene))) {
    eng::logError("--dump-scene: cannot write %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace host
