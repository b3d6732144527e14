// A menu background's drifting motes: the clip "particleGenerator_mc" of a menu movie reads its
// tuning from its own members, attaches its particle clips once and moves, scales, turns and fades
// each of them every frame, giving a particle a fresh start when its life ends.
#pragma once

#include "UnArray.h"
#include "UnGFxObjects.h"

class UGloamUIParticleDefault;

class UGloamUIParticleGenerator : public UGFxObject {
  DECLARE_CLASS(UGloamUIParticleGenerator, UGFxObject, CLASS_Transient, GloamGame)

public:
  // The tuning, read from the clip as the generator starts (scales and alphas in percent).
  INT mParticleCount = 0;
  INT mSurfaceWidth = 0;
  INT mSurfaceHeight = 0;
  FString mParticleType;
  FLOAT mLifespanMin = 0.f;
  FLOAT mLifespanMax = 0.f;
  INT mOscDistance = 0;
  FLOAT mOscSpeedPercStart = 0.f;
  FLOAT mOscMinAmplitude = 0.f;
  FLOAT mOscMaxAmplitude = 0.f;
  FLOAT mOscMinPeriod = 0.f;
  FLOAT mOscMaxPeriod = 0.f;
  FLOAT mRotationSpeed = 0.f;
  FLOAT mScaleStart = 0.f;
  FLOAT mScaleMin = 0.f;
  FLOAT mScaleMax = 0.f;
  FLOAT mAlphaStart = 0.f;
  FLOAT mAlphaMin = 0.f;
  FLOAT mAlphaMax = 0.f;
  FLOAT mLifeShift = 0.f;
  TArray<UGloamUIParticleDefault*> mParticles;

  // The owning menu binds the clip, ticks it each frame and clears it as it closes.
  void InitGenerator();
  void UpdateGenerator(FLOAT _DeltaTime);
  void ClearGenerator();
  // A fresh life for the particle: its start, drift, oscillation, target scale and peak alpha.
  void InitParticle(UGloamUIParticleDefault* _Particle);
};

class UGloamUIParticleDefault : public UGFxObject {
  DECLARE_CLASS(UGloamUIParticleDefault, UGFxObject, CLASS_Transient, GloamGame)

public:
  FLOAT mAge = 0.f;
  FLOAT mLifespan = 0.f;
  FLOAT mStartX = 0.f;
  FLOAT mStartY = 0.f;
  // Radians.
  FLOAT mAngle = 0.f;
  FLOAT mAmplitude = 0.f;
  FLOAT mPeriod = 0.f;
  // Percent.
  FLOAT mTargetScale = 0.f;
  FLOAT mPeakAlpha = 0.f;
};
