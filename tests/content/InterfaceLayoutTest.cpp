// Every screen and panel of the game at the window sizes players use and every interface
// size: no label's text is cut off, no two controls or visible labels overlap, every control
// stays on screen, no box (a panel with a visible background) is drawn over another, and
// every box keeps a margin from the screen's edges and from every other box it was clear of
// at 100%. Rectangles, not pixels: the
// layout the UI system computes and the text metrics the painter sets labels with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "content/scenes/GameScenes.h"
#include "menu/MenuFixture.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"
#include "race/GameManager.h"

namespace cranked::test {
namespace {

using platform::GameObject;
using platform::UiRect;
using platform::UiSystem;
using platform::Vector2;

constexpr struct { int w, h; } kWindows[] = {{960, 540}, {1280, 720}, {1920, 1080}, {3840, 2160}};
constexpr int kSizes[] = {100, 125, 150, 175, 200};
// Text may be set this much smaller than its size to fit its box, and no smaller.
constexpr float kLegible = 0.8f;
// Window pixels a box keeps from the screen's edges and from other boxes (where it did at 100%).
constexpr float kBoxMargin = 4.0f;
// Panels whose screen hides everything else of their canvas while they show.
const std::string kWholeScreen[] = {"ReplayOverlay"};

bool FullStretch(const GameObject& g) {
  const auto* rt = g.GetComponent<platform::RectTransform>();
  return rt && rt->anchorMin == Vector2{0, 0} && rt->anchorMax == Vector2{1, 1};
}

bool IsAncestor(const GameObject& a, const GameObject& b) {
  for (const platform::Transform* t = b.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &a) return true;
  return false;
}

bool Overlap(const UiRect& a, const UiRect& b) {
  constexpr float kTouch = 1.0f;  // window pixels: rounding of touching edges
  return a.min.x < b.max.x - kTouch && b.min.x < a.max.x - kTouch && a.min.y < b.max.y - kTouch &&
         b.min.y < a.max.y - kTouch;
}

std::string Text(const UiRect& r) {
  return "(" + std::to_string(static_cast<int>(r.min.x)) + ", " + std::to_string(static_cast<int>(r.min.y)) +
         ")-(" + std::to_string(static_cast<int>(r.max.x)) + ", " +
         std::to_string(static_cast<int>(r.max.y)) + ")";
}

std::string PathOf(const GameObject& g) {
  std::string path = g.name();
  for (const platform::Transform* t = g.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// A modal's cover: a widget over the whole canvas that takes the pointer, so what was drawn
// before it lies beneath (dimmed or hidden) and not beside what is drawn on it.
bool Covers(const UiSystem::Node& n, Vector2 canvas) {
  if (n.reference.min.x > 1.0f || n.reference.min.y > 1.0f || n.reference.max.x < canvas.x - 1.0f ||
      n.reference.max.y < canvas.y - 1.0f)
    return false;
  if (auto* i = n.object->GetComponent<platform::Image>(); i && i->isActiveAndEnabled() && i->raycastTarget)
    return true;
  auto* p = n.object->GetComponent<platform::Panel>();
  return p && p->isActiveAndEnabled() && p->raycastTarget;
}

// One widget the checks look at: a control (its rectangle), a label (where its text sits) or
// a box (a panel's rectangle).
struct Item {
  const UiSystem::Node* node;
  UiRect rect;  // window pixels
  bool control;
  std::vector<std::size_t> covers;  // node indices of the covers it is drawn on
  bool box = false;
};

UiRect Grown(const UiRect& r, float by) { return {r.min - Vector2{by, by}, r.max + Vector2{by, by}}; }

// Where a label's text, just set by `text`, sits in its box, as the painter aligns it.
UiRect TextSits(const platform::Label& label, const UiSystem::Node& n, const platform::TextLayout& text) {
  const Vector2 size = glm::min(text.size(), n.window.size());
  UiRect r;
  r.min.x = label.alignment == platform::Label::Align::Left    ? n.window.min.x
            : label.alignment == platform::Label::Align::Right ? n.window.max.x - size.x
                                                               : n.window.center().x - size.x * 0.5f;
  r.min.y = label.verticalAlignment == platform::Label::VerticalAlign::Top ? n.window.min.y
            : label.verticalAlignment == platform::Label::VerticalAlign::Bottom
                ? n.window.max.y - size.y
                : n.window.center().y - size.y * 0.5f;
  r.max = r.min + size;
  return r;
}

// Checks the layout as it stands; `where` names the screen, window and size for messages.
// `close` holds the boxes near the screen's edge or near each other at 100% (filled when the
// interface size is 100%): they may stay so when it grows.
void CheckLayout(platform::World& world, const std::string& where, std::set<std::string>& reported,
                 std::set<std::string>& close) {
  const bool at100 = UiSystem::Of(world).interfaceScale() <= 1.0f;
  UiSystem& ui = UiSystem::Of(world);
  const auto& nodes = ui.Layout();
  const float fit = ui.scale();
  const Vector2 window = ui.windowSize();
  const Vector2 canvas = ui.canvasSize();
  platform::TextLayout text;
  std::vector<Item> items;
  std::vector<std::size_t> coverStack;  // covers among the ancestors of the node at hand
  std::vector<std::size_t> covers;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const UiSystem::Node& n = nodes[i];
    if (Covers(n, canvas)) covers.push_back(i);
    if (!n.turn.identity()) continue;  // turned dials: their unturned rectangles are not where they show
    std::vector<std::size_t> under;
    for (std::size_t c : covers)
      if (c == i || IsAncestor(*nodes[c].object, *n.object)) under.push_back(c);
    const GameObject& g = *n.object;
    const bool control =
        (g.GetComponent<platform::Button>() && g.GetComponent<platform::Button>()->isActiveAndEnabled()) ||
        (g.GetComponent<platform::Slider>() && g.GetComponent<platform::Slider>()->isActiveAndEnabled()) ||
        (g.GetComponent<platform::InputField>() &&
         g.GetComponent<platform::InputField>()->isActiveAndEnabled());
    if (control) items.push_back({&n, n.window, true, under});
    if (const auto* p = g.GetComponent<platform::Panel>();
        p && p->isActiveAndEnabled() && p->color.a > 0.01f && !Covers(n, canvas))
      items.push_back({&n, n.window, false, under, true});
    const auto* label = g.GetComponent<platform::Label>();
    if (!label || !label->isActiveAndEnabled() || label->text.empty() || label->color.a <= 0.01f) continue;
    const float px = label->fontSize * fit * n.grow;
    if (px < 1.0f) continue;
    // Set smaller than kLegible of its size to fit, a label's box is too small for its text.
    const bool fits = text.Fit(*label, px, n.window.size()) && text.pixels() >= px * kLegible;
    const std::string key = "cut " + PathOf(g);
    if (!fits && reported.insert(key).second) {
      ADD_FAILURE() << where << ": the text of " << PathOf(g) << " (\"" << label->text
                    << "\") is cut off: " << text.size().x << "x" << text.size().y << " px in a box of "
                    << n.window.width() << "x" << n.window.height();
    }
    items.push_back({&n, TextSits(*label, n, text), false, under});
  }
  const UiRect screen{{0, 0}, window};
  const UiRect inner = Grown(screen, -kBoxMargin);
  // A cover hides what was drawn before it, not what a later canvas root draws over it all
  // (the ad banner over a dialogue).
  const auto beneath = [&](const Item& lower, const Item& upper) {
    const auto drawn = static_cast<std::size_t>(lower.node - nodes.data());
    return std::any_of(upper.covers.begin(), upper.covers.end(), [&](std::size_t c) {
      return c > drawn && std::find(lower.covers.begin(), lower.covers.end(), c) == lower.covers.end();
    });
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& a = items[i];
    const GameObject& ga = *a.node->object;
    if (a.box) {
      const std::string edge = "edge " + PathOf(ga);
      if (!(a.rect.min.x >= inner.min.x && a.rect.min.y >= inner.min.y && a.rect.max.x <= inner.max.x &&
            a.rect.max.y <= inner.max.y)) {
        if (at100) {
          close.insert(edge);
        } else if (!close.count(edge) && reported.insert(edge).second) {
          ADD_FAILURE() << where << ": the box " << PathOf(ga) << " " << Text(a.rect)
                        << " runs to the screen's edge";
        }
      }
      for (std::size_t j = 0; j < items.size(); ++j) {
        const Item& b = items[j];
        if (!b.box || j <= i) continue;
        const GameObject& gb = *b.node->object;
        if (IsAncestor(ga, gb) || IsAncestor(gb, ga) || beneath(a, b) || beneath(b, a)) continue;
        if (!Overlap(Grown(a.rect, kBoxMargin * 0.5f), Grown(b.rect, kBoxMargin * 0.5f))) continue;
        // Boxes close at 100% may stay close, but not run into each other.
        const std::string key = "near " + PathOf(ga) + " & " + PathOf(gb);
        const bool wasClose = close.count(key) > 0;
        if (at100) {
          // Close is allowed at 100%; one box drawn over another is not.
          if (Overlap(a.rect, b.rect) && reported.insert(key).second)
            ADD_FAILURE() << where << ": the box " << PathOf(ga) << " " << Text(a.rect) << " overlaps "
                          << PathOf(gb) << " " << Text(b.rect);
          close.insert(key);
        } else if ((!wasClose || Overlap(a.rect, b.rect)) && reported.insert(key).second) {
          ADD_FAILURE() << where << ": the box " << PathOf(ga) << " " << Text(a.rect) << " touches "
                        << PathOf(gb) << " " << Text(b.rect);
        }
      }
      continue;
    }
    if (a.rect.min.x < -1.0f || a.rect.min.y < -1.0f || a.rect.max.x > screen.max.x + 1.0f ||
        a.rect.max.y > screen.max.y + 1.0f) {
      if (reported.insert("off " + PathOf(ga)).second)
        ADD_FAILURE() << where << ": " << PathOf(ga) << " leaves the screen: " << Text(a.rect);
    }
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      const Item& b = items[j];
      const GameObject& gb = *b.node->object;
      if (b.box) continue;
      if (&ga == &gb || IsAncestor(ga, gb) || IsAncestor(gb, ga)) continue;  // a caption in its button
      if (!Overlap(a.rect, b.rect)) continue;
      // One drawn on a cover the other lies beneath.
      if (beneath(a, b) || beneath(b, a)) continue;
      const std::string key = "overlap " + PathOf(ga) + " & " + PathOf(gb);
      if (reported.insert(key).second)
        ADD_FAILURE() << where << ": " << PathOf(ga) << " " << Text(a.rect) << " overlaps " << PathOf(gb)
                      << " " << Text(b.rect);
    }
  }
}

// Every window size and interface size over the screen as it stands now.
void CheckEverySize(platform::World& world, const std::string& screen, std::set<std::string>& reported) {
  UiSystem& ui = UiSystem::Of(world);
  auto& input = platform::InputSystem::Of(world);
  for (const auto& w : kWindows) {
    std::set<std::string> close;
    for (int size : kSizes) {
      input.SetWindowSize(w.w, w.h);
      ui.SetInterfaceSize(size);
      CheckLayout(world,
                  screen + " at " + std::to_string(w.w) + "x" + std::to_string(w.h) + ", " +
                      std::to_string(size) + "%",
                  reported, close);
    }
  }
  input.SetWindowSize(1920, 1080);
  ui.SetInterfaceSize(100);
}

// Each panel of the canvas roots in turn: a panel that covers the screen (a modal) over the
// screen as it is, any other alone in place of the screen's own panels; and in each, every
// page of a set of pages (objects with several stretched children shown one at a time).
void CheckEveryPanel(platform::World& world, const std::string& scene, std::set<std::string>& reported) {
  std::vector<GameObject*> roots;
  for (platform::Scene* s : {&world.activeScene(), &world.persistentScene()}) {
    for (const auto& o : s->objects()) {
      if (o->transform().parent() == nullptr && o->GetComponent<platform::RectTransform>() &&
          o->ActiveInHierarchy() && FullStretch(*o))
        roots.push_back(o.get());
    }
  }
  CheckEverySize(world, scene, reported);
  for (GameObject* root : roots) {
    std::vector<GameObject*> panels;
    for (std::size_t i = 0; i < root->transform().childCount(); ++i)
      if (GameObject& p = root->transform().GetChild(i)->gameObject(); FullStretch(p)) panels.push_back(&p);
    // Every child of the root, as it was: a panel that takes the whole screen (the replay's)
    // shows alone, as its player hides the rest.
    std::vector<GameObject*> children;
    std::vector<bool> childWas;
    for (std::size_t i = 0; i < root->transform().childCount(); ++i) {
      children.push_back(&root->transform().GetChild(i)->gameObject());
      childWas.push_back(children.back()->ActiveSelf());
    }
    std::vector<bool> was;
    for (GameObject* p : panels) was.push_back(p->ActiveSelf());
    for (std::size_t k = 0; k < panels.size(); ++k) {
      GameObject& panel = *panels[k];
      const bool modal = panel.GetComponent<platform::Image>() || panel.GetComponent<platform::Panel>();
      for (std::size_t m = 0; m < panels.size(); ++m) panels[m]->SetActive(m == k || (modal && was[m]));
      const bool whole =
          std::find(std::begin(kWholeScreen), std::end(kWholeScreen), panel.name()) != std::end(kWholeScreen);
      for (std::size_t c = 0; c < children.size(); ++c)
        if (!FullStretch(*children[c])) children[c]->SetActive(whole ? false : childWas[c]);
      world.Frame(1.0f / 60.0f);
      if (!panel.ActiveInHierarchy()) continue;  // it closes itself where it has nothing to show
      // Pages: every object under the panel with two or more stretched children.
      std::vector<GameObject*> holders;
      std::function<void(GameObject&)> find = [&](GameObject& g) {
        int stretched = 0;
        for (std::size_t i = 0; i < g.transform().childCount(); ++i)
          stretched += FullStretch(g.transform().GetChild(i)->gameObject()) ? 1 : 0;
        if (stretched >= 2 && &g != root) holders.push_back(&g);
        for (std::size_t i = 0; i < g.transform().childCount(); ++i)
          find(g.transform().GetChild(i)->gameObject());
      };
      find(panel);
      const std::string name = scene + " / " + panel.name();
      CheckEverySize(world, name, reported);
      for (GameObject* holder : holders) {
        std::vector<GameObject*> pages;
        std::vector<bool> shown;
        for (std::size_t i = 0; i < holder->transform().childCount(); ++i) {
          GameObject& p = holder->transform().GetChild(i)->gameObject();
          if (!FullStretch(p)) continue;
          pages.push_back(&p);
          shown.push_back(p.ActiveSelf());
        }
        for (std::size_t p = 0; p < pages.size(); ++p) {
          if (shown[p]) continue;  // shown already with the panel
          for (std::size_t q = 0; q < pages.size(); ++q) pages[q]->SetActive(q == p);
          CheckEverySize(world, name + " / " + pages[p]->name(), reported);
        }
        for (std::size_t q = 0; q < pages.size(); ++q) pages[q]->SetActive(shown[q]);
      }
    }
    for (std::size_t c = 0; c < children.size(); ++c) children[c]->SetActive(childWas[c]);
    world.Frame(1.0f / 60.0f);
  }
}

// The real game with ads filling at once, so the banner is on screen as players see it.
class InterfaceLayout : public menutest::MenuScene {
 protected:
  std::string Ads() const override { return "fill=1,latency=0"; }
  // A fresh run that starts the first career ride after the splash, ridden a few seconds.
  void ToRide() {
    run_.reset();
    cranked::test::ResetGameStatics();
    cranked::RunOptions options;
    options.headless = true;
    options.dataDir = dir_->path();
    options.ads = Ads();
    options.ride = "career:1";
    run_ = std::make_unique<cranked::GameRun>(options);
    for (int i = 0; i < 900 && Scene() != kGameplayScene; ++i) Frames(1);
    ASSERT_EQ(Scene(), kGameplayScene);
    if (GameManager::instance) GameManager::instance->SkipIntro();
    Frames(360);
  }
};

// Dialogues a button of another opens over it, reached by the clicks a player makes and
// closed again: the one beneath keeps clear of the banner as when it is on top.
const struct {
  std::vector<std::string> open, close;
} kDialogueOverDialogue[] = {
    {{"OpenSettings", "SettingsTabCONTROLS", "OpenControlsPanel"},
     {"CloseControlsPanel", "CloseSettingsPanel"}},
};

TEST_F(InterfaceLayout, EveryScreenFitsAtEveryWindowAndInterfaceSize) {
  platform::FontContext fonts;
  std::set<std::string> reported;  // each fault once, at the first size it shows
  ToMenu();
  CheckEveryPanel(world(), "menu", reported);
  for (const auto& path : kDialogueOverDialogue) {
    std::string name = "menu";
    for (const std::string& button : path.open) {
      Click(button);
      name += " / " + button;
    }
    CheckEverySize(world(), name, reported);
    for (const std::string& button : path.close) Click(button);
  }
  // The full-screen ad over the menu: its countdown and close button.
  ASSERT_NE(AdsManager::instance.get(), nullptr);
  const auto adShows = [&] {
    for (const auto& o : world().persistentScene().objects())
      if (o->name() == "FullScreenAd" && o->ActiveInHierarchy()) return true;
    return false;
  };
  for (int i = 0; i < 120 && !adShows(); ++i) {
    AdsManager::instance->ShowInter();  // asks for one first if none is loaded
    Frames(1);
  }
  ASSERT_TRUE(adShows());
  CheckEverySize(world(), "menu / interstitial", reported);
  // A rewarded ad, whose call to action is the longest.
  platform::RewardedAd rewarded("unit/rewarded");
  for (int i = 0; i < 120 && adShows(); ++i) Frames(1);  // the interstitial resolves unattended
  rewarded.LoadAd();
  for (int i = 0; i < 120 && !adShows(); ++i) {
    if (rewarded.IsLoaded()) rewarded.Show();
    Frames(1);
  }
  ASSERT_TRUE(adShows());
  CheckEverySize(world(), "menu / rewarded", reported);
  ToRide();
  CheckEveryPanel(world(), "ride", reported);
  platform::InputSystem::Of(world()).NoteTouch();  // the touch buttons show from now on
  Frames(2);
  CheckEveryPanel(world(), "ride by touch", reported);
}

// A lit choice's check mark sits in its button's corner: on every settings page, at the
// window sizes players use, it stays off the button's words (each mark shown in turn, as
// if its button were the lit one).
TEST_F(InterfaceLayout, EveryChoicesCheckMarkStaysOffItsWords) {
  platform::FontContext fonts;
  ToMenu();
  Click("OpenSettings");
  UiSystem& ui = UiSystem::Of(world());
  auto& input = platform::InputSystem::Of(world());
  for (const char* tab : {"GAME", "SOUND", "CONTROLS", "COMFORT", "DISPLAY"}) {
    Click(std::string("SettingsTab") + tab);
    std::vector<GameObject*> marks;
    for (auto* b : Lookup("SettingsPanel")->GetComponentsInChildren<platform::Button>(false))
      if (platform::Transform* mark = b->transform().Find("LitMark")) marks.push_back(&mark->gameObject());
    for (GameObject* mark : marks) {
      const bool was = mark->ActiveSelf();
      mark->SetActive(true);
      GameObject& button = mark->transform().parent()->gameObject();
      const auto* label = button.GetComponentInChildren<platform::Label>();
      ASSERT_NE(label, nullptr) << PathOf(button);
      for (const auto& w : {kWindows[0], kWindows[1], kWindows[2]}) {
        input.SetWindowSize(w.w, w.h);
        const UiSystem::Node *words = nullptr, *badge = nullptr;
        for (const auto& n : ui.Layout()) {
          if (n.rect == label->gameObject().GetComponent<platform::RectTransform>()) words = &n;
          if (n.object == mark) badge = &n;
        }
        ASSERT_TRUE(words && badge) << PathOf(button);
        platform::TextLayout text;
        text.Fit(*label, label->fontSize * ui.scale() * words->grow, words->window.size());
        EXPECT_FALSE(Overlap(TextSits(*label, *words, text), badge->window))
            << tab << ": the check mark of " << PathOf(button) << " (\"" << label->text << "\") at " << w.w
            << "x" << w.h << " lies on its words";
      }
      mark->SetActive(was);
    }
  }
  input.SetWindowSize(1920, 1080);
}

}  // namespace
}  // namespace cranked::test
