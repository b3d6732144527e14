// Colours. FColor is 8-bit gamma-space colour with its bytes B, G, R, A in memory, so its DWORD is
// 0xAARRGGBB; FLinearColor is float linear colour. Between the two the engine uses a 2.2 power
// curve (linear = (byte / 255) ^ 2.2; back: linear ^ (1 / 2.2) * 255, truncated); alpha is linear.
#pragma once

#include "CoreTypes.h"

class FArchive;
struct FLinearColor;

struct FColor {
  BYTE B = 0;
  BYTE G = 0;
  BYTE R = 0;
  BYTE A = 0;

  static const FColor White;
  static const FColor Black;
  static const FColor Red;
  static const FColor Green;
  static const FColor Blue;
  static const FColor Yellow;
  static const FColor Cyan;
  static const FColor Magenta;

  constexpr FColor() = default;
  constexpr FColor(BYTE InR, BYTE InG, BYTE InB, BYTE InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
  // From 0xAARRGGBB.
  constexpr explicit FColor(DWORD InColor)
      : B((BYTE)(InColor & 0xFF)), G((BYTE)((InColor >> 8) & 0xFF)), R((BYTE)((InColor >> 16) & 0xFF)),
        A((BYTE)(InColor >> 24)) {}
  // Gamma-converts the colour channels (see above); each channel clamped to 0..255.
  explicit FColor(const FLinearColor& C);

  // As 0xAARRGGBB, which is also the four bytes in memory on this little-endian platform.
  constexpr DWORD DWColor() const { return ((DWORD)A << 24) | ((DWORD)R << 16) | ((DWORD)G << 8) | (DWORD)B; }
  constexpr operator DWORD() const { return DWColor(); }
  static constexpr FColor DWToColor(DWORD InColor) { return FColor(InColor); }

  constexpr bool operator==(const FColor& C) const { return DWColor() == C.DWColor(); }
  constexpr bool operator!=(const FColor& C) const { return DWColor() != C.DWColor(); }
  // Channel by channel, saturating at 255.
  constexpr FColor& operator+=(const FColor& C) {
    R = Saturate(R + C.R);
    G = Saturate(G + C.G);
    B = Saturate(B + C.B);
    A = Saturate(A + C.A);
    return *this;
  }

  constexpr FColor WithAlpha(BYTE InA) const { return FColor(R, G, B, InA); }
  // Each byte / 255 with no gamma curve.
  FLinearColor ReinterpretAsLinear() const;

private:
  static constexpr BYTE Saturate(INT V) { return (BYTE)(V > 255 ? 255 : V); }
};

inline constexpr FColor FColor::White(255, 255, 255);
inline constexpr FColor FColor::Black(0, 0, 0);
inline constexpr FColor FColor::Red(255, 0, 0);
inline constexpr FColor FColor::Green(0, 255, 0);
inline constexpr FColor FColor::Blue(0, 0, 255);
inline constexpr FColor FColor::Yellow(255, 255, 0);
inline constexpr FColor FColor::Cyan(0, 255, 255);
inline constexpr FColor FColor::Magenta(255, 0, 255);

struct FLinearColor {
  FLOAT R = 0.f;
  FLOAT G = 0.f;
  FLOAT B = 0.f;
  FLOAT A = 0.f;

  static const FLinearColor White;
  static const FLinearColor Black;
  static const FLinearColor Transparent;

  constexpr FLinearColor() = default;
  constexpr FLinearColor(FLOAT InR, FLOAT InG, FLOAT InB, FLOAT InA = 1.f) : R(InR), G(InG), B(InB), A(InA) {}
  // Through the 2.2 curve (see above); alpha / 255.
  explicit FLinearColor(const FColor& C);

  static FLinearColor FromSRGBColor(const FColor& C) { return FLinearColor(C); }
  // bSRGB: through the 2.2 curve, as FColor(FLinearColor). Otherwise each channel * 255. Both truncate
  // and clamp to 0..255.
  FColor ToFColor(UBOOL bSRGB) const;
  // Each channel * 255, truncated and clamped, with no gamma curve.
  FColor Quantize() const { return ToFColor(FALSE); }

  constexpr FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
  constexpr FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
  constexpr FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
  constexpr FLinearColor operator*(FLOAT S) const { return FLinearColor(R * S, G * S, B * S, A * S); }
  constexpr FLinearColor operator/(FLOAT S) const {
    const FLOAT Inv = 1.f / S;
    return FLinearColor(R * Inv, G * Inv, B * Inv, A * Inv);
  }
  constexpr FLinearColor& operator+=(const FLinearColor& C) { return *this = *this + C; }
  constexpr FLinearColor& operator-=(const FLinearColor& C) { return *this = *this - C; }
  constexpr FLinearColor& operator*=(const FLinearColor& C) { return *this = *this * C; }
  constexpr FLinearColor& operator*=(FLOAT S) { return *this = *this * S; }
  constexpr FLinearColor& operator/=(FLOAT S) { return *this = *this / S; }
  constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
  constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
  UBOOL Equals(const FLinearColor& C, FLOAT Tolerance = 1.e-4f) const;

  // Each channel clamped to InMin..InMax.
  FLinearColor GetClamped(FLOAT InMin = 0.f, FLOAT InMax = 1.f) const;
  // 0.3 R + 0.59 G + 0.11 B.
  constexpr FLOAT ComputeLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
  // Blends the colour channels toward grey of the same luminance by Desaturation (0 keeps the
  // colour, 1 is fully grey); alpha is kept.
  FLinearColor Desaturate(FLOAT Desaturation) const;
};

inline constexpr FLinearColor FLinearColor::White(1.f, 1.f, 1.f, 1.f);
inline constexpr FLinearColor FLinearColor::Black(0.f, 0.f, 0.f, 1.f);
inline constexpr FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);

constexpr FLinearColor operator*(FLOAT S, const FLinearColor& C) { return C * S; }

// A colour serialises as its DWORD, so swapped archives keep 0xAARRGGBB.
FArchive& operator<<(FArchive& Ar, FColor& C);
FArchive& operator<<(FArchive& Ar, FLinearColor& C);
