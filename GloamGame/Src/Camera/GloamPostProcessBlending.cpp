/*
 * Folds a base set of post-process parameters and a list of weighted layers into one set for each
 * effect. The usual step moves the running result toward a layer by its Weight, often gated by a
 * mask bit, so later layers act on what earlier ones left and their order matters. A disabled base
 * commonly has its strength muted first, so that layers fade in from nothing. A few effects pick a
 * single layer or take a maximum instead. The functions keep no state between calls and return a
 * new value, leaving the inputs unchanged.
 */
#include "Camera/GloamPostProcessBlending.h"

#include <cmath>

namespace {

// The factor is not clamped: 2 toward 6 at 0.25 gives 3, but a weight above 1 overshoots the
// layer's value.
FLOAT Lerp(FLOAT _A, FLOAT _B, FLOAT _T) { return _A + (_B - _A) * _T; }

FLinearColor Lerp(const FLinearColor& _A, const FLinearColor& _B, FLOAT _T) {
  return FLinearColor(Lerp(_A.R, _B.R, _T), Lerp(_A.G, _B.G, _T), Lerp(_A.B, _B.B, _T), Lerp(_A.A, _B.A, _T));
}

// Taking the arrays by reference makes the compiler insist that both have the same length.
template <INT N> void LerpValues(FLOAT (&_Out)[N], const FLOAT (&_Layer)[N], FLOAT _T) {
  for (INT Index = 0; Index < N; ++Index) _Out[Index] = Lerp(_Out[Index], _Layer[Index], _T);
}

// 1 or 0 as a factor.
FLOAT Bit(DWORD _Word, INT _Bit) { return (_Word >> _Bit) & 1 ? 1.f : 0.f; }
FLOAT IsOn(DWORD _Flags) { return Bit(_Flags, 0); }

FGloamPostProcessTintSet Lerp(const FGloamPostProcessTintSet& _A, const FGloamPostProcessTintSet& _B, FLOAT _T) {
  return FGloamPostProcessTintSet{Lerp(_A.Highlights, _B.Highlights, _T), Lerp(_A.MidTones, _B.MidTones, _T),
                                  Lerp(_A.Shadows, _B.Shadows, _T), Lerp(_A.ZoneScale, _B.ZoneScale, _T)};
}

// The fog's colour weight: plain luminance of the bytes, without gamma.
FLOAT Luminance(const FColor& _Color) {
  return (0.3f * (FLOAT)_Color.R + 0.59f * (FLOAT)_Color.G + 0.11f * (FLOAT)_Color.B) / 255.f;
}

// The fraction is dropped before clamping: 254.9 gives 254, 300 gives 255 and -5 gives 0.
BYTE ToByte(FLOAT _Value) { return (BYTE)Clamp((INT)_Value, 0, 255); }

// Through linear colour and back: R, G and B on the 2.2 curve, alpha straight.
FColor LerpColor(const FColor& _A, const FColor& _B, FLOAT _T) {
  const FLinearColor Mixed = Lerp(FLinearColor(_A), FLinearColor(_B), _T);
  // Black toward white at 0.5 is 0.5 in linear colour and 186 as a byte, where a straight mix of
  // bytes would give 127. Max keeps a negative channel, possible with a weight outside 0 to 1,
  // from making pow return NaN.
  auto Channel = [](FLOAT _Linear) { return ToByte(std::pow(Max(_Linear, 0.f), 1.f / 2.2f) * 255.f); };
  FColor Out;
  Out.R = Channel(Mixed.R);
  Out.G = Channel(Mixed.G);
  Out.B = Channel(Mixed.B);
  Out.A = ToByte(Mixed.A * 255.f);
  return Out;
}

// An intensity blended in perceptual space, against the colour weights before (c) and after (e).
FLOAT BlendFogIntensity(FLOAT _Own, FLOAT _Layer, FLOAT _OwnWeight, FLOAT _LayerWeight, FLOAT _Mixed, FLOAT _T) {
  // Mixes the products of colour weight and intensity, raised to 0.45, then undoes the power and
  // divides by the mixed colour weight to get an intensity again. With all weights at 1, fading 1
  // to 0 at 0.5 gives 0.5 ^ (1 / 0.45), about 0.21, and not 0.5. The floor of 0.001 avoids a
  // division by zero for black fog. Intensities must not be negative, or pow returns NaN.
  constexpr FLOAT P = 0.45f;
  const FLOAT A = std::pow(_OwnWeight * _Own, P);
  const FLOAT B = std::pow(_LayerWeight * _Layer, P);
  return std::pow(Lerp(A, B, _T), 1.f / P) / Max(_Mixed, 0.001f);
}

}  // namespace

