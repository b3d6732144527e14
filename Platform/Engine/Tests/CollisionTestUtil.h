// Helpers the collision tests share.
#pragma once

#include "UnCollisionShapes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace CollisionTest {
inline std::string Describe(const FVector& V) {
  std::ostringstream Out;
  Out << "(" << V.X << ", " << V.Y << ", " << V.Z << ")";
  return Out.str();
}
}  // namespace CollisionTest

#define EXPECT_VECTOR_NEAR(Actual, Expected, Tolerance)                                         \
  EXPECT_TRUE((Actual).Equals((Expected), (Tolerance)))                                        \
      << "actual " << CollisionTest::Describe(Actual) << ", expected " << CollisionTest::Describe(Expected)

// A small seeded generator, so that randomised cases are the same on every run.
class FTestRandom {
public:
  explicit FTestRandom(DWORD Seed) : State(Seed) {}
  FLOAT Unit() {
    State = State * 1664525u + 1013904223u;
    return (FLOAT)(State >> 8) / (FLOAT)(1u << 24);
  }
  FLOAT Range(FLOAT Lo, FLOAT Hi) { return Lo + (Hi - Lo) * Unit(); }
  FVector Vector(FLOAT Lo, FLOAT Hi) { return FVector(Range(Lo, Hi), Range(Lo, Hi), Range(Lo, Hi)); }

private:
  DWORD State;
};
