/*
 * Switches a volume's avoidance obstacle on and off, also from toggle actions. The live state is a
 * bit of mAvoidanceFlags; play start, Reset and toggling all end in ApplyAvoidanceState, which
 * brings the obstacle component into line.
 */
#include "Navigation/GloamTogglableAvoidanceVolume.h"

#include "KynapseObstacleComponent.h"
#include "UnClassBuilder.h"
#include "UnSequenceActions.h"

IMPLEMENT_CLASS(AGloamTogglableAvoidanceVolume) {
  CONFIG(Engine);
  PROPERTY(mObstacleComponent, CPF_EditConst);
  PROPERTY_INT(mAvoidanceFlags, CPF_Edit);
  NATIVE(OnToggle);
  NATIVE(OnToggleInternal);
}

AGloamTogglableAvoidanceVolume::AGloamTogglableAvoidanceVolume() {
  mObstacleComponent = CreateComponent<UKynapseObstacleComponent>(TEXT("ObstacleComponent0"));
  Components.AddItem(mObstacleComponent);
}

void AGloamTogglableAvoidanceVolume::ApplyAvoidanceState() {
  if (mObstacleComponent) mObstacleComponent->SetObstacleEnabled(IsAvoidanceActive());
}

void AGloamTogglableAvoidanceVolume::PostBeginPlay() {
  Super::PostBeginPlay();
  if (!mObstacleComponent) return;
  // The volume is set before the state is applied, so an obstacle enabled here already has it.
  mObstacleComponent->mObstacleVolume = this;
  ApplyAvoidanceState();
}

void AGloamTogglableAvoidanceVolume::Reset() {
  // The start bit stays untouched and is copied over the live bit, so toggles made during play are
  // undone.
  if (mAvoidanceFlags & AVOIDVOLUME_ActiveAtStart) mAvoidanceFlags |= AVOIDVOLUME_Active;
  else mAvoidanceFlags &= ~AVOIDVOLUME_Active;
  ApplyAvoidanceState();
}

void AGloamTogglableAvoidanceVolume::OnToggle(USeqAct_Toggle* _Action) { OnToggleInternal(_Action); }

void AGloamTogglableAvoidanceVolume::OnToggleInternal(USeqAct_Toggle* _Action) {
  if (!_Action) return;
  auto HasImpulse = [_Action](INT _Input) {
    return _Action->InputLinks.IsValidIndex(_Input) && _Action->InputLinks[_Input].bHasImpulse;
  };
  // Turning on wins over turning off, which wins over toggling.
  if (HasImpulse(USeqAct_Toggle::INPUT_TurnOn)) mAvoidanceFlags |= AVOIDVOLUME_Active;
  else if (HasImpulse(USeqAct_Toggle::INPUT_TurnOff)) mAvoidanceFlags &= ~AVOIDVOLUME_Active;
  else if (HasImpulse(USeqAct_Toggle::INPUT_Toggle)) mAvoidanceFlags ^= AVOIDVOLUME_Active;
  // An action without an impulse on these inputs changes no bit and just applies the present state
  // again.
  ApplyAvoidanceState();
}
