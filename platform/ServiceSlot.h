// Where the game finds an outside service: the desktop stand-in unless something else (a test's
// fake, another platform's client) has been installed in its place.
#pragma once

namespace host {

template <typename Service>
class ServiceSlot {
 public:
  explicit ServiceSlot(Service& standIn) : standIn_(standIn) {}

  Service& get() const { return installed_ ? *installed_ : standIn_; }
  // Not owned; null puts the stand-in back.
  void install(Service* service) { installed_ = service; }

 private:
  Service& standIn_;
  Service* installed_ = nullptr;
};

}  // namespace host
