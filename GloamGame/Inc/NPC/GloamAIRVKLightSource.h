// The boss's light: switched on it shows its effect and fades its light in along its on curve;
// switched off it fades out along its off curve (at once without one) and then goes dark. At the
// end of a fade the light is back at the brightness it had when play began.
#pragma once

#include "UnActor.h"

class UCurve;
class ULightComponent;
class UParticleSystemComponent;

class AGloamAIRVKLightSource : public AActor {
  DECLARE_CLASS(AGloamAIRVKLightSource, AActor, CLASS_Placeable | CLASS_Config, GloamGame)

public:
  // Bit of mLightFlags.
  enum : DWORD { LIGHTFLAG_On = 1u << 0 };

  UParticleSystemComponent* mParticleComponent = nullptr;
  ULightComponent* mLightComponent = nullptr;
  // Brightness over the fade's time; either may be none.
  UCurve* mOnCurve = nullptr;
  UCurve* mOffCurve = nullptr;
  FLOAT mRestBrightness = 1.f;
  FLOAT mRemainingTime = 0.f;
  // The curve of the fade under way; none between fades.
  UCurve* mCurrentCurve = nullptr;
  DWORD mLightFlags = 0;

  AGloamAIRVKLightSource();

  void SetLightEnabled(UBOOL _bEnabled);
  UBOOL IsLightEnabled() const { return (mLightFlags & LIGHTFLAG_On) != 0; }
  // How long a curve's fade lasts: its last key's time; without keys it never ends.
  static FLOAT GetCurveDuration(const UCurve* _Curve);

  void PostBeginPlay() override;
  void TickSpecial(FLOAT _DeltaSeconds) override;

private:
  void StartFade(UCurve* _Curve);
};
