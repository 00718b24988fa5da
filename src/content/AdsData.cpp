/*
 * Loads the ad settings and the house ads from JSON, then copies them into the ad managers. Each
 * load fills a local object and moves it into `out` at the very end, so a failed load leaves the
 * caller's data as it was; the returned string is the error, empty on success. Reading goes on
 * past a bad field, but the Reader keeps the first message. The Apply functions check nothing
 * themselves and rely on a load having succeeded.
 */
#include "content/AdsData.h"

#include <fstream>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "ads/RewardedAdManager.h"
#include "ads/Vorr_CustomAdManager.h"
#include "platform/ui/Sprite.h"

namespace cranked {

namespace {

using nlohmann::json;

// A small reader that names the failing place: "data/ads.json: /units/test/banner: ...".
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // The first failure wins: a later one is often a consequence of it and would hide the cause.
  void Fail(const std::string& path, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": " + path + ": " + what;
  }

  // The result points into the document, so it is valid while that document lives. On a value that
  // is not an object `find` reports nothing found, so a "units" holding a number fails as missing
  // "production".
  const json* Member(const json& obj, const std::string& path, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Fail(path, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }
  // When the key is absent or of the wrong type, `out` keeps what it held. Callers rely on this to
  // put a default in `out` first and pass `required` as false.
  void String(const json& obj, const std::string& path, const char* key, std::string& out,
              bool required = true) {
    const json* v = Member(obj, path, key, required);
    if (!v) return;
    if (!v->is_string()) return Fail(path + "/" + key, "expected a string");
    out = v->get<std::string>();
  }
  void Bool(const json& obj, const std::string& path, const char* key, bool& out) {
    const json* v = Member(obj, path, key, false);
    if (!v) return;
    if (!v->is_boolean()) return Fail(path + "/" + key, "expected true or false");
    out = v->get<bool>();
  }
  // Absent keeps the default; 0 is accepted, a negative number is refused.
  void Seconds(const json& obj, const std::string& path, const char* key, float& out) {
    const json* v = Member(obj, path, key, false);
    if (!v) return;
    if (!v->is_number() || v->get<double>() < 0.0)
      return Fail(path + "/" + key, "expected a number of seconds >= 0");
    out = v->get<float>();
  }
  void Colour(const json& obj, const std::string& path, const char* key, platform::Color& out) {
    const json* v = Member(obj, path, key, true);
    if (!v) return;
    const std::string s = v->is_string() ? v->get<std::string>() : "";
    unsigned value = 0;
    // The length includes the '#': 7 is a colour alone, 9 a colour with alpha.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (std::size_t i = 1; ok && i < s.size(); ++i) {
      const char c = s[i];
      const int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
      if (d < 0) ok = false;
      // Each digit shifts the earlier ones up by four bits; eight digits just fill 32 bits. A bad
      // digit adds 0 and ends the loop through `ok`.
      value = value * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
    }
    if (!ok) return Fail(path + "/" + key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // With alpha, the low byte is split off: "#FF800080" gives the colour 0xFF8000 and alpha 128 /
    // 255, about 0.5.
    out = s.size() == 7 ? platform::Color::Hex(value)
                        : platform::Color::Hex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
  }

 private:
  std::string file_;
  std::string error_;
};

std::optional<json> ReadJson(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
  // next.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = file.string() + ": not valid JSON";
    return std::nullopt;
  }
  // The loaders look up keys straight away, so anything but an object is refused here with its own
  // message.
  if (!doc.is_object()) {
    error = file.string() + ": expected an object at the top";
    return std::nullopt;
  }
  return doc;
}

// Names match exactly, case included; anything else gives nullopt, and the caller words the error.
std::optional<platform::AdPosition> ParsePosition(const std::string& s) {
  using P = platform::AdPosition;
  if (s == "top") return P::Top;
  if (s == "bottom") return P::Bottom;
  if (s == "topLeft") return P::TopLeft;
  if (s == "topRight") return P::TopRight;
  if (s == "bottomLeft") return P::BottomLeft;
  if (s == "bottomRight") return P::BottomRight;
  if (s == "center") return P::Center;
  return std::nullopt;
}

}  // namespace

