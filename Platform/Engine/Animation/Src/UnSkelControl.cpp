/*
 * Blends a control's strength toward a target: SetSkelControlStrength stores the target and the
 * time allowed, and each TickSkelControl moves ControlStrength closer until it lands exactly on
 * it.
 */
#include "UnSkelControl.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(USkelControlBase) {
  PROPERTY(ControlName, CPF_Edit);
  PROPERTY(ControlStrength, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
}

IMPLEMENT_CLASS(USkelControlLimb) {
  PROPERTY(EffectorLocation, CPF_Edit);
  PROPERTY(JointTargetLocation, CPF_Edit);
}

void USkelControlBase::TickSkelControl(FLOAT DeltaSeconds, USkeletalMeshComponent* /*SkelComp*/) {
  if (BlendTimeToGo <= DeltaSeconds) {
    ControlStrength = StrengthTarget;
    BlendTimeToGo = 0.f;
    return;
  }
  // Dividing by the time left keeps the blend linear: from 0 to 1 over 0.5 s, ticks of 0.125 give
  // 0.25, 0.5 and 0.75, and the fourth takes the branch above, which also prevents a division by
  // zero.
  ControlStrength += (StrengthTarget - ControlStrength) * (DeltaSeconds / BlendTimeToGo);
  BlendTimeToGo -= DeltaSeconds;
}

void USkelControlBase::SetSkelControlActive(UBOOL bInActive) {
  SetSkelControlStrength(bInActive ? 1.f : 0.f, bInActive ? BlendInTime : BlendOutTime);
}

void USkelControlBase::SetSkelControlStrength(FLOAT NewStrength, FLOAT BlendTime) {
  StrengthTarget = NewStrength;
  BlendTimeToGo = Max(BlendTime, 0.f);
  if (BlendTimeToGo <= 0.f) ControlStrength = NewStrength;
}
