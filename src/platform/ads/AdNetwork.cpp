/*
 * Changes ad state at once but reports it later: events wait in events_ until BeginFrame hands
 * them out. A load becomes a timed entry in loads_, which CompleteLoads turns into a creative or
 * an error once it is due. Show moves a loaded ad into the single presentation_ slot, which a
 * user's close, the headless watch policy or Destroy empties again. Ads register under an id when
 * constructed, and queued work names them by that id, looked up again at delivery, so an ad that
 * has gone is passed over.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>
#include <utility>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/system/Reachability.h"

namespace platform {

namespace {

bool IsTestUnit(std::string_view unit) {
  return unit == AdNetwork::kTestBannerUnit || unit == AdNetwork::kTestInterstitialUnit ||
         unit == AdNetwork::kTestRewardedUnit;
}

}  // namespace

AdNetwork::AdNetwork(World& world) : world_(world) {}

AdNetwork::~AdNetwork() {
  // An ad may outlive the network, and ads held by the queues or by presentation_ are released
  // after this body. With a null pointer their destructors skip Unregister.
  for (auto& [id, ad] : ads_) ad->network_ = nullptr;
}

AdNetwork& AdNetwork::Of(World& world) {
  if (auto* n = world.GetSystem<AdNetwork>()) return *n;
  return world.AddSystem<AdNetwork>(world);
}

AdNetwork& AdNetwork::Current() { return Of(World::Current()); }

double AdNetwork::Now() const { return world_.clock().unscaledTime; }

void AdNetwork::Initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
  // Queued like an ad event, so initialized_ turns true in a later BeginFrame, not within this
  // call.
  QueueCall([this, cb = std::move(onComplete)] {
    initialized_ = true;
    if (cb) cb(AdInitializationStatus{});
  });
}

bool AdNetwork::Reachable() const {
  // A headless run is a function of its inputs and seed: the machine's routes do not count,
  // only an explicit override (the --offline option, tests).
  if (world_.headless()) return Reachability::Override().value_or(true);
  return Reachability::IsReachable();
}

void AdNetwork::Register(AdObject& ad) {
  // Ids count up from 1 and are not handed out again when an ad goes: 0 marks a plain call in the
  // event queue, and an old event must not reach a newer ad.
  ad.id_ = nextId_++;
  ads_[ad.id_] = &ad;
  order_.push_back(ad.id_);
}

void AdNetwork::Unregister(AdObject& ad) {
  // Removing the id is what cancels the ad's queued events: they stay in the queue, but BeginFrame
  // no longer finds their ad.
  ads_.erase(ad.id_);
  order_.erase(std::remove(order_.begin(), order_.end(), ad.id_), order_.end());
  loads_.erase(
      std::remove_if(loads_.begin(), loads_.end(), [&](const PendingLoad& l) { return l.adId == ad.id_; }),
      loads_.end());
}

void AdNetwork::StartLoad(AdObject& ad) {
  ad.loading_ = true;
  ad.loaded_ = false;
  // Makes a load still waiting for this ad stale: if serial 1 is pending and LoadAd runs again,
  // CompleteLoads drops 1 and honours 2.
  ++ad.loadSerial_;
  // The latency is read now, so later settings do not move a pending load: started at 10.0 s with
  // a latency of 1.5, it is due at 11.5 s.
  loads_.push_back({ad.id_, ad.loadSerial_, Now() + settings_.loadLatency});
}

void AdNetwork::Queue(std::uint32_t adId, std::function<void(AdObject&)> deliver,
                      std::shared_ptr<AdObject> hold) {
  events_.push_back({adId, std::move(deliver), {}, std::move(hold)});
}

void AdNetwork::QueueCall(std::function<void()> call) {
  events_.push_back({0, {}, std::move(call), nullptr});
}

// Reached through FullScreenAd::Show, which is what makes the casts in these handlers valid. A
// refusal because another ad is up leaves this one loaded for a later try.
void AdNetwork::Show(AdObject& ad) {
  if (!ad.IsLoaded()) {
    Queue(ad.id_, [](AdObject& a) {
      static_cast<FullScreenAd&>(a).OnAdFailedToShow.Raise(
          AdError{AdError::Code::NotReady, "The ad is not ready to be shown"});
    });
    return;
  }
  if (presentation_) {
    Queue(ad.id_, [](AdObject& a) {
      static_cast<FullScreenAd&>(a).OnAdFailedToShow.Raise(
          AdError{AdError::Code::AlreadyShowing, "Another ad is already showing"});
    });
    return;
  }
  ad.loaded_ = false;  // a shown ad is used up
  // The weak pointer locks to null for an ad that is not shared-owned, where shared_from_this
  // would throw; such an ad is shown without being kept alive.
  presentation_ = Presentation{ad.kind_,
                               ad.id_,
                               ad.unitId_,
                               ad.creative_.value_or(AdCreative{}),
                               Now(),
                               false,
                               ad.weak_from_this().lock()};
  Queue(
      ad.id_, [](AdObject& a) { static_cast<FullScreenAd&>(a).OnAdOpening.Raise(); },
      presentation_->keepAlive);
  EnsureOverlay();
}

double AdNetwork::PresentedSeconds() const { return presentation_ ? Now() - presentation_->startedAt : 0.0; }

bool AdNetwork::CloseAvailable() const {
  if (!presentation_) return false;
  if (presentation_->kind == AdKind::Rewarded) return true;
  return PresentedSeconds() >= settings_.interstitialCloseDelay;
}

double AdNetwork::RewardSecondsLeft() const {
  if (!presentation_ || presentation_->kind != AdKind::Rewarded || presentation_->earned) return 0.0;
  return std::max(0.0, static_cast<double>(settings_.rewardedDuration) - PresentedSeconds());
}

bool AdNetwork::UserClose() {
  if (!CloseAvailable()) return false;
  // False, because a reward for a full watch has already been queued by AdvancePresentation;
  // closing before that forfeits it.
  EndPresentation(false);
  return true;
}

void AdNetwork::EndPresentation(bool completed) {
  // Needs a presentation in place, which both callers check. The local copy keeps the ad alive
  // while the events that take over that hold are queued.
  Presentation p = std::move(*presentation_);
  presentation_.reset();
  // Queued ahead of the closed event, so handlers learn of the reward first; `earned` prevents a
  // second one.
  if (p.kind == AdKind::Rewarded && completed && !p.earned) {
    Queue(
        p.adId, [](AdObject& a) { static_cast<RewardedAd&>(a).OnUserEarnedReward.Raise(AdReward{}); },
        p.keepAlive);
  }
  Queue(
      p.adId, [](AdObject& a) { static_cast<FullScreenAd&>(a).OnAdClosed.Raise(); }, p.keepAlive);
}

std::vector<const BannerView*> AdNetwork::VisibleBanners() const {
  std::vector<const BannerView*> out;
  VisibleBanners(out);
  return out;
}

void AdNetwork::VisibleBanners(std::vector<const BannerView*>& out) const {
  out.clear();
  for (std::uint32_t id : order_) {
    auto it = ads_.find(id);
    if (it == ads_.end() || it->second->kind() != AdKind::Banner) continue;
    const auto* banner = static_cast<const BannerView*>(it->second);
    if (banner->visible()) out.push_back(banner);
  }
}

void AdNetwork::CompleteLoads(double now) {
  // Results in the order their loads were started.
  std::vector<PendingLoad> due;
  // Loads still waiting stay in front and due ones go behind, both in start order. The 1e-9
  // absorbs rounding, so a load due at 11.0 is not put off a frame by a clock reading a hair less.
  auto split = std::stable_partition(loads_.begin(), loads_.end(),
                                     [&](const PendingLoad& l) { return l.due > now + 1e-9; });
  due.assign(split, loads_.end());
  loads_.erase(split, loads_.end());
  for (const PendingLoad& l : due) {
    auto it = ads_.find(l.adId);
    if (it == ads_.end()) continue;
    AdObject& ad = *it->second;
    if (ad.loadSerial_ != l.serial || ad.destroyed_) continue;  // superseded
    ad.loading_ = false;
    std::optional<AdError> error;
    // The order of these checks matters to seeded runs: an empty unit, an offline device or a fill
    // rate of 1 uses up no random number. With a fill rate of 0.9, a draw of 0.95 fails and 0.5
    // fills.
    if (ad.unitId_.empty()) {
      error = AdError{AdError::Code::InvalidUnit, "Invalid ad unit identifier: empty"};
    } else if (!Reachable()) {
      error = AdError{AdError::Code::NetworkUnreachable, "Network error: the device is offline"};
    } else if (settings_.fillRate < 1.0f && world_.random().NextValue() >= settings_.fillRate) {
      error = AdError{AdError::Code::NoFill, "No fill: no ad to show for this request"};
    }
    if (error) {
      Queue(l.adId, [e = *error](AdObject& a) { a.RaiseFailedToLoad(e); });
      continue;
    }
    ad.loaded_ = true;
    // Draws from the same generator as the fill check, so a filled load advances it further than a
    // failed one.
    ad.creative_ = AdCreative::Generate(world_.random(), ad.kind_, IsTestUnit(ad.unitId_));
    Queue(l.adId, [](AdObject& a) { a.RaiseLoaded(); });
    // Full-screen ads get the overlay from Show; a banner needs it as soon as it fills.
    if (ad.kind_ == AdKind::Banner) EnsureOverlay();
  }
}

void AdNetwork::AdvancePresentation(double now) {
  if (!presentation_) return;
  const double up = now - presentation_->startedAt;
  if (world_.headless()) {
    // Nobody to press close: the watch policy decides once the latency has passed, and
    // never before the ad has been up for a frame.
    if (up + 1e-9 < settings_.loadLatency || now <= presentation_->startedAt) return;
    bool complete = settings_.watch == AdWatchPolicy::Complete;
    // Drawn once per presentation, since EndPresentation clears the slot right after.
    if (settings_.watch == AdWatchPolicy::Random) complete = world_.random().NextValue() < 0.5f;
    EndPresentation(complete);
    return;
  }
  if (presentation_->kind == AdKind::Rewarded && !presentation_->earned &&
      up + 1e-9 >= settings_.rewardedDuration) {
    // Set before the next frame comes round, so the reward is granted once while the ad stays up
    // waiting for the user's close.
    presentation_->earned = true;
    Queue(
        presentation_->adId,
        [](AdObject& a) { static_cast<RewardedAd&>(a).OnUserEarnedReward.Raise(AdReward{}); },
        presentation_->keepAlive);
  }
}

void AdNetwork::EnsureOverlay() {
  if (overlay_) return;
  GameObject& root = world_.persistentScene().CreateObject("AdOverlay");
  overlay_ = &root.AddComponent<AdOverlay>();
}

void AdNetwork::BeginFrame() {
  // Both steps share one time and run before the swap below, so a load that falls due in this
  // frame is also reported in it.
  const double now = Now();
  CompleteLoads(now);
  AdvancePresentation(now);
  // Deliver what was queued before this point; whatever the handlers queue waits for the
  // next frame, so no handler ever runs inside the call that caused it.
  // The two queues trade places, so neither allocates again once both have grown.
  std::swap(delivering_, events_);
  for (Event& e : delivering_) {
    if (e.adId == 0) {
      if (e.call) e.call();
      continue;
    }
    // Looked up for each event rather than once per batch, because an earlier handler in the batch
    // may have destroyed the ad.
    auto it = ads_.find(e.adId);
    if (it == ads_.end() || it->second->destroyed_) continue;
    e.deliver(*it->second);
  }
  // Emptied here (its capacity kept), releasing shown ads their owners have dropped.
  delivering_.clear();
}

// ------------------------------------------------------------------ ad objects

AdObject::AdObject(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {
  // Without a current World the ad stays unattached, and LoadAd and Show do nothing.
  if (World::HasCurrent()) {
    network_ = &AdNetwork::Current();
    network_->Register(*this);
  }
}

AdObject::~AdObject() {
  if (network_) network_->Unregister(*this);
}

void AdObject::LoadAd(const AdRequest&) {
  if (destroyed_ || !network_) return;
  network_->StartLoad(*this);
}

void AdObject::Destroy() {
  destroyed_ = true;
  loaded_ = false;
  loading_ = false;
  if (network_) {
    // Takes the ad off the screen without queuing a closed event; unregistering then cuts off the
    // events already queued.
    if (network_->presentation_ && network_->presentation_->adId == id_) network_->presentation_.reset();
    network_->Unregister(*this);
    network_ = nullptr;
  }
}

void FullScreenAd::Show() {
  if (destroyed() || !network_) return;
  network_->Show(*this);
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : AdObject(AdKind::Banner, std::move(unitId)), size_(size), position_(position) {}

}  // namespace platform