std::string LoadAdSettings(const std::filesystem::path& file, AdSettings& out) {
  std::string error;
  auto doc = ReadJson(file, error);
  if (!doc) return error;
  Reader r(file.string());
  AdSettings s;
  if (const json* network = r.Member(*doc, "", "network", false)) {
    // The network settings check themselves and return their own message, which ends the load at
    // once rather than going through the Reader.
    if (std::string e = s.network.Apply(*network, file.string() + ": /network"); !e.empty()) return e;
  }
  r.Bool(*doc, "", "showTestAds", s.showTestAds);
  r.Bool(*doc, "", "iseditor", s.iseditor);
  r.Bool(*doc, "", "bHasBanner", s.bHasBanner);
  r.Bool(*doc, "", "bShowBannerAtStart", s.bShowBannerAtStart);
  // The default goes through the same parsing as a given value, so a file without the key gets
  // Bottom.
  std::string position = "bottom";
  r.String(*doc, "", "bigBannerPosition", position, false);
  if (auto p = ParsePosition(position)) {
    s.bigBannerPosition = *p;
  } else {
    r.Fail("/bigBannerPosition",
           "expected top, bottom, topLeft, topRight, bottomLeft, bottomRight or center");
  }
  // The nested checks keep a missing group to a single message instead of one for each identifier
  // in it.
  if (const json* units = r.Member(*doc, "", "units", true)) {
    if (const json* prod = r.Member(*units, "/units", "production", true)) {
      const std::string at = "/units/production";
      r.String(*prod, at, "app", s.production.app);
      r.String(*prod, at, "banner", s.production.banner);
      r.String(*prod, at, "bigBanner", s.production.bigBanner);
      r.String(*prod, at, "interstitial", s.production.interstitial);
      r.String(*prod, at, "rewarded", s.production.rewarded);
    }
    if (const json* test = r.Member(*units, "/units", "test", true)) {
      const std::string at = "/units/test";
      r.String(*test, at, "app", s.test.app);
      r.String(*test, at, "banner", s.test.banner);
      r.String(*test, at, "interstitial", s.test.interstitial);
    }
  }
  r.String(*doc, "", "storeUrlPrefix", s.storeUrlPrefix);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. It is skipped after an earlier failure, when the prefix may not have been read.
  if (!r.failed() && s.storeUrlPrefix.rfind("https://", 0) != 0) {
    r.Fail("/storeUrlPrefix", "expected an https:// address");
  }
  if (r.failed()) return r.error();
  out = std::move(s);
  return {};
}

std::string LoadHouseAds(const std::filesystem::path& file, HouseAds& out) {
  std::string error;
  auto doc = ReadJson(file, error);
  if (!doc) return error;
  Reader r(file.string());
  HouseAds h;
  r.Seconds(*doc, "", "waitTime", h.waitTime);
  r.Seconds(*doc, "", "transitionTime", h.transitionTime);
  const json* ads = r.Member(*doc, "", "ads", true);
  if (ads && !ads->is_array()) r.Fail("/ads", "expected a list");
  if (ads && ads->is_array()) {
    // Stops at the first bad entry, so the path in the message carries that entry's index, as in
    // "/ads/2/link".
    for (std::size_t i = 0; i < ads->size() && !r.failed(); ++i) {
      const std::string at = "/ads/" + std::to_string(i);
      const json& e = (*ads)[i];
      if (!e.is_object()) {
        r.Fail(at, "expected an object");
        break;
      }
      AdData d;
      r.String(e, at, "name", d._name);
      r.String(e, at, "link", d._link);
      r.Colour(e, at, "color", d._color);
      platform::Color banner;
      r.Colour(e, at, "banner", banner);
      // An ad without a shape is rounded; a given name is passed on to the sprite unchecked.
      std::string shape = "rounded";
      r.String(e, at, "shape", shape, false);
      // A key that is present but empty passes String, hence the separate test.
      if (!r.failed() && d._link.empty()) r.Fail(at + "/link", "expected a store identifier");
      // The banner picture is generated: the game's own shape in its own colour.
      auto sprite = std::make_shared<platform::Sprite>();
      sprite->name = "house-ad/" + d._link;
      sprite->shape = shape;
      sprite->tint = banner;
      d._bannerSprite = std::move(sprite);
      // An entry that failed is still added, but the whole list is then dropped because `out` is
      // not assigned.
      h.data->_ads.push_back(std::move(d));
    }
  }
  if (r.failed()) return r.error();
  out = std::move(h);
  return {};
}

// Production and test identifiers go into separate fields together with `showTestAds`; no choice
// between them is made here.
void ApplyAdSettings(const AdSettings& s, AdsManager& m) {
  m.appId = s.production.app;
  m.BannerAdId = s.production.banner;
  m.BigBannerAdId = s.production.bigBanner;
  m.InterstitialAdId = s.production.interstitial;
  m.BigBannerAdPosition = s.bigBannerPosition;
  m.bHasBanner = s.bHasBanner;
  m.bShowBannerAtStart = s.bShowBannerAtStart;
  m.iseditor = s.iseditor;
  m.showTestAds = s.showTestAds;
  m.testAppId = s.test.app;
  m.testBannerAdId = s.test.banner;
  m.testInterstitialAdId = s.test.interstitial;
}

void ApplyAdSettings(const AdSettings& s, RewardedAdManager& m) { m.rewardedAdId = s.production.rewarded; }

// Needs both files loaded: the ads and timings come from one, the store prefix from the other.
void ApplyHouseAds(const HouseAds& ads, const AdSettings& s, Vorr_CustomAdManager& m) {
  m._AdsData = ads.data;
  m._waitTime = ads.waitTime;
  m._transitionTime = ads.transitionTime;
  m.storeUrlPrefix = s.storeUrlPrefix;
}

}  // namespace cranked
