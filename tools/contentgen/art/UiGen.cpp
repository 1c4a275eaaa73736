// Every interface picture: buttons and panels in one rounded, bordered style; bars, badges
// and icons; hero portraits and enemy icons painted from the characters' own skeletons.
#include "tools/contentgen/Context.h"
#include "tools/contentgen/art/Icons.h"
#include "tools/contentgen/art/Sketch.h"
#include "tools/contentgen/core/PngWriter.h"
#include "tools/contentgen/core/Text.h"
#include "tools/contentgen/preview/SkeletonPainter.h"

#include "engine/FileUtils.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

#include <functional>  // symbol painters
#include <memory>      // skeleton data

namespace cg {
namespace {

// Also serves as the dark colour for details inside white symbols, such as the skull's eyes and
// the gear's hub.
const Rgba kBorder = Rgba::hex(0x4a3424);
const Rgba kCream = Rgba::hex(0xfff4dc);
const Rgba kWhiteText = Rgba::hex(0xffffff);

using Symbol = std::function<void(Sketch&, float)>;

void save(Context& ctx, const std::string& path, const Canvas& c) {
  // The filter saves only the encoding and the write: the canvas is an argument, so the caller has
  // already painted it.
  if (ctx.wants(path)) ctx.out.write(path, encodePng(c));
}

// The house style: a rounded plate with a dark border, a lighter top half and a drop edge.
Canvas plate(int w, int h, Rgba face, float radius, bool pressed = false) {
  Canvas c(w, h);
  // The border is 6% of the shorter side but at least 3 pixels. A 140 by 80 plate gets 4.8, and
  // its face runs from y = 4.8 to 70.4, leaving a 9.6 pixel dark edge below. Pressed, the face
  // runs from 6.72 to 75.2, so it looks pushed down onto that edge.
  const float b = std::max(3.0f, std::min(w, h) * 0.06f);
  const float drop = pressed ? b * 0.4f : b;
  c.fill(Path::roundRect(0, 0, float(w), float(h), radius), kBorder);
  c.fill(Path::roundRect(b, b + (pressed ? drop : 0), w - 2 * b, h - 2 * b - drop, radius - b),
         Paint::linear({0, 0}, face.shade(0.25f), {0, float(h)}, face.shade(pressed ? -0.2f : -0.1f)));
  // The gloss strip moves with the pressed face, and its radius shrinks by the same 2 * b as its
  // side inset, so its corners follow the plate's.
  c.fill(Path::roundRect(b * 2, b * 1.6f + (pressed ? drop : 0), w - 4 * b, (h - 2 * b) * 0.38f, radius - 2 * b), Rgba{1, 1, 1, 0.22f});
  return c;
}

Canvas button(int w, int h, Rgba face, const Symbol& symbol, bool pressed = false, bool round = false) {
  // Half the shorter side gives a circle on a square button and a pill on a wider one; other
  // buttons round by 28%.
  Canvas c = plate(w, h, face, round ? std::min(w, h) * 0.5f : std::min(w, h) * 0.28f, pressed);
  // A null symbol is allowed and gives a plain face.
  if (symbol) {
    Sketch s(-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, 1.0f);
    symbol(s, std::min(w, h) * 0.3f);
    // The Sketch adds 3 units of padding on each side, so its canvas is larger than the button:
    // 146 by 86 for 140 by 80. Centring it by its real size puts it at (-3, -3) and keeps the
    // symbol in the middle. Pressed symbols drop 2 pixels with the face.
    c.draw(s.canvas(), int(w * 0.5f - s.canvas().width() * 0.5f), int(h * 0.5f - s.canvas().height() * 0.5f) + (pressed ? 2 : 0));
  }
  return c;
}

// An answer button: the icon sits in the left end, leaving the rest of the face for a caption the
// game draws in the player's language (the face stretches between the ends).
Canvas answerButton(int w, int h, Rgba face, const Symbol& symbol, bool pressed) {
  Canvas c = plate(w, h, face, std::min(w, h) * 0.28f, pressed);
  // A square area as high as the button, so the symbol's size depends on h alone. The symbol must
  // be set here: calling an empty std::function throws.
  Sketch s(-h * 0.5f, -h * 0.5f, h * 0.5f, h * 0.5f, 1.0f);
  symbol(s, h * 0.22f);
  // Centres the symbol 42% of the height in from the left, at x = 33.6 on a button 80 high,
  // however wide the button is.
  c.draw(s.canvas(), int(h * 0.42f - s.canvas().width() * 0.5f), int(h * 0.5f - s.canvas().height() * 0.5f) + (pressed ? 2 : 0));
  return c;
}

// Wraps text as a Symbol so that button can place it like a drawn one. The font size is fixed by
// the caller, and the radius passed in on drawing is ignored.
Symbol label(const std::string& text, int size) {
  // Captured by value, because the returned function runs after label's parameters are gone.
  return [text, size](Sketch& s, float) {
    const Canvas t = renderText(text, size, kWhiteText, kBorder, 3);
    // The text is a ready pixel canvas, so it goes straight onto the sketch's canvas, centred on
    // the pivot's pixel.
    const Vec o = s.px(0, 0);
    s.canvas().draw(t, int(o.x - t.width() * 0.5f), int(o.y - t.height() * 0.5f));
  };
}

// Returns a painter that picks its drawing by name each time it runs. Coordinates are multiples of
// r with y up, so one drawing serves any button size. An unknown name matches no branch and draws
// nothing, without a warning.
Symbol shapeSymbol(const std::string& kind) {
  return [kind](Sketch& s, float r) {
    const Rgba w = kWhiteText;
    if (kind == "check") s.strokeLine({{-r * 0.6f, 0}, {-r * 0.15f, -r * 0.5f}, {r * 0.7f, r * 0.5f}}, r * 0.3f, w);
    else if (kind == "cross" || kind == "x") {
      s.strokeLine({{-r * 0.55f, -r * 0.55f}, {r * 0.55f, r * 0.55f}}, r * 0.3f, w);
      s.strokeLine({{-r * 0.55f, r * 0.55f}, {r * 0.55f, -r * 0.55f}}, r * 0.3f, w);
    } else if (kind == "play") s.plain(s.polyPath({{-r * 0.45f, r * 0.7f}, {r * 0.75f, 0}, {-r * 0.45f, -r * 0.7f}}), w);
    else if (kind == "back") {
      s.strokeLine({{r * 0.6f, 0}, {-r * 0.4f, 0}}, r * 0.3f, w);
      s.plain(s.polyPath({{-r * 0.8f, 0}, {-r * 0.2f, r * 0.6f}, {-r * 0.2f, -r * 0.6f}}), w);
    } else if (kind == "gear") {
      // Path's own star and circle builders work in pixels, unlike the Sketch ones, so the centre
      // must first go through px.
      const Vec o = s.px(0, 0);
      s.plain(Path::star(o.x, o.y, r * 0.85f * s.k(), r * 0.6f * s.k(), 8), w);
      s.plain(Path::circle(o.x, o.y, r * 0.28f), kBorder);
    } else if (kind == "note") {
      s.plain(s.ellipsePath(-r * 0.3f, -r * 0.5f, r * 0.3f, r * 0.22f), w);
      s.strokeLine({{-r * 0.05f, -r * 0.5f}, {-r * 0.05f, r * 0.7f}, {r * 0.5f, r * 0.5f}}, r * 0.14f, w);
    } else if (kind == "speaker") {
      s.plain(s.polyPath({{-r * 0.7f, r * 0.25f}, {-r * 0.3f, r * 0.25f}, {r * 0.2f, r * 0.7f}, {r * 0.2f, -r * 0.7f}, {-r * 0.3f, -r * 0.25f},
                          {-r * 0.7f, -r * 0.25f}}), w);
      s.strokeLine({{r * 0.45f, r * 0.4f}, {r * 0.6f, 0}, {r * 0.45f, -r * 0.4f}}, r * 0.1f, w);
    } else if (kind == "off") s.strokeLine({{-r * 0.8f, -r * 0.8f}, {r * 0.8f, r * 0.8f}}, r * 0.2f, Rgba::hex(0xe0303a));
    else if (kind == "people") {
      // The step of 2 visits only -1 and 1, giving one figure on each side.
      for (int i = -1; i <= 1; i += 2) {
        s.plain(s.ellipsePath(i * r * 0.4f, r * 0.35f, r * 0.28f, r * 0.28f), w);
        s.plain(s.ellipsePath(i * r * 0.4f, -r * 0.35f, r * 0.4f, r * 0.35f), w);
      }
    } else if (kind == "book") {
      s.plain(s.boxPath(-r * 0.8f, -r * 0.6f, r * 0.75f, r * 1.2f, r * 0.1f), w);
      s.plain(s.boxPath(r * 0.05f, -r * 0.6f, r * 0.75f, r * 1.2f, r * 0.1f), w);
    } else if (kind == "egg") {
      s.plain(s.ellipsePath(0, 0, r * 0.6f, r * 0.8f), w);
      s.plain(s.ellipsePath(-r * 0.2f, r * 0.2f, r * 0.12f, r * 0.12f), Rgba::hex(0x8ad0ff));
    } else if (kind == "hammer") {
      s.strokeLine({{-r * 0.6f, -r * 0.6f}, {r * 0.3f, r * 0.3f}}, r * 0.2f, w);
      // boxPath already returns pixels, so the turning point is converted with px too. It lies
      // close to the box's own centre, (0.4r, 0.425r), so the head turns in place on the end of
      // the handle.
      s.plain(s.boxPath(r * 0.0f, r * 0.2f, r * 0.8f, r * 0.45f, r * 0.1f).rotated(-45, s.px(r * 0.4f, r * 0.42f)), w);
    } else if (kind == "trophy") {
      s.plain(s.polyPath({{-r * 0.6f, r * 0.7f}, {r * 0.6f, r * 0.7f}, {r * 0.35f, -r * 0.1f}, {-r * 0.35f, -r * 0.1f}}), w);
      s.plain(s.boxPath(-r * 0.12f, -r * 0.5f, r * 0.24f, r * 0.45f, 0), w);
      s.plain(s.boxPath(-r * 0.45f, -r * 0.75f, r * 0.9f, r * 0.25f, r * 0.08f), w);
    } else if (kind == "crown") {
      s.plain(s.polyPath({{-r * 0.8f, -r * 0.5f}, {-r * 0.8f, r * 0.5f}, {-r * 0.4f, 0}, {0, r * 0.6f}, {r * 0.4f, 0}, {r * 0.8f, r * 0.5f},
                          {r * 0.8f, -r * 0.5f}}), w);
    } else if (kind == "skull") {
      s.plain(s.ellipsePath(0, r * 0.1f, r * 0.65f, r * 0.6f), w);
      s.plain(s.boxPath(-r * 0.35f, -r * 0.7f, r * 0.7f, r * 0.4f, r * 0.1f), w);
      s.plain(s.ellipsePath(-r * 0.25f, r * 0.1f, r * 0.16f, r * 0.18f), kBorder);
      s.plain(s.ellipsePath(r * 0.25f, r * 0.1f, r * 0.16f, r * 0.18f), kBorder);
    } else if (kind == "shield") {
      // Wide at the top and running to a point at y = -0.8r.
      s.plain(s.polyPath({{-r * 0.7f, r * 0.7f}, {r * 0.7f, r * 0.7f}, {r * 0.6f, -r * 0.1f}, {0, -r * 0.8f}, {-r * 0.6f, -r * 0.1f}}), w);
    } else if (kind == "share") {
      for (const Vec p : {Vec{-r * 0.5f, 0}, Vec{r * 0.5f, r * 0.5f}, Vec{r * 0.5f, -r * 0.5f}}) s.plain(s.ellipsePath(p.x, p.y, r * 0.22f, r * 0.22f), w);
      // One open line through the left dot joins all three.
      s.strokeLine({{r * 0.5f, r * 0.5f}, {-r * 0.5f, 0}, {r * 0.5f, -r * 0.5f}}, r * 0.1f, w);
    } else if (kind == "camera") {
      s.plain(s.boxPath(-r * 0.8f, -r * 0.55f, r * 1.6f, r * 1.1f, r * 0.2f), w);
      s.plain(s.ellipsePath(0, 0, r * 0.35f, r * 0.35f), kBorder);
    } else if (kind == "bolt") {
      s.plain(s.polyPath({{r * 0.2f, r * 0.9f}, {-r * 0.5f, -r * 0.05f}, {0, -r * 0.05f}, {-r * 0.25f, -r * 0.9f}, {r * 0.55f, r * 0.15f},
                          {0, r * 0.15f}}), Rgba::hex(0xfff07a));
    } else if (kind == "beam") {
      s.strokeLine({{-r * 0.8f, -r * 0.4f}, {r * 0.8f, r * 0.4f}}, r * 0.35f, Rgba::hex(0xff8ae0));
      // A narrow white core over the wide pink stroke; the order matters, or the pink would cover
      // it.
      s.strokeLine({{-r * 0.8f, -r * 0.4f}, {r * 0.8f, r * 0.4f}}, r * 0.14f, w);
    } else if (kind == "star") {
      const Vec o = s.px(0, 0);
      // r is used directly as pixels, which fits because the Sketches in this file are made with
      // one pixel per unit.
      s.plain(Path::star(o.x, o.y, r * 0.9f, r * 0.4f, 5), Rgba::hex(0xfff07a));
    }
  };
}

// Three nested plates, inset by 0, 6 and 14 pixels. Radii shrink along with the insets to keep the
// corners even, so a radius should stay above 12; the smallest used here is 20, which leaves 8 for
// the innermost plate.
Canvas panel(int w, int h, Rgba face, float radius = 28) {
  Canvas c(w, h);
  c.fill(Path::roundRect(0, 0, float(w), float(h), radius), kBorder);
  c.fill(Path::roundRect(6, 6, w - 12.0f, h - 12.0f, radius - 6), Paint::linear({0, 0}, face.shade(0.15f), {0, float(h)}, face.shade(-0.05f)));
  c.fill(Path::roundRect(14, 14, w - 28.0f, h - 28.0f, radius - 12), face.shade(0.25f).withAlpha(0.5f));
  return c;
}

// A full pill, since the radius is half the height. The gloss is inset by a quarter of the height
// at each end: on a 100 by 32 bar it runs from x = 8 to 92.
Canvas bar(int w, int h, Rgba fill) {
  Canvas c(w, h);
  const float r = h * 0.5f;
  c.fill(Path::roundRect(0, 0, float(w), float(h), r), Paint::linear({0, 0}, fill.shade(0.35f), {0, float(h)}, fill.shade(-0.15f)));
  c.fill(Path::roundRect(r * 0.5f, h * 0.14f, w - r, h * 0.3f, h * 0.15f), Rgba{1, 1, 1, 0.35f});
  return c;
}

Canvas frameBar(int w, int h, Rgba inside) {
  Canvas c(w, h);
  c.fill(Path::roundRect(0, 0, float(w), float(h), h * 0.5f), kBorder);
  // The ring is 3 pixels wide on each side, so a fill that is 6 pixels smaller both ways fits
  // exactly inside.
  c.fill(Path::roundRect(3, 3, w - 6.0f, h - 6.0f, h * 0.5f - 3), inside);
  return c;
}

Canvas picture(int size, const std::function<void(Sketch&, float)>& draw) {
  // The box is shrunk by 3 on each side because the Sketch pads it by 3 again. For size 90 it goes
  // from -42..42 to -45..45, so the canvas is exactly 90 pixels.
  Sketch s(-size * 0.5f + 3, -size * 0.5f + 3, size * 0.5f - 3, size * 0.5f - 3, 1.0f);
  // 42% leaves a margin for outlines: at size 90 the radius is 37.8, which keeps 7.2 pixels free.
  draw(s, size * 0.42f);
  return s.canvas();
}

// A bar with a round icon on its left end, for gold, gems and stats.
Canvas iconBar(int w, int h, const std::function<void(Sketch&, float)>& icon) {
  Canvas c = frameBar(w, h, Rgba::hex(0x2a2233, 0.75f));
  // The icon is 6 pixels larger than the bar is high, so at (-3, -3) its centre falls on the
  // centre of the rounded left end. For a bar 56 high, the 62 pixel icon is centred at 28.
  c.draw(picture(h + 6, icon), -3, -3);
  return c;
}

// The character's head and shoulders, painted from its skeleton, on a round badge.
Canvas portrait(const std::string& id, int size, Rgba back) {
  // The badge is painted before anything is loaded, so a missing or unreadable skeleton still
  // gives a usable empty badge. The error text is not logged.
  Canvas c(size, size);
  c.fill(Path::circle(size * 0.5f, size * 0.5f, size * 0.5f), kBorder);
  c.fill(Path::circle(size * 0.5f, size * 0.5f, size * 0.5f - 4),
         Paint::radial({size * 0.5f, size * 0.35f}, size * 0.6f, back.shade(0.4f), back.shade(-0.1f)));
  std::string err;
  // A path relative to the content root, which portraits sets to the output folder; the skeleton's
  // files must already have been written there.
  auto atlas = eng::skel::loadAtlasFile("chars/" + id + "/" + id + ".atlas", err);
  auto data = std::make_shared<eng::skel::SkeletonData>();
  if (!atlas || !eng::skel::parseSkeletonJson(eng::FileUtils::getInstance()->getStringFromFile("chars/" + id + "/" + id + ".json"),
                                               id, atlas, 1.0f, *data, err))
    return c;
  eng::skel::SkeletonPose pose(data);
  pose.setToSetupPose();
  // The pose has to be set and its world transforms worked out before the bounds are measured and
  // the figure is painted.
  pose.updateWorldTransform();
  const auto b = pose.bounds();
  const float figH = b.maxY - b.minY;
  // Scales by the smaller of the height and the width plus 40, so a tall figure overflows the
  // badge and only its upper part shows. At size 100, a figure 160 tall and 80 wide gives 120 *
  // 0.75 = 90 and a scale of about 1.22, or some 196 pixels of height. The floor of 60 stops a
  // tiny figure from being blown up without limit.
  const float scale = size * 1.1f / std::max(60.0f, std::min(figH, b.maxX - b.minX + 40) * 0.75f);
  // The figure gets its own canvas because the trimming below erases pixels, which would cut into
  // the badge if both shared one.
  Canvas fig(size, size);
  SkeletonPainter painter;
  // Centres the bounds across the badge and puts the figure's top edge 15% of the way down.
  painter.paint(pose, fig, size * 0.5f - (b.minX + b.maxX) * 0.5f * scale, size * 0.15f + b.maxY * scale, scale);
  // Keep the figure inside the badge's circle.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measured from the pixel's middle, so the cut is even on all sides. The limit is one pixel
      // inside the coloured disc, which keeps the figure off the border ring.
      const float dx = x + 0.5f - size * 0.5f, dy = y + 0.5f - size * 0.5f;
      if (dx * dx + dy * dy > (size * 0.5f - 5) * (size * 0.5f - 5))
        for (int k = 0; k < 4; ++k) fig.pixelAt(x, y)[k] = 0;
    }
  c.draw(fig, 0, 0);
  return c;
}

void buttons(Context& ctx) {
  const Rgba green = Rgba::hex(0x5cc45a), red = Rgba::hex(0xe0504a), blue = Rgba::hex(0x4a90e0), orange = Rgba::hex(0xf0a030),
             purple = Rgba::hex(0x9a6ad8), grey = Rgba::hex(0x8a8a96), teal = Rgba::hex(0x3ab8b0);
  // One row of the tables below: file name, size in pixels, face colour, symbol name for
  // shapeSymbol, and whether the button is round.
  struct B {
    const char* name;
    int w, h;
    Rgba face;
    const char* symbol;
    bool round;
  };
  const B list[] = {{"ui_yes", 140, 80, green, "check", false}, {"ui_no", 140, 80, red, "cross", false},
                    {"ui_start", 260, 96, orange, "play", false}, {"start_icon", 170, 170, orange, "play", true},
                    {"icon_02", 120, 120, blue, "book", false}, {"icon_03", 120, 120, green, "people", false},
                    {"icon_04", 120, 120, purple, "egg", false}, {"ui_crafting", 120, 120, orange, "hammer", false},
                    {"ui_achieve", 120, 120, Rgba::hex(0xf2c640), "trophy", false}, {"ui_story", 120, 120, teal, "crown", false}};
  for (const B& b : list) {
    // The two answer buttons differ in both file names and layout: ui_yes gives ui_yes_01 and
    // ui_yes_02, while ui_start gives ui_start and ui_start_s, the second of each pair being
    // pressed. The std::string conversion makes == compare the text and not the pointers.
    const bool yesNo = std::string(b.name) == "ui_yes" || std::string(b.name) == "ui_no";
    const std::string normal = yesNo ? std::string(b.name) + "_01" : b.name;
    const std::string pressed = yesNo ? std::string(b.name) + "_02" : std::string(b.name) + "_s";
    if (yesNo) {
      save(ctx, "ui/" + normal + ".png", answerButton(b.w, b.h, b.face, shapeSymbol(b.symbol), false));
      save(ctx, "ui/" + pressed + ".png", answerButton(b.w, b.h, b.face, shapeSymbol(b.symbol), true));
      continue;
    }
    save(ctx, "ui/" + normal + ".png", button(b.w, b.h, b.face, shapeSymbol(b.symbol), false, b.round));
    save(ctx, "ui/" + pressed + ".png", button(b.w, b.h, b.face, shapeSymbol(b.symbol), true, b.round));
  }
  // These have a single state, so no pressed picture is written for them.
  const B singles[] = {{"ui_back", 90, 90, blue, "back", true},     {"ui_x", 80, 80, red, "x", true},
                       {"ui_enemy", 110, 110, red, "skull", false},  {"ui_toon", 110, 110, teal, "book", false},
                       {"mode", 110, 110, blue, "shield", false},    {"share", 90, 90, blue, "share", true},
                       {"camera", 90, 90, teal, "camera", true},     {"setting", 80, 80, grey, "gear", true},
                       {"soundon", 90, 90, green, "speaker", true},  {"songon", 90, 90, green, "note", true},
                       {"skill_thunder", 110, 110, purple, "bolt", true}, {"button_laser", 130, 130, Rgba::hex(0xd050b0), "beam", true},
                       {"skill_button", 110, 110, orange, "star", true}};
  for (const B& b : singles) save(ctx, std::string("ui/") + b.name + ".png", button(b.w, b.h, b.face, shapeSymbol(b.symbol), false, b.round));
  // Draws the base symbol and then the red slash, so the slash lies on top. The inner function
  // keeps its own copy of the name, because it runs after this one has returned.
  auto off = [](const std::string& base) {
    return [base](Sketch& s, float r) {
      shapeSymbol(base)(s, r);
      shapeSymbol("off")(s, r);
    };
  };
  save(ctx, "ui/soundoff.png", button(90, 90, grey, off("speaker"), false, true));
  save(ctx, "ui/songoff.png", button(90, 90, grey, off("note"), false, true));
  save(ctx, "ui/facebook.png", button(90, 90, Rgba::hex(0x3b5998), label("f", 54), false, true));
  // Plain faces: the game writes "AUTO" over them in the player's language.
  save(ctx, "ui/button_auto.png", button(130, 70, green, nullptr));
  // The round flag on a 130 by 70 face gives pill ends with radius 35, against 19.6 for the green
  // one.
  save(ctx, "ui/button_auto_1.png", button(130, 70, grey, nullptr, true));
  save(ctx, "ui/button_blank.png", button(130, 70, blue, nullptr));
  // The title puts it at x 190 and the settings button at 310: narrow enough to leave a gap.
  save(ctx, "ui/levelup_bg.png", button(150, 64, orange, nullptr));
  save(ctx, "ui/ui_board_s.png", button(340, 80, blue, nullptr));
  save(ctx, "ui/ui_panel_02.png", button(260, 80, green, nullptr));
  save(ctx, "ui/ui_ch_03.png", button(200, 70, orange, nullptr));
  save(ctx, "ui/ui_ch_05.png", button(96, 56, teal, nullptr));
  save(ctx, "ui/skill_bg.png", button(80, 80, grey, nullptr));
  save(ctx, "ui/skill_bg_s.png", button(110, 110, Rgba::hex(0x6a7aa0), nullptr));
  save(ctx, "ui/panel_ch.png", panel(240, 400, kCream));
  // Eggs are numbered from 1, hence tints[i - 1]; a fifth egg would need a fifth tint as well as a
  // higher limit.
  for (int i = 1; i <= 4; ++i) {
    const uint32_t tints[] = {0xfff4dc, 0xbfe8ff, 0xe8c8ff, 0xfff07a};
    save(ctx, "ui/egg_0" + std::to_string(i) + ".png", picture(160, [i, tints](Sketch& s, float r) {
           s.shape(s.ellipsePath(0, 0, r * 0.7f, r * 0.92f), Rgba::hex(tints[i - 1]), 2.6f);
           // Egg i gets i + 1 spots, so 2 to 5. They step right by 0.2r from -0.3r and alternate
           // between two heights, which makes a zigzag.
           for (int k = 0; k < i + 1; ++k) s.plain(s.ellipsePath(-r * 0.3f + k * r * 0.2f, r * 0.3f - (k % 2) * r * 0.4f, r * 0.1f, r * 0.1f), Rgba::hex(0x8a6ad8));
         }));
  }
}

// A round badge at the top of a taller clear picture: the shop centres its icons low on a panel,
// over its text lines, so the visible part has to sit above them.
Canvas raisedBadge(int w, int h, int badge, Rgba face, const std::string& glyph) {
  Canvas c(w, h);
  // For 100 by 260 with a badge of 90, the badge starts at x = 5 and the lower 170 pixels stay
  // clear.
  c.draw(button(badge, badge, face, shapeSymbol(glyph), false, true), (w - badge) / 2, 0);
  return c;
}

// The studio's logo for the title: a glowing lantern hanging from a leaf, over the studio's name.
Canvas studioLogo() {
  constexpr int kW = 560, kH = 340;
  // This drawing works directly in canvas pixels with y down, not through a Sketch; x values hang
  // off the centre line so that it stays symmetrical.
  const float cx = kW * 0.5f;
  Canvas c(kW, kH);
  // The halo goes first so that everything else lies over it. It shares its centre, y = 118, with
  // the glass gradient and the white star.
  c.fill(Path::circle(cx, 118, 112), Paint::radial({cx, 118}, 112, Rgba::hex(0xffd87a, 0.55f), Rgba::hex(0xffb040, 0.0f)));
  // The leaf the lantern hangs from, and its cord.
  Contour leaf = Path::bezier({cx - 70, 30}, {cx - 10, -6}, {cx + 62, 22});
  const Contour underside = Path::bezier({cx + 62, 22}, {cx - 4, 58}, {cx - 70, 30});
  // The underside runs back from the leaf's tip to its start. Both curves share their end points,
  // so its first and last are left out to avoid doubled corners in the polygon.
  leaf.insert(leaf.end(), underside.begin() + 1, underside.end() - 1);
  c.fillOutlined(Path::polygon(leaf), Paint::linear({cx - 70, 20}, Rgba::hex(0x8ad06a), {cx + 62, 30}, Rgba::hex(0x3f9a4a)),
                 kBorder, 4);
  c.fill(Path::stroke({{cx - 4, 32}, {cx, 56}}, 4, false), kBorder);
  // Cap, glass and base.
  c.fillOutlined(Path::roundRect(cx - 34, 54, 68, 18, 6), Paint::solid(Rgba::hex(0x6a3a8a)), kBorder, 4);
  c.fillOutlined(Path::roundRect(cx - 44, 70, 88, 104, 34),
                 Paint::radial({cx, 118}, 60, Rgba::hex(0xfff6c8), Rgba::hex(0xf2a83a)), kBorder, 5);
  c.fill(Path::stroke({{cx - 16, 82}, {cx - 16, 160}}, 3, false), Rgba::hex(0xc67a2a, 0.7f));
  c.fill(Path::stroke({{cx + 16, 82}, {cx + 16, 160}}, 3, false), Rgba::hex(0xc67a2a, 0.7f));
  // Four points make a sparkle in place of a flame.
  c.fill(Path::star(cx, 118, 18, 8, 4), Rgba::hex(0xffffff));
  c.fillOutlined(Path::roundRect(cx - 30, 172, 60, 16, 6), Paint::solid(Rgba::hex(0x6a3a8a)), kBorder, 4);
  const Canvas name = renderText("Lanternleaf", 84, Rgba::hex(0xfff3c0), Rgba::hex(0x6a3a8a), 7);
  // Centred by the rendered width, which depends on the text and font and isn't known beforehand.
  c.draw(name, int(cx - name.width() * 0.5f), 196);
  const Canvas games = renderText("G A M E S", 30, Rgba::hex(0xffd87a), Rgba::hex(0x3a2a4a), 3);
  // Placed from the name's real height and pulled up by 8 pixels, so it follows if the name's size
  // changes.
  c.draw(games, int(cx - games.width() * 0.5f), 196 + name.height() - 8);
  return c;
}

// Writes the large backgrounds, plus a few pictures that don't come from panel: the raised badges,
// the speech plate, the screen background, the banners, the white square and the logo.
void panels(Context& ctx) {
  // Dark, so the white heading and switch captions read on it.
  save(ctx, "ui/settingbg.png", panel(640, 440, Rgba::hex(0x3a3450)));
  save(ctx, "ui/ui_board.png", panel(620, 420, kCream));
  save(ctx, "ui/ui_big_panel.png", panel(1120, 560, kCream));
  // Nine of these fill the shop's 2800 px strip; four make the gacha's row.
  save(ctx, "ui/ui_panel_01.png", panel(300, 330, Rgba::hex(0x4a6a9a)));  // dark enough for white text
  save(ctx, "ui/ui_panel_03.png", panel(760, 600, kCream));
  save(ctx, "ui/ui_craft_bg.png", panel(300, 300, Rgba::hex(0xf4e4c4)));
  save(ctx, "ui/ui_game_end.png", panel(680, 420, kCream));
  save(ctx, "ui/ui_levelup.png", panel(1000, 560, kCream));
  save(ctx, "ui/ui_ch_01.png", panel(560, 560, kCream));
  save(ctx, "ui/ui_ch_1.png", raisedBadge(100, 260, 90, Rgba::hex(0x4a90e0), "bolt"));
  save(ctx, "ui/ui_ch_2.png", raisedBadge(100, 260, 90, Rgba::hex(0xf0a030), "star"));
  save(ctx, "ui/ui_win_bar.png", panel(550, 200, Rgba::hex(0xfff0c8)));
  save(ctx, "ui/ui_tower.png", raisedBadge(130, 340, 120, Rgba::hex(0x8a6ad8), "shield"));
  save(ctx, "ui/human_icon/enemy_list1.png", panel(420, 700, kCream));
  save(ctx, "ui/human_icon/enemy_list2.png", panel(460, 700, Rgba::hex(0xf0e4d0)));
  Canvas story(120, 60);
  story.fill(Path::roundRect(0, 0, 120, 60, 24), kBorder);
  // Same idea as frameBar, but with a radius of 24 on a height of 60, so the ends are not full
  // half circles.
  story.fill(Path::roundRect(3, 3, 114, 54, 21), Rgba::hex(0xffffff));
  save(ctx, "ui/story_1.png", story);
  Canvas bg(1280, 720);
  bg.fill(Path::roundRect(0, 0, 1280, 720, 0), Paint::linear({0, 0}, Rgba::hex(0x9fd8f0), {0, 720}, Rgba::hex(0xe8f4d8)));
  // The centres run from x = 40 to 1250 in steps of 110 and cycle through y = 660, 690 and 720.
  // With a radius of 90, neighbours overlap into one line of hills along the bottom.
  for (int i = 0; i < 12; ++i) bg.fill(Path::circle(110.0f * i + 40, 660 + 30 * (i % 3), 90), Rgba::hex(0xbfe4a8, 0.7f));
  save(ctx, "ui/ui_background.png", bg);
  // Plain banners: the game writes the outcome over them in the player's language.
  for (const auto& [name, colour] : {std::pair{"ui_victory", 0xf2c640u}, std::pair{"ui_lose", 0x8a8aa0u}}) {
    save(ctx, std::string("ui/") + name + ".png", button(520, 130, Rgba::hex(colour), nullptr, false, false));
  }
  Canvas white(32, 32);
  // Radius 0 fills right into the corners, so the picture can be stretched or tinted without
  // showing an edge.
  white.fill(Path::roundRect(0, 0, 32, 32, 0), Rgba::hex(0xffffff));
  save(ctx, "ui/white.png", white);
  save(ctx, "ui/logo.png", studioLogo());
}

void bars(Context& ctx) {
  save(ctx, "ui/gauge_01.png", bar(100, 32, Rgba::hex(0xe0403a)));
  save(ctx, "ui/hp_blue.png", bar(100, 32, Rgba::hex(0x3a9ae0)));
  save(ctx, "ui/hp_bar_01.png", bar(300, 30, Rgba::hex(0x5cc45a)));
  save(ctx, "ui/hp_bar_02.png", frameBar(306, 36, Rgba::hex(0x2a2233, 0.8f)));
  save(ctx, "ui/tower_bar_01.png", bar(160, 22, Rgba::hex(0x3a9ae0)));
  save(ctx, "ui/tower_bar_02.png", bar(160, 22, Rgba::hex(0xe0403a)));
  save(ctx, "ui/wave_bar_01.png", frameBar(420, 34, Rgba::hex(0x2a2233, 0.7f)));
  save(ctx, "ui/ui_levelbar.png", frameBar(200, 50, Rgba::hex(0x2a2233, 0.75f)));
  save(ctx, "ui/ui_levelbars.png", bar(200, 26, Rgba::hex(0x9a6ad8)));
  save(ctx, "ui/ui_bar_03.png", iconBar(220, 56, [](Sketch& s, float r) { drawCoin(s, r); }));
  save(ctx, "ui/ui_bar_02.png", iconBar(220, 56, [](Sketch& s, float r) { drawGem(s, r, Rgba::hex(0x4ad0f0)); }));
  Canvas level(120, 120);
  level.draw(panel(120, 120, Rgba::hex(0xbfe0ff), 24), 0, 0);
  save(ctx, "ui/ui_level.png", level);
  // Pairs a file name with its icon painter. The painters have different closure types, so
  // std::function is needed to hold them in one array.
  const std::pair<const char*, std::function<void(Sketch&, float)>> stats[] = {
      {"lv", [](Sketch& s, float r) { shapeSymbol("star")(s, r); }},
      {"maxlv", [](Sketch& s, float r) { shapeSymbol("crown")(s, r); }},
      {"hpbar", [](Sketch& s, float r) { s.shape(s.ellipsePath(0, 0, r * 0.8f, r * 0.8f), Rgba::hex(0xe0403a)); }},
      {"attackbar", [](Sketch& s, float r) { drawItem(s, r, "iron_sword"); }},
      {"speed", [](Sketch& s, float r) { drawItem(s, r, "wind_boots"); }},
      {"spawncost", [](Sketch& s, float r) { shapeSymbol("bolt")(s, r); }},
      {"time", [](Sketch& s, float r) { s.shape(s.ellipsePath(0, 0, r * 0.8f, r * 0.8f), Rgba::hex(0xffffff)); s.strokeLine({{0, r * 0.5f}, {0, 0}, {r * 0.4f, 0}}, r * 0.12f, kBorder); }},
      {"price", [](Sketch& s, float r) { drawCoin(s, r); }}};
  for (const auto& [name, icon] : stats) save(ctx, std::string("ui/iconbar/") + name + ".png", iconBar(260, 44, icon));
}

void icons(Context& ctx) {
  // Shorthand for a square icon: painted by picture, written by save. It holds ctx by reference,
  // which is fine as it is used only inside this function.
  auto pic = [&](const std::string& path, int size, std::function<void(Sketch&, float)> d) { save(ctx, path, picture(size, std::move(d))); };
  pic("ui/level.png", 56, [](Sketch& s, float r) { s.shape(s.ellipsePath(0, 0, r, r), Rgba::hex(0x4a90e0), 2.4f); });
  pic("ui/number.png", 70, [](Sketch& s, float r) { s.shape(s.boxPath(-r, -r * 0.45f, 2 * r, r * 0.9f, r * 0.4f), Rgba::hex(0x4a3424), 1.5f); });
  // Unlike the star in shapeSymbol, this one goes through shape and so gets the outline and
  // highlight.
  pic("ui/star.png", 60, [](Sketch& s, float r) { const Vec o = s.px(0, 0); s.shape(Path::star(o.x, o.y, r, r * 0.45f, 5), Rgba::hex(0xf2c640), 2.2f); });
  pic("ui/bluestar.png", 60, [](Sketch& s, float r) { const Vec o = s.px(0, 0); s.shape(Path::star(o.x, o.y, r, r * 0.45f, 5), Rgba::hex(0x6ab8ff), 2.2f); });
  pic("ui/coin_01.png", 90, [](Sketch& s, float r) { drawCoin(s, r); });
  pic("ui/win_coin_01.png", 120, [](Sketch& s, float r) { drawCoin(s, r); });
  pic("ui/tag_gold.png", 70, [](Sketch& s, float r) { drawCoin(s, r); });
  pic("ui/tag_zem.png", 70, [](Sketch& s, float r) { drawGem(s, r, Rgba::hex(0x4ad0f0)); });
  pic("ui/ui_zem.png", 90, [](Sketch& s, float r) { drawGem(s, r, Rgba::hex(0x4ad0f0)); });
  pic("ui/win_jewel_01.png", 120, [](Sketch& s, float r) { drawGem(s, r, Rgba::hex(0x4ad0f0)); });
  pic("ui/arrow1.png", 60, [](Sketch& s, float r) {
    s.shape(s.polyPath({{-r, r * 0.3f}, {0, r * 0.3f}, {0, r * 0.8f}, {r, 0}, {0, -r * 0.8f}, {0, -r * 0.3f}, {-r, -r * 0.3f}}), Rgba::hex(0x5cc45a));
  });
  pic("ui/ring_selected.png", 140, [](Sketch& s, float r) {
    const Vec o = s.px(0, 0);
    // The band is 18% of the radius wide, and the middle stays clear so that whatever is selected
    // shows through.
    s.plain(Path::ring(o.x, o.y, r, r * 0.82f), Rgba::hex(0xfff07a));
  });
  pic("ui/wave_face.png", 56, [](Sketch& s, float r) {
    s.shape(s.ellipsePath(0, 0, r, r), Rgba::hex(0xe0504a), 2.4f);
    // Drawn at 0.8r so the skull stays inside the red disc's outline.
    shapeSymbol("skull")(s, r * 0.8f);
  });
  // A flat ellipse, 40% as high as it is wide, in the middle of a square picture; the rest stays
  // transparent.
  pic("sprite/shadow.png", 120, [](Sketch& s, float r) { s.plain(s.ellipsePath(0, 0, r, r * 0.4f), Rgba::hex(0x000000, 0.6f)); });
  for (const auto& [name, colour] : {std::pair{"particle_fire", 0xffa040u}, std::pair{"particle_smoke", 0xd8d8e0u}})
    pic(std::string("sprite/") + name + ".png", 32, [colour](Sketch& s, float r) { s.glow(0, 0, r, Rgba::hex(colour)); });
  Canvas frame = panel(110, 110, Rgba::hex(0xf4e4c4), 20), frameBlue = panel(110, 110, Rgba::hex(0xbfe0ff), 20);
  save(ctx, "ui/craft/icons_frame.png", frame);
  save(ctx, "ui/craft/icons_frame_blue.png", frameBlue);
  for (const auto& id : ctx.names.ingredients) pic("ui/craft/" + id + ".png", 90, [id](Sketch& s, float r) { drawItem(s, r, id); });
  for (const auto& id : ctx.names.equipment) pic("ui/craft/" + id + ".png", 90, [id](Sketch& s, float r) { drawItem(s, r, id); });
  // The badge of stages whose ingredient is drawn at random.
  pic("ui/craft/random.png", 90, [](Sketch& s, float r) {
    drawItem(s, r, "random");
    // The symbol is built and called on the spot. Its size comes from r: 37.8 * 1.1 is cut down to
    // 41. It comes after drawItem so that the mark lies on top.
    label("?", int(r * 1.1f))(s, r);
  });
  for (const auto& id : ctx.names.battleItems)
    pic("ui/item/" + id + ".png", 90, [id](Sketch& s, float r) {
      // "fruits" is the one battle item that isn't a potion; the return keeps the potion from
      // being drawn over the apple.
      if (id == "fruits") return drawFruit(s, r, "apple");
      drawPotion(s, r, potionColour(id));
    });
  for (const auto& k : ctx.names.skills) pic("ui/skill_icon/" + k + ".png", 90, [k](Sketch& s, float r) { drawSkill(s, r, k); });
  static const char* regions[] = {"meadow", "forest", "desert", "snow", "castle"};
  // Matches regions by position, and the loop below counts to 5, so a new region needs a name, a
  // colour and a higher limit.
  static const uint32_t roofs[] = {0x5cc45a, 0x2f8a44, 0xe0a040, 0x8ad0f0, 0x8a4ab0};
  for (int i = 0; i < 5; ++i)
    for (const bool locked : {false, true}) {
      // Each region is drawn twice, in its own colours and in greys with "_d" added to the name,
      // which makes ten pictures.
      const Rgba roof = locked ? Rgba::hex(0x8a8a96) : Rgba::hex(roofs[i]);
      const Rgba wall = locked ? Rgba::hex(0xa0a0a8) : Rgba::hex(0xe8dcc8);
      pic(std::string("ui/tower/tower_") + regions[i] + (locked ? "_d" : "") + ".png", 110, [roof, wall](Sketch& s, float r) {
        s.shape(s.boxPath(-r * 0.45f, -r, r * 0.9f, r * 1.2f, r * 0.1f), wall);
        s.shape(s.polyPath({{-r * 0.65f, r * 0.2f}, {0, r}, {r * 0.65f, r * 0.2f}}), roof);
        // The door comes last because it lies over the wall; both start at y = -r, so they share
        // the ground line.
        s.shape(s.boxPath(-r * 0.15f, -r, r * 0.3f, r * 0.45f, r * 0.14f), Rgba::hex(0x6a4a30));
      });
    }
}

void portraits(Context& ctx) {
  // Lets portrait find skeletons by paths such as "chars/<id>/<id>.json" in the output folder. The
  // setting belongs to the shared FileUtils instance and is not put back afterwards.
  eng::FileUtils::getInstance()->setContentRoot(ctx.out.root());
  for (const auto& c : ctx.names.characters) {
    // No role appears in both groups, so a character gets at most one picture: 100 pixels on blue
    // or 200 pixels on red. Other roles get none.
    const bool hero = c.role == "hero" || c.role == "hero_look" || c.role == "costume" || c.role == "npc";
    const bool foe = c.role == "enemy" || c.role == "wizard" || c.role == "champion";
    // portrait runs before save checks the filter, so the skeleton is loaded and painted even when
    // the file isn't wanted.
    if (hero) save(ctx, "ui/icon/" + c.id + ".png", portrait(c.id, 100, Rgba::hex(0x9fd8ff)));
    if (foe) save(ctx, "ui/human_icon/" + c.id + ".png", portrait(c.id, 200, Rgba::hex(0xf0a8a0)));
  }
}

}  // namespace

