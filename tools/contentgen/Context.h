// What every generator gets: where to write, the shared names, the cast's looks, and the
// data tables when they are there.
#pragma once

#include "tools/contentgen/art/Look.h"
#include "tools/contentgen/content/Names.h"
#include "tools/contentgen/core/Output.h"

#include <map>     // looks
#include <string>  // paths and filters

namespace cg {

struct Context {
  Output& out;
  const Names& names;
  const std::map<std::string, Look>& looks;
  std::string sourceDir;  // the repository root (tables, fonts)
  std::string only;       // when set, generators make just the item of that name
  bool wants(const std::string& name) const { return only.empty() || only == name; }
  // The look of a cast member with its class and attack from the names list.
  Look lookOf(const std::string& id) const;
};

// One part of the content; each is registered in main.
using Generator = void (*)(Context&);
void generateCharacters(Context& ctx);
void generatePortraits(Context& ctx);
void generateEffects(Context& ctx);
void generateUi(Context& ctx);
void generateMaps(Context& ctx);
void generateSounds(Context& ctx);
void generateFonts(Context& ctx);

}  // namespace cg
