#include "Data/GSOConfigDataObjectLinks.h"

#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamNames.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigDataObjectMaster) {}
IMPLEMENT_CLASS(UGSOConfigDataObjectSlave) {}
IMPLEMENT_CLASS(UGSOConfigDataObjectMasterInstance) { PROPERTY(mSlaveList, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataObjectSlaveInstance) { PROPERTY(mMasterList, CPF_Edit); }

namespace {
// The list's title, then a line per set member, each keyed by its entry.
void DumpMembers(UGloamDebugDrawComponent* _DebugDraw, const TCHAR* _Title, const TArray<AActor*>& _Members) {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_ConfigData)) return;
  const FColor Yellow(255, 255, 0, 255);
  _DebugDraw->AddDebugString((SQWORD)(PTRINT)&_Members, _Title, Yellow, FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
  for (INT Index = 0; Index < _Members.Num(); ++Index) {
    if (!_Members(Index)) continue;
    _DebugDraw->AddDebugString((SQWORD)(PTRINT)&_Members(Index), FString::Printf(TEXT("  UnrealId: \"%s\""), *_Members(Index)->GetName()),
                               Yellow, FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
  }
}
}  // namespace

void UGSOConfigDataObjectMaster::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsAMaster), FALSE);
}

void UGSOConfigDataObjectSlave::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsASlave), FALSE);
}

void UGSOConfigDataObjectMasterInstance::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const {
  DumpMembers(_DebugDraw, TEXT(" SlaveList"), mSlaveList);
}

UBOOL UGSOConfigDataObjectMasterInstance::ReferencesOnlyStaticActors() {
  for (const AActor* Slave : mSlaveList) {
    if (!IsAbsentOrStatic(Slave)) return FALSE;
  }
  return TRUE;
}

void UGSOConfigDataObjectSlaveInstance::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const {
  DumpMembers(_DebugDraw, TEXT(" MasterList"), mMasterList);
}
