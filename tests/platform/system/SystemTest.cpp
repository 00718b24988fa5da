// The local clock, URL opening, reachability and the float text form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/system/FloatText.h"
#include "platform/system/LocalClock.h"
#include "platform/system/Reachability.h"
#include "platform/system/UrlOpener.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

TEST(LocalClock, HeadlessRunsAdvanceWithUnscaledTime) {
  // The whole run is done twice in fresh worlds, and equal readings show that nothing carries over
  // and the machine's real clock plays no part.
  std::vector<std::string> readings[2];
  for (auto& r : readings) {
    cranked::test::TestWorld w;
    LocalClock::Of(w.world()).SetStart(DateTime(2026, 12, 23, 23, 59, 58));
    r.push_back(LocalClock::Now().ToString());
    w.Frames(60);  // one second
    r.push_back(LocalClock::Now().ToString());
    Time::SetTimeScale(0.0f);  // a paused game still sees the wall clock move
    // 120 frames are two seconds, which carries 23:59:59 past midnight to 00:00:01 with the time
    // scale at zero.
    w.Frames(120);
    r.push_back(LocalClock::Now().ToString());
    LocalClock::Of(w.world()).Advance(86400);
    r.push_back(LocalClock::Now().ToString());
  }
  EXPECT_EQ(readings[0], (std::vector<std::string>{"2026/12/23 23:59:58", "2026/12/23 23:59:59",
                                                   "2026/12/24 00:00:01", "2026/12/25 00:00:01"}));
  EXPECT_EQ(readings[0], readings[1]);
}

TEST(LocalClock, SetStartRestartsTheCount) {
  cranked::test::TestWorld w;
  LocalClock& clock = LocalClock::Of(w.world());
  w.Frames(600);
  clock.Advance(50);
  clock.SetStart(DateTime(2020, 5, 1, 8, 0, 0));
  EXPECT_EQ(clock.Read().ToString(), "2020/05/01 08:00:00");
  w.Frames(30);
  // Half a second, from the 30 frames after SetStart. The ten seconds of frames and the 50 added
  // before it are gone.
  EXPECT_EQ(clock.Read().Ticks() - DateTime(2020, 5, 1, 8, 0, 0).Ticks(), 5'000'000);
}

// Replaces the launching of a program with a handler that records the argument list, so the tests
// can open URLs without starting anything.
class UrlOpenerTest : public testing::Test {
 protected:
  void SetUp() override {
    UrlOpener::SetHandlerForTests([this](const std::vector<std::string>& argv) { launched.push_back(argv); });
  }
  // The handler captures this fixture and is held statically, so it has to be taken out before the
  // fixture is destroyed.
  void TearDown() override { UrlOpener::SetHandlerForTests({}); }
  std::vector<std::vector<std::string>> launched;
  cranked::test::LogCapture logged{cranked::test::LogCapture::Only::Warnings};
  // Bound to the lines of logged, so it must stay declared after it: members are initialised in
  // order of declaration.
  const std::vector<std::string>& warnings = logged.lines();
};

TEST_F(UrlOpenerTest, RefusesAnythingButHttpUrls) {
  // The rows cover wrong schemes, missing or malformed hosts, blanks and line breaks, bytes
  // outside ASCII, and excessive length.
  const std::string refused[] = {
      "file:///etc/passwd",
      "; rm -rf ~",
      "$(rm -rf ~)",
      "http://example.com; rm -rf /",
      "https://exa mple.com/",
      "https://example.com/\nrm",
      "javascript:alert(1)",
      "ftp://example.com/",
      "-https://example.com",
      "https://",
      "http:///path",
      "https://user@/x",
      "https://h\xc3\xb4st.com/",
      "https://a;b.com/",
      "",
      "https://example.com/" + std::string(3000, 'a'),
  };
  for (const std::string& url : refused) {
    EXPECT_FALSE(UrlOpener::Open(url)) << url;
  }
  EXPECT_TRUE(launched.empty());
  // One warning for each refusal, so none is silent and none is reported twice.
  EXPECT_EQ(warnings.size(), std::size(refused));
}

