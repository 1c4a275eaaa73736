// LaunchOptions: the desktop program's command line, parsed once at start and readable by the game.
#pragma once

#include <optional>  // options that may be absent
#include <string>    // paths and codes

namespace host {

struct LaunchOptions {
  bool headless = false;          // --headless: offscreen, fixed 1/60 s steps, as fast as it can
  bool drawEveryFrame = false;    // --draw-every-frame: headless draws every frame, not only captured ones
  bool fixedStep = false;         // --fixed-step: the window too advances 1/60 s a frame
  bool verbose = false;           // --verbose: every log line on the terminal too
  std::optional<double> seconds;  // --seconds S: quit after S seconds of game time
  std::optional<long> seed;       // --seed N: the game seeds srand48 with it instead of the time
  std::string saveDir;            // --save-dir DIR: the writable directory
  std::string lang;               // --lang CODE: the platform language code
  std::string deviceId;           // --device-id ID
  std::string resourcesDir;       // --resources DIR: the content root
  bool demo = false;              // --demo: run the engine's demo scene
  std::string scriptPath;         // --script FILE: timed input
  std::string dumpScenePath;      // --dump-scene FILE: the scene tree as JSON at exit
  std::optional<int> stage;       // --stage N: straight into campaign stage N (1-150)
  std::string dungeon;            // --dungeon ID: straight into an endless dungeon
  bool autopilot = false;         // --autopilot: the battles play themselves
  bool printOutcome = false;      // the browser page: a --stage/--dungeon run prints its JSON line and plays on
  bool help = false;              // --help
  bool version = false;           // --version
};

// Parses argv[1..]. On an unknown option or a bad value: false, and error names the option.
// Values come as "--name value" or "--name=value".
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error);
// The start of every host's main: parses argv[1..] into out; a bad option is named on stderr,
// --help and --version print their text. The status to end the program with at once, or nothing
// when it goes on to run.
std::optional<int> readCommandLine(int argc, const char* const* argv, LaunchOptions& out);
// One line per option, for --help and the README.
std::string launchOptionsUsage();
// "brimvale X.Y.Z", for --version.
std::string versionText();

// The options of this run (defaults until the host sets them).
const LaunchOptions& launchOptions();
void setLaunchOptions(const LaunchOptions& options);

}  // namespace host