FGloamPostProcessBlindParams BlendBlindParams(const FGloamPostProcessBlindParams& _Base,
                                              const TArray<FGloamPostProcessBlindParams>& _Layers) {
  FGloamPostProcessBlindParams Out = _Base;
  Out.Flags |= 1;
  // A disabled base counts as amount 0, though the result is marked enabled. With the base off, a
  // masked-in layer of 0.8 at weight 0.5 gives 0.4, and a second one of 0 at 0.5 brings it down to
  // 0.2.
  Out.Amount = _Base.Amount * IsOn(_Base.Flags);
  for (const FGloamPostProcessBlindParams& Layer : _Layers) {
    Out.Amount = Lerp(Out.Amount, Layer.Amount, Bit(Layer.Mask, 0) * Layer.Weight);
  }
  return Out;
}

FGloamPostProcessColorCorrectionParams BlendColorCorrectionParams(
    const FGloamPostProcessColorCorrectionParams& _Base, const TArray<FGloamPostProcessColorCorrectionParams>& _Layers) {
  FGloamPostProcessColorCorrectionParams Out = _Base;
  Out.Flags |= 1;
  auto IsDepthBlended = [](const FGloamPostProcessColorCorrectionParams& _Layer) {
    // A layer counts as depth blended when DepthBlend1 is not zero or either of the other two is
    // positive.
    return !(_Layer.DepthBlend2 <= 0.f && _Layer.DepthBlend3 <= 0.f && _Layer.DepthBlend1 == 0.f);
  };
  for (const FGloamPostProcessColorCorrectionParams& Layer : _Layers) {
    // Plain layers go first, in a pass of their own, so that the copy into Far below contains all
    // of them wherever they stand in the list.
    if (!IsDepthBlended(Layer)) Out.Near = Lerp(Out.Near, Layer.Near, Layer.Weight);
  }
  // The far set starts from the near one; the base's own far set is not used.
  Out.Far = Out.Near;
  for (const FGloamPostProcessColorCorrectionParams& Layer : _Layers) {
    if (!IsDepthBlended(Layer)) continue;
    Out.DepthBlend1 = Lerp(Out.DepthBlend1, Layer.DepthBlend1, Layer.Weight);
    Out.DepthBlend2 = Lerp(Out.DepthBlend2, Layer.DepthBlend2, Layer.Weight);
    Out.DepthBlend3 = Lerp(Out.DepthBlend3, Layer.DepthBlend3, Layer.Weight);
    // A depth-blended layer brings its values in its Near set, but they move the result's Far set;
    // the result's Near set stays with the plain layers.
    Out.Far = Lerp(Out.Far, Layer.Near, Layer.Weight);
  }
  return Out;
}

FGloamPostProcessCloakParams BlendCloakParams(const FGloamPostProcessCloakParams& _Base,
                                              const TArray<FGloamPostProcessCloakParams>& _Layers) {
  FGloamPostProcessCloakParams Out = _Base;
  Out.Flags |= 1;
  // Only the amount is muted for a disabled base; the scalars and the tint still start from the
  // base's values.
  Out.Amount = _Base.Amount * IsOn(_Base.Flags);
  for (INT Index = 0; Index < _Layers.Num(); ++Index) {
    const FGloamPostProcessCloakParams& Layer = _Layers(Index);
    const FLOAT W = Layer.Weight;
    Out.Amount = Lerp(Out.Amount, Layer.Amount, W);
    Out.Scalar1 = Lerp(Out.Scalar1, Layer.Scalar1, W);
    Out.Scalar2 = Lerp(Out.Scalar2, Layer.Scalar2, W);
    // The first layer alone moves the last two scalars.
    if (Index == 0) {
      Out.Scalar3 = Lerp(Out.Scalar3, Layer.Scalar3, W);
      Out.Scalar4 = Lerp(Out.Scalar4, Layer.Scalar4, W);
    }
    LerpValues(Out.Unread, Layer.Unread, W);
    LerpValues(Out.IntensityVector, Layer.IntensityVector, W);
    Out.TintColor = Lerp(Out.TintColor, Layer.TintColor, W);
  }
  return Out;
}

