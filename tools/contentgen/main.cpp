// contentgen: draws every picture, skeleton, map and sound of the game into Resources/.
//   contentgen [--root REPO] [--out DIR] [--part NAME]... [--only ID]
// (Contact sheets of what it drew: brimvale-tool contact-sheet.)
#include "tools/contentgen/Context.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cstdio>   // usage line
#include <string>   // arguments
#include <utility>  // pairs of part names and generators
#include <vector>   // parts chosen

namespace {

const std::vector<std::pair<std::string, cg::Generator>>& parts() {
  static const std::vector<std::pair<std::string, cg::Generator>> all = {
      {"chars", cg::generateCharacters}, {"portraits", cg::generatePortraits}, {"effects", cg::generateEffects},
      {"ui", cg::generateUi},            {"maps", cg::generateMaps},           {"sounds", cg::generateSounds},
      {"fonts", cg::generateFonts}};
  return all;
}

int usage() {
  std::fprintf(stderr,
               "usage: contentgen [--root REPO] [--out DIR] [--part chars|portraits|effects|ui|maps|sounds|fonts]... "
               "[--only NAME]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = ".", outDir, only;
  std::vector<std::string> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--root") root = argv[++i];
    else if (a == "--out") outDir = argv[++i];
    else if (a == "--part") chosen.push_back(argv[++i]);
    else if (a == "--only") only = argv[++i];
    else return usage();
  }
  if (outDir.empty()) outDir = root + "/Resources";

  cg::Names names;
  if (!cg::loadNames(root + "/tools/content-names/names.json", names)) return 1;
  const auto looks = cg::loadLooks(root + "/tools/contentgen/data/cast.json");
  cg::Output out(outDir);
  cg::Context ctx{out, names, looks, root, only};
  for (const auto& [name, gen] : parts()) {
    bool run = chosen.empty();
    for (const auto& c : chosen) run = run || c == name;
    if (run) {
      eng::logInfo("contentgen: %s", name.c_str());
      gen(ctx);
    }
  }
  eng::logInfo("contentgen: %zu files under %s", out.written().size(), outDir.c_str());
  return 0;
}
