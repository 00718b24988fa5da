/*
 * Converts between Key values and text in both directions. The lookups share one constant table in
 * which position i holds the name of the enumerator with value i, so a Key casts straight to its
 * index and back. Parsing adds a few aliases and lower-case letters on top of the table, while
 * player-facing labels replace some names and take the rest from it. Labels are meant for display,
 * not for parsing: "Esc" and "1" do not read back as keys. No mutable state is kept, so calls may
 * come in any order.
 */
#include "platform/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

// Must list the names in exactly the order of the Key enumerators, since nothing but position ties
// the two together: Key::A is 1 and kNames[1] is "A". The array size comes from Key::Count, so a
// surplus name fails to compile, but a forgotten one does not: the last entry silently becomes an
// empty view and the names after the gap shift by one. Add a key and its name at the same place in
// both lists.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {"None",
                                                                                       "A",
                                                                                       "B",
                                                                                       "C",
                                                                                       "D",
                                                                                       "E",
                                                                                       "F",
                                                                                       "G",
                                                                                       "H",
                                                                                       "I",
                                                                                       "J",
                                                                                       "K",
                                                                                       "L",
                                                                                       "M",
                                                                                       "N",
                                                                                       "O",
                                                                                       "P",
                                                                                       "Q",
                                                                                       "R",
                                                                                       "S",
                                                                                       "T",
                                                                                       "U",
                                                                                       "V",
                                                                                       "W",
                                                                                       "X",
                                                                                       "Y",
                                                                                       "Z",
                                                                                       "Alpha0",
                                                                                       "Alpha1",
                                                                                       "Alpha2",
                                                                                       "Alpha3",
                                                                                       "Alpha4",
                                                                                       "Alpha5",
                                                                                       "Alpha6",
                                                                                       "Alpha7",
                                                                                       "Alpha8",
                                                                                       "Alpha9",
                                                                                       "Space",
                                                                                       "Return",
                                                                                       "Escape",
                                                                                       "Backspace",
                                                                                       "Tab",
                                                                                       "Delete",
                                                                                       "LeftShift",
                                                                                       "RightShift",
                                                                                       "LeftControl",
                                                                                       "RightControl",
                                                                                       "LeftAlt",
                                                                                       "RightAlt",
                                                                                       "UpArrow",
                                                                                       "DownArrow",
                                                                                       "LeftArrow",
                                                                                       "RightArrow",
                                                                                       "F1",
                                                                                       "F2",
                                                                                       "F3",
                                                                                       "F4",
                                                                                       "F5",
                                                                                       "F6",
                                                                                       "F7",
                                                                                       "F8",
                                                                                       "F9",
                                                                                       "F10",
                                                                                       "F11",
                                                                                       "F12"};

}  // namespace

// Tries the aliases first, then the table, then single letters. Matching is case-sensitive apart
// from those letters, so "space" gives nullopt while "Space" and "w" are found. The aliases are
// needed because the table knows these keys only as "Return", "UpArrow" and so on.
std::optional<Key> KeyFromName(std::string_view name) {
  if (name == "Enter") return Key::Return;
  if (name == "Up") return Key::UpArrow;
  if (name == "Down") return Key::DownArrow;
  if (name == "Left") return Key::LeftArrow;
  if (name == "Right") return Key::RightArrow;
  // Starts at 1 to skip the "None" entry, so the text "None" yields nullopt rather than Key::None,
  // and a caller can take a returned value as a real key.
  for (std::size_t i = 1; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  // Single lower-case letters too ("w").
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    // The casts to unsigned char matter: passing a negative char to the cctype functions is
    // undefined behaviour, and bytes above 127 are negative where char is signed.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Relies on Key::A to Key::Z being consecutive and in alphabetical order. For "w", 'W' - 'A'
    // is 22 and Key::A is 1, giving 23, which is Key::W.
    return static_cast<Key>(static_cast<int>(Key::A) + (upper - 'A'));
  }
  // Empty text ends up here too, as do bare digits: "1" is not a name, "Alpha1" is.
  return std::nullopt;
}

// The returned view points at a string literal, so it stays valid for the whole run and callers
// need not copy it.
std::string_view KeyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  // Key::Count equals the table size and so falls to "None", as does a value cast from a negative
  // number, which becomes huge as size_t.
  return i < kNames.size() ? kNames[i] : "None";
}

// Only keys whose table name would read badly to a player get a case here; a new key without one
// shows its table name.
std::string KeyLabel(Key key) {
  switch (key) {
    case Key::LeftShift:
      return "Left Shift";
    case Key::RightShift:
      return "Right Shift";
    case Key::LeftControl:
      return "Left Ctrl";
    case Key::RightControl:
      return "Right Ctrl";
    case Key::LeftAlt:
      return "Left Alt";
    case Key::RightAlt:
      return "Right Alt";
    case Key::Escape:
      return "Esc";
    case Key::Return:
      return "Enter";
    case Key::UpArrow:
      return "Up";
    case Key::DownArrow:
      return "Down";
    case Key::LeftArrow:
      return "Left";
    case Key::RightArrow:
      return "Right";
    default:
      break;
  }
  // Copied into an owned string because the prefix may be cut off below, which a view into the
  // constant table would not allow.
  std::string name(KeyName(key));
  // Drops the five letters of "Alpha" so that "Alpha7" shows as "7". The letter key "A" is
  // untouched, as it lacks the full prefix.
  if (name.starts_with("Alpha")) name.erase(0, 5);
  return name;
}

}  // namespace platform
