/*
 * Charts the regions of the map volumes linked to a level-script action, leaving them marked as
 * new because they are passed as not visited.
 */
#include "GloamSeqAct_ChartRoom.h"

#include "GloamMapManager.h"
#include "GloamMapVolume.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_ChartRoom) { PROPERTY_BOOL(bNotify, CPF_Edit); }

void UGloamSeqAct_ChartRoom::Activated() {
  if (VariableLinks.Num() == 0) return;
  UGloamMapManager* Manager = GetMapManager();
  for (USequenceVariable* Variable : VariableLinks(0).LinkedVariables) {
    // Empty links, variables without an object and objects of another class are skipped.
    UObject** Ref = Variable ? Variable->GetObjectRef(0) : nullptr;
    const AGloamMapVolume* Volume = Ref ? Cast<AGloamMapVolume>(*Ref) : nullptr;
    if (Volume && Volume->mRegion && Manager) Manager->ChartRegion(Volume->mRegion, FALSE, bNotify);
  }
}
