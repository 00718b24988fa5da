#pragma once

namespace cranked {

class Loading;

// The loading overlay of the menu and gameplay scenes: a hidden full-screen panel with a
// random background, a bar and the percent, driven by the returned Loading.
Loading& BuildLoadingOverlay();

}  // namespace cranked
