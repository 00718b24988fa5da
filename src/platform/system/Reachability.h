#pragma once
// Whether the internet is reachable, as the game asks before offering online features.
#include <optional>
#include <string_view>

namespace platform {

class Reachability {
 public:
  // The override when one is set; otherwise whether the machine has an IPv4 or IPv6 default
  // route that is up (from /proc/net/route and /proc/net/ipv6_route). It does not probe the
  // network, so it is cheap enough to ask every frame.
  static bool IsReachable();
  // Forces the answer (tests, the --offline option); nullopt returns to the route table.
  // Process-wide.
  static void SetOverride(std::optional<bool> reachable);
  static std::optional<bool> Override();

  // Whether the text of /proc/net/route holds an up default route (not on loopback).
  static bool HasDefaultRouteV4(std::string_view routeTable);
  // The same for the text of /proc/net/ipv6_route (rejecting routes do not count).
  static bool HasDefaultRouteV6(std::string_view routeTable);
};

}  // namespace platform
