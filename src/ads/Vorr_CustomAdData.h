#pragma once
#include <vector>

#include "ads/AdData.h"

namespace cranked {

// The house-ad list, in display order (loaded from data/house-ads.json).
struct Vorr_CustomAdData {
  std::vector<AdData> _ads;
};

}  // namespace cranked
