/*
 * Switches a camera effect stack on and off from a level script. The effect handle links the two
 * inputs: On creates the effect under it, and Off or the destruction of the action removes it.
 */
#include "GloamSeqAct_SetPostProcess.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetPostProcess) {
  CONFIG(Engine);
  PROPERTY(mEffectSettings, CPF_Edit);
  PROPERTY(mEffectPriority, CPF_Edit);
  PROPERTY(mBlendInTime, CPF_Edit);
  PROPERTY(mBlendOutTime, CPF_Edit);
  PROPERTY_INT(mEffectHandle, CPF_Transient);
}

namespace {
// Level effects sit above the game's own entries.
constexpr INT LevelEffectPriority = 512;
}  // namespace

UGloamSeqAct_SetPostProcess::UGloamSeqAct_SetPostProcess() {
  InputLinks(0).LinkDesc = TEXT("On");
  AddInputLink(TEXT("Off"));
}

UBOOL UGloamSeqAct_SetPostProcess::IsEffectLive(const FGloamPostProcessEffectManager& _Manager) const {
  return !_Manager.IsEffectInactive(mEffectHandle);
}

void UGloamSeqAct_SetPostProcess::SwitchOff(FGloamPostProcessEffectManager& _Manager) {
  // Makes a second Off, or destruction after an Off, harmless: an inactive handle is not removed
  // again.
  if (!IsEffectLive(_Manager)) return;
  _Manager.RemoveEffect(mEffectHandle, mBlendOutTime);
  mEffectHandle = -1;
}

void UGloamSeqAct_SetPostProcess::Activated() {
  Super::Activated();
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager) return;
  if (InputLinks(0).bHasImpulse) {
    // A repeated On keeps the running effect instead of stacking a second one whose handle would
    // replace the first.
    if (IsEffectLive(*Manager)) return;
    FGloamPostProcessBlendParams Params;
    Params.Duration = 0.f;
    Params.BlendInTime = mBlendInTime;
    Params.BlendOutTime = 0.f;
    // An edited priority of 3 gives 515. The blend-out time is left at 0 here because SwitchOff
    // passes the real one on removal.
    Params.Priority = LevelEffectPriority + mEffectPriority;
    Manager->AddEffect(mEffectHandle, nullptr, Params);
    BuildCameraEffectStack(*Manager, mEffectHandle, mEffectSettings, TRUE);
  } else if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) {
    SwitchOff(*Manager);
  }
}

void UGloamSeqAct_SetPostProcess::BeginDestroy() {
  Super::BeginDestroy();
  if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager()) SwitchOff(*Manager);
}
