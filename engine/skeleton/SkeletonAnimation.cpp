/*
 * Plays a shared, read-only skeleton on a node and draws it as textured quads. update() only
 * advances the playback state, marks the pose stale and passes notices to the listeners. The pose
 * is rebuilt by ensurePose() when draw() or a bone query needs it, so several updates in between
 * cost one rebuild. draw() then walks the slots in order, colours and transforms each attachment's
 * corners, and gathers neighbouring quads into shared draw calls.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>  // std::clamp for colour bytes
#include <cmath>      // std::lround for colour bytes

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/skeleton/PageTextures.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace eng {

namespace {

// Clamped first because a byte would wrap outside 0..255. 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float channel) {
  return uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Collects quads that share a texture and blend into one draw call.
class QuadBatch {
 public:
  void add(Renderer* renderer, Texture2D* texture, const BlendFunc& blend, const Vertex quad[4]) {
    // Only consecutive quads are merged, which keeps the slots' drawing order. The pending quads
    // must go out before texture_ and blend_ change, as flush() draws with those.
    if (!vertices_.empty() && (texture != texture_ || blend != blend_)) flush(renderer);
    texture_ = texture;
    blend_ = blend;
    // Indices count from the start of the batch, so this is read before the insert: the second
    // quad gets 4, 5, 6, 6, 7, 4.
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    for (int i : {0, 1, 2, 2, 3, 0}) indices_.push_back(base + i);
  }
  void flush(Renderer* renderer) {
    if (vertices_.empty()) return;
    renderer->drawTriangles(texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                            int(indices_.size()), blend_);
    // clear() keeps the vectors' capacity for later batches. With no vertices left, add() does not
    // compare against the old texture.
    vertices_.clear();
    indices_.clear();
  }

 private:
  Texture2D* texture_ = nullptr;
  BlendFunc blend_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonPath,
                                                         const std::string& atlasPath,
                                                         float scale) {
  std::string error;
  auto data = skel::SkeletonDataCache::getInstance()->get(jsonPath, atlasPath, scale, error);
  if (!data) {
    logError("skeleton not loaded: %s", error.c_str());
    // The other methods use data_ without a null check, so a failed load gets an empty skeleton,
    // one object shared by all such nodes.
    static const auto kEmpty = std::make_shared<const skel::SkeletonData>();
    return initialised(new SkeletonAnimation(), [&](SkeletonAnimation& made) {
      made.loaded_ = false;
      return made.initWithData(kEmpty, jsonPath);
    });
  }
  return initialised(new SkeletonAnimation(),
                     [&](SkeletonAnimation& made) { return made.initWithData(std::move(data), jsonPath); });
}

bool SkeletonAnimation::preload(const std::string& jsonPath, const std::string& atlasPath, float scale) {
  std::string error;
  auto data = skel::SkeletonDataCache::getInstance()->get(jsonPath, atlasPath, scale, error);
  if (!data) {
    logError("skeleton not loaded: %s", error.c_str());
    return false;
  }
  // Straight pages stay in the texture cache; premultiplied ones live only while a skeleton uses them.
  for (const skel::AtlasPage& page : data->atlas->pages) {
    if (!page.premultipliedAlpha) Director::getInstance()->getTextureCache()->addImage(page.imagePath);
  }
  return true;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const skel::SkeletonData> data) {
  if (!data) return nullptr;
  return initialised(new SkeletonAnimation(),
                     [&](SkeletonAnimation& made) { return made.initWithData(std::move(data), "(data)"); });
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const skel::SkeletonData> data,
                                     const std::string& source) {
  if (!Node::init()) return false;
  data_ = std::move(data);
  source_ = source;
  // The pose needs data_, so it is made after the move. The bounds are taken before any animation
  // is applied, which makes the size that of the setup pose; an empty box leaves the size at its
  // default.
  pose_.emplace(data_);
  skel::PoseBounds box = pose_->bounds();
  if (!box.empty) skeletonSize_ = Size(box.maxX - box.minX, box.maxY - box.minY);
  scheduleUpdate();
  return true;
}

SkeletonAnimation::~SkeletonAnimation() {
  // The list may hold nulls for unreadable pages, which releasePageTexture ignores. It is empty if
  // the node was never drawn.
  for (Texture2D* texture : pageTextures_) skel::releasePageTexture(texture);
}

// The shared gate for setAnimation and addAnimation: null means the request is refused and the
// playback state stays as it was.
const skel::Animation* SkeletonAnimation::findAnimation(int track, const std::string& name) const {
  if (track != 0) {
    logWarn("skeleton %s: only track 0 plays; \"%s\" on track %d ignored", source_.c_str(),
            name.c_str(), track);
    return nullptr;
  }
  if (!loaded_) return nullptr;  // the load has said what is wrong
  const skel::Animation* animation = data_->findAnimation(name);
  if (!animation) logWarn("skeleton %s: no animation \"%s\"", source_.c_str(), name.c_str());
  return animation;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  const skel::Animation* animation = findAnimation(track, name);
  if (!animation) return false;
  state_.setAnimation(animation, loop);
  poseStale_ = true;  // drawn in its first frame even before the next update
  return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  const skel::Animation* animation = findAnimation(track, name);
  if (!animation) return false;
  // Has to be read before the call below, which can change what is current. If something was
  // already playing, the queued animation does not affect the present pose.
  bool wasIdle = !state_.current();
  state_.addAnimation(animation, loop, delay);
  if (wasIdle) poseStale_ = true;
  return true;
}

const std::string& SkeletonAnimation::getCurrentAnimationName() const {
  // Static, so the returned reference stays valid when nothing plays.
  static const std::string none;
  const skel::Animation* animation = state_.current();
  return animation ? animation->name : none;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
  return data_->findAnimation(name) != nullptr;
}

void SkeletonAnimation::ensurePose() const {
  if (!poseStale_) return;
  poseStale_ = false;
  // The order matters: the reset removes values the previous pose left on bones and slots that
  // this animation does not key, apply() then sets the keyed ones, and world transforms are
  // derived last from the finished local values.
  pose_->setToSetupPose();
  if (const skel::Animation* animation = state_.current())
    pose_->apply(*animation, state_.animationTime());
  pose_->updateWorldTransform();
}

void SkeletonAnimation::update(float dt) {
  if (!state_.current()) return;
  std::vector<skel::PlaybackNotice> notices;
  state_.update(dt, notices);
  // Set before dispatch() so that a listener asking for a bone gets the pose of the new time.
  // dispatch() stays last because its release() may destroy this node.
  poseStale_ = true;
  if (!notices.empty()) dispatch(notices);
}

void SkeletonAnimation::dispatch(const std::vector<skel::PlaybackNotice>& notices) {
  retain();  // a listener may remove this node
  // If the listener for the first of three notices sets another animation, the counter no longer
  // matches and the other two are dropped.
  std::uint64_t replacements = state_.replacements();
  for (const skel::PlaybackNotice& notice : notices) {
    if (state_.replacements() != replacements) break;  // the rest is about a replaced animation
    deliver(notice);
  }
  release();
}

void SkeletonAnimation::deliver(const skel::PlaybackNotice& notice) {
  const std::string& name = notice.animation->name;
  switch (notice.kind) {
    case skel::PlaybackNotice::Kind::Start:
      if (AnimationListener call = startListener_) call(name);  // a copy: it may replace itself
      break;
    case skel::PlaybackNotice::Kind::Complete:
      if (AnimationListener call = completeListener_) call(name);
      break;
    case skel::PlaybackNotice::Kind::Event:
      if (EventListener call = eventListener_) {
        const skel::EventKey& key = *notice.event;
        const skel::EventData& def = data_->events[key.event];
        // The values come from the key that fired; the definition supplies the name and its own
        // string, passed alongside the key's string.
        call(name, SkeletonEvent{def.name, key.intValue, key.floatValue, key.stringValue,
                                 def.stringValue});
      }
      break;
  }
}

const skel::BonePose* SkeletonAnimation::findBone(const std::string& bone) const {
  int index = data_->findBone(bone);
  if (index < 0) return nullptr;
  ensurePose();
  // Points into this node's pose, so what it shows changes when the pose is next rebuilt. Ask
  // again rather than keep it.
  return &pose_->bones()[index];
}

bool SkeletonAnimation::getBonePosition(const std::string& bone, Vec2& out) const {
  // When the bone is unknown, out is left untouched.
  const skel::BonePose* pose = findBone(bone);
  if (!pose) return false;
  out = Vec2(pose->worldX, pose->worldY);
  return true;
}

Vec2 SkeletonAnimation::getBoneWorldPosition(const std::string& bone) const {
  Vec2 local;
  return getBonePosition(bone, local) ? convertToWorldSpace(local) : Vec2();
}

void SkeletonAnimation::setBlendFunc(const BlendFunc& blend) {
  blendFunc_ = blend;
  blendOverridden_ = true;
}

BlendFunc SkeletonAnimation::slotBlend(const skel::SlotData& slot) const {
  switch (slot.blend) {
    case skel::SlotBlend::Normal:
      return blendFunc_;
    case skel::SlotBlend::Additive:
      return BlendFunc::ADDITIVE;
    case skel::SlotBlend::Multiply:
      // The result is src * dst + dst * (1 - src alpha), so where the source is transparent black
      // the background stays as it is.
      return {BlendFactor::DST_COLOR, BlendFactor::ONE_MINUS_SRC_ALPHA};
    case skel::SlotBlend::Screen:
      // The result is src + dst * (1 - src): 0.5 over 0.5 gives 0.75, so it only brightens.
      return {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_COLOR};
  }
  return blendFunc_;
}

void SkeletonAnimation::acquireTextures() {
  // Set even when pages fail to load, so an unreadable image is not tried again on each draw.
  texturesAcquired_ = true;
  if (!data_->atlas) return;
  // One entry is pushed for each page, null included, so that an attachment's page number indexes
  // the list directly.
  for (const skel::AtlasPage& page : data_->atlas->pages)
    pageTextures_.push_back(skel::acquirePageTexture(page));
}

void SkeletonAnimation::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (!texturesAcquired_) acquireTextures();
  ensurePose();
  const Color3B& tint = getDisplayedColor();
  skel::Rgba nodeColor{tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f,
                       getDisplayedOpacity() / 255.0f};
  // Shared by all skeletons, so it must be flushed before draw() returns, or this node's quads
  // would be drawn with the next one's.
  static QuadBatch batch;  // reused: no allocation per frame
  const std::vector<skel::SlotPose>& slots = pose_->slots();
  for (size_t s = 0; s < slots.size(); ++s) {
    if (slots[s].attachment < 0) continue;
    const skel::RegionAttachment& att = data_->attachments[slots[s].attachment];
    Texture2D* texture = pageTextures_[att.page];
    skel::Rgba color = nodeColor * slots[s].color * att.color;
    if (!texture || color.a <= 0) continue;
    BlendFunc blend = slotBlend(data_->slots[s]);
    // A source factor of ONE does not multiply by alpha while blending, so it is done here: red
    // 0.8 at alpha 0.5 becomes 0.4.
    if (blend.src == BlendFactor::ONE) color = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    Color4B bytes(toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    std::array<float, 8> corners = pose_->attachmentCorners(int(s));
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
      // Corners and texture coordinates are stored as x,y and u,v pairs in the same corner order,
      // so corner i is at 2 * i and 2 * i + 1 in both.
      quad[i] = {nodeToWorld.apply(Vec2(corners[2 * i], corners[2 * i + 1])), bytes,
                 Vec2(att.uvs[2 * i], att.uvs[2 * i + 1])};
    }
    batch.add(renderer, texture, blend, quad);
  }
  batch.flush(renderer);
}

}  // namespace eng
