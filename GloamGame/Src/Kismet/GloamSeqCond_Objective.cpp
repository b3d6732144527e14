/*
 * Two conditions that test objectives attached to the first variable link. One asks whether all
 * linked objectives are in the state mState, the other whether the first linked objective is the
 * manager's current one. With nothing linked, the state test answers False, while the
 * current-objective test fires neither output.
 */
#include "GloamSeqCond_Objective.h"

#include "GloamGameInfo.h"
#include "GloamObjectiveManager.h"
#include "GloamSeqVar_ObjectiveObject.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqCond_ObjectiveState) {
  CONFIG(Engine);
  PROPERTY(mState, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqCond_CurrentObjective) { CONFIG(Engine); }

namespace {
void AddObjectiveBranches(USequenceCondition* _Condition) {
  _Condition->AddOutputLink(TEXT("True"));
  _Condition->AddOutputLink(TEXT("False"));
  _Condition->AddVariableLink(TEXT("Objective"), UGloamSeqVar_ObjectiveObject::StaticClass());
}

// The result points into _Op's own link array, so it must not be kept across a change to
// VariableLinks; it is null when there are no links.
const TArray<USequenceVariable*>* FirstLinkVariables(const USequenceOp* _Op) {
  return _Op->VariableLinks.Num() > 0 ? &_Op->VariableLinks(0).LinkedVariables : nullptr;
}

// The registered objective the variable names; an entry that is no objective variable is fatal.
UGloamObjectiveBase* ObjectiveOf(USequenceVariable* _Variable) {
  return CastChecked<UGloamSeqVar_ObjectiveObject>(_Variable)->FindObjective();
}
}  // namespace

UGloamSeqCond_ObjectiveState::UGloamSeqCond_ObjectiveState() { AddObjectiveBranches(this); }

FString UGloamSeqCond_ObjectiveState::GetDisplayTitle() const {
  // Indexed by mState, so the order must follow the state values; 4 and above show as "Not Set".
  static const TCHAR* const Names[] = {TEXT("Active"), TEXT("Canceled"), TEXT("Failed"), TEXT("Completed")};
  if (mState >= ARRAY_COUNT(Names)) return TEXT("Not Set");
  const TArray<USequenceVariable*>* Variables = FirstLinkVariables(this);
  const UBOOL bMany = Variables && Variables->Num() >= 2;
  return FString(bMany ? TEXT("Are ") : TEXT("Is ")) + Names[mState];
}

void UGloamSeqCond_ObjectiveState::Activated() {
  Super::Activated();
  const TArray<USequenceVariable*>* Variables = FirstLinkVariables(this);
  // An empty list is False here, although the loop below would find no mismatch in it.
  UBOOL bResult = GCurrentGameInfo && Variables && Variables->Num() > 0;
  if (bResult) {
    for (USequenceVariable* Variable : *Variables) {
      // One mismatch settles the answer: with "Completed" wanted, a completed and a failed
      // objective together give False.
      if (GetObjectiveState(ObjectiveOf(Variable)) != mState) {
        bResult = FALSE;
        break;
      }
    }
  }
  ActivateOutputLink(bResult ? OUTPUT_True : OUTPUT_False);
}

UGloamSeqCond_CurrentObjective::UGloamSeqCond_CurrentObjective() { AddObjectiveBranches(this); }

void UGloamSeqCond_CurrentObjective::Activated() {
  Super::Activated();
  const TArray<USequenceVariable*>* Variables = FirstLinkVariables(this);
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  if (!GCurrentGameInfo || !Manager || !Variables || Variables->Num() == 0) return;
  UGloamObjectiveBase* Objective = ObjectiveOf((*Variables)(0));
  // The null test stops an objective that was not found from equalling an empty mCurrentObjective.
  ActivateOutputLink(Objective && Objective == Manager->mCurrentObjective ? OUTPUT_True : OUTPUT_False);
}
