#include "GSOLogicImplementor.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamSmartObjectEvent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOLogicImplementor) {
  CONFIG(Engine);
  PROPERTY(mOwner, CPF_Transient);
}

IMPLEMENT_STRUCT(FGSOBehaviorSystemAssociation, GloamGame) {
  PROPERTY(mSlotName);
  PROPERTY(mBehaviorSystem);
}

IMPLEMENT_CLASS(UGSOLogicBTImplementor) {
  PROPERTY(mBehaviorSystemAssociationList, CPF_Edit);
  PROPERTY(mInstances, CPF_Transient);
}

void UGSOLogicImplementor::BeginDestroy() {
  mOwner = nullptr;
  Super::BeginDestroy();
}

namespace {
// Bit 0 of the smart-object manager's debug flags: the debug display names the objects.
constexpr DWORD GSODEBUG_ImplementorIdentifiers = 0x1;
}  // namespace

void UGSOLogicImplementor::DrawDebug(UGloamDebugDrawComponent* _DrawComponent) {
  if (!_DrawComponent || !IsSmartObjectDebugFlagSet(GSODEBUG_ImplementorIdentifiers)) return;
  _DrawComponent->AddDebugString(DebugStringKey(this), FString::Printf(TEXT("UnrealID: \"%s\""), *GetName()),
                                 FColor(0xFF00FF00), FVector2D(0, 0), 0.f, FVector(0, 0, 0));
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

// ----------------------------------------------------------------------------------------------
// Routing to the tree instances.

void UGSOLogicBTImplementor::Initialize(UObject* _Owner) {
  Super::Initialize(_Owner);
  // A new start of play runs its trees anew.
  Stop();
  mInstances.Empty();
  for (const FGSOBehaviorSystemAssociation& Association : mBehaviorSystemAssociationList) {
    auto* Tree = Cast<UGSOBehaviorSystemNode>(Association.mBehaviorSystem);
    if (!Tree || FindInstance(Association.mSlotName)) continue;
    auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(this);
    Instance->Tree = Tree;
    Instance->GroupName = Association.mSlotName;
    mInstances.AddItem(Instance);
  }
  for (UGSOBehaviorTreeInstance* Instance : mInstances) Instance->Initialize(mOwner);
}

UGSOBehaviorTreeInstance* UGSOLogicBTImplementor::FindInstance(FName _Group) const {
  for (UGSOBehaviorTreeInstance* Instance : mInstances) {
    if (Instance && Instance->GroupName == _Group) return Instance;
  }
  return nullptr;
}

namespace {
template <class FunctionType> void ForEachRoutedInstance(const TArray<UGSOBehaviorTreeInstance*>& _Instances, FName _Group,
                                                         FunctionType&& _Function) {
  for (UGSOBehaviorTreeInstance* Instance : _Instances) {
    if (Instance && (_Group.IsNone() || Instance->GroupName == _Group)) _Function(Instance);
  }
}
}  // namespace

void UGSOLogicBTImplementor::HandleEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  ForEachRoutedInstance(mInstances, _Event ? _Event->mGroupName : FName(),
                        [&](UGSOBehaviorTreeInstance* Instance) { Instance->HandleEvent(_Event, _Result); });
}

void UGSOLogicBTImplementor::HandleRequest(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  ForEachRoutedInstance(mInstances, _Event ? _Event->mGroupName : FName(),
                        [&](UGSOBehaviorTreeInstance* Instance) { Instance->HandleRequest(_Event, _Result); });
}

void UGSOLogicBTImplementor::UpdateEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  ForEachRoutedInstance(mInstances, _Event ? _Event->mGroupName : FName(),
                        [&](UGSOBehaviorTreeInstance* Instance) { Instance->RunOnMainFlow(_Event, _Result); });
}

UBOOL UGSOLogicBTImplementor::IsMainFlowIdle(const FGloamSmartObjectEvent* _Event) const {
  UBOOL bIdle = TRUE;
  ForEachRoutedInstance(mInstances, _Event ? _Event->mGroupName : FName(),
                        [&](UGSOBehaviorTreeInstance* Instance) { bIdle = bIdle && Instance->IsMainFlowIdle(_Event); });
  return bIdle;
}

void UGSOLogicBTImplementor::AddListener(FName _Group, const TScriptInterface<IGSOBActionNodeListener>& _Listener) {
  ForEachRoutedInstance(mInstances, _Group, [&](UGSOBehaviorTreeInstance* Instance) { Instance->AddListener(_Listener); });
}

void UGSOLogicBTImplementor::Tick(FLOAT _DeltaTime) {
  for (UGSOBehaviorTreeInstance* Instance : mInstances) {
    if (Instance) Instance->Tick(_DeltaTime);
  }
}

void UGSOLogicBTImplementor::DrawDebug(UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_DrawComponent);
  for (UGSOBehaviorTreeInstance* Instance : mInstances) {
    if (Instance) Instance->DumpAllStacks(_DrawComponent);
  }
}

void UGSOLogicBTImplementor::Stop() {
  for (UGSOBehaviorTreeInstance* Instance : mInstances) {
    if (Instance) Instance->StopFlows(GSOFLOW_None);
  }
}

namespace {
FName SOImplementorRoutedGroup(FName _GroupName, const FGloamSmartObjectEvent* _Event) {
  return !_GroupName.IsNone() || !_Event ? _GroupName : _Event->mGroupName;
}
}  // namespace

void UGSOLogicBTImplementor::Reset(FName _GroupName) {
  ForEachRoutedInstance(mInstances, _GroupName, [](UGSOBehaviorTreeInstance* Instance) { Instance->StopFlows(GSOFLOW_None); });
}

UBOOL UGSOLogicBTImplementor::IsBusy() const {
  for (const UGSOBehaviorTreeInstance* Instance : mInstances) {
    if (Instance && Instance->IsFlowBusy(nullptr)) return TRUE;
  }
  return FALSE;
}

void UGSOLogicBTImplementor::ProcessActionEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, FGloamSORequestResult& _Result) {
  ForEachRoutedInstance(mInstances, SOImplementorRoutedGroup(_GroupName, _Event),
                        [&](UGSOBehaviorTreeInstance* Instance) { Instance->HandleRequest(_Event, _Result); });
}

void UGSOLogicBTImplementor::ProcessCancelEvent(FGloamSmartObjectCancelEvent* _Event, const FGSOGroupEntry* _GroupEntry,
                                                FGloamSORequestResult& _Result) {
  const FName Group = SOImplementorRoutedGroup(_GroupEntry ? _GroupEntry->mGroupName : FName(), _Event);
  ForEachRoutedInstance(mInstances, Group, [&](UGSOBehaviorTreeInstance* Instance) { Instance->HandleEvent(_Event, _Result); });
}

void UGSOLogicBTImplementor::WriteDefaultResult(const FGloamSmartObjectEvent* /*_Event*/, FGloamSORequestResult& _Result) {
  _Result.InitRequestResult(0, 7, nullptr, 0, 0);
}

void UGSOLogicBTImplementor::ProcessEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, BYTE /*_Mode*/,
                                          FGloamSORequestResult& _Result) {
  ForEachRoutedInstance(mInstances, SOImplementorRoutedGroup(_GroupName, _Event),
                        [&](UGSOBehaviorTreeInstance* Instance) { Instance->HandleEvent(_Event, _Result); });
}
