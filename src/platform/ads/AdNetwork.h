#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads/AdCreative.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class AdObject;
class AdOverlay;
class BannerView;
class World;

struct AdInitializationStatus {
  bool ready = true;
};

// The mobile advertising network, simulated: loads fill with the configured fill rate after
// the configured latency (never while the device is offline), shown ads cover the screen
// until the user closes them (headless: until the watch policy resolves them after the
// latency). Every event is queued and delivered in BeginFrame, on the game thread, between
// frames; no call raises an event itself. Fill and the random watch policy draw from the
// World's seeded Random, so headless runs repeat exactly.
class AdNetwork final : public WorldSystem {
 public:
  // The network's published test identifiers: always safe to load, marked "Test ad".
  static constexpr std::string_view kTestAppId = "sim-test-app~0000000000";
  static constexpr std::string_view kTestBannerUnit = "sim-test/banner";
  static constexpr std::string_view kTestInterstitialUnit = "sim-test/interstitial";
  static constexpr std::string_view kTestRewardedUnit = "sim-test/rewarded";

  explicit AdNetwork(World& world);
  ~AdNetwork() override;
  // The network of `world`, added on first use.
  static AdNetwork& Of(World& world);
  // The current World's network.
  static AdNetwork& Current();

  // Starts the SDK; `onComplete` runs between frames once it is ready. Loads made before
  // that are served normally.
  void Initialize(std::function<void(const AdInitializationStatus&)> onComplete);
  bool initialized() const { return initialized_; }

  const AdNetworkSettings& settings() const { return settings_; }
  void SetSettings(const AdNetworkSettings& settings) { settings_ = settings; }
  // "fill=0.9,latency=1.5,watch=complete|skip|random"; returns "" or the error text (the
  // settings stay as they were on error).
  std::string Configure(std::string_view text) { return settings_.Apply(text); }

  // Whether the device can reach the network (platform::Reachability; in a headless run
  // only its override, else reachable); no load fills while it says no.
  bool Reachable() const;

  // What covers the screen while a full-screen ad is shown.
  struct Presentation {
    AdKind kind = AdKind::Interstitial;
    std::uint32_t adId = 0;
    std::string unitId;
    AdCreative creative;
    double startedAt = 0.0;               // unscaled seconds
    bool earned = false;                  // rewarded: watched to the end
    std::shared_ptr<AdObject> keepAlive;  // the shown ad, when it is shared-owned
  };
  const std::optional<Presentation>& presentation() const { return presentation_; }
  // Seconds of real time the current presentation has been up.
  double PresentedSeconds() const;
  // Interstitial: whether its close button is offered yet. Rewarded: always (closing
  // before the end skips the reward).
  bool CloseAvailable() const;
  // Rewarded: seconds left until the reward is earned (0 once earned).
  double RewardSecondsLeft() const;
  // The user's close: ends the presentation when a close is offered (closed is raised at
  // the next delivery). Returns whether it closed.
  bool UserClose();

  // Banners currently on screen, in creation order.
  std::vector<const BannerView*> VisibleBanners() const;
  // The same into `out` (cleared first), so a caller that keeps the vector never allocates.
  void VisibleBanners(std::vector<const BannerView*>& out) const;

  // Queued events not yet delivered (tests use it to show nothing runs inside a call).
  std::size_t pendingEvents() const { return events_.size(); }

  void BeginFrame() override;

 private:
  friend class AdObject;
  friend class FullScreenAd;
  void Register(AdObject& ad);
  void Unregister(AdObject& ad);
  void StartLoad(AdObject& ad);
  void Show(AdObject& ad);
  void Queue(std::uint32_t adId, std::function<void(AdObject&)> deliver,
             std::shared_ptr<AdObject> hold = nullptr);
  void QueueCall(std::function<void()> call);
  void CompleteLoads(double now);
  void AdvancePresentation(double now);
  void EndPresentation(bool completed);
  void EnsureOverlay();
  double Now() const;

  struct PendingLoad {
    std::uint32_t adId;
    std::uint32_t serial;
    double due;
  };
  struct Event {
    std::uint32_t adId;  // 0: a plain call
    std::function<void(AdObject&)> deliver;
    std::function<void()> call;
    std::shared_ptr<AdObject> hold;  // keeps a dropped, shown ad alive until delivery
  };

  World& world_;
  AdNetworkSettings settings_;
  bool initialized_ = false;
  std::uint32_t nextId_ = 1;
  std::unordered_map<std::uint32_t, AdObject*> ads_;
  std::vector<std::uint32_t> order_;  // registration order, for stable banner listing
  std::vector<PendingLoad> loads_;
  std::vector<Event> events_;
  std::vector<Event> delivering_;  // the batch BeginFrame is delivering
  std::optional<Presentation> presentation_;
  Ref<AdOverlay> overlay_;
};

}  // namespace platform
