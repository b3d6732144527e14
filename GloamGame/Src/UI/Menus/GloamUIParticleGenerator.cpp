/*
 * Attaches a set of clips to a menu movie and animates each one until its life runs out and it
 * starts over. InitGenerator copies the settings from the movie and has to run first, because the
 * other steps work from those copies. UpdateGenerator then derives position, scale and alpha from
 * each particle's age, while rotation adds up from tick to tick. An expired clip goes back through
 * InitParticle and is reused, so clips are attached in InitGenerator and taken off in
 * ClearGenerator, not in between.
 */
#include "Menus/GloamUIParticleGenerator.h"

#include "UnClassBuilder.h"
#include "UnMath.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamUIParticleGenerator) {
  PROPERTY(mParticleCount, CPF_Transient);
  PROPERTY(mSurfaceWidth, CPF_Transient);
  PROPERTY(mSurfaceHeight, CPF_Transient);
  PROPERTY(mParticleType, CPF_Transient);
  PROPERTY(mLifespanMin, CPF_Transient);
  PROPERTY(mLifespanMax, CPF_Transient);
  PROPERTY(mOscDistance, CPF_Transient);
  PROPERTY(mOscSpeedPercStart, CPF_Transient);
  PROPERTY(mOscMinAmplitude, CPF_Transient);
  PROPERTY(mOscMaxAmplitude, CPF_Transient);
  PROPERTY(mOscMinPeriod, CPF_Transient);
  PROPERTY(mOscMaxPeriod, CPF_Transient);
  PROPERTY(mRotationSpeed, CPF_Transient);
  PROPERTY(mScaleStart, CPF_Transient);
  PROPERTY(mScaleMin, CPF_Transient);
  PROPERTY(mScaleMax, CPF_Transient);
  PROPERTY(mAlphaStart, CPF_Transient);
  PROPERTY(mAlphaMin, CPF_Transient);
  PROPERTY(mAlphaMax, CPF_Transient);
  PROPERTY(mLifeShift, CPF_Transient);
  PROPERTY(mParticles, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIParticleDefault) {
  PROPERTY(mAge, CPF_Transient);
  PROPERTY(mLifespan, CPF_Transient);
  PROPERTY(mStartX, CPF_Transient);
  PROPERTY(mStartY, CPF_Transient);
  PROPERTY(mAngle, CPF_Transient);
  PROPERTY(mAmplitude, CPF_Transient);
  PROPERTY(mPeriod, CPF_Transient);
  // Target scale and peak alpha are in percent, like the generator's own scale and alpha settings.
  PROPERTY(mTargetScale, CPF_Transient);
  PROPERTY(mPeakAlpha, CPF_Transient);
}

namespace {

// Magnitudes below this count as zero, and the swing, turn or spin they control is skipped.
constexpr FLOAT ParticleEpsilon = 1e-8f;
constexpr FLOAT TwoPi = 6.2831855f;

FLOAT Between(FLOAT _A, FLOAT _B) { return Abs(_B - _A) * appFrand() + _A; }

// The nearest integer, as the movies' tools round: (2v + 0.5) truncated, halved.
INT RoundToInt(FLOAT _Value) { return (INT)(2.f * _Value + 0.5f) >> 1; }

// Turns a point about the origin in place. The new X waits in a local because the formula for _Y
// still needs the old _X.
void Rotate(FLOAT _Angle, FLOAT& _X, FLOAT& _Y) {
  const FLOAT C = appCos(_Angle), S = appSin(_Angle);
  const FLOAT X = C * _X - S * _Y;
  _Y = S * _X + C * _Y;
  _X = X;
}

FLOAT Clamp01(FLOAT _Value) { return Clamp(_Value, 0.f, 1.f); }

}  // namespace

