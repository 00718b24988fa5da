// Libraries opened at their first use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/system/LazyLibrary.h"

namespace platform {
namespace {

TEST(LazyLibrary, OpensAtTheFirstAskAndGivesTheSameAnswerAfter) {
  struct Case {
    const char* soname;
    bool opens;
  } cases[] = {{"libm.so.6", true}, {"libcranked-no-such-library.so.1", false}};
  // opened() reports success and not merely an attempt, so it stays false for the missing library
  // even after Open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soname);
    LazyLibrary lib(c.soname);
    EXPECT_FALSE(lib.opened()) << "nothing is opened before it is asked for";
    EXPECT_EQ(lib.Open(), c.opens);
    EXPECT_EQ(lib.opened(), c.opens);
    EXPECT_EQ(lib.Open(), c.opens) << "a second ask gives the first answer";
    if (c.opens) {
      EXPECT_EQ(lib.error(), "");
    } else {
      EXPECT_NE(lib.error().find("libcranked-no-such-library.so.1"), std::string::npos) << lib.error();
    }
  }
}

TEST(LazyLibrary, RequireFindsAFunctionAndStopsWithAMessageWhenThereIsNone) {
  LazyLibrary m("libm.so.6");
  // Require returns an untyped address, so the cast has to match the real signature of cos.
  auto* cosine = reinterpret_cast<double (*)(double)>(m.Require("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.5), std::cos(0.5));
  EXPECT_TRUE(m.opened()) << "Require opens the library first";

  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The text
  // is a pattern matched against what the child wrote to stderr.
  EXPECT_EXIT(m.Require("cranked_no_such_function"), testing::ExitedWithCode(1),
              "cranked: cranked_no_such_function from libm.so.6 is needed and could not be loaded: "
              "the library has no such function");
  LazyLibrary missing("libcranked-no-such-library.so.1");
  // The loader words its own reason, so the pattern asks only that it names the library.
  EXPECT_EXIT(missing.Require("anything"), testing::ExitedWithCode(1),
              "anything from libcranked-no-such-library.so.1 is needed and could not be loaded: "
              ".*libcranked-no-such-library.so.1");
}

}  // namespace
}  // namespace platform
