#include "GloamSeqAct_SetAudioVolumePriority.h"

#include "GloamAudioOcclusion.h"
#include "GloamAudioVolume.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetAudioVolumePriority) { PROPERTY(mPriority, CPF_Edit); }

void UGloamSeqAct_SetAudioVolumePriority::Activated() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAudioOcclusionManager* Occlusion = Game ? Game->AudioOcclusionManager : nullptr;
  for (UObject* Target : Targets) {
    AGloamAudioVolume* Volume = Cast<AGloamAudioVolume>(Target);
    if (!Volume || Volume->IsPendingKill() || Volume->HasAnyFlags(RF_Unreachable)) continue;
    Volume->mPriority = mPriority;
    // Point queries test the rooms in priority order: the room moves to its new place.
    if (Occlusion) Occlusion->OnVolumePriorityChanged(Volume);
  }
}
