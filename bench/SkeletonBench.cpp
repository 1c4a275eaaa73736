// Skeletal animation: updating and drawing 300 skeletons of 20 bones each, headless.
#include <benchmark/benchmark.h>  // the benchmark framework

#include <SDL2/SDL.h>  // the page picture

#include <cstdlib>     // mkdtemp
#include <filesystem>  // the temporary content folder
#include <memory>      // the rig
#include <string>      // JSON text
#include <vector>      // the skeletons

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

namespace {

// Shared by the grid in Crowd and by the items count, so the reported rate is per skeleton.
constexpr int kSkeletons = 300;
constexpr int kBones = 20;

// A root and 19 bones in two arms, one region slot per bone, and a looping "walk" that turns
// every bone along Bezier curves and fires an event.
std::string rigJson() {
  std::string bones = R"({ "name": "b0" })", slots, skin, timelines;
  for (int i = 1; i < kBones; ++i) {
    std::string name = "b" + std::to_string(i);
    // Bones 1 and 2 hang from the root and each later bone from the one two before it, so odd
    // numbers form one arm (b1, b3 ... b19) and even numbers the other (b2, b4 ... b18).
    std::string parent = i <= 2 ? "b0" : "b" + std::to_string(i - 2);
    bones += R"(, { "name": ")" + name + R"(", "parent": ")" + parent + R"(", "x": 12, "rotation": )" +
             std::to_string(i % 2 ? 20 : -20) + " }";
    // These three lists start empty, so their first entry takes no comma; bones already holds b0,
    // so its separator is unconditional.
    std::string comma = i > 1 ? ", " : "";
    slots += comma;
    skin += comma;
    timelines += comma;
    // The loop starts at 1, so the root gets no slot, attachment or timeline: 19 of each.
    slots += R"({ "name": ")" + name + R"(", "bone": ")" + name + R"(", "attachment": "piece" })";
    skin += R"(")" + name + R"(": { "piece": { "x": 6, "width": 12, "height": 6 } })";
    // The first and last keys both hold -15, so the looping walk joins up without a jump.
    timelines += R"(")" + name + R"(": { "rotate": [ { "angle": -15, "curve": 0.25, "c3": 0.75 },
        { "time": 0.5, "angle": 15, "curve": 0.25, "c3": 0.75 }, { "time": 1, "angle": -15 } ] })";
  }
  return R"({ "skeleton": { "spine": "3.8.99" }, "bones": [ )" + bones + " ], \"slots\": [ " + slots +
         R"( ], "skins": [ { "name": "default", "attachments": { )" + skin +
         R"( } } ], "events": { "step": {} }, "animations": { "walk": { "bones": { )" + timelines +
         R"( }, "events": [ { "time": 0.5, "name": "step" } ] } } })";
}

// The piece is 12 x 6, the size of the attachments in rigJson(), and fits the 16 x 16 page that
// Crowd paints.
const char* kRigAtlas = "rig.png\nsize: 16,16\npiece\n  xy: 0, 0\n  size: 12, 6\n";

// A headless Director with 300 walking rigs in its scene, in a temporary content folder.
class Crowd {
 public:
  Crowd() {
    // mkdtemp writes the final name over the X's, so the pattern has to be a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-skelbench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
    // Set before any skeleton is created, because createWithJsonFile below is given bare file
    // names.
    eng::FileUtils::getInstance()->setContentRoot(dir_);
    eng::FileUtils::writeFile(dir_ + "/rig.json", rigJson());
    eng::FileUtils::writeFile(dir_ + "/rig.atlas", kRigAtlas);
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 200, 120, 40, 255));
    eng::saveImagePNG(page, dir_ + "/rig.png");
    SDL_FreeSurface(page);

    director_ = eng::Director::initHeadless(1280, 720);
    eng::Scene* scene = eng::Scene::create();
    director_->runWithScene(scene);
    for (int i = 0; i < kSkeletons; ++i) {
      auto* s = eng::SkeletonAnimation::createWithJsonFile("rig.json", "rig.atlas");
      // Lays out 30 columns by 10 rows: skeleton 299 is in column 29, row 9, at (1229, 645), still
      // inside the 1280 x 720 view.
      s->setPosition(40.f + (i % 30) * 41.f, 60.f + (i / 30) * 65.f);
      s->setAnimation(0, "walk", true);
      // The lambda keeps this, so the Crowd must stay at its address for as long as the skeletons
      // can fire events.
      s->setEventListener([this](const std::string&, const eng::SkeletonEvent&) { ++events_; });
      // Offsets run from 0 to 2.99 seconds; as the walk lasts one second, skeletons 100 apart
      // share nearly the same pose.
      s->update(i * 0.01f);  // out of step, as a battle would be
      scene->addChild(s);
      skeletons_.push_back(s);
    }
  }
  ~Crowd() {
    // The director goes before the cached skeleton data. Clearing the cache matters because the
    // next Crowd uses the same file names in another folder.
    eng::Director::destroyInstance();
    eng::skel::SkeletonDataCache::getInstance()->clear();
    std::error_code ec;
    // Taking an error_code makes a failed removal report there rather than throw out of the
    // destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  eng::Director* director() const { return director_; }
  const std::vector<eng::SkeletonAnimation*>& skeletons() const { return skeletons_; }

 private:
  std::string dir_;
  eng::Director* director_ = nullptr;
  // Plain pointers with no retain here, usable only while the scene keeps its children.
  std::vector<eng::SkeletonAnimation*> skeletons_;
  long events_ = 0;
};

// Building the Crowd falls outside the timed loop, so only the update calls are measured.
void BM_SkeletonUpdate300(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    for (eng::SkeletonAnimation* s : crowd.skeletons()) s->update(1.f / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * kSkeletons);
}
BENCHMARK(BM_SkeletonUpdate300)->Unit(benchmark::kMicrosecond);

void BM_SkeletonDraw300(benchmark::State& state) {
  Crowd crowd;
  // The skeletons are not updated between iterations, which keeps animation cost out of the
  // figure.
  for (auto _ : state) crowd.director()->drawScene();
  state.SetItemsProcessed(state.iterations() * kSkeletons);
}
BENCHMARK(BM_SkeletonDraw300)->Unit(benchmark::kMicrosecond);

// One whole frame: the scheduler's updates, then drawing.
void BM_SkeletonFrame300(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) crowd.director()->mainLoop(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * kSkeletons);
}
BENCHMARK(BM_SkeletonFrame300)->Unit(benchmark::kMicrosecond);

void BM_SkeletonParseRig(benchmark::State& state) {
  std::string json = rigJson();
  // The atlas is parsed once, untimed, and shared by every iteration.
  auto atlas = std::make_shared<eng::skel::Atlas>();
  std::string error;
  eng::skel::parseAtlas(kRigAtlas, "rig.atlas", *atlas, error);
  for (auto _ : state) {
    // A fresh object per iteration, so building and destroying the data is timed along with the
    // parse.
    eng::skel::SkeletonData data;
    benchmark::DoNotOptimize(eng::skel::parseSkeletonJson(json, "rig.json", atlas, 1, data, error));
  }
}
BENCHMARK(BM_SkeletonParseRig)->Unit(benchmark::kMicrosecond);

}  // namespace
