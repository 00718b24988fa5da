#include <gtest/gtest.h>

#include <new>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace {

struct Probe : platform::Object {};

// An object made where a destroyed one was has the same address but is another object: a Ref
// to the old one stays empty and the serials differ (what the rig's constraints compare to
// tell a replaced target from the same one).
TEST(Object, AnObjectMadeWhereAnotherWasIsToldApartFromIt) {
  alignas(Probe) unsigned char storage[sizeof(Probe)];
  Probe* first = new (storage) Probe;
  const platform::Ref<Probe> toFirst(first);
  const auto firstSerial = first->serial();
  first->~Probe();
  Probe* second = new (storage) Probe;
  ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
  EXPECT_FALSE(toFirst) << "a Ref to the destroyed object reads empty";
  EXPECT_NE(second->serial(), firstSerial);
  EXPECT_NE(second->serial(), 0u) << "0 stands for no object";
  second->~Probe();
}

}  // namespace
