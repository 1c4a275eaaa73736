/*
 * Turns the command's arguments into a BalanceOptions in one pass, left to right, then checks that
 * the chosen options fit together. Flags stand alone, and any other argument takes the one after
 * it as its value. A value that fails its option's test drops to a shared last branch that reports
 * the fault and ends the parse. Options read before a fault stay written in the caller's struct,
 * so it is complete only after a true result.
 */
#include "BalanceOptions.h"

#include <cstdio>    // faults
#include <cstdlib>   // strtol
#include <optional>  // parsed numbers

#include "StageShortcut.h"

const char* const kBalanceUsage =
    "usage: brimvale-tool balance (--stages A-B [--hard] | --dungeon ID --floors A-B | --from FILE...)\n"
    "       [--level-policy none|spend] [--seed N] [--seeds N] [--jobs N] [--retries N] [--farm N]\n"
    "       [--max-seconds S] [--save-dir DIR] [--resources DIR] [--draw-width W] [--json] [--plot FILE.svg]\n"
    "  --stages A-B        campaign stages to play, within 1-150\n"
    "  --hard              hard mode: on a save that finished the campaign, or after playing it first\n"
    "  --dungeon ID        an endless dungeon of datatable/infinite.json, with --floors A-B\n"
    "  --from FILE         show earlier --json output (one or more files) instead of playing\n"
    "  --level-policy P    none never spends; spend is the steady player (default none)\n"
    "  --seed N            the first seed (default 1); --seeds N plays seeds N..N+count-1 (default 1)\n"
    "  --jobs N            seeds played at once (default the number of cores)\n"
    "  --retries N         tries after a loss before the run stops at that wall (default 2, hard 4)\n"
    "  --farm N            after a lost stage, replay the stage before it N times first (default 2\n"
    "                      with --level-policy spend, else 0; dungeons replay the lost floor itself)\n"
    "  --max-seconds S     a battle still running after S battle seconds is cut off (default 1200)\n"
    "  --save-dir DIR      start from this save (each seed on its own copy when there are several)\n"
    "  --resources DIR     the content folder (default the built-in one)\n"
    "  --draw-width W      the offscreen picture's width, 64-1280 (default 320)\n"
    "  --json              one JSON object per stage or floor and seed instead of the table\n"
    "  --plot FILE.svg     also draw battle seconds and tries against the stage or floor\n";

namespace {

// Takes the text only when strtol used all of it: "12" gives 12 and "-3" gives -3, but "12x" stops
// at the x and gives nothing. Empty text needs its own test, since there the end pointer also
// rests on the terminator.
std::optional<long> Number(const std::string& text) {
  char* end = nullptr;
  const long value = strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return std::nullopt;
  return value;
}

// Splits at the first dash, so "3-10" gives 3 and 10, and a lone "7" means 7 to 7. "-5" fails
// because the part before its dash is empty. The options are written only after both ends pass, so
// a bad range leaves them as they were.
bool ParseRange(const std::string& text, int limit, BalanceOptions& options) {
  const size_t dash = text.find('-');
  const std::optional<long> first = Number(text.substr(0, dash));
  const std::optional<long> last = dash == std::string::npos ? first : Number(text.substr(dash + 1));
  if (!first || !last || *first < 1 || *last > limit || *first > *last) return false;
  options.first = static_cast<int>(*first);
  options.last = static_cast<int>(*last);
  return true;
}

bool Flag(const std::string& arg, BalanceOptions& options) {
  // The assignment's own value is the return value, so a match sets the option and reports true in
  // one step.
  if (arg == "--hard") return options.hard = true;
  if (arg == "--json") return options.json = true;
  if (arg == "--help" || arg == "-h") return options.help = true;
  return false;
}

// Always false, so a caller can report the fault and fail in a single return.
bool Fault(const char* text, const std::string& arg) {
  fprintf(stderr, "balance: %s %s\n", arg.c_str(), text);
  return false;
}

}  // namespace

bool ParseBalanceOptions(const std::vector<std::string>& args, BalanceOptions& options) {
  constexpr int kMaxFloor = 999;
  bool haveStages = false, haveFloors = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Flags go first because the code below demands a following value, which would reject a
    // closing --json.
    if (Flag(arg, options)) continue;
    if (i + 1 >= args.size()) return Fault("needs a value", arg);
    // The value is taken whatever it looks like: "--from --json" reads --json as a file name.
    const std::string& value = args[++i];
    // Parsed before the option is known; text that is no number leaves this empty, which fails the
    // numeric branches below.
    const std::optional<long> number = Number(value);
    if (arg == "--stages") {
      // Stages and floors share first and last, so the two flags record which option filled them
      // for the checks after the loop.
      haveStages = ParseRange(value, StageShortcut::kStageCount, options);
      if (!haveStages) return Fault("wants A-B within 1-150", arg);
    } else if (arg == "--floors") {
      haveFloors = ParseRange(value, kMaxFloor, options);
      if (!haveFloors) return Fault("wants A-B within 1-999", arg);
    } else if (arg == "--dungeon" && !value.empty()) {
      options.dungeon = value;
    } else if (arg == "--from") {
      // Takes one file and appends it, so repeating the option builds up the list in order.
      options.from.push_back(value);
    } else if (arg == "--level-policy" && (value == "none" || value == "spend")) {
      options.policy = value == "spend" ? BalancePolicy::Spend : BalancePolicy::None;
    } else if (arg == "--seed" && number) {
      options.seed = *number;
    } else if (arg == "--seeds" && number && *number >= 1 && *number <= 1000) {
      options.seeds = static_cast<int>(*number);
    } else if (arg == "--jobs" && number && *number >= 1 && *number <= 256) {
      options.jobs = static_cast<int>(*number);
    } else if (arg == "--retries" && number && *number >= 0) {
      options.retries = static_cast<int>(*number);
    } else if (arg == "--farm" && number && *number >= 0 && *number <= 100) {
      options.farm = static_cast<int>(*number);
    } else if (arg == "--max-seconds" && number && *number > 0) {
      options.maxSeconds = static_cast<double>(*number);
    } else if (arg == "--draw-width" && number && *number >= 64 && *number <= 1280) {
      options.drawWidth = static_cast<int>(*number);
    } else if (arg == "--save-dir") {
      options.saveDir = value;
    } else if (arg == "--resources") {
      options.resources = value;
    } else if (arg == "--plot" && !value.empty()) {
      options.plot = value;
    } else {
      // Unknown option names end here as well as known ones with a value out of range, such as
      // --jobs 300 against its limit of 256.
      return Fault(("has a bad value " + value).c_str(), arg);
    }
  }
  // Help needs no stages or floors, so it skips the combination checks, but a bad option anywhere
  // in the arguments has already failed in the loop.
  if (options.help) return true;
  // Showing earlier output plays nothing, so no range is required.
  if (!options.from.empty()) return true;
  if (!options.dungeon.empty() && (!haveFloors || haveStages || options.hard)) {
    return Fault("wants --floors A-B (and no --stages or --hard)", "--dungeon");
  }
  if (options.dungeon.empty() && (!haveStages || haveFloors)) return Fault("is needed (or --dungeon with --floors)", "--stages");
  return true;
}