FGloamPostProcessCloakChaseParams BlendCloakChaseParams(const FGloamPostProcessCloakChaseParams& _Base,
                                                        const TArray<FGloamPostProcessCloakChaseParams>& _Layers) {
  // Nothing is blended here: the first layer replaces the base whole, whatever its weight, and
  // later layers are ignored.
  return _Layers.Num() > 0 ? _Layers(0) : _Base;
}

FGloamPostProcessCloakDamageParams BlendCloakDamageParams(const FGloamPostProcessCloakDamageParams& _Base,
                                                          const TArray<FGloamPostProcessCloakDamageParams>& _Layers) {
  return _Layers.Num() > 0 ? _Layers(0) : _Base;
}

FGloamPostProcessDOFParams BlendDOFParams(const FGloamPostProcessDOFParams& _Base,
                                          const TArray<FGloamPostProcessDOFParams>& _Layers) {
  FGloamPostProcessDOFParams Out = _Base;
  INT First = 0;
  // With the base off, the first layer supplies the starting values, so the focus does not slide
  // in from settings that were not in use. Only the three intensities are scaled: at weight 0.25 a
  // background intensity of 0.8 starts at 0.2, while a focus distance of 500 is 500 at once.
  if (_Base.Flags == 0 && _Layers.Num() > 0) {
    Out = _Layers(0);
    Out.BackgroundIntensity *= Out.Weight;
    Out.ForegroundIntensity *= Out.Weight;
    Out.LensBabyIntensity *= Out.Weight;
    // The first layer is already in the result, so the loop must not apply its weight a second
    // time.
    First = 1;
  }
  Out.Flags = 1;
  for (INT Index = First; Index < _Layers.Num(); ++Index) {
    const FGloamPostProcessDOFParams& Layer = _Layers(Index);
    const FLOAT W = Layer.Weight;
    // The step count is cut to a whole number after each layer: 4 toward 7 at 0.5 is 5.5 and
    // becomes 5, and the next layer starts from 5.
    Out.BlurSteps = (INT)((FLOAT)Out.BlurSteps + (FLOAT)(Layer.BlurSteps - Out.BlurSteps) * W);
    Out.TranslucencyScale = Lerp(Out.TranslucencyScale, Layer.TranslucencyScale, W);
    Out.FocusDistance = Lerp(Out.FocusDistance, Layer.FocusDistance, W);
    Out.FocusParam = Lerp(Out.FocusParam, Layer.FocusParam, W);
    Out.BlurStart = Lerp(Out.BlurStart, Layer.BlurStart, W);
    Out.BlurRangeFactor = Lerp(Out.BlurRangeFactor, Layer.BlurRangeFactor, W);
    Out.BackgroundIntensity = Lerp(Out.BackgroundIntensity, Layer.BackgroundIntensity, W);
    Out.ForegroundIntensity = Lerp(Out.ForegroundIntensity, Layer.ForegroundIntensity, W);
    Out.LensBabyIntensity = Lerp(Out.LensBabyIntensity, Layer.LensBabyIntensity, W);
    Out.LensBabyPosX = Lerp(Out.LensBabyPosX, Layer.LensBabyPosX, W);
    Out.LensBabyPosY = Lerp(Out.LensBabyPosY, Layer.LensBabyPosY, W);
    Out.LensBabyShapeX = Lerp(Out.LensBabyShapeX, Layer.LensBabyShapeX, W);
    Out.LensBabyShapeY = Lerp(Out.LensBabyShapeY, Layer.LensBabyShapeY, W);
    Out.LensBabyRadius = Lerp(Out.LensBabyRadius, Layer.LensBabyRadius, W);
    Out.LensBabyFalloff = Lerp(Out.LensBabyFalloff, Layer.LensBabyFalloff, W);
    Out.LensBabySharpness = Lerp(Out.LensBabySharpness, Layer.LensBabySharpness, W);
  }
  // Clamped once after the loop, so a value may leave the range between layers and come back.
  Out.BackgroundIntensity = Clamp(Out.BackgroundIntensity, 0.f, 1.f);
  Out.ForegroundIntensity = Clamp(Out.ForegroundIntensity, 0.f, 1.f);
  Out.LensBabyIntensity = Clamp(Out.LensBabyIntensity, 0.f, 1.f);
  return Out;
}

