#include "Navigation/WaypointFlowActions.h"

#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointCondition.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(UWaypointActionData_If) { PROPERTY(mOutcome, CPF_Transient); }

IMPLEMENT_CLASS(UWaypointAction_If) {
  PROPERTY(mCondition, CPF_Edit);
  PROPERTY(mThenActions, CPF_Edit);
  PROPERTY(mElseActions, CPF_Edit);
  PROPERTY(mEvaluationMode, CPF_Edit);
}

INT UWaypointAction_If::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitIf(this); }

INT UWaypointAction_If::Accept(WaypointActionVisitor& _Visitor) const { return _Visitor.VisitIf(const_cast<UWaypointAction_If*>(this)); }

UWaypointActionData_If* UWaypointAction_If::FindData(UActionPathExecutionContext* _Context, UBOOL _bCreate) {
  if (!_Context) return nullptr;
  if (UWaypointActionData* const* Found = _Context->mActionData.Find(this)) {
    if (UWaypointActionData_If* Data = Cast<UWaypointActionData_If>(*Found)) return Data;
  }
  if (!_bCreate) return nullptr;
  UObject* Outer = GetOuter() ? GetOuter() : static_cast<UObject*>(UObject::GetTransientPackage());
  UWaypointActionData_If* Data = ConstructObject<UWaypointActionData_If>(Outer);
  _Context->SetFindOrAdd(this, Data);
  return Data;
}

BYTE UWaypointAction_If::Evaluate(UActionPathExecutionContext* _Context) {
  UWaypointActionData_If* Data = FindData(_Context, TRUE);
  if (Data && Data->mOutcome != UWaypointActionData_If::OUTCOME_NotEvaluated) return Data->mOutcome;
  BYTE Outcome = UWaypointActionData_If::OUTCOME_Undecided;
  UBOOL bValue = FALSE;
  if (mCondition && mCondition->GetValue(bValue, _Context)) {
    Outcome = bValue ? UWaypointActionData_If::OUTCOME_Then : UWaypointActionData_If::OUTCOME_Else;
  }
  if (Data) Data->mOutcome = Outcome;
  return Outcome;
}

const TArray<UWaypointAction*>* UWaypointAction_If::GetBranch(BYTE _Outcome) const {
  if (_Outcome == UWaypointActionData_If::OUTCOME_Then) return &mThenActions;
  if (_Outcome == UWaypointActionData_If::OUTCOME_Else) return &mElseActions;
  return nullptr;
}
