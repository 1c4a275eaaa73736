#include "engine/skeleton/AnimationState.h"

#include <algorithm>  // std::max/min of times
#include <cmath>      // floor and fmod for loops

namespace eng::skel {

void AnimationState::setAnimation(const Animation* animation, bool loop) {
  queue_.clear();
  current_ = Entry{animation, loop};
  ++replacements_;
}

void AnimationState::addAnimation(const Animation* animation, bool loop, float delay) {
  if (!current_) {
    setAnimation(animation, loop);
    return;
  }
  Entry entry{animation, loop};
  bool afterCurrent = queue_.empty();
  const Entry& previous = afterCurrent ? *current_ : queue_.back();
  entry.dueTrackTime = delay > 0 ? delay : std::max(0.0, endOf(previous, afterCurrent) + delay);
  // A start time already passed means "next": the new animation starts from its beginning
  // rather than as far in as the current one overran.
  if (afterCurrent) entry.dueTrackTime = std::max(entry.dueTrackTime, current_->trackTime);
  queue_.push_back(entry);
}

// When the entry's animation (or, looping, its next loop) ends, in its own track time.
double AnimationState::endOf(const Entry& e, bool isCurrent) {
  double duration = e.animation->duration;
  if (!e.loop || duration <= 0) return duration;
  double played = isCurrent ? e.trackTime : 0;
  return (std::floor(played / duration) + 1) * duration;
}

float AnimationState::animationTime() const {
  if (!current_) return 0;
  double duration = current_->animation->duration;
  if (duration <= 0) return 0;
  double t = current_->trackTime;
  return float(current_->loop ? std::fmod(t, duration) : std::min(t, duration));
}

void AnimationState::update(float dt, std::vector<PlaybackNotice>& out) {
  if (!current_) return;
  advance(std::max(0.0, double(dt) * timeScale_), out);
}

void AnimationState::advance(double seconds, std::vector<PlaybackNotice>& out) {
  current_->trackTime += seconds;
  // Queued entries due within this step take over; the overshoot carries into them.
  while (!queue_.empty() && current_->trackTime >= queue_.front().dueTrackTime) {
    double overshoot = current_->trackTime - queue_.front().dueTrackTime;
    current_->trackTime = queue_.front().dueTrackTime;
    report(*current_, true, out);
    current_ = queue_.front();
    queue_.pop_front();
    current_->trackTime = overshoot;
  }
  report(*current_, false, out);
}

void AnimationState::report(Entry& e, bool ending, std::vector<PlaybackNotice>& out) {
  if (e.startPending) {
    out.push_back({PlaybackNotice::Kind::Start, e.animation});
    e.startPending = false;
  }
  if (e.loop) {
    reportLooping(e, ending, out);
  } else if (!e.completed) {
    double duration = e.animation->duration;
    double t = std::min(e.trackTime, duration);
    reportEvents(e, e.lastAnimationTime, t, false, out);
    if (e.trackTime >= duration) {
      out.push_back({PlaybackNotice::Kind::Complete, e.animation});
      e.completed = true;
    }
    e.lastAnimationTime = t;
  }
  e.lastTrackTime = e.trackTime;
}

void AnimationState::reportLooping(Entry& e, bool ending, std::vector<PlaybackNotice>& out) {
  double duration = e.animation->duration;
  if (duration <= 0) {  // a zero-length loop ends on every update that moves time
    reportEvents(e, e.lastAnimationTime, 0, false, out);
    if (e.trackTime > std::max(e.lastTrackTime, 0.0))
      out.push_back({PlaybackNotice::Kind::Complete, e.animation});
    e.lastAnimationTime = 0;
    return;
  }
  double t = std::fmod(e.trackTime, duration);
  double loops = std::floor(e.trackTime / duration);
  double lastLoops = e.lastTrackTime < 0 ? -1 : std::floor(e.lastTrackTime / duration);
  if (loops >= 1 && loops > lastLoops) {
    // The end of the loop, complete, then the start of the next (unless the entry ends here);
    // a key fires at most once per update.
    reportEvents(e, e.lastAnimationTime, duration, false, out);
    out.push_back({PlaybackNotice::Kind::Complete, e.animation});
    if (!ending) reportEvents(e, 0, std::min(t, e.lastAnimationTime), true, out);
  } else {
    reportEvents(e, e.lastAnimationTime, t, false, out);
  }
  e.lastAnimationTime = t;
}

// Events with after < time <= upTo (or after <= time when includeStart).
void AnimationState::reportEvents(const Entry& e, double after, double upTo, bool includeStart,
                                  std::vector<PlaybackNotice>& out) {
  for (const EventKey& key : e.animation->events) {
    double time = key.time;
    if (time > upTo) break;
    if (time > after || (includeStart && time >= after))
      out.push_back({PlaybackNotice::Kind::Event, e.animation, &key});
  }
}

}  // namespace eng::skel