FGloamPostProcessDOFSimpleParams BlendDOFSimpleParams(const FGloamPostProcessDOFSimpleParams& _Base,
                                                      const TArray<FGloamPostProcessDOFSimpleParams>& _Layers) {
  // With the base off, the first layer is copied and also blended again in the loop. Value1 and
  // Value2 are zeroed below and so fade in, while the others meet their own value and do not move.
  // A single layer with all its mask bits, weight 0.3, Value1 of 10 and Value3 of 200 gives 3 and
  // 200.
  FGloamPostProcessDOFSimpleParams Out = IsOn(_Base.Flags) || _Layers.Num() == 0 ? _Base : _Layers(0);
  Out.Flags |= 1;
  Out.Value1 *= IsOn(_Base.Flags);
  Out.Value2 *= IsOn(_Base.Flags);
  Out.Mask |= 0x1F;
  for (const FGloamPostProcessDOFSimpleParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    Out.Value1 = Lerp(Out.Value1, Layer.Value1, Bit(Layer.Mask, 0) * W);
    Out.Value2 = Lerp(Out.Value2, Layer.Value2, Bit(Layer.Mask, 1) * W);
    Out.Value3 = Lerp(Out.Value3, Layer.Value3, Bit(Layer.Mask, 2) * W);
    Out.Value4 = Lerp(Out.Value4, Layer.Value4, Bit(Layer.Mask, 3) * W);
    Out.Value5 = Lerp(Out.Value5, Layer.Value5, Bit(Layer.Mask, 4) * W);
  }
  return Out;
}

FGloamPostProcessLensParams BlendLensParams(const FGloamPostProcessLensParams& _Base,
                                            const TArray<FGloamPostProcessLensParams>& _Layers) {
  FGloamPostProcessLensParams Out = _Base;
  Out.Flags |= 1;
  Out.LensStrength = _Base.LensStrength * IsOn(_Base.Flags);
  for (const FGloamPostProcessLensParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    // Bit 0 is a setting here and not a gate: it is copied from each layer without regard to
    // weight, so the last layer decides. The gates for the three values start at bit 1.
    Out.Mask = (Out.Mask & ~1u) | (Layer.Mask & 1u);
    Out.LensStrength = Lerp(Out.LensStrength, Layer.LensStrength, Bit(Layer.Mask, 1) * W);
    Out.LensSize = Lerp(Out.LensSize, Layer.LensSize, Bit(Layer.Mask, 2) * W);
    Out.AberrationStrength = Lerp(Out.AberrationStrength, Layer.AberrationStrength, Bit(Layer.Mask, 3) * W);
  }
  return Out;
}

FGloamPostProcessEyeParams BlendEyeParams(const FGloamPostProcessEyeParams& /*_Base*/,
                                          const TArray<FGloamPostProcessEyeParams>& _Layers) {
  // The base is ignored. The result starts from the struct's defaults, and the enable bit is set
  // only if some layer brings one of the two value groups.
  FGloamPostProcessEyeParams Out;
  Out.Weight = 1.f;
  for (const FGloamPostProcessEyeParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    if (Layer.Flags & FGloamPostProcessEyeParams::EYEFLAG_SetsValues1And2) {
      Out.Flags |= 1;
      Out.Value1 = Lerp(Out.Value1, Layer.Value1, W);
      Out.Value2 = Lerp(Out.Value2, Layer.Value2, W);
    }
    if (Layer.Flags & FGloamPostProcessEyeParams::EYEFLAG_SetsValues3To6) {
      Out.Flags |= 1;
      // These four take the strongest weighted layer instead of a mix, so a weak layer cannot
      // dilute a strong one and order does not matter. Layers of 0.8 at 0.5 and 0.6 at 1 offer 0.4
      // and 0.6, and 0.6 stays unless the starting value is larger.
      Out.Value3 = Max(Out.Value3, W * Layer.Value3);
      Out.Value4 = Max(Out.Value4, W * Layer.Value4);
      Out.Value5 = Max(Out.Value5, W * Layer.Value5);
      Out.Value6 = Max(Out.Value6, W * Layer.Value6);
    }
  }
  return Out;
}

