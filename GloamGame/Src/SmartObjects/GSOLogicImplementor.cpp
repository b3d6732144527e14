/*
 * Supplies the shared base of the logic implementors: the owner reference, dropped on destruction,
 * and a debug line with the object's name. Derived classes call up to it and add their own.
 */
#include "GSOLogicImplementor.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOLogicImplementor) {
  CONFIG(Engine);
  PROPERTY(mOwner, CPF_Transient);
}

IMPLEMENT_STRUCT(FGSOBehaviorSystemAssociation, GloamGame) {
  PROPERTY(mSlotName);
  PROPERTY(mBehaviorSystem);
}

void UGSOLogicImplementor::BeginDestroy() {
  // Cleared before the base class begins its teardown, so that stage finds no owner.
  mOwner = nullptr;
  Super::BeginDestroy();
}

namespace {
// Bit 0 of the smart-object manager's debug flags: the debug display names the objects.
constexpr DWORD GSODEBUG_ImplementorIdentifiers = 0x1;
}  // namespace

void UGSOLogicImplementor::DrawDebug(UGloamDebugDrawComponent* _DrawComponent) {
  // The derived DrawDebug goes on after this return, so the flag hides only this line.
  if (!_DrawComponent || !IsSmartObjectDebugFlagSet(GSODEBUG_ImplementorIdentifiers)) return;
  _DrawComponent->AddDebugString(DebugStringKey(this), FString::Printf(TEXT("UnrealID: \"%s\""), *GetName()),
                                 FColor(0xFF00FF00), FVector2D(0, 0), 0.f, FVector(0, 0, 0));
}
