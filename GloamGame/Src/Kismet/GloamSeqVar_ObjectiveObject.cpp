/*
 * Gives level script a variable that names an objective by its text id, mTessitId. FindObjective
 * looks the id up in the objective manager, and ResolveLinkedObjectives does so for the variables
 * on an op's first link. GetValueStr builds the readable text with its placeholders filled in.
 */
#include "GloamSeqVar_ObjectiveObject.h"

#include "GloamObjectiveManager.h"
#include "UnClassBuilder.h"
#include "UnMapCheck.h"
#include "UnProp.h"

IMPLEMENT_CLASS(UGloamSeqVar_ObjectiveObject) {
  CONFIG(Engine);
  PROPERTY(mPlaceholderNames, CPF_Edit);
  PROPERTY(mTessitId, CPF_Edit);
}

UGloamObjectiveBase* UGloamSeqVar_ObjectiveObject::FindObjective() const {
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  return Manager && mTessitId.IsValid() ? Manager->FindObjectiveByReference(mTessitId) : nullptr;
}

// Appends to _Out without clearing it. Variables of another class, with an invalid id or with no
// objective found are skipped, so _Out may gain fewer entries than the link has variables.
void UGloamSeqVar_ObjectiveObject::ResolveLinkedObjectives(const USequenceOp* _Op, TArray<FResolved>& _Out) {
  if (!_Op || _Op->VariableLinks.Num() == 0) return;
  for (USequenceVariable* Linked : _Op->VariableLinks(0).LinkedVariables) {
    auto* Variable = Cast<UGloamSeqVar_ObjectiveObject>(Linked);
    if (!Variable || !Variable->mTessitId.IsValid()) continue;
    if (UGloamObjectiveBase* Objective = Variable->FindObjective()) _Out.AddItem(FResolved{Variable, Objective});
  }
}

FString UGloamSeqVar_ObjectiveObject::GetValueStr() {
  if (!mTessitId.IsValid()) return TEXT("???");
  mTessitId.RefreshTexts(nullptr);
  FString Text = mTessitId.mText;
  // A placeholder's variable may lead back to this one; the nested call then returns the text
  // unfilled instead of recursing without end.
  if (bMakingText) return Text;
  bMakingText = TRUE;
  for (const FName& Name : mPlaceholderNames) {
    if (Name.IsNone()) continue;
    // The search goes outwards from the enclosing sequence and the nearest match wins. With the
    // name Count and a variable reading 3, "Find %Count" becomes "Find 3".
    for (USequence* Sequence = ParentSequence; Sequence; Sequence = Sequence->ParentSequence) {
      TArray<USequenceVariable*> Found;
      Sequence->FindNamedVariables(Name, Found, FALSE);
      if (Found.Num() == 0) continue;
      Text = Text.Replace(*(FString(TEXT("%")) + Name.ToString()), *Found(0)->GetValueStr());
      break;
    }
  }
  bMakingText = FALSE;
  return Text;
}

void UGloamSeqVar_ObjectiveObject::CheckForErrors() {
  Super::CheckForErrors();
  if (mTessitId.IsValid()) return;
  FMapCheck::Add(MCTYPE_LevelScriptSeverity, this, *FString::Printf(TEXT("%s: mTessitId must be valid!"), *GetPathName()),
                 MAPCHECK_Category, TEXT(""));
}

void UGloamSeqVar_ObjectiveObject::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  const FName Edited = _Event.Property ? _Event.Property->GetFName() : NAME_None;
  if (Edited == FName(TEXT("mSection")) || Edited == FName(TEXT("mKey"))) mTessitId.RefreshTexts(nullptr);
}
