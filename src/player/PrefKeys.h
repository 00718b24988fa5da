#pragma once
// Every preference key the game reads or writes, in one place. Keys are case-sensitive.
// Indexed keys are a prefix followed directly by a decimal index: no separator, no leading
// zeros, a minus sign for a negative index ("lvlunlock" + 12 -> "lvlunlock12").
#include <string>
#include <string_view>

namespace cranked::keys {

// Career levels.
inline constexpr std::string_view kFirstTime = "FirstTime";                    // int: list opened
inline constexpr std::string_view kCurrentLevelToPlay = "currentLevelToPlay";  // int, 1-based
// Stunt track.
inline constexpr std::string_view kMegaModeCompleted = "MegaModeCompleted";             // int: 1 finished
inline constexpr std::string_view kMegaModeTime = "MegaModeTime";                       // text: best time
inline constexpr std::string_view kMegaIntTime = "MegaIntTime";                         // int: best, s
inline constexpr std::string_view kMegaBestTimeMs = "megaBestTimeMs";                   // int: best, ms
inline constexpr std::string_view kCurrentProgressPercent = "_CurrentProgressPercent";  // float
// Wallet and balances.
inline constexpr std::string_view kDefaultWalletCoins = "Coins";         // the wallet's key by default
inline constexpr std::string_view kFirstTimeUpdate = "firstTimeUpdate";  // int: wallet set up
inline constexpr std::string_view kCoins = "coins";                      // int
inline constexpr std::string_view kCrystals = "Crystals";                // int: gems
inline constexpr std::string_view kXp = "Xp";                            // int
// Garage.
inline constexpr std::string_view kSelectedWeapon = "SelectedWeapon";  // int: bicycle index
inline constexpr std::string_view kSelectedChar = "SelectedChar";      // int: character index
// Skins and profile.
inline constexpr std::string_view kSelectedSkin = "selectedSkin";      // int
inline constexpr std::string_view kSelectedAvatar = "SelectedAvatar";  // int
inline constexpr std::string_view kPlayerName = "PlayerName";          // text, default "You"
// Rewards.
inline constexpr std::string_view kHasFreeSpin = "hasFreeSpin";            // int: > 0 waiting
inline constexpr std::string_view kLastFreeSpinUsed = "lastFreeSpinUsed";  // text: ticks
inline constexpr std::string_view kLastReward = "lastReward";              // int: day, -1 none
inline constexpr std::string_view kLastRewardTime = "lastRewardTime";      // "yyyy/MM/dd HH:mm:ss"
// Settings.
inline constexpr std::string_view kQuality = "Quality";  // int: quality level, default 2
inline constexpr std::string_view kSfx = "Sfx";          // int 0/1, default 1
inline constexpr std::string_view kMusic = "Music";      // int 0/1, default 1
// Sprint and wheelie buttons: 1 toggle on each press, 0 (default) held.
inline constexpr std::string_view kSprintToggle = "SprintToggle";
inline constexpr std::string_view kWheelieToggle = "WheelieToggle";
// Balance assist: int 0 off, 1 to 3 more help upright and on landings; default 0.
inline constexpr std::string_view kBalanceAssist = "BalanceAssist";
// Reduced motion: int 1 on (no camera widening or dip, no intro fly-over, fewer effects).
inline constexpr std::string_view kReducedMotion = "ReducedMotion";
// The chase camera's framing: int 0 near, 1 classic (default), 2 far.
inline constexpr std::string_view kComfortCamera = "ComfortCamera";
// The chase camera's field of view: int 0 classic (default), or 60, 70, 80, 90 degrees across.
inline constexpr std::string_view kComfortFieldOfView = "ComfortFieldOfView";
// Pad rumble strength, float in [0, 1], default 1 (0 off).
inline constexpr std::string_view kRumbleStrength = "RumbleStrength";
// Volume sliders, floats in [0, 1], default 1; the switches above mute on top of them.
inline constexpr std::string_view kVolumeMaster = "VolumeMaster";
inline constexpr std::string_view kVolumeMusic = "VolumeMusic";
inline constexpr std::string_view kVolumeEffects = "VolumeEffects";
inline constexpr std::string_view kVolumeVoices = "VolumeVoices";
// Interface size: int 0 automatic (from the display's DPI, the default) or a percentage,
// 100 to 200 in steps of 25.
inline constexpr std::string_view kInterfaceSize = "InterfaceSize";
inline constexpr std::string_view kAlwaysShowTouchButtons = "alwaysShowTouchButtons";  // int 0/1, default 0
inline constexpr std::string_view kControlsCardSeen = "controlsCardSeen";  // int: 1 once dismissed
// The display choices and the window's geometry are the platform's own keys, listed with
// platform::DisplaySettings: "DisplayFullscreen", "DisplayVsync", "DisplayFrameCap",
// "WindowX", "WindowY", "WindowWidth", "WindowHeight".

// The riding actions' bindings: "bind" + action + slot ("bindHopKey1", "bindHopKey2",
// "bindHopPad"), text: a key or pad button name as the scripts spell it, "None" unbound.
std::string binding(std::string_view action, std::string_view slot);

// prefix + decimal index.
std::string Indexed(std::string_view prefix, int index);

std::string lvlunlock(int levelIndex);         // int: 1 when the 0-based level is unlocked
std::string lvlAlreadyPlayed(int levelIndex);  // int: 1 when the level has been completed
std::string LevelTime(int levelIndex);         // text: best time as shown ("1:05.32")
std::string LevelIntTime(int levelIndex);      // int: best time in whole seconds
std::string bestTimeMs(int levelIndex);        // int: best time in milliseconds (finer, beside the two)
std::string uWeapon(int bicycleIndex);         // boolean: the bicycle is owned
std::string uCharacter(int characterIndex);    // boolean: the character is owned
std::string AdtoWatch(int itemIndex);          // int: ads watched toward bicycle/character i
std::string skinOwned(int skinIndex);          // int "u" + i: owned when > 0

}  // namespace cranked::keys
