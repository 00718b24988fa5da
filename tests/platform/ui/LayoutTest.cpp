#include <gtest/gtest.h>

#include <functional>
#include "UiFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiSystem.h"

namespace cranked::test {
namespace {

using platform::RectTransform;
using platform::UiRect;
using platform::UiSystem;
using platform::Vector2;

// The fixture's widgets, each as a designer would anchor it.
RectTransform& Make(const std::string& which) {
  auto& g = Widget(which, {0, 0}, {200, 100});
  auto& rt = *g.GetComponent<RectTransform>();
  if (which == "Corner") {  // bottom left, inside the safe margin
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {48, 48};
    rt.sizeDelta = {160, 160};
  } else if (which == "TopRight") {
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.anchoredPosition = {-48, -48};
    rt.sizeDelta = {300, 100};
  } else if (which == "Bar") {  // a bar along the bottom of a centred 800x200 panel
    rt.sizeDelta = {800, 200};
    auto& bar = Widget("BarFill", {0, 20}, {-40, 30}, &g.transform());
    auto& b = *bar.GetComponent<RectTransform>();
    b.anchorMin = {0, 0};
    b.anchorMax = {1, 0};
    b.pivot = {0.5f, 0};
    return b;
  }
  return rt;
}

TEST(UiLayout, WidgetsKeepTheirAnchorsAtEveryWindowSize) {
  struct Case {
    int w, h;
    const char* widget;
    UiRect expected;  // window pixels
  };
  const Case cases[] = {
      {1920, 1080, "Centre", {{860, 490}, {1060, 590}}},
      {1280, 720, "Centre", {{573.333f, 326.667f}, {706.667f, 393.333f}}},
      {2560, 1080, "Centre", {{1180, 490}, {1380, 590}}},  // wider: the canvas grows sideways
      {1920, 1080, "Corner", {{48, 872}, {208, 1032}}},
      {1280, 720, "Corner", {{32, 581.333f}, {138.667f, 688}}},
      {2560, 1080, "Corner", {{48, 872}, {208, 1032}}},
      {1024, 768, "Corner", {{25.6f, 657.067f}, {110.933f, 742.4f}}},  // taller: grows upward
      {1920, 1080, "TopRight", {{1572, 48}, {1872, 148}}},
      {2560, 1080, "TopRight", {{2212, 48}, {2512, 148}}},
      {1024, 768, "TopRight", {{838.4f, 25.6f}, {998.4f, 78.933f}}},
      {1920, 1080, "Bar", {{580, 590}, {1340, 620}}},
      {1280, 720, "Bar", {{386.667f, 393.333f}, {893.333f, 413.333f}}},
  };
  for (const Case& c : cases) {
    TestWorld tw;
    platform::InputSystem::Of(tw.world()).SetWindowSize(c.w, c.h);
    const UiRect r = UiSystem::Of(tw.world()).WindowRect(Make(c.widget));
    SCOPED_TRACE(std::string(c.widget) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(r.min.x, c.expected.min.x, 0.01f);
    EXPECT_NEAR(r.min.y, c.expected.min.y, 0.01f);
    EXPECT_NEAR(r.max.x, c.expected.max.x, 0.01f);
    EXPECT_NEAR(r.max.y, c.expected.max.y, 0.01f);
  }
}

TEST(UiLayout, HeadlessLayoutListsOnlyActiveWidgetsInHierarchyOrder) {
  TestWorld tw;
  auto& a = Widget("A", {0, 0}, {100, 100});
  Widget("A1", {0, 0}, {10, 10}, &a.transform());
  auto& b = Widget("B", {0, 0}, {100, 100});
  Widget("B1", {0, 0}, {10, 10}, &b.transform());
  auto& c = Widget("C", {0, 0}, {100, 100});
  c.GetComponent<RectTransform>()->sortingOrder = -1;  // drawn first despite coming last
  b.SetActive(false);
  std::string order;
  for (const auto& node : UiSystem::Of(tw.world()).Layout()) order += node.object->name() + " ";
  EXPECT_EQ(order, "C A A1 ");
}

// The canvas keeps the roots it found while nothing changes shape, so each kind of change
// between two layouts must show in the next one.
TEST(UiLayout, LayoutFollowsEveryChangeOfTheObjectsBetweenLayouts) {
  using platform::GameObject;
  TestWorld tw;
  auto& holder = GameObject::Create("Holder");  // a plain object holding a canvas root
  auto& w = Widget("W", {0, 0}, {10, 10}, &holder.transform());
  auto& x = Widget("X", {0, 0}, {100, 100});
  GameObject* y = nullptr;
  struct Step {
    const char* change;
    std::function<void()> apply;
    const char* expected;
  };
  const Step steps[] = {
      {"none", [] {}, "W X "},
      {"holder switched off", [&] { holder.SetActive(false); }, "X "},
      {"holder switched on", [&] { holder.SetActive(true); }, "W X "},
      {"W moved under X", [&] { w.transform().SetParent(&x.transform(), false); }, "X W "},
      {"Y made, then given a RectTransform",
       [&] {
         y = &GameObject::Create("Y");
         y->AddComponent<RectTransform>();
       },
       "X W Y "},
      {"X's RectTransform destroyed", [&] { GameObject::Destroy(*x.GetComponent<RectTransform>()); }, "W Y "},
      {"Y destroyed", [&] { GameObject::Destroy(*y); }, "W "},
  };
  for (const Step& step : steps) {
    step.apply();
    std::string order;
    for (const auto& node : UiSystem::Of(tw.world()).Layout()) order += node.object->name() + " ";
    EXPECT_EQ(order, step.expected) << step.change;
  }
}

// A dial turned about z draws everything under it turned about its own pivot; a knob on
// the dial, itself turned, turns again about its own centre.
TEST(UiLayout, ATurnedWidgetTurnsTheDrawingOfItsWholeTree) {
  struct Case {
    float dial, knob;    // degrees, counter-clockwise
    Vector2 knobCenter;  // where the knob's centre is drawn, reference pixels from the dial's
    Vector2 knobCorner;  // where the knob's unturned top-right corner is drawn, likewise
  };
  const Case cases[] = {
      {0, 0, {300, 0}, {320, 10}},     {90, 0, {0, 300}, {-10, 320}},  {180, 0, {-300, 0}, {-320, -10}},
      {-90, 0, {0, -300}, {10, -320}}, {90, 90, {0, 300}, {-20, 290}},
  };
  for (const Case& c : cases) {
    TestWorld tw;
    auto& dial = Widget("Dial", {100, 50}, {400, 400});
    dial.transform().SetLocalRotation(platform::rot(0, 0, c.dial));
    auto& knob = Widget("Knob", {300, 0}, {40, 20}, &dial.transform());
    knob.transform().SetLocalRotation(platform::rot(0, 0, c.knob));
    const auto& nodes = UiSystem::Of(tw.world()).Layout();
    ASSERT_EQ(nodes.size(), 2u);
    const Vector2 center = At(960 + 100, 540 + 50);
    const auto drawn = [&](Vector2 windowPoint) {
      const Vector2 p = nodes[1].turn.Apply(windowPoint);
      return Vector2{p.x - center.x, center.y - p.y};  // back to reference offsets, y up
    };
    const platform::UiRect& w = nodes[1].window;
    const Vector2 mid = drawn(w.center()), corner = drawn({w.max.x, w.min.y});
    EXPECT_NEAR(mid.x, c.knobCenter.x, 1e-3) << c.dial << " " << c.knob;
    EXPECT_NEAR(mid.y, c.knobCenter.y, 1e-3) << c.dial << " " << c.knob;
    EXPECT_NEAR(corner.x, c.knobCorner.x, 1e-3) << c.dial << " " << c.knob;
    EXPECT_NEAR(corner.y, c.knobCorner.y, 1e-3) << c.dial << " " << c.knob;
    EXPECT_TRUE(nodes[0].turn.identity() == (c.dial == 0));
  }
}

}  // namespace
}  // namespace cranked::test

namespace cranked::test {
namespace {

// The interface size grows each group of widgets about its anchor, as far as the asked size
// or until what it keeps clear and on screen at 100% would overlap or leave the screen.
TEST(UiLayout, InterfaceSizeGrowsGroupsAboutTheirAnchorsAsFarAsTheyFit) {
  using platform::GameObject;
  // A labelled widget (labels are kept clear and on screen) anchored at `anchor` with its
  // pivot there, `position` from it.
  const auto labelled = [](const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                           platform::Transform* parent = nullptr) -> RectTransform& {
    GameObject& g = Widget(name, position, size, parent);
    auto& rt = *g.GetComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    g.AddComponent<platform::Label>().text = name;
    return rt;
  };
  const auto stretched = [](const std::string& name) -> GameObject& {
    GameObject& g = Widget(name, {0, 0}, {0, 0});
    g.GetComponent<RectTransform>()->Stretch();
    return g;
  };
  const auto box = [&](GameObject* shade) -> RectTransform& {
    GameObject& g = Widget("Box", {0, 0}, {800, 600}, shade ? &shade->transform() : nullptr);
    g.AddComponent<platform::Panel>();
    return *g.GetComponent<RectTransform>();
  };
  struct Case {
    const char* what;
    int size;                               // percent
    std::function<RectTransform&()> build;  // returns the widget to measure
    UiRect expected;                        // window pixels (1920x1080)
    float tolerance;
  };
  const Case cases[] = {
      {"a corner widget grows from its corner",
       150,
       [&]() -> RectTransform& {
         return labelled("Corner", {0, 0}, {48, 48}, {160, 160});
       },
       {{72, 768}, {312, 1008}},
       0.01f},
      {"at 100% nothing moves",
       100,
       [&]() -> RectTransform& {
         return labelled("Corner", {0, 0}, {48, 48}, {160, 160});
       },
       {{48, 872}, {208, 1032}},
       0.01f},
      {"a centred panel grows until it fills the height but for the margin",
       200,
       [&]() -> RectTransform& { return box(nullptr); },
       {{266.67f, 20}, {1653.33f, 1060}},
       1.5f},
      {"two top corners of one screen grow alike until the margin parts them",
       200,
       [&]() -> RectTransform& {
         GameObject& screen = stretched("Screen");
         labelled("Right", {1, 1}, {0, 0}, {800, 100}, &screen.transform());
         return labelled("Left", {0, 1}, {0, 0}, {800, 100}, &screen.transform());
       },
       {{0, 0}, {950, 118.75f}},
       1.5f},
      {"of two screens the one on top grows first, up to the other as it stands",
       200,
       [&]() -> RectTransform& {
         labelled("Right", {1, 1}, {0, 0}, {800, 100});
         return labelled("Left", {0, 1}, {0, 0}, {800, 100});
       },
       {{0, 0}, {1100, 137.5f}},
       1.5f},
      {"a bar stretched along the top keeps its span and grows in height",
       200,
       [&]() -> RectTransform& {
         GameObject& bar = Widget("Bar", {0, 0}, {0, 100});
         auto& rt = *bar.GetComponent<RectTransform>();
         rt.anchorMin = {0, 1};
         rt.anchorMax = {1, 1};
         rt.pivot = {0.5f, 1};
         labelled("Caption", {0.5f, 0.5f}, {0, 0}, {300, 60}, &bar.transform());
         return rt;
       },
       {{0, 0}, {1920, 200}},
       0.01f},
      {"a modal's box grows over what its shade covers",
       200,
       [&]() -> RectTransform& {
         labelled("Corner", {0, 0}, {48, 48}, {160, 160});
         GameObject& shade = stretched("Shade");
         shade.AddComponent<platform::Image>();
         return box(&shade);
       },
       {{266.67f, 20}, {1653.33f, 1060}},
       1.5f},
      {"what lies beside the grown box keeps clear of it",
       200,
       [&]() -> RectTransform& {
         RectTransform& corner = labelled("Corner", {0, 0}, {48, 48}, {160, 160});
         box(&stretched("Layer"));  // no shade: the corner stays in view beside the box
         return corner;
       },
       {{56.9f, 833.3f}, {246.7f, 1023.1f}},
       2.0f},
      {"a box beneath a second dialogue keeps clear of a banner drawn over both, as on top",
       200,
       [&]() -> RectTransform& {
         GameObject& shade = stretched("Shade");
         shade.AddComponent<platform::Image>();
         RectTransform& beneath = box(&shade);
         GameObject& over = stretched("OverShade");
         over.AddComponent<platform::Image>();
         box(&over).sizeDelta = {400, 300};
         labelled("Banner", {0.5f, 1}, {0, 0}, {1920, 90}).keepsSize = true;  // a later root
         return beneath;
       },
       {{386.67f, 110}, {1533.33f, 970}},
       1.5f},
      {"an ad slot keeps its size",
       200,
       [&]() -> RectTransform& {
         RectTransform& slot = labelled("Slot", {0.5f, 1}, {0, 0}, {728, 90});
         slot.keepsSize = true;
         return slot;
       },
       {{596, 0}, {1324, 90}},
       0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    RectTransform& probe = c.build();
    UiSystem& ui = UiSystem::Of(tw.world());
    ui.SetInterfaceSize(c.size);
    const UiSystem::Node* laid = nullptr;
    for (const auto& n : ui.Layout())
      if (n.rect == &probe) laid = &n;
    ASSERT_NE(laid, nullptr);
    const UiRect r = laid->window;
    EXPECT_NEAR(r.min.x, c.expected.min.x, c.tolerance);
    EXPECT_NEAR(r.min.y, c.expected.min.y, c.tolerance);
    EXPECT_NEAR(r.max.x, c.expected.max.x, c.tolerance);
    EXPECT_NEAR(r.max.y, c.expected.max.y, c.tolerance);
    // Asked for one widget alone, its rectangle is the one the whole layout gives it.
    const UiRect alone = ui.WindowRect(probe);
    EXPECT_NEAR(alone.min.x, r.min.x, 0.01f);
    EXPECT_NEAR(alone.max.y, r.max.y, 0.01f);
  }
}

}  // namespace
}  // namespace cranked::test
