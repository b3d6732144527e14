#include "GloamMarksmanComponent.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnActor.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamMarksmanSettings) {
  CONFIG(Game);
  PROPERTY(mAimAssistRadiusScale, CPF_Edit | CPF_Config);
  PROPERTY(mAimAssistStrengthCurve, CPF_Edit);
}

const UGloamMarksmanSettings* UGloamMarksmanComponent::GetSettings() const {
  return mSettings ? mSettings : UGloamMarksmanSettings::StaticClass()->GetDefaultObject<UGloamMarksmanSettings>();
}

IMPLEMENT_CLASS(UGloamMarksmanComponent) {
  PROPERTY_BOOL(mbAiming, CPF_Transient);
  PROPERTY(mAimValue, CPF_Transient);
  PROPERTY(mAimRatio, CPF_Transient);
  PROPERTY(mBow, CPF_Transient);
  PROPERTY(mBowMesh, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mAimAssistStrength, CPF_Transient);
}

FVector UGloamMarksmanComponent::GetDesiredVelocity(FLOAT /*_DeltaTime*/) const { return FVector(0.f, 0.f, 0.f); }

FRotator UGloamMarksmanComponent::GetDesiredRotation(FLOAT /*_DeltaTime*/) const {
  const AActor* Owner = GetOwner();
  return Owner ? Owner->Rotation : FRotator();
}
