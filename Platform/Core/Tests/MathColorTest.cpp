/*
 * Pins down how byte colours and float colours are laid out and converted into each other. Byte to
 * float applies a power curve of 2.2 to red, green and blue, float to byte applies its inverse,
 * and alpha stays linear both ways. The tests also cover out-of-range input, which is clamped, and
 * the arithmetic of both types.
 */
#include "UnColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(MathColor, BytesAreBlueGreenRedAlphaInMemory) {
  const FColor C(0x11, 0x22, 0x33, 0x44);  // R, G, B, A
  BYTE Bytes[4];
  memcpy(Bytes, &C, sizeof(Bytes));
  EXPECT_EQ(sizeof(FColor), 4u);
  // Blue comes first although the constructor takes red first. Read as a little-endian DWORD,
  // these bytes form 0xAARRGGBB.
  EXPECT_EQ(Bytes[0], 0x33);
  EXPECT_EQ(Bytes[1], 0x22);
  EXPECT_EQ(Bytes[2], 0x11);
  EXPECT_EQ(Bytes[3], 0x44);
  EXPECT_EQ(C.DWColor(), 0x44112233u);
  DWORD Word;
  memcpy(&Word, &C, sizeof(Word));
  EXPECT_EQ(Word, C.DWColor()) << "the DWORD is the memory image";
  EXPECT_EQ(FColor(0x44112233u), C);
  EXPECT_EQ(FColor::DWToColor(0xFF000000u), FColor(0, 0, 0, 255));
  EXPECT_EQ((DWORD)FColor::White, 0xFFFFFFFFu);
  EXPECT_EQ(FColor(1, 2, 3).A, 255) << "alpha defaults to opaque";
}

TEST(MathColor, LinearFromBytesUsesThePowerCurve) {
  // The bytes cover both ends of the range and a middle value; 51 is chosen because 51 / 255 is
  // 0.2.
  const FLinearColor L(FColor(0, 128, 255, 51));
  EXPECT_EQ(L.R, 0.f);
  EXPECT_FLOAT_EQ(L.G, std::pow(128.f / 255.f, 2.2f));
  EXPECT_FLOAT_EQ(L.B, 1.f);
  EXPECT_FLOAT_EQ(L.A, 0.2f) << "alpha has no curve";
  EXPECT_EQ(FLinearColor::FromSRGBColor(FColor(0, 128, 255, 51)), L);
  // Divides by 255 without the curve, so 128 gives about 0.502 here and about 0.2195 through the
  // constructor.
  EXPECT_FLOAT_EQ(FColor(0, 128, 255, 51).ReinterpretAsLinear().G, 128.f / 255.f);
}

TEST(MathColor, BytesFromLinearTruncateAndClamp) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  struct FCase {
    FLOAT Value;
    BYTE Gamma;   // value ^ (1 / 2.2) * 255, truncated
    BYTE Linear;  // value * 255, truncated
  } const Cases[] = {
      {0.f, 0, 0},     {0.5f, 186, 127}, {0.2195f, 127, 55}, {1.f, 255, 255},
      {2.f, 255, 255}, {-1.f, 0, 0},     {NaN, 0, 0},
  };
  for (const FCase& Case : Cases) {
    // One value in all four channels lets a single case check the curve on red and blue and the
    // linear path on alpha. For 0.5 the curve gives about 186.1 and the linear path 127.5, cut to
    // 186 and 127. NaN must come out as 0.
    const FLinearColor L(Case.Value, Case.Value, Case.Value, Case.Value);
    const FColor Gamma(L);
    EXPECT_EQ(Gamma.R, Case.Gamma) << Case.Value;
    EXPECT_EQ(Gamma.B, Case.Gamma) << Case.Value;
    EXPECT_EQ(Gamma.A, Case.Linear) << "alpha has no curve: " << Case.Value;
    EXPECT_EQ(L.ToFColor(TRUE), Gamma) << Case.Value;
    EXPECT_EQ(L.ToFColor(FALSE), FColor(Case.Linear, Case.Linear, Case.Linear, Case.Linear)) << Case.Value;
  }
}

TEST(MathColor, LinearArithmeticAndDesaturate) {
  const FLinearColor C(0.2f, 0.4f, 0.8f, 0.5f);
  EXPECT_TRUE((C * 2.f).Equals(FLinearColor(0.4f, 0.8f, 1.6f, 1.f)));
  EXPECT_TRUE((C + C - C).Equals(C));
  // Clamping brings the doubled blue from 1.6 down to 1 and leaves the rest as it was.
  EXPECT_TRUE((C * 2.f).GetClamped().Equals(FLinearColor(0.4f, 0.8f, 1.f, 1.f)));
  // The luminance weights add up to 1. Here the sum is 0.06 + 0.236 + 0.088 = 0.384.
  const FLOAT Lum = 0.3f * 0.2f + 0.59f * 0.4f + 0.11f * 0.8f;
  EXPECT_FLOAT_EQ(C.ComputeLuminance(), Lum);
  EXPECT_TRUE(C.Desaturate(1.f).Equals(FLinearColor(Lum, Lum, Lum, 0.5f))) << "alpha is not a colour";
  EXPECT_TRUE(C.Desaturate(0.f).Equals(C));
  EXPECT_EQ(FLinearColor::White, FLinearColor(1.f, 1.f, 1.f, 1.f));
  EXPECT_EQ(FLinearColor::Black.A, 1.f);
}

TEST(MathColor, ByteAdditionSaturates) {
  FColor C(200, 10, 0, 255);
  // Red would reach 300 and alpha 256; both must stop at 255 and not wrap to 44 and 0. Green, 10 +
  // 10, stays below the limit and adds normally.
  C += FColor(100, 10, 0, 1);
  EXPECT_EQ(C, FColor(255, 20, 0, 255));
}
