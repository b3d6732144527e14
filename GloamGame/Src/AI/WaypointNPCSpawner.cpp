#include "WaypointNPCSpawner.h"

#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AWaypointNPCSpawnerBase) {
  IMPLEMENTS(IWaypointInterface);
  PROPERTY(mReadyPawns, CPF_Transient);
}

IMPLEMENT_CLASS(AWaypointNPCSpawner) {}

IMPLEMENT_STRUCT(FGloamNPCAttachment, GloamGame) {
  PROPERTY(mSlot, CPF_Edit);
  PROPERTY(mTemplate, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAttribute_SpawnPointNPC) {
  PROPERTY(mOwner);
  PROPERTY(mNPCDefinition, CPF_Edit);
  PROPERTY(mSkinningDefinition, CPF_Edit);
  PROPERTY(mAnimationDefinition, CPF_Edit);
  PROPERTY(mPawnByte, CPF_Edit);
  PROPERTY(mSkinningVariants, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY_INT(mFlags2, CPF_Edit);
  PROPERTY_INT(mStateFlags, CPF_Transient);
  PROPERTY(mInitialContainerID, CPF_Edit);
  PROPERTY(mFirstDuty, CPF_Edit);
  PROPERTY(mCarriedObjectTemplate, CPF_Edit);
  PROPERTY(mAttachments, CPF_Edit);
  PROPERTY_INT(mDefaultSenseSwitches, CPF_Edit);
  PROPERTY(mVoiceSet, CPF_Edit);
}

void AWaypointNPCSpawnerBase::NotifyPawnReady(AGloamPawn_NPC* _Pawn) {
  if (_Pawn) mReadyPawns.AddUniqueItem(_Pawn);
}

AWaypointNPCSpawnerBase* UWaypointAttribute_SpawnPointNPC::GetOwnerSpawner() const {
  return Cast<AWaypointNPCSpawnerBase>(mOwner.GetObject());
}