FGloamPostProcessEyeFadeDistanceParams BlendEyeFadeDistanceParams(
    const FGloamPostProcessEyeFadeDistanceParams& /*_Base*/, const TArray<FGloamPostProcessEyeFadeDistanceParams>& _Layers) {
  FGloamPostProcessEyeFadeDistanceParams Out;
  Out.Flags = 1;
  Out.Weight = 1.f;
  Out.Mask = 0xF;
  for (const FGloamPostProcessEyeFadeDistanceParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    Out.Value1 = Lerp(Out.Value1, Layer.Value1, Bit(Layer.Mask, 0) * W);
    Out.Value2 = Lerp(Out.Value2, Layer.Value2, Bit(Layer.Mask, 1) * W);
    Out.Value3 = Lerp(Out.Value3, Layer.Value3, Bit(Layer.Mask, 2) * W);
    Out.Value4 = Lerp(Out.Value4, Layer.Value4, Bit(Layer.Mask, 3) * W);
    // Value5 has no mask bit, so each layer moves it by its full weight.
    Out.Value5 = Lerp(Out.Value5, Layer.Value5, W);
  }
  return Out;
}

FGloamPostProcessMotionBlurParams BlendMotionBlurParams(const FGloamPostProcessMotionBlurParams& _Base,
                                                        const TArray<FGloamPostProcessMotionBlurParams>& _Layers) {
  FGloamPostProcessMotionBlurParams Out = _Base;
  Out.Flags |= 1;
  // Of the six values only this one is muted for a disabled base; the layers have no mask test
  // here.
  Out.Value1 = _Base.Value1 * IsOn(_Base.Flags);
  for (const FGloamPostProcessMotionBlurParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    Out.Value1 = Lerp(Out.Value1, Layer.Value1, W);
    Out.Value2 = Lerp(Out.Value2, Layer.Value2, W);
    Out.Value3 = Lerp(Out.Value3, Layer.Value3, W);
    Out.Value4 = Lerp(Out.Value4, Layer.Value4, W);
    Out.Value5 = Lerp(Out.Value5, Layer.Value5, W);
    Out.Value6 = Lerp(Out.Value6, Layer.Value6, W);
  }
  return Out;
}

FGloamPostProcessMotionBlurFakeParams BlendMotionBlurFakeParams(
    const FGloamPostProcessMotionBlurFakeParams& _Base, const TArray<FGloamPostProcessMotionBlurFakeParams>& _Layers) {
  FGloamPostProcessMotionBlurFakeParams Out = _Base;
  Out.Flags |= 1;
  Out.Mask |= 0xF;
  Out.ValueA *= IsOn(_Base.Flags);
  for (const FGloamPostProcessMotionBlurFakeParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    // The sign turns the layer's vectors before the mix, so they pull the result the other way:
    // 0.2 toward a negated 0.6 at 0.5 gives -0.2. Mask bit 1 gates all four vectors together.
    const FLOAT Sign = (Layer.Options & FGloamPostProcessMotionBlurFakeParams::FAKEBLUR_NegateVectors) ? -1.f : 1.f;
    Out.ValueA = Lerp(Out.ValueA, Layer.ValueA, Bit(Layer.Mask, 0) * W);
    for (INT Index = 0; Index < 4; ++Index) {
      Out.Vectors[Index].X = Lerp(Out.Vectors[Index].X, Sign * Layer.Vectors[Index].X, Bit(Layer.Mask, 1) * W);
      Out.Vectors[Index].Y = Lerp(Out.Vectors[Index].Y, Sign * Layer.Vectors[Index].Y, Bit(Layer.Mask, 1) * W);
    }
    Out.ValueB = Lerp(Out.ValueB, Layer.ValueB, Bit(Layer.Mask, 2) * W);
    Out.ValueC = Lerp(Out.ValueC, Layer.ValueC, Bit(Layer.Mask, 3) * W);
  }
  return Out;
}

