#include "FloatAverager.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UFloatAverager) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(ElapsedTime, CPF_Transient);
  PROPERTY(BlendRatio, CPF_Transient);
  PROPERTY(CurrentValue, CPF_Transient);
  PROPERTY(StartValue, CPF_Transient);
  PROPERTY(TargetValue, CPF_Transient);
}

void UFloatAverager::Update(FLOAT _DeltaTime) {
  if (!IsBlending()) {
    BlendRatio = 1.f;
    CurrentValue = TargetValue;
    return;
  }
  ElapsedTime = Min(Duration, ElapsedTime + Max(0.f, _DeltaTime));
  BlendRatio = Duration > 0.f ? ElapsedTime / Duration : 1.f;
  CurrentValue = StartValue + (TargetValue - StartValue) * BlendRatio;
}

void UFloatAverager::StartBlend(FLOAT _Duration) {
  StartValue = CurrentValue;
  ElapsedTime = 0.f;
  Duration = Max(0.f, _Duration);
  BlendRatio = 0.f;
  if (Duration <= 0.f) Reset(TargetValue);
}

void UFloatAverager::Reset(FLOAT _Value) {
  CurrentValue = StartValue = TargetValue = _Value;
  ElapsedTime = Duration;
  BlendRatio = 1.f;
}