TEST_F(UrlOpenerTest, PassesTheUrlAsOneArgument) {
  // Shell characters are accepted after the host, though a semicolon inside the host is refused
  // above. They can stay as they are because the URL travels as a single element of an argument
  // list.
  const std::string accepted[] = {
      "https://play.example.com/store/apps/details?id=games.cranked.app",
      "HTTP://Example.COM",
      "http://user@host:8080/p#frag",
      "https://example.com/a;b&c|d$(e)'f'\"g\"`h`",
      "https://[::1]:8443/",
  };
  for (const std::string& url : accepted) {
    EXPECT_TRUE(UrlOpener::Open(url)) << url;
  }
  ASSERT_EQ(launched.size(), std::size(accepted));
  for (std::size_t i = 0; i < launched.size(); ++i) {
    EXPECT_EQ(launched[i], (std::vector<std::string>{"xdg-open", accepted[i]}));
  }
  EXPECT_TRUE(warnings.empty());
}

// Uses no fixture, so no handler is set. Open still returns true, and the log line is the only
// trace of the call.
TEST(UrlOpener, HeadlessRunsOnlyLogWithoutAHandler) {
  cranked::test::TestWorld w;
  cranked::test::LogCapture logged;
  const std::vector<std::string>& lines = logged.lines();
  EXPECT_TRUE(UrlOpener::Open("https://example.com/"));
  logged.Stop();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not opening https://example.com/"), std::string::npos);
}

TEST(Reachability, DefaultRoutesAndOverride) {
  const char* v4Header =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // Only the first row counts as a default route. The others each change something: a destination
  // that is not all zeros, flags of 0002 in place of 0003, or the loopback device. A table with
  // just its header, or no text at all, gives false.
  struct Case {
    std::string table;
    bool reachable;
  } v4[] = {
      {std::string(v4Header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {std::string(v4Header) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {std::string(v4Header) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {std::string(v4Header) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {v4Header, false},
      {"", false},
  };
  for (const Case& c : v4) EXPECT_EQ(Reachability::HasDefaultRouteV4(c.table), c.reachable) << c.table;
  const std::string zero(32, '0');
  const std::string v6Default = zero + " 00 " + zero + " 00 fd000000000000000000000000000001 " +
                                "00000400 00000002 00000000 00000003     eth0\n";
  // This row also has an all-zero destination and prefix length, so those alone must not be enough
  // for a default route.
  const std::string v6Reject =
      zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n";
  EXPECT_TRUE(Reachability::HasDefaultRouteV6(v6Default));
  EXPECT_FALSE(Reachability::HasDefaultRouteV6(v6Reject));

  Reachability::SetOverride(false);
  EXPECT_FALSE(Reachability::IsReachable());
  Reachability::SetOverride(true);
  EXPECT_TRUE(Reachability::IsReachable());
  // The override is static and would reach later tests if left set. The check below asks whether
  // the optional is empty; one holding false would still test as true.
  Reachability::SetOverride(std::nullopt);
  EXPECT_FALSE(Reachability::Override());
}

TEST(FloatText, ShortestRoundTripText) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "1"},      {0.5f, "0.5"},   {0.1f, "0.1"}, {-2.25f, "-2.25"},
      {1e20f, "1e+20"}, {100.0f, "100"}, {-0.0f, "-0"}, {std::numeric_limits<float>::infinity(), "inf"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToText(c.value), c.text);
    // -0.0f equals 0.0f in this comparison, so the sign of zero is checked only by the text above.
    EXPECT_EQ(TextToFloat(c.text), c.value) << c.text;
  }
  // Blanks around a number are allowed, but anything else left over makes the text invalid.
  // Numbers beyond the range of float still parse: 1e60 becomes infinity and 1e-60 becomes zero.
  struct Parse {
    const char* text;
    std::optional<float> value;
  } parses[] = {
      {" 3.5\t", 3.5f},      {"+2", 2.0f},           {"1e3", 1000.0f},      {".5", 0.5f},
      {"-inf", -INFINITY},   {"1e60", INFINITY},     {"1e-60", 0.0f},       {"", std::nullopt},
      {"abc", std::nullopt}, {"1.5x", std::nullopt}, {"--1", std::nullopt}, {"+", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Parse& p : parses) EXPECT_EQ(TextToFloat(p.text), p.value) << '"' << p.text << '"';
  // NaN is not equal to itself, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(*TextToFloat("nan")));
}

}  // namespace
}  // namespace platform
