#include "GSOLogicImplementor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOLogicImplementor) {
  CONFIG(Engine);
  PROPERTY(mOwner, CPF_Transient);
}

IMPLEMENT_STRUCT(FGSOBehaviorSystemAssociation, GloamGame) {
  PROPERTY(mSlotName);
  PROPERTY(mBehaviorSystem);
}

IMPLEMENT_CLASS(UGSOLogicBTImplementor) { PROPERTY(mBehaviorSystemAssociationList, CPF_Edit); }

void UGSOLogicImplementor::BeginDestroy() {
  mOwner = nullptr;
  Super::BeginDestroy();
}

void UGSOLogicBTImplementor::CopyFrom(const UGSOLogicImplementor* _Other) {
  if (const auto* Other = Cast<UGSOLogicBTImplementor>(_Other)) mBehaviorSystemAssociationList = Other->mBehaviorSystemAssociationList;
}

UBOOL UGSOLogicBTImplementor::DiffersFrom(const UGSOLogicImplementor* _Other) const {
  const auto* Other = Cast<UGSOLogicBTImplementor>(_Other);
  if (!Other) return FALSE;
  const TArray<FGSOBehaviorSystemAssociation>& Theirs = Other->mBehaviorSystemAssociationList;
  if (Theirs.Num() != mBehaviorSystemAssociationList.Num()) return TRUE;
  for (INT Index = 0; Index < Theirs.Num(); ++Index) {
    const FGSOBehaviorSystemAssociation& Mine = mBehaviorSystemAssociationList(Index);
    if (Mine.mSlotName != Theirs(Index).mSlotName || Mine.mBehaviorSystem != Theirs(Index).mBehaviorSystem) return TRUE;
  }
  return FALSE;
}

void UGSOLogicBTImplementor::Validate(TArray<FGSOValidationMessage>& _Messages, UGloamSmartObjectDefinition* /*_Definition*/) {
  if (mBehaviorSystemAssociationList.Num() == 0) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOLogicBTImplementor: You need to have at least 1 GSOBehaviorSystemNode associated with this "
                              "LogicImplementor"));
  }
  for (INT Index = 0; Index < mBehaviorSystemAssociationList.Num(); ++Index) {
    if (mBehaviorSystemAssociationList(Index).mBehaviorSystem) continue;
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("GSOLogicBTImplementor: Invalid child found in mBehaviorSystemAssociationList at index: %d"),
                                         Index));
  }
}
