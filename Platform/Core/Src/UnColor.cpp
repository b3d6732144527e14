// Colour conversions between 8-bit gamma space and float linear space.
#include "UnColor.h"

#include "UnArchive.h"
#include "UnMathBase.h"

#include <array>

namespace {
// (i / 255) ^ 2.2 for every byte value, as the renderer's colour tables use.
const std::array<FLOAT, 256>& Pow22Table() {
  // Filled once on the first call; the language makes other threads wait until it is complete.
  static const std::array<FLOAT, 256> Table = [] {
    std::array<FLOAT, 256> Result{};
    for (INT i = 0; i < 256; ++i) Result[i] = appPow((FLOAT)i / 255.f, 2.2f);
    return Result;
  }();
  return Table;
}

// A 0..255 float truncated to a byte; below 0 and NaN give 0, above 255 gives 255.
BYTE TruncateToByte(FLOAT V) {
  if (!(V > 0.f)) return 0;
  // Catches large values before the conversion, as a float beyond the target's range has no
  // defined integer result.
  if (V >= 255.f) return 255;
  return (BYTE)appTrunc(V);
}

// The test comes first because a negative base with a fractional exponent gives NaN.
BYTE GammaToByte(FLOAT Linear) { return Linear > 0.f ? TruncateToByte(appPow(Linear, 1.f / 2.2f) * 255.f) : 0; }
}  // namespace

// Alpha is scaled without the gamma curve.
FColor::FColor(const FLinearColor& C)
    : B(GammaToByte(C.B)), G(GammaToByte(C.G)), R(GammaToByte(C.R)), A(TruncateToByte(C.A * 255.f)) {}

// Skips the curve: byte 128 becomes about 0.502 here, but about 0.22 through the FLinearColor
// constructor.
FLinearColor FColor::ReinterpretAsLinear() const {
  return FLinearColor(R / 255.f, G / 255.f, B / 255.f, A / 255.f);
}

FLinearColor::FLinearColor(const FColor& C)
    : R(Pow22Table()[C.R]), G(Pow22Table()[C.G]), B(Pow22Table()[C.B]), A(C.A / 255.f) {}

FColor FLinearColor::ToFColor(UBOOL bSRGB) const {
  if (bSRGB) return FColor(*this);
  // Truncates rather than rounds: 0.5 gives 127.5 and so 127.
  return FColor(TruncateToByte(R * 255.f), TruncateToByte(G * 255.f), TruncateToByte(B * 255.f),
                TruncateToByte(A * 255.f));
}

// A NaN in any channel makes the result false, even against itself.
UBOOL FLinearColor::Equals(const FLinearColor& C, FLOAT Tolerance) const {
  return Abs(R - C.R) <= Tolerance && Abs(G - C.G) <= Tolerance && Abs(B - C.B) <= Tolerance &&
         Abs(A - C.A) <= Tolerance;
}

FLinearColor FLinearColor::GetClamped(FLOAT InMin, FLOAT InMax) const {
  return FLinearColor(Clamp(R, InMin, InMax), Clamp(G, InMin, InMax), Clamp(B, InMin, InMax), Clamp(A, InMin, InMax));
}

// Each colour channel moves toward the luminance by the given fraction; alpha is kept.
FLinearColor FLinearColor::Desaturate(FLOAT Desaturation) const {
  const FLOAT Lum = ComputeLuminance();
  return FLinearColor(Lerp(R, Lum, Desaturation), Lerp(G, Lum, Desaturation), Lerp(B, Lum, Desaturation), A);
}

FArchive& operator<<(FArchive& Ar, FColor& C) {
  DWORD Value = C.DWColor();
  Ar << Value;
  // The colour travels as one packed DWORD and is rebuilt only on loading.
  if (Ar.IsLoading()) C = FColor(Value);
  return Ar;
}

FArchive& operator<<(FArchive& Ar, FLinearColor& C) { return Ar << C.R << C.G << C.B << C.A; }
