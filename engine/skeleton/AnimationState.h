// Playback on one track: the current animation, a queue after it, time, and what happened in
// each update (start, events, complete) for the owner to hand to its listeners.
#pragma once

#include <cstdint>  // the replacement counter
#include <deque>    // queued entries
#include <optional> // the current entry
#include <vector>   // notifications

#include "engine/skeleton/AnimationData.h"

namespace eng::skel {

struct PlaybackNotice {
  enum class Kind { Start, Event, Complete };
  Kind kind = Kind::Start;
  const Animation* animation = nullptr;
  const EventKey* event = nullptr;  // Kind::Event only
};

class AnimationState {
 public:
  // Plays animation at once, dropping the queue. Its start is reported by the next update.
  void setAnimation(const Animation* animation, bool loop);
  // Queues after the last entry; delay > 0 counts seconds of the previous entry's time from its
  // start, delay <= 0 is added to the previous entry's end (a looping one's next loop end).
  // With nothing playing it is setAnimation.
  void addAnimation(const Animation* animation, bool loop, float delay);

  const Animation* current() const { return current_ ? current_->animation : nullptr; }
  // Where in the current animation we are, in seconds (0 when nothing plays).
  float animationTime() const;

  void setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
  float timeScale() const { return timeScale_; }

  // Advances by dt seconds (before this state's own time scale) and appends what happened.
  void update(float dt, std::vector<PlaybackNotice>& out);

  // Goes up on every setAnimation, so a caller notices a replacement made by a listener.
  std::uint64_t replacements() const { return replacements_; }

 private:
  struct Entry {
    const Animation* animation = nullptr;
    bool loop = false;
    double dueTrackTime = 0;  // queued entries: the previous entry's track time that starts it
    double trackTime = 0;  // seconds played
    double lastTrackTime = -1;  // track time at the previous update
    double lastAnimationTime = -1;  // animation time at the previous update
    bool startPending = true;
    bool completed = false;  // non-looping entries complete once
  };

  void advance(double seconds, std::vector<PlaybackNotice>& out);
  // ending: the entry hands over to the next one at this time.
  void report(Entry& e, bool ending, std::vector<PlaybackNotice>& out);
  void reportLooping(Entry& e, bool ending, std::vector<PlaybackNotice>& out);
  static void reportEvents(const Entry& e, double after, double upTo, bool includeStart,
                           std::vector<PlaybackNotice>& out);
  static double endOf(const Entry& e, bool isCurrent);

  std::optional<Entry> current_;
  std::deque<Entry> queue_;
  float timeScale_ = 1;
  std::uint64_t replacements_ = 0;
};

}  // namespace eng::skel