FGloamPostProcessRadialblurParams BlendRadialblurParams(const FGloamPostProcessRadialblurParams& _Base,
                                                        const TArray<FGloamPostProcessRadialblurParams>& _Layers) {
  // The first layer stands in for a disabled base, so radii, centre and tints start at the layer's
  // own values. Intensity alone is zeroed and fades in through the loop, which visits that layer
  // again.
  FGloamPostProcessRadialblurParams Out = IsOn(_Base.Flags) || _Layers.Num() == 0 ? _Base : _Layers(0);
  Out.Intensity *= IsOn(_Base.Flags);
  Out.Flags |= 1;
  Out.Mask |= 0x1FF;
  for (const FGloamPostProcessRadialblurParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    Out.Intensity = Lerp(Out.Intensity, Layer.Intensity, Bit(Layer.Mask, 0) * W);
    Out.Scale = Lerp(Out.Scale, Layer.Scale, Bit(Layer.Mask, 1) * W);
    Out.TintBlurred = Lerp(Out.TintBlurred, Layer.TintBlurred, Bit(Layer.Mask, 2) * W);
    Out.TintUnblurred = Lerp(Out.TintUnblurred, Layer.TintUnblurred, Bit(Layer.Mask, 3) * W);
    Out.StartRadius = Lerp(Out.StartRadius, Layer.StartRadius, Bit(Layer.Mask, 4) * W);
    Out.EndRadius = Lerp(Out.EndRadius, Layer.EndRadius, Bit(Layer.Mask, 5) * W);
    Out.SampleSpacing = Lerp(Out.SampleSpacing, Layer.SampleSpacing, Bit(Layer.Mask, 6) * W);
    Out.CenterX = Lerp(Out.CenterX, Layer.CenterX, Bit(Layer.Mask, 7) * W);
    Out.CenterY = Lerp(Out.CenterY, Layer.CenterY, Bit(Layer.Mask, 8) * W);
  }
  return Out;
}

FGloamPostProcessWindParams BlendWindParams(const FGloamPostProcessWindParams& _Base,
                                            const TArray<FGloamPostProcessWindParams>& _Layers) {
  // The base's vector counts only when both its enable bit and its mask bit are set.
  FVector Wind = IsOn(_Base.Flags) && (_Base.Mask & 1) ? _Base.WindVector : FVector();
  for (const FGloamPostProcessWindParams& Layer : _Layers) {
    const FLOAT T = Bit(Layer.Mask, 0) * Layer.Weight;
    Wind = FVector(Lerp(Wind.X, Layer.WindVector.X, T), Lerp(Wind.Y, Layer.WindVector.Y, T),
                   Lerp(Wind.Z, Layer.WindVector.Z, T));
  }
  FGloamPostProcessWindParams Out;
  Out.Flags = 1;
  Out.Weight = 1.f;
  Out.Mask = 1;
  Out.WindVector = Wind;
  return Out;
}

