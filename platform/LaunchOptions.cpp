/*
 * Turns the command line into a LaunchOptions record and keeps the one in force for this run. Each
 * option is a row of optionTable, whose handler checks the value and stores it; the parser and the
 * usage text both work from those rows. readCommandLine parses and deals with errors, help and
 * version, but does not store the result: setLaunchOptions must be called before launchOptions or
 * gameStart can show it.
 */
#include "platform/LaunchOptions.h"

#include <algorithm>   // max for the usage column
#include <cctype>      // islower for language codes
#include <cerrno>      // range errors of strtol
#include <cstdio>      // option errors, the usage and version texts
#include <cstdlib>     // strtol
#include <functional>  // the option handlers
#include <vector>      // the option table

#include "platform/DesktopNumber.h"
#include "platform/GameStart.h"

namespace host {
namespace {

using Apply = std::function<bool(LaunchOptions&, const std::string& value)>;

struct OptionRow {
  const char* name;
  const char* valueName;  // null for a flag
  const char* help;
  Apply apply;            // false when the value is not acceptable
};

// Accepts a whole decimal number only: "12x" and "0x10" stop at the x, and a number too big for
// long sets errno. errno is cleared first because strtol leaves an old value in place on success.
bool readInteger(const std::string& text, long& out) {
  char* end = nullptr;
  errno = 0;
  out = strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0;
}

// The field is written even when the value is empty and refused; that does no harm, as
// parseLaunchOptions then drops the whole record.
Apply text(std::string LaunchOptions::*field) {
  return [field](LaunchOptions& o, const std::string& v) {
    o.*field = v;
    return !v.empty();
  };
}

Apply flag(bool LaunchOptions::*field) {
  // The assignment yields true, which doubles as the handler's "value accepted".
  return [field](LaunchOptions& o, const std::string&) { return o.*field = true; };
}

bool setSeconds(LaunchOptions& o, const std::string& v) {
  double s = 0;
  if (!readFiniteNumber(v, s) || s < 0) return false;
  o.seconds = s;
  return true;
}

bool setSeed(LaunchOptions& o, const std::string& v) {
  long n = 0;
  if (!readInteger(v, n)) return false;
  o.seed = n;
  return true;
}

// Two lower-case letters.
bool setLanguage(LaunchOptions& o, const std::string& v) {
  if (v.size() != 2 || !islower(static_cast<unsigned char>(v[0])) || !islower(static_cast<unsigned char>(v[1]))) {
    return false;
  }
  o.lang = v;
  return true;
}

bool setStage(LaunchOptions& o, const std::string& v) {
  long n = 0;
  // The range is checked on the long, before the cast to int could cut it. The limits also stand
  // in the help text of the stage row.
  if (!readInteger(v, n) || n < 1 || n > 150) return false;
  o.stage = static_cast<int>(n);
  return true;
}

// New options go here: one row each.
const std::vector<OptionRow>& optionTable() {
  // The order of the rows is the order in the usage text. A null value name is what makes an
  // option a flag.
  static const std::vector<OptionRow> table = {
      {"headless", nullptr, "draw offscreen and run fixed 1/60 s steps as fast as possible", flag(&LaunchOptions::headless)},
      {"draw-every-frame", nullptr, "headless: draw every frame, not only those a shot captures",
       flag(&LaunchOptions::drawEveryFrame)},
      {"fixed-step", nullptr, "in the window too, advance fixed 1/60 s steps (the frames headless draws)",
       flag(&LaunchOptions::fixedStep)},
      {"verbose", nullptr, "show every log line on the terminal (also BRIMVALE_VERBOSE=1)", flag(&LaunchOptions::verbose)},
      {"seconds", "S", "quit after S seconds of game time", setSeconds},
      {"seed", "N", "seed the random generator with N instead of the time", setSeed},
      {"save-dir", "DIR", "keep saves and the log in DIR", text(&LaunchOptions::saveDir)},
      {"lang", "CODE", "language code the platform reports (en, ko, ...; default from $LANG)", setLanguage},
      {"device-id", "ID", "device identifier (keys the save cipher)", text(&LaunchOptions::deviceId)},
      {"resources", "DIR", "content root (default: the installed content, else the source tree's Resources)", text(&LaunchOptions::resourcesDir)},
      {"demo", nullptr, "run the engine demo scene", flag(&LaunchOptions::demo)},
      {"script", "FILE", "play timed input from FILE", text(&LaunchOptions::scriptPath)},
      {"dump-scene", "FILE", "at exit, write the running scene's node tree to FILE as JSON", text(&LaunchOptions::dumpScenePath)},
      {"stage", "N", "open campaign stage N (1-150) as the world map would", setStage},
      {"dungeon", "ID", "enter the endless dungeon ID as the home base would", text(&LaunchOptions::dungeon)},
      {"autopilot", nullptr, "let the battles play themselves (auto battle, skills, laser, potions)",
       flag(&LaunchOptions::autopilot)},
      {"help", nullptr, "print the options and exit", flag(&LaunchOptions::help)},
      {"version", nullptr, "print the version and exit", flag(&LaunchOptions::version)},
  };
  return table;
}

// The pointer stays valid for the whole run, since the table is static and const.
const OptionRow* findOption(const std::string& name) {
  for (const OptionRow& row : optionTable()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

LaunchOptions& current() {
  static LaunchOptions options;
  return options;
}

// "--name" or "--name=value"; false when the argument is not an option.
bool splitOption(const std::string& arg, std::string& name, std::optional<std::string>& value) {
  if (arg.rfind("--", 0) != 0) return false;
  name = arg.substr(2);
  // Only the first '=' splits: "--script=a=b" gives the name "script" and the value "a=b". The
  // value is copied out before resize cuts it off the name.
  if (size_t eq = name.find('='); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name.resize(eq);
  }
  return true;
}

// Reads the option at argv[i] (and its value, which may be the next argument, moving i on).
bool applyArgument(int argc, const char* const* argv, int& i, LaunchOptions& parsed, std::string& error) {
  std::string name;
  std::optional<std::string> value;
  if (!splitOption(argv[i], name, value)) {
    error = std::string("unexpected argument '") + argv[i] + "' (options start with --)";
    return false;
  }
  const OptionRow* row = findOption(name);
  if (!row) {
    error = "unknown option --" + name + " (see --help)";
    return false;
  }
  // The next argument is taken whatever it starts with, so "--seed -5" works. Moving i on keeps
  // the caller's loop from reading the value as an option.
  if (row->valueName && !value) {
    if (i + 1 >= argc) {
      error = "--" + name + " needs a value " + row->valueName;
      return false;
    }
    value = argv[++i];
  }
  // An empty value counts too: "--headless=" is refused, because value is set even though its text
  // is empty.
  if (!row->valueName && value) {
    error = "--" + name + " takes no value";
    return false;
  }
  if (!row->apply(parsed, value.value_or(""))) {
    error = "--" + name + ": bad value '" + value.value_or("") + "'";
    return false;
  }
  return true;
}

}  // namespace

// Fills a local record and copies it to out only when every argument was accepted, so out is
// unchanged on failure. When an option is repeated, the last one wins.
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error) {
  LaunchOptions parsed;
  for (int i = 1; i < argc; ++i) {
    if (!applyArgument(argc, argv, i, parsed, error)) return false;
  }
  out = parsed;
  return true;
}

// An empty result means carry on with the launch; a number is the exit code, 2 for a bad command
// line and 0 after help or version. Help wins when both are asked for, but a bad argument anywhere
// comes before either.
std::optional<int> readCommandLine(int argc, const char* const* argv, LaunchOptions& out) {
  std::string error;
  if (!parseLaunchOptions(argc, argv, out, error)) {
    fprintf(stderr, "brimvale: %s\n", error.c_str());
    return 2;
  }
  if (out.help) {
    fputs(launchOptionsUsage().c_str(), stdout);
    return 0;
  }
  if (out.version) {
    puts(versionText().c_str());
    return 0;
  }
  return std::nullopt;
}

std::string versionText() { return std::string("brimvale ") + BRIMVALE_VERSION; }

std::string launchOptionsUsage() {
  std::string usage = "usage: brimvale [options]\n";
  for (const OptionRow& row : optionTable()) {
    std::string left = std::string("  --") + row.name + (row.valueName ? std::string(" ") + row.valueName : "");
    // Pads the left column to 22 characters, or to one space past a longer entry: "  --headless"
    // has 12 and gets 10 spaces, while an entry of 25 would grow to 26.
    left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
    usage += left + row.help + "\n";
  }
  return usage;
}

const LaunchOptions& launchOptions() { return current(); }

// Overwrites the one shared record, so references already taken from launchOptions() show the new
// values.
void setLaunchOptions(const LaunchOptions& options) { current() = options; }

GameStart gameStart() {
  const LaunchOptions& options = current();
  // The values are matched to GameStart's fields by position. The last three are all bool, so a
  // swapped pair would still compile; keep this order in step with the struct.
  return GameStart{options.seed, options.stage, options.dungeon, options.autopilot, options.headless,
                   options.printOutcome};
}

}  // namespace host
