/*
 * Builds a tree of nodes for a grid of labelled cells, renders it once and saves the picture.
 * BuildSheet sizes the grid and places the cells, AddCell loads an entry's skeleton and divides
 * its cell into one slot per pose, and AddPose measures and places each figure. All backgrounds go
 * into one DrawNode at order 0, with figures and labels at order 1 above it. Positions count
 * upwards from the sheet's lower left corner.
 */
#include "ContactSheet.h"

#include <SDL2/SDL.h>  // the finished picture

#include <algorithm>  // min, max
#include <cmath>      // cos, sin for the rounded cells
#include <memory>     // shared skeleton data

#include "engine/DrawNode.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/tmx/TMXMapImage.h"

namespace {

const char* const kFont = "fonts/nanum_bold.ttf";
const float kLabelFontSize = 14;
const float kLabelBaseline = 14;   // the label's centre above the cell's bottom
const float kFeetAbove = 30;       // the figures stand this high above the cell's bottom
const float kCellMargin = 3;
const float kCornerRadius = 10;
const float kNaturalHeight = 200;  // a figure this tall is drawn 1:1

struct Palette {
  eng::Color4F sheet, cell, otherCell;
  eng::Color4B label;
};
const Palette kLight = {eng::Color4F(0.87f, 0.91f, 0.85f, 1), eng::Color4F(0.93f, 0.96f, 0.97f, 1),
                        eng::Color4F(0.96f, 0.97f, 0.93f, 1), eng::Color4B(0x33, 0x33, 0x44, 255)};
const Palette kDark = {eng::Color4F(0.87f, 0.91f, 0.85f, 1), eng::Color4F(0.20f, 0.27f, 0.35f, 1),
                       eng::Color4F(0.23f, 0.29f, 0.35f, 1), eng::Color4B(0xe8, 0xee, 0xf4, 255)};
const eng::Color4B kWarning(0xc0, 0x30, 0x30, 255);

// Walks the corners counterclockwise from the upper right, seven points on each arc, 28 in all;
// the straight sides come from joining one arc to the next. The radius must not exceed half the
// shorter side, or the arcs would cross.
void AddRoundedBox(eng::DrawNode* into, const eng::Rect& box, float radius, const eng::Color4F& color) {
  const int kSteps = 6;
  const float kQuarter = 1.57079632679f;
  const eng::Vec2 corners[4] = {{box.getMaxX() - radius, box.getMaxY() - radius}, {box.getMinX() + radius, box.getMaxY() - radius},
                                {box.getMinX() + radius, box.getMinY() + radius}, {box.getMaxX() - radius, box.getMinY() + radius}};
  std::vector<eng::Vec2> outline;
  for (int corner = 0; corner < 4; ++corner) {
    for (int step = 0; step <= kSteps; ++step) {
      // Each corner starts a quarter turn after the last. Corner 2 at step 3 gives 2.5 quarters,
      // 225 degrees, pointing to the lower left.
      float angle = kQuarter * (corner + static_cast<float>(step) / kSteps);
      outline.push_back(corners[corner] + eng::Vec2(std::cos(angle), std::sin(angle)) * radius);
    }
  }
  into->drawSolidPoly(outline.data(), static_cast<int>(outline.size()), color);
}

void AddLabel(eng::Node* into, const std::string& text, const eng::Vec2& at, const eng::Color4B& color, float size) {
  eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
  // Without a label the text is left out and the rest of the sheet is still drawn.
  if (!label) return;
  label->setTextColor(color);
  label->setPosition(at);
  into->addChild(label, 1);
}

// A value from 0 up is a fraction of the duration: 0.25 of two seconds is 0.5. A negative one asks
// for the moment of the first event, or the middle when the animation has no events.
float PoseTime(const eng::skel::Animation& animation, float at) {
  if (at >= 0) return animation.duration * at;
  return animation.events.empty() ? animation.duration * 0.5f : animation.events.front().time;
}

// One pose of a skeleton, scaled to the layout's height and standing in its slot of the cell.
void AddPose(eng::Node* into, const std::shared_ptr<const eng::skel::SkeletonData>& data, const SheetPose& pose,
             const eng::Rect& slot, const SheetLayout& layout) {
  eng::SkeletonAnimation* figure = data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
  if (!figure) return AddLabel(into, "missing", eng::Vec2(slot.getMidX(), slot.getMidY()), kWarning, 16);
  const eng::skel::Animation* animation = data->findAnimation(pose.animation);
  // A second pose, brought to the same time as the figure, serves only to measure its bounds. Both
  // must get the same animation and time, or the figure is scaled and placed for another posture.
  eng::skel::SkeletonPose measured(data);
  measured.setToSetupPose();
  if (animation) {
    float time = PoseTime(*animation, pose.at);
    figure->setAnimation(0, pose.animation, false);
    figure->update(time);
    measured.apply(*animation, time);
  } else {
    AddLabel(into, "no " + pose.animation, eng::Vec2(slot.getMidX(), slot.getMaxY() - 20), kWarning, 12);
  }
  // Has to follow apply, so that the bounds belong to the animated posture and not the setup pose.
  measured.updateWorldTransform();
  eng::skel::PoseBounds box = measured.bounds();
  // Width counts at nine tenths, so wide figures shrink too. One 400 wide and 200 tall counts as
  // 360, and a fitHeight of 200 gives a scale of about 0.56.
  float height = box.empty ? 1 : std::max(box.maxY - box.minY, (box.maxX - box.minX) * 0.9f);
  // The first term limits enlargement: with a fitHeight of 200 a figure 100 tall stays at scale 1
  // instead of 2. The inner max avoids dividing by a height near zero.
  float scale = std::min(layout.fitHeight / kNaturalHeight, layout.fitHeight / std::max(height, 1.0f));
  // Parts below the skeleton's origin lift the figure so its lowest point meets the line. A figure
  // wholly above its origin is not lowered, so it keeps its height off the ground.
  float feet = slot.getMinY() + kFeetAbove + std::max(0.0f, -box.minY) * scale;
  figure->setScale(scale);
  // Centres the measured bounds in the slot, not the skeleton's origin, which may lie to one side.
  figure->setPosition(eng::Vec2(slot.getMidX() - (box.minX + box.maxX) * 0.5f * scale, feet));
  into->addChild(figure, 1);
}

// A cell at (left, bottom): its rounded box on the backgrounds, its label and every pose.
void AddCell(eng::Node* sheet, eng::DrawNode* backgrounds, const SheetEntry& entry, float left, float bottom,
             const SheetLayout& layout, const eng::Color4F& colour, const eng::Color4B& labelColour) {
  eng::Rect cell(left + kCellMargin, bottom + kCellMargin, layout.cellWidth - 2 * kCellMargin, layout.cellHeight - 2 * kCellMargin);
  AddRoundedBox(backgrounds, cell, kCornerRadius, colour);
  AddLabel(sheet, entry.label, eng::Vec2(left + layout.cellWidth * 0.5f, bottom + kLabelBaseline), labelColour, kLabelFontSize);
  std::string error;
  // Loaded once and shared by all poses of the entry. When it fails, the error is logged and each
  // slot is marked "missing".
  auto data = eng::skel::SkeletonDataCache::getInstance()->get(entry.stem + ".json", entry.stem + ".atlas", 1.0f, error);
  if (!data) eng::logWarn("contact sheet: %s", error.c_str());
  // The floor of 1 avoids dividing by zero for an entry without poses, which shows only its label.
  float slotWidth = static_cast<float>(layout.cellWidth) / static_cast<float>(std::max<size_t>(1, entry.poses.size()));
  for (size_t p = 0; p < entry.poses.size(); ++p) {
    eng::Rect slot(left + slotWidth * p, bottom, slotWidth, static_cast<float>(layout.cellHeight));
    AddPose(sheet, data, entry.poses[p], slot, layout);
  }
}

eng::Node* BuildSheet(const std::vector<SheetEntry>& entries, const SheetLayout& layout, eng::Size& size) {
  // Fewer entries than columns make a narrower sheet, and an empty list still gets one cell's
  // area. The row count rounds up: 8 entries in 6 columns need 2 rows.
  int columns = std::max(1, std::min(layout.columns, static_cast<int>(entries.size())));
  int rows = std::max(1, static_cast<int>((entries.size() + columns - 1) / columns));
  size = eng::Size(static_cast<float>(layout.cellWidth * columns), static_cast<float>(layout.cellHeight * rows));
  const Palette& palette = layout.dark ? kDark : kLight;
  eng::Node* sheet = eng::Node::create();
  eng::DrawNode* cells = eng::DrawNode::create();
  sheet->addChild(cells, 0);
  cells->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(size.width, size.height), palette.sheet);
  for (size_t i = 0; i < entries.size(); ++i) {
    float left = static_cast<float>(i % columns) * layout.cellWidth;
    // Rows fill from the top. With two rows of 250, the first row's bottom is at 250 and the
    // second's at 0.
    float bottom = size.height - static_cast<float>(i / columns + 1) * layout.cellHeight;
    // Shades alternate by index, so an even column count gives columns of one shade and an odd one
    // a checkerboard.
    AddCell(sheet, cells, entries[i], left, bottom, layout, i % 2 ? palette.otherCell : palette.cell, palette.label);
  }
  return sheet;
}

}  // namespace

bool WriteContactSheet(const std::vector<SheetEntry>& entries, const SheetLayout& layout, const std::string& pngPath) {
  eng::Size size;
  eng::Node* sheet = BuildSheet(entries, layout, size);
  // Holds the sheet through rendering with a reference of its own, balanced by the release below.
  sheet->retain();
  SDL_Surface* picture = eng::TMXMapImage::render(sheet, size, 1.0f);
  sheet->release();
  // Empties the pool after each sheet, so the nodes of one do not pile up while the next is built.
  eng::AutoreleasePool::getInstance()->clear();
  bool saved = picture && eng::saveImagePNG(picture, pngPath);
  // The surface belongs to this function and is freed whether or not saving worked.
  if (picture) SDL_FreeSurface(picture);
  if (!saved) eng::logError("contact sheet: %s could not be drawn or written", pngPath.c_str());
  return saved;
}