// The program's own icon (desktop menu, window), in the sizes desktops look for.
void appIcons(Context& ctx) {
  for (const int size : {16, 32, 48, 64, 128, 256, 512}) {
    Canvas c(size, size);
    const float s = float(size);
    // Measures are shares of the size, with no minimum as in plate: the border is 5%, which is 0.8
    // pixels at 16 and 25.6 at 512.
    c.fill(Path::roundRect(0, 0, s, s, s * 0.22f), kBorder);
    c.fill(Path::roundRect(s * 0.05f, s * 0.05f, s * 0.9f, s * 0.9f, s * 0.18f),
           Paint::linear({0, 0}, Rgba::hex(0x8a6ad8).shade(0.25f), {0, s}, Rgba::hex(0x4a3a9a)));
    Sketch glyph(-s * 0.5f, -s * 0.5f, s * 0.5f, s * 0.5f, 1.0f);
    shapeSymbol("bolt")(glyph, s * 0.42f);
    c.draw(glyph.canvas(), 0, 0);
    save(ctx, "icon/brimvale_" + std::to_string(size) + ".png", c);
  }
}

// Paints the whole interface set. The character skeletons must be in the output folder before this
// runs, because portraits reads them back; the other steps don't depend on one another's files.
void generateUi(Context& ctx) {
  appIcons(ctx);
  buttons(ctx);
  panels(ctx);
  bars(ctx);
  icons(ctx);
  portraits(ctx);
}

}  // namespace cg
