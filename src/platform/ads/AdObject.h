#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdCreative.h"
#include "platform/ads/AdTypes.h"

namespace platform {

class AdNetwork;

// The common part of banner views, interstitials and rewarded ads: one ad unit bound to the
// current World's network, and what its last load brought. Events are never raised inside
// a call: the network queues them and delivers them on the game thread between frames.
// Destroy cancels its pending events, and so does dropping it, except that an ad shown
// from a std::shared_ptr stays alive until its presentation's events have been delivered
// (a user who watched it still earns the reward).
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  virtual ~AdObject();
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  const std::string& unitId() const { return unitId_; }
  AdKind kind() const { return kind_; }
  bool IsLoaded() const { return loaded_ && !destroyed_; }
  bool loading() const { return loading_; }
  bool destroyed() const { return destroyed_; }
  // The creative of the last filled load, if any.
  const std::optional<AdCreative>& creative() const { return creative_; }

  // Starts a load; the result arrives as a loaded or failed-to-load event after the
  // network's latency. A new load supersedes one still running.
  void LoadAd(const AdRequest& request = {});
  // Releases the ad: it leaves the screen and raises no more events.
  void Destroy();

 protected:
  AdObject(AdKind kind, std::string unitId);
  virtual void RaiseLoaded() = 0;
  virtual void RaiseFailedToLoad(const AdError& error) = 0;

  AdNetwork* network_ = nullptr;

 private:
  friend class AdNetwork;
  std::uint32_t id_ = 0;
  AdKind kind_;
  std::string unitId_;
  bool loaded_ = false;
  bool loading_ = false;
  bool destroyed_ = false;
  std::uint32_t loadSerial_ = 0;
  std::optional<AdCreative> creative_;
};

}  // namespace platform
