/*
 * Turns the text of a texture atlas into an Atlas whose regions carry ready texture coordinates.
 * loadAtlasFile reads the file and hands its text to parseAtlas, which clears the output and runs
 * an AtlasParser over it line by line. The parser is a small state machine: a blank line ends a
 * page, the next line names a new one, and "key: value" lines fill the region being built or,
 * before the first region, the page. Once the text is used up, missing page sizes are read from
 * the PNG headers, and only then are coordinates computed, because they divide by those sizes.
 */
#include "engine/skeleton/AtlasLoader.h"

#include <algorithm>  // std::equal for the PNG signature
#include <charconv>   // integer parsing
#include <cstdint>    // PNG header numbers
#include <sstream>    // line splitting
#include <vector>     // the values of a line

#include "engine/FileUtils.h"

namespace eng::skel {

namespace {

// A line of only whitespace becomes "", which parse() takes as the end of a page. The '\r' matters
// because getline splits at '\n' only.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// An empty string gives no values at all, while "1,,2" gives an empty middle value that toInt then
// rejects.
std::vector<std::string> splitValues(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(trim(part));
  return out;
}

// The whole string must be a number: for "12px" parsing stops at 'p', ptr differs from end and the
// result is false.
bool toInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Reads n integers from values starting at first; false when any is missing or not a number.
// Far beyond any page, and small enough that sums of two never overflow.
constexpr int kMaxAtlasNumber = 1 << 24;

// Surplus values are ignored. On failure out may be partly written, so callers give up without
// using it.
bool readInts(const std::vector<std::string>& values, size_t first, size_t n, int* out) {
  if (values.size() < first + n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!toInt(values[first + i], out[i]) || out[i] > kMaxAtlasNumber || out[i] < -kMaxAtlasNumber) return false;
  }
  return true;
}

// The image size from a PNG's header, for pages whose atlas omits "size".
bool pngSize(const std::string& contentPath, int& w, int& h) {
  std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(contentPath);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the signature (8), the first chunk's length and type (4 + 4), and the width and
  // height (4 + 4) read below.
  if (data.size() < 24 || !std::equal(kSignature, kSignature + 8, data.begin())) return false;
  auto be32 = [&](size_t at) {
    // PNG stores numbers high byte first: 00 00 04 00 is 1024. Each byte is widened before
    // shifting, so a high byte of 0x80 or more does not overflow a signed int.
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 | uint32_t{data[at + 3]};
  };
  const uint32_t width = be32(16);
  const uint32_t height = be32(20);
  // Checked while still unsigned, so the casts to int below cannot change the value.
  if (width == 0 || height == 0 || width > uint32_t{kMaxAtlasNumber} || height > uint32_t{kMaxAtlasNumber}) return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

// Records which keys the open region has had, so that an absent "orig" can be told from one given
// as 0.
struct RegionFlags {
  bool hasSize = false, hasOrig = false;
};

class AtlasParser {
 public:
  AtlasParser(const std::string& atlasPath, Atlas& out, std::string& error)
      : out_(out), error_(error) {
    // The slash is kept, so "ui/hero.atlas" gives "ui/" and a page "hero.png" becomes
    // "ui/hero.png". Without a folder the prefix is empty.
    size_t slash = atlasPath.find_last_of('/');
    dir_ = slash == std::string::npos ? "" : atlasPath.substr(0, slash + 1);
  }

  bool parse(const std::string& text) {
    std::stringstream in(text);
    std::string raw;
    bool expectPage = true;
    while (std::getline(in, raw)) {
      ++lineNo_;
      std::string line = trim(raw);
      if (line.empty()) {
        // The region must be closed here, or the next page's "size" line would go to that region
        // instead of the page. Repeated blank lines do no harm, as finishRegion() does nothing
        // when no region is open.
        if (!finishRegion()) return false;
        expectPage = true;
      } else if (expectPage) {
        out_.pages.push_back(AtlasPage{dir_ + line});
        expectPage = false;
      } else if (!parseLine(line)) {
        return false;
      }
    }
    // The last region has no following line to close it, so it is closed here.
    return finishRegion() && finishPages() && computeTextureCoords();
  }

 private:
  // Returns false so that callers can report and leave in one statement. Regions are checked when
  // they are closed, so their messages carry the closing line's number.
  bool fail(const std::string& what) {
    error_ = "line " + std::to_string(lineNo_) + ": " + what;
    return false;
  }

  bool parseLine(const std::string& line) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      // A line without a colon is a region's name. The previous region is stored first, then
      // region and flags are reset so that no value carries over.
      if (!finishRegion()) return false;
      inRegion_ = true;
      flags_ = RegionFlags{};
      region_ = AtlasRegion{};
      region_.name = line;
      // There is at least one page by now, since parse() takes the first non-blank line as a page.
      region_.page = int(out_.pages.size()) - 1;
      return true;
    }
    std::string key = trim(line.substr(0, colon));
    std::vector<std::string> values = splitValues(line.substr(colon + 1));
    return inRegion_ ? regionKey(key, values) : pageKey(key, values);
  }

  bool pageKey(const std::string& key, const std::vector<std::string>& values) {
    AtlasPage& page = out_.pages.back();
    if (key == "size") {
      int wh[2];
      if (!readInts(values, 0, 2, wh)) return fail("bad page size");
      page.widthPx = wh[0];
      page.heightPx = wh[1];
    } else if (key == "pma") {
      page.premultipliedAlpha = !values.empty() && values[0] == "true";
    }
    return true;  // format, filter, repeat and anything newer are not needed
  }

