// The content generator: two runs give identical bytes, a generated character carries what
// the battle reads (animations, the attack event, the "hp" and "fire_pos" bones), and every
// shipped map opens in Tiled's own renderer.
#include <gtest/gtest.h>

#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, execvp, access

#include <cstdlib>     // getenv, setenv
#include <filesystem>  // temp dirs and the map walk
#include <fstream>     // reading outputs
#include <map>         // files by path
#include <memory>      // shared skeleton data
#include <sstream>     // whole-file reads
#include <string>      // paths
#include <vector>      // arguments

#include "engine/FileUtils.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

namespace fs = std::filesystem;

namespace {

// Starts the contentgen binary as a child process and judges it by its exit status and the files
// it leaves. The ContentgenTest fixture gives a test its own folder, generate() fills it, and the
// result is either read back by readTree() for a byte comparison or parsed by loadSkeleton() with
// the engine's loaders. The Tiled test works without the fixture and hands the shipped maps to
// tmxrasterizer through the same run(). Tests whose program is absent are skipped.
const std::string kContentgen = BRIMVALE_BINARY_DIR "/contentgen";
const std::string kSource = BRIMVALE_SOURCE_DIR;

// Runs a program without a shell; returns its exit status (-1 when it could not run).
int run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  // The program is args[0]; execvp searches PATH when it has no slash. One that cannot be started
  // gives 127, while -1 stands for a failed fork or wait, or death by a signal.
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    // The pointers refer into args, which stays alive until execvp replaces the process. The list
    // must end in a null pointer.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  // The pid test comes first, since waitpid with -1 would wait for some other child.
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Keys are relative to root, so trees in different folders can be compared key by key. Empty
// folders leave no trace.
std::map<std::string, std::string> readTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    files[fs::relative(e.path(), root).string()] = s.str();
  }
  return files;
}

class ContentgenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kContentgen.c_str(), X_OK) != 0) GTEST_SKIP() << "contentgen is not built";
    dir_ = fs::temp_directory_path() / ("contentgen-test-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown runs even after a skip in SetUp; dir_ is then empty and there is no folder to
    // remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // One small subset of every kind of content.
  int generate(const fs::path& out, const std::string& part, const std::string& only) {
    return run({kContentgen, "--root", kSource, "--out", out.string(), "--part", part, "--only", only});
  }
  fs::path dir_;
};

TEST_F(ContentgenTest, TwoRunsWriteIdenticalBytes) {
  const std::vector<std::pair<std::string, std::string>> subset = {
      {"chars", "rat_archer"}, {"effects", "fire"}, {"maps", "stage_meadow"}, {"sounds", "drum"}};
  // The loop variable hides the function run() here; generate() still calls the function.
  for (const char* run : {"a", "b"})
    for (const auto& [part, only] : subset) ASSERT_EQ(generate(dir_ / run, part, only), 0) << part << " " << only;
  const auto a = readTree(dir_ / "a"), b = readTree(dir_ / "b");
  // Without this, two empty trees would pass the comparison loop.
  ASSERT_FALSE(a.empty());
  for (const char* expected : {"chars/rat_archer/rat_archer.json", "chars/rat_archer/rat_archer.png", "effect/fire/fire.atlas",
                               "map/stage_meadow.tmx", "map/tiles/meadow_backdrop.png", "sound/drum.mp3"})
    EXPECT_TRUE(a.count(expected)) << expected;
  // Equal counts, together with finding a's paths in b below, mean that both runs wrote the same
  // set of files.
  EXPECT_EQ(a.size(), b.size());
  for (const auto& [path, bytes] : a) {
    auto it = b.find(path);
    ASSERT_NE(it, b.end()) << path;
    // Compared with == inside EXPECT_TRUE, so a difference does not print whole binary files.
    EXPECT_TRUE(it->second == bytes) << path << " differs between runs";
  }
}

// Loads a generated skeleton with the engine's own loader.
std::shared_ptr<eng::skel::SkeletonData> loadSkeleton(const fs::path& root, const std::string& folder, const std::string& name) {
  // Changes the root of the shared FileUtils instance and leaves it set, so later loads must set
  // their own, as this function does. A failed step returns null and the text in err is dropped.
  eng::FileUtils::getInstance()->setContentRoot(root.string());
  std::string err;
  auto atlas = eng::skel::loadAtlasFile(folder + "/" + name + ".atlas", err);
  if (!atlas) return nullptr;
  auto data = std::make_shared<eng::skel::SkeletonData>();
  const std::string text = eng::FileUtils::getInstance()->getStringFromFile(folder + "/" + name + ".json");
  if (!eng::skel::parseSkeletonJson(text, name, atlas, 1.0f, *data, err)) return nullptr;
  return data;
}