void UGloamUIParticleGenerator::InitGenerator() {
  mParticleCount = (INT)GetFloat(TEXT("particuleNum"));
  mSurfaceWidth = (INT)GetFloat(TEXT("surfaceWidth"));
  mSurfaceHeight = (INT)GetFloat(TEXT("surfaceHeight"));
  mParticleType = GetString(TEXT("particleType"));
  mLifespanMin = GetFloat(TEXT("lifespanMin"));
  mLifespanMax = GetFloat(TEXT("lifespanMax"));
  mOscDistance = (INT)GetFloat(TEXT("oscDistance"));
  mOscSpeedPercStart = GetFloat(TEXT("oscSpeedPercStart"));
  mOscMinAmplitude = GetFloat(TEXT("oscMinAmplitude"));
  mOscMaxAmplitude = GetFloat(TEXT("oscMaxAmplitude"));
  mOscMinPeriod = GetFloat(TEXT("oscMinPeriod"));
  mOscMaxPeriod = GetFloat(TEXT("oscMaxPeriod"));
  mRotationSpeed = GetFloat(TEXT("rotationSpeed"));
  // Scale and alpha arrive as fractions and are held in percent: a scaleStart of 0.5 becomes 50.
  mScaleStart = GetFloat(TEXT("scaleStart")) * 100.f;
  mScaleMin = GetFloat(TEXT("scaleMin")) * 100.f;
  mScaleMax = GetFloat(TEXT("scaleMax")) * 100.f;
  mAlphaStart = GetFloat(TEXT("alphaStart")) * 100.f;
  mAlphaMin = GetFloat(TEXT("alphaMin")) * 100.f;
  mAlphaMax = GetFloat(TEXT("alphaMax")) * 100.f;
  mLifeShift = GetFloat(TEXT("lifeShift"));

  // A negative count reserves nothing, and the loop below then does not run.
  mParticles.Empty(Max(mParticleCount, 0));
  for (INT Index = 0; Index < mParticleCount; ++Index) {
    auto* Particle = Cast<UGloamUIParticleDefault>(
        AttachMovie(mParticleType, FString::Printf(TEXT("Particle_%d"), Index), -1, UGloamUIParticleDefault::StaticClass()));
    // A symbol that does not attach gives no particle: the others still drift.
    if (!Particle) {
      debugf(NAME_Warning, TEXT("%s: particle %d of \"%s\" could not be attached"), *GetName(), Index, *mParticleType);
      continue;
    }
    InitParticle(Particle);
    mParticles.AddItem(Particle);
  }
}

void UGloamUIParticleGenerator::InitParticle(UGloamUIParticleDefault* _Particle) {
  _Particle->mAge = 0.f;
  _Particle->mLifespan = Between(mLifespanMin, mLifespanMax);
  const FGFxDisplayInfo Own = GetDisplayInfo();
  // Spreads the start points around the middle of the surface, less the generator's own offset.
  // With a width of 800, a draw of 0.25 and an own X of 50 this gives 200 - 50 - 400 = -250.
  _Particle->mStartX = (FLOAT)RoundToInt((FLOAT)mSurfaceWidth * appFrand()) - Own.X - (FLOAT)(mSurfaceWidth / 2);
  _Particle->mStartY = (FLOAT)RoundToInt((FLOAT)mSurfaceHeight * appFrand()) - Own.Y - (FLOAT)(mSurfaceHeight / 2);
  _Particle->mAmplitude = Between(mOscMinAmplitude, mOscMaxAmplitude);
  _Particle->mPeriod = Between(mOscMinPeriod, mOscMaxPeriod);
  // Depends on the amplitude drawn above: a particle that neither travels nor swings gets angle 0,
  // so its start point is not turned.
  _Particle->mAngle = (mOscDistance != 0 || Abs(_Particle->mAmplitude) >= ParticleEpsilon) ? appFrand() * TwoPi : 0.f;
  _Particle->mTargetScale = Between(mScaleMin, mScaleMax);
  _Particle->mPeakAlpha = Between(mAlphaMin, mAlphaMax);

  FGFxDisplayInfo Info = _Particle->GetDisplayInfo();
  FLOAT X = _Particle->mStartX, Y = _Particle->mStartY;
  if (Abs(_Particle->mAngle) >= ParticleEpsilon) Rotate(_Particle->mAngle, X, Y);
  Info.X = X;
  Info.Y = Y;
  // A spinning clip starts at a random rotation so that the particles do not turn in step; without
  // spin the clip keeps the rotation it has.
  if (Abs(mRotationSpeed) >= ParticleEpsilon) Info.Rotation = appFrand() * 360.f;
  Info.XScale = Info.YScale = mScaleStart;
  _Particle->SetDisplayInfo(Info);
  _Particle->SetAlpha(mAlphaStart / 100.f);
}

