/*
 * Teleports each hero among the targets, passing itself to the hero's own teleport routine along
 * with the physics switch. Targets that are not heroes are skipped.
 */
#include "GloamSeqAct_Teleport.h"

#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_Teleport) {
  PROPERTY_INT(mTeleportFlags, CPF_Edit);
  PROPERTY(mLevelNames, CPF_Edit);
  PROPERTY_BOOL(mbEnablePhysics, CPF_Edit);
}

UGloamSeqAct_Teleport::UGloamSeqAct_Teleport() { AddVariableLink(TEXT("Destination"), USeqVar_Object::StaticClass()); }

void UGloamSeqAct_Teleport::Activated() {
  Super::Activated();
  for (UObject* Target : Targets) {
    if (AGloamPawn_Hero* Hero = CastToHero(Target)) Hero->PerformTeleport(this, mbEnablePhysics);
  }
}
