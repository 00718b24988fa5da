/*
 * Cycles a banner through a list of house ads while the component is enabled. One coroutine
 * alternates between putting an entry on show and loading the following one into the sliding
 * image, and both steps share _i, which has already moved past the entry on show. Each shown entry
 * also leaves its identifier in _link, which a tap turns into a store address.
 */
#include "ads/Vorr_CustomAdManager.h"

#include <cstdio>

#include "platform/system/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outline.h"

namespace cranked {

std::int32_t Vorr_CustomAdManager::count() const {
  return _AdsData ? static_cast<std::int32_t>(_AdsData->_ads.size()) : 0;
}

void Vorr_CustomAdManager::OnEnable() { StartRoutine(RotateCo()); }

// _i is kept, so enabling again goes on with the following entry.
void Vorr_CustomAdManager::OnDisable() { StopAllRoutines(); }

platform::Routine Vorr_CustomAdManager::RotateCo() {
  while (true) {
    ChangeAd();
    co_await platform::RealSeconds{_waitTime};
    LoadNextAd();
    co_await platform::RealSeconds{_transitionTime};
  }
}

void Vorr_CustomAdManager::ChangeAd() {
  if (count() == 0) return;
  if (_i < 0 || _i >= count()) _i = 0;
  const AdData& e = _AdsData->_ads[static_cast<std::size_t>(_i)];
  if (AdImg) AdImg->sprite = e._bannerSprite;
  if (NameText) NameText->text = e._name;
  _link = e._link;
  if (_useCustomColor) {
    if (_outline) _outline->color = e._color;
    if (NameBG) NameBG->color = e._color;
    if (AdIcon) AdIcon->color = e._color;
  }
  // Can leave _i equal to the count, which LoadNextAd and the next ChangeAd both treat as 0: with
  // three entries, _i is 3 after the last one and the first follows.
  _i += 1;
}

void Vorr_CustomAdManager::LoadNextAd() {
  if (count() == 0) return;
  const std::size_t next = (_i >= 0 && _i < count()) ? static_cast<std::size_t>(_i) : 0;
  if (NextImg) NextImg->sprite = _AdsData->_ads[next]._bannerSprite;
  if (_nextAnim) _nextAnim("animate");
}

std::string Vorr_CustomAdManager::StoreUrl(const std::string& prefix, const std::string& appId) {
  // Authored identifiers go into the query as data only: anything outside the unreserved
  // set is percent-encoded, so an identifier can never change the address it is added to.
  std::string url = prefix;
  for (unsigned char c : appId) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      url += static_cast<char>(c);
    } else {
      char buf[4];
      // An ampersand becomes %26. buf fits the percent sign, two digits and the terminator because
      // c is unsigned; a negative char would print more digits.
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      url += buf;
    }
  }
  return url;
}

void Vorr_CustomAdManager::OpenAd() {
  if (_link.empty()) return;  // nothing on show yet (or an empty list)
  platform::UrlOpener::Open(StoreUrl(storeUrlPrefix, _link));
}

}  // namespace cranked