  bool regionKey(const std::string& key, const std::vector<std::string>& values) {
    int n[4];
    if (key == "rotate") return readRotation(values);
    if (key == "xy" || key == "bounds") {
      bool bounds = key == "bounds";
      // "bounds: 2,4,30,60" places a 30 x 60 region at (2, 4); "xy" gives only the position and
      // leaves the size to a "size" line.
      if (!readInts(values, 0, bounds ? 4 : 2, n)) return fail("bad region " + key);
      region_.xPx = n[0];
      region_.yPx = n[1];
      if (bounds) setSize(n[2], n[3]);
    } else if (key == "size") {
      if (!readInts(values, 0, 2, n)) return fail("bad region size");
      setSize(n[0], n[1]);
    } else if (key == "orig" || key == "offset") {
      if (!readInts(values, 0, 2, n)) return fail("bad region " + key);
      if (key == "orig") setOrig(n[0], n[1]);
      else setOffset(n[0], n[1]);
    } else if (key == "offsets") {
      if (!readInts(values, 0, 4, n)) return fail("bad region offsets");
      // "offsets: 1,2,32,64" means 1 stripped from the left, 2 from the bottom, and an original
      // size of 32 x 64.
      setOffset(n[0], n[1]);
      setOrig(n[2], n[3]);
    }
    return true;  // split, pad, index and unknown keys are not needed
  }

  // Any other angle fails the whole parse, because AtlasRegion can express only a quarter turn.
  bool readRotation(const std::vector<std::string>& values) {
    std::string v = values.empty() ? "" : values[0];
    if (v == "true" || v == "90") region_.rotated = true;
    else if (v == "false" || v == "0") region_.rotated = false;
    else return fail("unsupported rotation \"" + v + "\" (only 0 or 90)");
    return true;
  }

  void setSize(int w, int h) {
    region_.widthPx = w;
    region_.heightPx = h;
    flags_.hasSize = true;
  }
  void setOrig(int w, int h) {
    region_.origWidthPx = w;
    region_.origHeightPx = h;
    flags_.hasOrig = true;
  }
  void setOffset(int x, int y) {
    region_.offsetXPx = x;
    region_.offsetYPx = y;
  }

  bool finishRegion() {
    if (!inRegion_) return true;
    inRegion_ = false;
    if (!flags_.hasSize || region_.widthPx <= 0 || region_.heightPx <= 0)
      return fail("region \"" + region_.name + "\" has no size");
    // Without "orig" nothing was stripped, so the packed size is the original one. An explicit
    // "orig" of zero or less still fails below.
    if (!flags_.hasOrig) setOrig(region_.widthPx, region_.heightPx);
    if (region_.origWidthPx <= 0 || region_.origHeightPx <= 0)
      return fail("region \"" + region_.name + "\" has no original size");
    // The index is the size before push_back, so this must come first. A later region of the same
    // name stays in regions, but emplace does not replace the entry, so findRegion never returns
    // it.
    out_.regionIndex.emplace(region_.name, int(out_.regions.size()));  // first name wins
    out_.regions.push_back(region_);
    return true;
  }

  bool finishPages() {
    for (AtlasPage& page : out_.pages) {
      // A size from the atlas takes precedence; the image is opened only when either dimension is
      // missing or not positive.
      if (page.widthPx > 0 && page.heightPx > 0) continue;
      if (!pngSize(page.imagePath, page.widthPx, page.heightPx)) {
        error_ = "page \"" + page.imagePath + "\" has no size and its image cannot be read";
        return false;
      }
    }
    return true;
  }

  bool computeTextureCoords() {
    for (AtlasRegion& r : out_.regions) {
      const AtlasPage& page = out_.pages[r.page];
      // A rotated region occupies its sides swapped: 30 x 60 at x 2 covers 60 pixels across, so on
      // a 128 pixel wide page u2 is 62 / 128.
      int footW = r.rotated ? r.heightPx : r.widthPx;
      int footH = r.rotated ? r.widthPx : r.heightPx;
      if (r.xPx < 0 || r.yPx < 0 || r.xPx + footW > page.widthPx || r.yPx + footH > page.heightPx) {
        error_ = "region \"" + r.name + "\" lies outside its page";
        return false;
      }
      r.u = float(r.xPx) / page.widthPx;
      r.v = float(r.yPx) / page.heightPx;
      r.u2 = float(r.xPx + footW) / page.widthPx;
      r.v2 = float(r.yPx + footH) / page.heightPx;
    }
    return true;
  }

  Atlas& out_;
  std::string& error_;
  std::string dir_;
  int lineNo_ = 0;
  bool inRegion_ = false;
  AtlasRegion region_;
  RegionFlags flags_;
};

}  // namespace

bool parseAtlas(const std::string& text, const std::string& atlasPath, Atlas& out,
                std::string& error) {
  // Clears what an earlier parse left. After a failure out may hold part of the atlas and should
  // not be used.
  out = Atlas{};
  if (!AtlasParser(atlasPath, out, error).parse(text)) return false;
  if (out.pages.empty()) {
    error = "no pages";
    return false;
  }
  return true;
}

std::shared_ptr<const Atlas> loadAtlasFile(const std::string& atlasPath, std::string& error) {
  std::string text = FileUtils::getInstance()->getStringFromFile(atlasPath);
  if (text.empty()) {
    error = "missing or empty file";
    return nullptr;
  }
  auto atlas = std::make_shared<Atlas>();
  if (!parseAtlas(text, atlasPath, *atlas, error)) return nullptr;
  return atlas;
}

}  // namespace eng::skel
