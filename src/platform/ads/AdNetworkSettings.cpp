/*
 * Reads ad network settings from a key=value text or a JSON object, checking each value before it
 * counts. Both Apply overloads work on a copy, hand each key and its value as text to ApplyOne,
 * and assign the copy back at the end, so an error in the third pair also discards the first two.
 * Keys left out keep their present value.
 */
#include "platform/ads/AdNetworkSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

std::optional<float> ParseFloat(std::string_view s) {
  float v = 0.0f;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  // The whole text must be used up, so "1.5s" fails on the leftover "s". from_chars also reads
  // "inf" and "nan", which the finite check turns away.
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<AdWatchPolicy> ParseWatch(std::string_view s) {
  if (s == "complete") return AdWatchPolicy::Complete;
  if (s == "skip") return AdWatchPolicy::Skip;
  if (s == "random") return AdWatchPolicy::Random;
  return std::nullopt;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// One key=value pair into `out`; returns the error text or "".
std::string ApplyOne(AdNetworkSettings& out, std::string_view key, std::string_view value) {
  const std::string shown = "'" + std::string(value) + "'";
  if (key == "fill") {
    auto v = ParseFloat(value);
    if (!v || *v < 0.0f || *v > 1.0f) return "fill must be a number from 0 to 1, got " + shown;
    out.fillRate = *v;
  } else if (key == "latency") {
    auto v = ParseFloat(value);
    if (!v || *v < 0.0f) return "latency must be a number of seconds >= 0, got " + shown;
    out.loadLatency = *v;
  } else if (key == "watch") {
    auto w = ParseWatch(value);
    if (!w) return "watch must be complete, skip or random, got " + shown;
    out.watch = *w;
  } else if (key == "interstitialCloseDelay" || key == "rewardedDuration") {
    auto v = ParseFloat(value);
    if (!v || *v < 0.0f) return std::string(key) + " must be a number of seconds >= 0, got " + shown;
    (key == "rewardedDuration" ? out.rewardedDuration : out.interstitialCloseDelay) = *v;
  } else {
    return "unknown key '" + std::string(key) +
           "' (expected fill, latency, watch, interstitialCloseDelay or rewardedDuration)";
  }
  return {};
}

}  // namespace

std::string_view ToString(AdWatchPolicy policy) {
  switch (policy) {
    case AdWatchPolicy::Complete:
      return "complete";
    case AdWatchPolicy::Skip:
      return "skip";
    case AdWatchPolicy::Random:
      return "random";
  }
  // Reached for a value outside the enum.
  return "complete";
}

std::string AdNetworkSettings::Apply(std::string_view text) {
  AdNetworkSettings next = *this;
  std::vector<std::string_view> seen;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view part = Trim(text.substr(0, comma));
    // Without a comma the rest becomes empty, which ends the loop. "fill=0.9, watch=skip" gives
    // "fill=0.9" and then, once trimmed, "watch=skip".
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // Lets doubled and trailing commas through.
    if (part.empty()) continue;
    // Splits at the first '=', so in "fill=1=2" the value is "1=2", which ApplyOne refuses.
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos) {
      return "--ads: expected key=value, got '" + std::string(part) + "'";
    }
    const std::string_view key = Trim(part.substr(0, eq));
    // Caught here because ApplyOne would let the later value quietly replace the earlier one.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      return "--ads: " + std::string(key) + " is given twice";
    }
    seen.push_back(key);
    if (std::string e = ApplyOne(next, key, Trim(part.substr(eq + 1))); !e.empty()) {
      return "--ads: " + e;
    }
  }
  *this = next;
  return {};
}

std::string AdNetworkSettings::Apply(const nlohmann::json& object, std::string_view where) {
  const std::string at(where);
  if (!object.is_object()) return at + ": expected an object";
  AdNetworkSettings next = *this;
  for (auto it = object.begin(); it != object.end(); ++it) {
    std::string value;
    if (it.value().is_number()) {
      // Turned into text to share ApplyOne's checks. to_string writes six decimals, so 0.25
      // becomes "0.250000" and anything finer than a millionth is rounded.
      value = std::to_string(it.value().get<double>());
    } else if (it.value().is_string()) {
      // Taken without trimming: " 0.9" is refused here, while the text form accepts a blank after
      // the '='.
      value = it.value().get<std::string>();
    } else {
      return at + "/" + it.key() + ": expected a number or a string";
    }
    if (std::string e = ApplyOne(next, it.key(), value); !e.empty()) return at + "/" + it.key() + ": " + e;
  }
  *this = next;
  return {};
}

}  // namespace platform
