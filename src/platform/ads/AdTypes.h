#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Screen anchors of a banner.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The kinds of ad the network serves.
enum class AdKind { Banner, Interstitial, Rewarded };

// A banner's size in reference pixels (the 1920x1080 canvas). An adaptive size spans the
// full screen width in the current orientation; its height is chosen by the network.
struct AdSize {
  int width = 320;
  int height = 50;
  bool adaptive = false;

  static constexpr int kFullWidth = -1;
  // Anchored adaptive banner for the full screen width in the current orientation.
  static AdSize AnchoredAdaptiveFullWidth() { return {kFullWidth, 0, true}; }
  // The 300 by 250 medium rectangle.
  static AdSize MediumRectangle() { return {300, 250, false}; }
  bool operator==(const AdSize&) const = default;
};

// Targeting and extras of a load; the game only ever sends the default request.
struct AdRequest {};

// Why a load or a show failed: a code and the network's text.
struct AdError {
  enum class Code { NoFill, NetworkUnreachable, InvalidUnit, NotReady, AlreadyShowing };
  Code code = Code::NoFill;
  std::string message;
};

// What the user earned by watching a rewarded ad to the end.
struct AdReward {
  std::string type = "Reward";
  double amount = 1.0;
};

// A list of handlers. Handlers run on the game thread, between frames, in the order they
// were added; each delivery works on a copy of the list, so a handler may add handlers or
// drop the ad object that raised the event.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  AdEvent& operator+=(Handler h) {
    handlers_.push_back(std::move(h));
    return *this;
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  void Raise(const Args&... args) const {
    const std::vector<Handler> copy = handlers_;
    for (const Handler& h : copy) {
      if (h) h(args...);
    }
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace platform