FGloamPostProcessFogParams BlendFogParams(const FGloamPostProcessFogParams& _Base,
                                          const TArray<FGloamPostProcessFogParams>& _Layers) {
  FGloamPostProcessFogParams Out;
  Out.Weight = 1.f;
  // A base group is taken only if the base is on and its mask names the group; otherwise the
  // struct's defaults stand.
  if (IsOn(_Base.Flags)) {
    if (_Base.Mask & FGloamPostProcessFogParams::FOGMASK_Outdoor) {
      Out.OutdoorIntensity[0] = _Base.OutdoorIntensity[0];
      Out.OutdoorIntensity[1] = _Base.OutdoorIntensity[1];
    }
    if (_Base.Mask & FGloamPostProcessFogParams::FOGMASK_Indoor) {
      Out.IndoorIntensity[0] = _Base.IndoorIntensity[0];
      Out.IndoorIntensity[1] = _Base.IndoorIntensity[1];
    }
    if (_Base.Mask & FGloamPostProcessFogParams::FOGMASK_Color) {
      Out.MidColor = _Base.MidColor;
      Out.HighColor = _Base.HighColor;
      Out.ColorMix = _Base.ColorMix;
    }
  }
  // Textures, distances, ranges and pass values come from the base even when it is off, so a layer
  // that lacks them still has something to work with.
  for (INT Index = 0; Index < 3; ++Index) {
    Out.OutdoorTextures[Index] = _Base.OutdoorTextures[Index];
    Out.IndoorTextures[Index] = _Base.IndoorTextures[Index];
  }
  Out.LayerDistance = _Base.LayerDistance;
  Out.DepthNear = _Base.DepthNear;
  Out.DepthFar = _Base.DepthFar;
  Out.HeightLow = _Base.HeightLow;
  Out.HeightHigh = _Base.HeightHigh;
  Out.IntensityCurve = _Base.IntensityCurve;
  for (INT Index = 0; Index < 4; ++Index) Out.PassValues[Index] = _Base.PassValues[Index];

  for (const FGloamPostProcessFogParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    // Has to be read before the colour is blended below, because the intensities need the weight
    // of the old colour.
    const FLOAT Own = Luminance(Out.MidColor);
    // A layer without colour leaves all three weights equal. They then cancel out in
    // BlendFogIntensity, apart from its floor for near-black fog, and only the intensities are
    // mixed.
    FLOAT Other = Own, Mixed = Own;
    if (Layer.Mask & FGloamPostProcessFogParams::FOGMASK_Color) {
      Out.MidColor = LerpColor(Out.MidColor, Layer.MidColor, W);
      Out.HighColor = LerpColor(Out.HighColor, Layer.HighColor, W);
      Out.ColorMix = Lerp(Out.ColorMix, Layer.ColorMix, W);
      Other = Luminance(Layer.MidColor);
      Mixed = Lerp(Own, Other, W);
    }
    if (Layer.Mask & FGloamPostProcessFogParams::FOGMASK_Outdoor) {
      for (INT Index = 0; Index < 3; ++Index) {
        // Textures cannot be mixed, so the last layer that has one wins at any weight, even 0. A
        // null entry keeps the earlier texture.
        if (Layer.OutdoorTextures[Index]) Out.OutdoorTextures[Index] = Layer.OutdoorTextures[Index];
      }
      for (INT Index = 0; Index < 2; ++Index) {
        Out.OutdoorIntensity[Index] =
            BlendFogIntensity(Out.OutdoorIntensity[Index], Layer.OutdoorIntensity[Index], Own, Other, Mixed, W);
      }
    }
    if (Layer.Mask & FGloamPostProcessFogParams::FOGMASK_Indoor) {
      for (INT Index = 0; Index < 3; ++Index) {
        if (Layer.IndoorTextures[Index]) Out.IndoorTextures[Index] = Layer.IndoorTextures[Index];
      }
      for (INT Index = 0; Index < 2; ++Index) {
        Out.IndoorIntensity[Index] =
            BlendFogIntensity(Out.IndoorIntensity[Index], Layer.IndoorIntensity[Index], Own, Other, Mixed, W);
      }
    }
    if (Layer.Mask & FGloamPostProcessFogParams::FOGMASK_DepthRange) {
      Out.DepthNear = Lerp(Out.DepthNear, Layer.DepthNear, W);
      Out.DepthFar = Lerp(Out.DepthFar, Layer.DepthFar, W);
    }
    if (Layer.Mask & FGloamPostProcessFogParams::FOGMASK_LayerDistance) {
      Out.LayerDistance = Lerp(Out.LayerDistance, Layer.LayerDistance, W);
    }
    if (Layer.Mask & FGloamPostProcessFogParams::FOGMASK_HeightRange) {
      Out.HeightLow = Lerp(Out.HeightLow, Layer.HeightLow, W);
      Out.HeightHigh = Lerp(Out.HeightHigh, Layer.HeightHigh, W);
    }
  }
  // The mask is rebuilt from the final intensities and not gathered from the layers, so fog that
  // has faded below 0.0001 drops out. The colour bit is always set, but with neither kind of fog
  // left Flags becomes 0.
  const UBOOL bOutdoor = Out.OutdoorIntensity[0] >= 0.0001f || Out.OutdoorIntensity[1] >= 0.0001f;
  const UBOOL bIndoor = Out.IndoorIntensity[0] >= 0.0001f || Out.IndoorIntensity[1] >= 0.0001f;
  Out.Mask = (bOutdoor ? INT(FGloamPostProcessFogParams::FOGMASK_Outdoor) : 0) |
             (bIndoor ? INT(FGloamPostProcessFogParams::FOGMASK_Indoor) : 0) | FGloamPostProcessFogParams::FOGMASK_Color;
  Out.Flags = bOutdoor || bIndoor ? 1 : 0;
  return Out;
}