TEST_F(ContentgenTest, CharactersCarryTheirClassEventsAndBones) {
  struct Case {
    std::string id, event;
  };
  // A melee hit, an archer's shot, a wizard's special, a healer's heal and a dragon's flame.
  const std::vector<Case> cases = {{"peter", "hit"}, {"lina", "fire"}, {"katie", "lightning"}, {"clara", "heal"},
                                   {"ember_dragon", "flame"}};
  for (const auto& c : cases) {
    ASSERT_EQ(generate(dir_, "chars", c.id), 0) << c.id;
    const auto data = loadSkeleton(dir_, "chars/" + c.id, c.id);
    ASSERT_TRUE(data) << c.id;
    for (const char* anim : {"idle", "walk", "attack", "attacked", "happy", "laser", "pot"})
      EXPECT_TRUE(data->findAnimation(anim)) << c.id << " lacks " << anim;
    // findBone gives an index, so 0 is a valid find.
    EXPECT_GE(data->findBone("hp"), 0) << c.id;
    EXPECT_GE(data->findBone("fire_pos"), 0) << c.id;
    const auto* attack = data->findAnimation("attack");
    ASSERT_TRUE(attack);
    // Has to stop the test on any other count, since events[0] is read below.
    ASSERT_EQ(attack->events.size(), 1u) << c.id;
    // The event lands inside the swing, not at its ends.
    EXPECT_GT(attack->events[0].time, 0.1f);
    EXPECT_LT(attack->events[0].time, attack->duration);
    // The timed event holds an index into the skeleton's own event list, where the name is kept.
    EXPECT_EQ(data->events[attack->events[0].event].name, c.event) << c.id;
  }
}

TEST_F(ContentgenTest, TowersNeverAttackAndEffectsComplete) {
  ASSERT_EQ(generate(dir_, "chars", "enemy_tower"), 0);
  ASSERT_EQ(generate(dir_, "effects", "gone"), 0);
  const auto tower = loadSkeleton(dir_, "chars/enemy_tower", "enemy_tower");
  ASSERT_TRUE(tower);
  EXPECT_TRUE(tower->findAnimation("attack")->events.empty());
  EXPECT_GE(tower->findBone("hp"), 0);
  const auto gone = loadSkeleton(dir_, "effect/gone", "gone");
  ASSERT_TRUE(gone);
  const auto* idle = gone->findAnimation("idle");
  ASSERT_TRUE(idle);
  EXPECT_GT(idle->duration, 0.2f);  // a burst that ends, so the effect goes back to its pool
}

bool onPath(const std::string& program) {
  const char* path = getenv("PATH");
  // getenv gives null when PATH is unset, and a stream cannot be built from null. The empty text
  // then leads to false.
  std::stringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

TEST(ShippedMapsTest, EveryMapOpensInTiled) {
  if (!onPath("tmxrasterizer")) GTEST_SKIP() << "Tiled (tmxrasterizer) is not installed";
  const fs::path out = fs::temp_directory_path() / ("tmx-render-" + std::to_string(getpid()) + ".png");
  const fs::path xdg = fs::temp_directory_path() / ("tmx-xdg-" + std::to_string(getpid()));
  fs::create_directories(xdg);
  // Owner-only access, the mode an XDG runtime folder is required to have.
  fs::permissions(xdg, fs::perms::owner_all, fs::perm_options::replace);
  // Counted so that a walk that finds no .tmx file fails instead of passing with nothing checked.
  int maps = 0;
  for (const auto& e : fs::recursive_directory_iterator(kSource + "/Resources/map")) {
    if (e.path().extension() != ".tmx") continue;
    ++maps;
    // The next map overwrites the picture, as just the exit status counts. The offscreen platform
    // lets Qt run without a display.
    EXPECT_EQ(run({"tmxrasterizer", "--size", "128", e.path().string(), out.string()},
                  {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", xdg.string()}}),
              0)
        << e.path();
  }
  EXPECT_GT(maps, 0);
  fs::remove(out);
  fs::remove_all(xdg);
}

}  // namespace