void UGloamUIParticleGenerator::UpdateGenerator(FLOAT _DeltaTime) {
  for (UGloamUIParticleDefault* Particle : mParticles) {
    if (!Particle) continue;
    Particle->mAge += _DeltaTime;
    // Past this test Age is below Life, so with time steps that are not negative Life is above
    // zero and can be divided by.
    if (Particle->mLifespan <= Particle->mAge) {
      InitParticle(Particle);
      continue;
    }
    const FLOAT Age = Particle->mAge;
    const FLOAT Life = Particle->mLifespan;
    FGFxDisplayInfo Info = Particle->GetDisplayInfo();
    FLOAT X = Particle->mStartX, Y = Particle->mStartY;
    if (mOscDistance != 0) {
      // Starts at H units a second and covers the whole distance by the end of its life.
      const FLOAT D = (FLOAT)mOscDistance;
      const FLOAT H = D * mOscSpeedPercStart / Life;
      // K bends the travel curve: a start percentage below 1 makes the particle speed up, 1 gives
      // an even pace, and above 1 it slows down.
      const FLOAT K = (D / Life - H) / (2.f * Life);
      // The last factor rescales the curve so that it ends exactly at D. With D = 100, a start
      // percentage of 0.5 and Life = 2, H is 25 and K is 6.25, giving an offset of about 41.7 at
      // age 1 and 100 at age 2.
      X = Particle->mStartX + (K * Age * Age + H * Age) * D / (K * Life * Life + H * Life);
    }
    // The swing widens with age, from nothing at birth to the full amplitude at the end of life.
    if (Abs(Particle->mAmplitude) >= ParticleEpsilon)
      Y = Particle->mStartY + appCos(Age * TwoPi / Particle->mPeriod) * (Age / Life) * Particle->mAmplitude;
    // Travel and swing are worked out along plain X and Y, then the whole point is turned, which
    // gives each particle its own heading.
    if (X != Particle->mStartX || Y != Particle->mStartY) Rotate(Particle->mAngle, X, Y);
    Info.X = X;
    Info.Y = Y;
    Info.Rotation += _DeltaTime * mRotationSpeed;
    if (Particle->mTargetScale != mScaleStart) {
      const FLOAT Scale = mScaleStart + (Particle->mTargetScale - mScaleStart) * (Life != 0.f ? Clamp01(Age / Life) : 0.f);
      Info.XScale = Info.YScale = Scale;
    }
    Particle->SetDisplayInfo(Info);
    // Alpha peaks at this age. With a lifeShift of 0.25 and a life of 4 it rises until age 1 and
    // then falls to zero at age 4, passing half the peak at 2.5.
    const FLOAT FadeIn = mLifeShift * Life;
    if (Age <= FadeIn) {
      if (Particle->mPeakAlpha != mAlphaStart)
        Particle->SetAlpha((mAlphaStart + (Particle->mPeakAlpha - mAlphaStart) * (FadeIn != 0.f ? Clamp01(Age / FadeIn) : 0.f)) / 100.f);
    } else {
      const FLOAT Fade = Life != FadeIn ? Clamp01((Age - FadeIn) / (Life - FadeIn)) : 0.f;
      Particle->SetAlpha(Particle->mPeakAlpha * (1.f - Fade) / 100.f);
    }
  }
}

void UGloamUIParticleGenerator::ClearGenerator() {
  // The clips have to be removed before the list is emptied, as the list is what tells this loop
  // which ones to take off.
  for (UGloamUIParticleDefault* Particle : mParticles)
    if (Particle) Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Particle)});
  mParticles.Empty();
}