FGloamPostProcessProxyLightParams BlendProxyLightParams(const FGloamPostProcessProxyLightParams& _Base,
                                                        const TArray<FGloamPostProcessProxyLightParams>& _Layers) {
  FGloamPostProcessProxyLightParams Out = _Base;
  Out.Flags |= 1;
  Out.Mask |= 3;
  if (!IsOn(_Base.Flags)) Out.Color = FColor();
  for (const FGloamPostProcessProxyLightParams& Layer : _Layers) {
    const FLOAT W = Layer.Weight;
    Out.Value = Lerp(Out.Value, Layer.Value, Bit(Layer.Mask, 0) * W);
    const FLOAT T = Bit(Layer.Mask, 1) * W;
    auto Channel = [T](BYTE _Own, BYTE _Layer) {
      // Bytes are mixed directly, without the gamma steps of LerpColor, and the fraction is
      // dropped after each layer: 10 toward 13 at 0.5 is 11.5 and becomes 11. The factor must stay
      // within 0 to 1, since there is no clamp before the cast to a byte. Alpha is not blended.
      return (BYTE)(INT)((FLOAT)_Own + ((FLOAT)_Layer - (FLOAT)_Own) * T);
    };
    Out.Color.B = Channel(Out.Color.B, Layer.Color.B);
    Out.Color.G = Channel(Out.Color.G, Layer.Color.G);
    Out.Color.R = Channel(Out.Color.R, Layer.Color.R);
  }
  return Out;
}

FGloamPostProcessPanParams BlendPanParams(const FGloamPostProcessPanParams& _Base,
                                          const TArray<FGloamPostProcessPanParams>& _Layers) {
  if (_Layers.Num() == 0) return _Base;
  // The last layer wins whole, and the base is used only when there are no layers. The weight
  // scales Scale alone: 2 at 0.25 becomes 0.5.
  FGloamPostProcessPanParams Out = _Layers.Last();
  Out.Scale *= Out.Weight;
  return Out;
}

FGloamPostProcessBloomParams BlendBloomParams(const FGloamPostProcessBloomParams& _Base,
                                              const TArray<FGloamPostProcessBloomParams>& _Layers) {
  FGloamPostProcessBloomParams Out;
  // Each member pointer is paired by index with its override bit in Bits, so the two tables must
  // keep the same order.
  FLOAT FGloamPostProcessBloomParams::* const Values[5] = {
      &FGloamPostProcessBloomParams::Value1, &FGloamPostProcessBloomParams::Value2, &FGloamPostProcessBloomParams::Value3,
      &FGloamPostProcessBloomParams::Value4, &FGloamPostProcessBloomParams::Value5};
  static const DWORD Bits[5] = {
      FGloamPostProcessBloomParams::BLOOM_OverrideValue1, FGloamPostProcessBloomParams::BLOOM_OverrideValue2,
      FGloamPostProcessBloomParams::BLOOM_OverrideValue3, FGloamPostProcessBloomParams::BLOOM_OverrideValue4,
      FGloamPostProcessBloomParams::BLOOM_OverrideValue5};
  if (IsOn(_Base.Flags)) {
    Out.Flags |= 1;
    for (INT Index = 0; Index < 5; ++Index) {
      // A base value without its override bit is left out, and the struct's default stays as the
      // starting point for the layers.
      if (_Base.Mask & Bits[Index]) Out.*Values[Index] = _Base.*Values[Index];
    }
  }
  for (const FGloamPostProcessBloomParams& Layer : _Layers) {
    for (INT Index = 0; Index < 5; ++Index) {
      // A factor of 0 leaves the running value as it was, so a layer moves only the values whose
      // bits it sets.
      const FLOAT T = (Layer.Mask & Bits[Index]) ? Layer.Weight : 0.f;
      Out.*Values[Index] = Lerp(Out.*Values[Index], Layer.*Values[Index], T);
    }
  }
  return Out;
}
