#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// How a shown full-screen ad ends when no user is there to close it (headless runs):
// watched to the end, closed early, or either with even odds from the world's Random.
enum class AdWatchPolicy { Complete, Skip, Random };

// Behaviour of the simulated ad network.
struct AdNetworkSettings {
  float fillRate = 1.0f;     // chance in [0, 1] that a load fills
  float loadLatency = 1.0f;  // seconds of real time from a load to its result;
                             // headless runs also resolve a shown ad after it
  AdWatchPolicy watch = AdWatchPolicy::Complete;
  float interstitialCloseDelay = 3.0f;  // seconds before an interstitial offers its close button
  float rewardedDuration = 10.0f;       // seconds a rewarded ad must be watched to earn

  // Applies "fill=0.9,latency=1.5,watch=complete|skip|random" (any subset, any order; the
  // two durations below may be given too; each key at most once).
  // Returns an empty string on success, else one line naming the bad part; on error
  // nothing is changed.
  std::string Apply(std::string_view text);
  // Applies the keys present in a JSON object (fill, latency, watch, interstitialCloseDelay,
  // rewardedDuration). `where` names the source in the error text ("data/ads.json: network").
  std::string Apply(const nlohmann::json& object, std::string_view where);
};

std::string_view ToString(AdWatchPolicy policy);

}  // namespace platform
