// Level scripting: a variable that names an objective by one of its text identifiers. The
// objective level-script objects resolve the variables of their first variable link to the
// registered objectives they name; a variable with an empty section or key names nothing.
#pragma once

#include "GloamTessitId.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnSequenceVariables.h"

class USequenceOp;
class UGloamObjectiveBase;

class UGloamSeqVar_ObjectiveObject : public USequenceVariable {
  DECLARE_CLASS(UGloamSeqVar_ObjectiveObject, USequenceVariable, CLASS_Config, GloamGame)

public:
  // Level-script variables whose values replace "%" followed by the name in the variable's text.
  TArray<FName> mPlaceholderNames;
  FGloamTessitId mTessitId;

  // One variable of an op's first link and the registered objective it names.
  struct FResolved {
    UGloamSeqVar_ObjectiveObject* Variable = nullptr;
    UGloamObjectiveBase* Objective = nullptr;
  };
  // The variables of the op's first variable link that name a registered objective, in link
  // order; others, and every variable without a game, are skipped.
  static void ResolveLinkedObjectives(const USequenceOp* _Op, TArray<FResolved>& _Out);
  // The registered objective the variable names; null without a game or when none.
  UGloamObjectiveBase* FindObjective() const;

  // "???" for an identifier that names nothing; else its text (refreshed) with the placeholders
  // filled from the nearest sequence, outward, that holds a variable of that name.
  FString GetValueStr() override;
  // An identifier with an empty section or key is reported.
  void CheckForErrors() override;
  // Editing the section or the key refreshes the cached texts.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

private:
  // Set while the text is being made: a placeholder variable that leads back here stays unfilled.
  NOT_REFLECTED UBOOL bMakingText = FALSE;
};
