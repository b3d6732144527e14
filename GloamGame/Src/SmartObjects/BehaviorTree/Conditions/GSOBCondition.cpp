/*
 * Runs the conditions of a smart object behavior tree and describes them as text. CheckCondition
 * is the entry point: it vets the object and the event, calls the subclass's Evaluate and applies
 * the negation last. A group is itself a condition whose Evaluate calls CheckCondition on its
 * members, so groups can nest and each level applies its own negation. The config lookups go
 * through the component that owns the tree instance and use the group name chosen by
 * GetEffectiveGroup.
 */
#include "BehaviorTree/Conditions/GSOBCondition.h"

#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_ENUM(GSOBConditionOperator, GloamGame, "GSOBCO_And|And", "GSOBCO_Or|Or")

IMPLEMENT_CLASS(UGSOBCondition) {
  CONFIG(Engine);
  PROPERTY_BOOL(mNot, CPF_Edit);
  PROPERTY(mGroupName, CPF_Edit);
}

IMPLEMENT_CLASS(UGSOBConditionGroup) {
  PROPERTY(mConditions, CPF_Edit);
  PROPERTY(mOperator, CPF_Edit);
}

namespace {

const TCHAR GConditionPrefix[] = TEXT("GSOBCondition");
// The array count includes the terminating zero, so one is taken off: 14 elements give a length of
// 13.
constexpr INT GConditionPrefixLength = ARRAY_COUNT(GConditionPrefix) - 1;
// The group shows this many members, then ", ...".
constexpr INT GShownMembers = 4;

}  // namespace

UBOOL UGSOBCondition::CheckCondition(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                     IGloamSmartObjectInterface* _SmartObject) {
  UBOOL Raw = FALSE;
  if (_SmartObject) {
    const UObject* Implementor = _SmartObject->GetImplementor();
    if (Implementor && !Implementor->IsPendingKill() && !Implementor->HasAnyFlags(RF_Unreachable) && _Event) {
      // Evaluate has to return exactly 0 or 1, because the result is compared by value below: a 2
      // would fail the plain and the negated form alike.
      Raw = Evaluate(_Instance, _Event, _SmartObject);
    }
  }
  // A plain condition holds when the test gave 1; a negated one when it gave 0 or did not run.
  return Raw == (mNot ? 0u : 1u);
}

// A group name set on the condition wins over the one the event carries; with neither, the result
// is the empty name.
FName UGSOBCondition::GetEffectiveGroup(const FGloamSmartObjectEvent* _Event) const {
  if (!mGroupName.IsNone()) return mGroupName;
  return _Event ? _Event->mGroupName : FName();
}

// Null when there is no instance or its owner is of another class; the lookups below then return
// null too, so their callers must check.
UGloamSmartObjectSystemComponent* UGSOBCondition::GetSystemComponent(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

UGSOConfigData* UGSOBCondition::FindConfigData(UClass* _Class, const UGSOBehaviorTreeInstance* _Instance,
                                               const FGloamSmartObjectEvent* _Event) const {
  const UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  return Component && _Class ? Component->FindConfigData(_Class, GetEffectiveGroup(_Event), TRUE) : nullptr;
}

UGSOConfigDataGlobal* UGSOBCondition::FindConfigDataGlobal(const UGSOBehaviorTreeInstance* _Instance,
                                                           const FGloamSmartObjectEvent* _Event) const {
  const UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  return Component ? Component->FindConfigDataGlobal(GetEffectiveGroup(_Event)) : nullptr;
}

UGSOConfigDataGlobalInstance* UGSOBCondition::FindConfigDataGlobalInstance(const UGSOBehaviorTreeInstance* _Instance,
                                                                           const FGloamSmartObjectEvent* _Event) const {
  const UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  return Component ? Component->FindConfigDataGlobalInstance(GetEffectiveGroup(_Event)) : nullptr;
}

// An object named GSOBConditionActionId_2 with the parameter "Open" prints its negation text, then
// ActionId_2 [ "Open" ]. Without parameters the brackets are dropped.
FString UGSOBCondition::ToString() {
  FString Name = GetName();
  if (Name.InStr(GConditionPrefix) != INDEX_NONE) Name = Name.Mid(GConditionPrefixLength);
  const FString Params = GetParamsString();
  if (Params.Len() == 0) return FString::Printf(TEXT("%s %s"), GetNegationText(), *Name);
  return FString::Printf(TEXT("%s %s [ %s ]"), GetNegationText(), *Name, *Params);
}

UBOOL UGSOBConditionGroup::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                    IGloamSmartObjectInterface* _SmartObject) {
  // An empty group gives FALSE under either operator, so a negated empty group holds.
  if (mConditions.Num() == 0) return FALSE;
  switch (mOperator) {
    case GSOBCO_And: {
      UBOOL bAnyTested = FALSE;
      for (UGSOBCondition* Condition : mConditions) {
        if (!Condition) continue;
        // The member's own negation is already applied here, and the first member that fails ends
        // the loop, so later ones are not run.
        if (!Condition->CheckCondition(_Instance, _Event, _SmartObject)) return FALSE;
        bAnyTested = TRUE;
      }
      // Null entries only: nothing held.
      return bAnyTested;
    }
    case GSOBCO_Or:
      for (UGSOBCondition* Condition : mConditions) {
        if (Condition && Condition->CheckCondition(_Instance, _Event, _SmartObject)) return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Calls ToString on the members, so a nested group prints its own bracketed list inside this one.
FString UGSOBConditionGroup::ToString() {
  const FString Name = GetName().Replace(GConditionPrefix, TEXT(""));
  const TCHAR* Separator = mOperator == GSOBCO_Or ? TEXT(" OR ") : TEXT(" And ");
  FString Members;
  for (INT i = 0; i < mConditions.Num() && i < GShownMembers; ++i) {
    if (!mConditions[i]) continue;
    if (i > 0) Members += Separator;
    Members += mConditions[i]->ToString();
  }
  if (mConditions.Num() > GShownMembers) Members += TEXT(", ...");
  return FString::Printf(TEXT("%s %s( %s )"), GetNegationText(), *Name, *Members);
}
