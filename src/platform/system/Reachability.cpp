/*
 * Judges reachability from the kernel's routing tables: a table is read whole, split into lines
 * and then into fields, and searched for a usable default route. An override, kept in one
 * process-wide static, is consulted first and skips the files.
 */
#include "platform/system/Reachability.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

std::optional<bool>& OverrideValue() {
  static std::optional<bool> value;
  return value;
}

// The views point into `line`, so they last only as long as its text. A run of blanks counts as
// one separator, and a blank line gives no fields.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

template <class F>
void ForEachLine(std::string_view text, F&& f) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // Without a newline nl is npos, and substr then takes the rest as the last line.
    f(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

bool Hex(std::string_view s, unsigned long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool AllZeros(std::string_view s) { return !s.empty() && s.find_first_not_of('0') == s.npos; }

// A file that cannot be opened reads as empty text, which holds no route.
std::string ReadFile(const char* path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

bool Reachability::HasDefaultRouteV4(std::string_view routeTable) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
  bool found = false;
  ForEachLine(routeTable, [&](std::string_view line) {
    const auto f = Fields(line);
    unsigned long flags = 0;
    // A default route has a destination and a mask of zero. The header line drops out here too, as
    // "Destination" is not all zeros.
    if (f.size() < 8 || f[0] == "lo" || !AllZeros(f[1]) || !AllZeros(f[7])) return;
    // Flags of 0003 have the up bit and count; 0201 has the reject bit as well and does not.
    if (Hex(f[3], flags) && (flags & kRouteUp) && !(flags & kRouteReject)) found = true;
  });
  return found;
}

bool Reachability::HasDefaultRouteV6(std::string_view routeTable) {
  // dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface; no header.
  bool found = false;
  ForEachLine(routeTable, [&](std::string_view line) {
    const auto f = Fields(line);
    unsigned long flags = 0;
    // The prefix length must be zero too, since a zero address alone does not make a default
    // route.
    if (f.size() < 10 || f[9] == "lo" || !AllZeros(f[0]) || !AllZeros(f[1])) return;
    if (Hex(f[8], flags) && (flags & kRouteUp) && !(flags & kRouteReject)) found = true;
  });
  return found;
}

bool Reachability::IsReachable() {
  if (OverrideValue()) return *OverrideValue();
  // The IPv6 table is read only when the IPv4 one has no default route.
  return HasDefaultRouteV4(ReadFile("/proc/net/route")) ||
         HasDefaultRouteV6(ReadFile("/proc/net/ipv6_route"));
}

void Reachability::SetOverride(std::optional<bool> reachable) { OverrideValue() = reachable; }

std::optional<bool> Reachability::Override() { return OverrideValue(); }

}  // namespace platform
