// The numbers of a safe's dials: which number a dial shows at an angle, and where a number sits.
#include "GSOBActionUseDialPlayerNode.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeDialNumbersTest, TheNumberShownAtAnAngle) {
  struct FCase {
    FLOAT Angle;
    INT Positions;
    INT Number;
  };
  const FCase Cases[] = {
      {0.f, 10, 0},     {36.f, 10, 9},   {324.f, 10, 1}, {359.f, 10, 0},
      // Halfway between two numbers rounds up, to the lower number.
      {18.f, 10, 9},    {17.9f, 10, 0},
      // Angles a turn away show the same.
      {-36.f, 10, 1},   {396.f, 10, 9},  {90.f, 4, 3},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(GetDialNumberAt(Case.Angle, Case.Positions), Case.Number) << Case.Angle << " of " << Case.Positions;
  }
}

TEST(SafeDialNumbersTest, EachNumberSitsWhereItIsShown) {
  EXPECT_FLOAT_EQ(GetDialNumberAngle(0, 10), 0.f);
  EXPECT_FLOAT_EQ(GetDialNumberAngle(9, 10), 36.f);
  EXPECT_FLOAT_EQ(GetDialNumberAngle(1, 10), 324.f);
  for (INT Positions : {1, 3, 10, 40}) {
    for (INT Number = 0; Number < Positions; ++Number) {
      EXPECT_EQ(GetDialNumberAt(GetDialNumberAngle(Number, Positions), Positions), Number) << Number << " of " << Positions;
    }
  }
}

}  // namespace
