/*
 * Joins a cast member's look with its class, attack and role from the names list; an id with no
 * look gets a default figure and a warning.
 */
#include "tools/contentgen/Context.h"

#include "engine/Log.h"

namespace cg {

Look Context::lookOf(const std::string& id) const {
  Look l;
  auto it = looks.find(id);
  if (it != looks.end())
    l = it->second;
  else
    eng::logWarn("contentgen: no look for %s in the cast file; using the default figure", id.c_str());
  l.id = id;
  if (const CastEntry* c = names.character(id)) {
    l.cls = c->cls;
    l.attack = c->attack;
    l.role = c->role;
  }
  return l;
}

}  // namespace cg
