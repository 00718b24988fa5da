#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ranges>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

// Scripted pointers use ids far from the mouse (0) and fingers (1, 2, ...).
constexpr int kFirstScriptPointer = 1 << 20;

// `line` is 1-based (0: the message names no line); `index` as in ScriptedInputError.
[[noreturn]] void Bad(const std::string& source, int line, int index, const std::string& reason) {
  std::string where = "input script " + source;
  if (line > 0) where += ", line " + std::to_string(line);
  if (index >= 0) where += ", event " + std::to_string(index);
  throw ScriptedInputError(where + ": " + reason, index);
}

// The 1-based line on which each element of the top-level array of `json` starts. The text
// has already parsed as JSON, so only strings (which may hold brackets and escaped quotes)
// and nesting need care.
std::vector<int> ElementLines(const std::string& json) {
  std::vector<int> lines;
  int line = 1, depth = 0;
  bool inString = false, escaped = false, expectValue = false;
  for (const char c : json) {
    if (c == '\n') ++line;
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (depth == 1 && c == ',') {
      expectValue = true;
      continue;
    }
    if (depth == 1 && expectValue && c != ']') {
      lines.push_back(line);
      expectValue = false;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth == 1) expectValue = true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return lines;
}

// The active widget with this name that is drawn last (the one a finger would reach).
RectTransform* FindWidget(World& world, const std::string& name) {
  for (const auto& node : UiSystem::Of(world).Layout() | std::views::reverse) {
    if (node.object->name() == name) return node.rect;
  }
  return nullptr;
}

Button* FindButton(World& world, const std::string& name) {
  for (const auto& node : UiSystem::Of(world).Layout() | std::views::reverse) {
    if (node.object->name() != name) continue;
    if (auto* b = node.object->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// Something drawn over the widget takes the press, as it would a finger's: say so, since
// the script's author most likely meant the widget itself.
void WarnIfCovered(World& world, const std::string& source, int index, const std::string& name, Vector2 at) {
  PointerTarget* hit = UiSystem::Of(world).HitTest(at);
  if (hit && hit->gameObject().name() == name) return;
  Log::Warning("input script " + source + ", event " + std::to_string(index) + ": the press on \"" + name +
               "\" lands on " +
               (hit ? "\"" + hit->gameObject().name() + "\"" : std::string("nothing that takes it")));
}

}  // namespace

std::shared_ptr<ScriptedInput> ScriptedInput::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Bad(path, 0, -1, "cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

std::shared_ptr<ScriptedInput> ScriptedInput::Parse(const std::string& json, const std::string& source) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's text reads "[json.exception.parse_error.101] parse error at line 2, column
    // 9: syntax error ..."; the message keeps the place and the reason.
    const std::string what = e.what();
    const std::size_t at = what.find(" at line "), colon = what.find(": ", at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos)
      Bad(source, 0, -1, "not valid JSON (" + what + ")");
    throw ScriptedInputError("input script " + source + ", " + what.substr(at + 4, colon - at - 4) +
                                 ": not valid JSON (" + what.substr(colon + 2) + ")",
                             -1);
  }
  if (!doc.is_array()) Bad(source, 0, -1, "expected a JSON array of events");
  auto script = std::make_shared<ScriptedInput>();
  script->source_ = source;
  const std::vector<int> lines = ElementLines(json);
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const int index = static_cast<int>(i);
    const int line = i < lines.size() ? lines[i] : 0;
    const auto fail = [&](const std::string& reason) { Bad(source, line, index, reason); };
    const auto& j = doc[i];
    if (!j.is_object()) fail("an event must be a JSON object");
    Event e;
    e.index = index;
    e.line = line;
    if (!j.contains("t") || !j["t"].is_number()) fail("missing number \"t\" (seconds)");
    e.t = j["t"].get<float>();
    if (!std::isfinite(e.t) || e.t < 0.0f) fail("\"t\" must be a finite time >= 0");
    const int kinds = static_cast<int>(j.contains("key")) + static_cast<int>(j.contains("axis")) +
                      static_cast<int>(j.contains("button")) + static_cast<int>(j.contains("click"));
    if (kinds != 1) fail("needs exactly one of \"key\", \"axis\", \"button\", \"click\"");
    auto text = [&](const char* field) {
      if (!j[field].is_string() || j[field].get<std::string>().empty())
        fail(std::string("\"") + field + "\" must be a non-empty string");
      return j[field].get<std::string>();
    };
    auto flag = [&]() {
      if (!j.contains("down") || !j["down"].is_boolean()) fail("missing boolean \"down\"");
      return j["down"].get<bool>();
    };
    if (j.contains("key")) {
      e.kind = Event::Kind::Key;
      e.name = text("key");
      const auto key = KeyFromName(e.name);
      if (!key || *key == Key::None) fail("unknown key \"" + e.name + "\"");
      e.key = *key;
      e.down = flag();
    } else if (j.contains("axis")) {
      e.kind = Event::Kind::Axis;
      e.name = text("axis");
      if (e.name != "Horizontal" && e.name != "Vertical")
        fail("unknown axis \"" + e.name + "\" (Horizontal or Vertical)");
      if (!j.contains("value") || !j["value"].is_number()) fail("missing number \"value\"");
      e.value = j["value"].get<float>();
      if (!std::isfinite(e.value) || e.value < -1.0f || e.value > 1.0f) fail("\"value\" must lie in [-1, 1]");
    } else if (j.contains("button")) {
      e.kind = Event::Kind::Button;
      e.name = text("button");
      e.down = flag();
    } else {
      e.kind = Event::Kind::Click;
      e.name = text("click");
    }
    script->events_.push_back(std::move(e));
  }
  std::stable_sort(script->events_.begin(), script->events_.end(),
                   [](const Event& a, const Event& b) { return a.t < b.t; });
  return script;
}

void ScriptedInput::AttachTo(World& world) {
  UiSystem::Of(world);  // pointer events need the canvas
  // The World keeps the script alive as long as it plays.
  std::shared_ptr<ScriptedInput> self = shared_from_this();
  InputSystem::Of(world).AddFeeder(
      // Unscaled seconds: a script goes on while the game is paused (its panel is driven
      // by keys like every other), and reads as game time whenever it is not.
      [self](InputSystem& input, float) {
        self->Feed(input, static_cast<float>(input.world().clock().unscaledTime));
      });
}

void ScriptedInput::Fail(const Event& e, const std::string& reason) const {
  Bad(source_, e.line, e.index, reason);
}

void ScriptedInput::Feed(InputSystem& input, float time) {
  // A small tolerance: times in the file are decimal, frame times accumulate in binary.
  while (next_ < events_.size() && events_[next_].t <= time + 1e-4f) {
    const Event& e = events_[next_++];
    Apply(input, e);
  }
}

void ScriptedInput::Apply(InputSystem& input, const Event& e) {
  World& world = input.world();
  switch (e.kind) {
    case Event::Kind::Key:
      input.SetKey(e.key, e.down);
      break;
    case Event::Kind::Axis:
      input.SetAxisOverride(e.name, e.value);
      break;
    case Event::Kind::Button: {
      auto held = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.name == e.name; });
      if (e.down) {
        if (held != holds_.end()) Fail(e, "\"" + e.name + "\" is already held by the script");
        input.NoteTouch();  // a held widget stands for a finger on it: touch controls show
        RectTransform* rt = FindWidget(world, e.name);
        if (!rt) Fail(e, "no active object named \"" + e.name + "\" on screen");
        const Vector2 c = UiSystem::Of(world).WindowRect(*rt).center();
        WarnIfCovered(world, source_, e.index, e.name, c);
        const int id = kFirstScriptPointer + nextPointer_++;
        holds_.push_back({e.name, id, c.x, c.y});
        input.PointerDown(id, c);
      } else {
        if (held == holds_.end()) Fail(e, "\"" + e.name + "\" is not held by the script");
        // Lifts where it pressed, even if the object has gone meanwhile.
        input.PointerUp(held->pointerId, {held->x, held->y});
        holds_.erase(held);
      }
      break;
    }
    case Event::Kind::Click: {
      Button* button = FindButton(world, e.name);
      if (!button) Fail(e, "no active Button named \"" + e.name + "\"");
      const auto* rt = button->gameObject().GetComponent<RectTransform>();
      const Vector2 c = UiSystem::Of(world).WindowRect(*rt).center();
      WarnIfCovered(world, source_, e.index, e.name, c);
      const int id = kFirstScriptPointer + nextPointer_++;
      input.PointerDown(id, c);
      input.PointerUp(id, c);
      break;
    }
  }
}

}  // namespace platform
