// Kismet functions: a sequence written once (UFunctionSequence, the template) and called from any
// level script through a function-instance action. A call copies the template into the caller's
// root sequence, binds the copy's external variables to the variables linked to the calling
// action, starts the copy through its first input and waits for an exit action inside it; then the
// copy is removed and the action's first output fires. Each call runs its own copy, so one
// function may run several times at once.
#pragma once

#include "UnSequence.h"

class UFunctionInstance;
class USeqVar_External;

class UFunctionSequence : public USequence {
  DECLARE_CLASS(UFunctionSequence, USequence, CLASS_Config, Engine)

public:
  // Empty in a template; in a running copy, the instance that made it.
  UFunctionInstance* mCallingInstance = nullptr;

  UBOOL IsFunctionTemplate() const { return mCallingInstance == nullptr; }

  // Its title follows its object name.
  void PostRename() override;
  void PostDuplicate() override;
  void OnCreated() override;
  // Always removable, whatever bDeletable says.
  UBOOL IsDeletable() const override { return TRUE; }
  // A running copy's links to its external variables lead to what the calling instance's link of
  // that name holds (named variables resolve as the engine's do); a template keeps its variables.
  void LinkSequenceVariables(const TArray<USequenceVariable*>& Variables) override;
  // Adds to _Link the variables the calling instance's links named after _External hold,
  // following externals further up through their own function sequences.
  void BindExternalVariable(FSeqVarLink& _Link, USeqVar_External* _External);
};

class UFunctionInstance : public USequenceAction {
  DECLARE_CLASS(UFunctionInstance, USequenceAction, CLASS_Config, Engine)

public:
  // The object name of the function sequence to call.
  FName mFunctionSequenceName;
  // Resolved from the name (when edited, or by the first call that finds it), then reused.
  UFunctionSequence* mFunctionSequenceTemplate = nullptr;
  // The copy while a call runs.
  UFunctionSequence* mRunningSequence = nullptr;

  UFunctionInstance();

  // Editing mFunctionSequenceName resolves the template and rebuilds the variable links from its
  // external variables (their connections are lost).
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  // mFunctionSequenceName offers the names of the live templates.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // A call starts on any input.
  void Activated() override;
  // Done once the exit fired output 0 (the copy is removed), or at once when no call could start.
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  // The copy's ops share the linked variables themselves: nothing is copied in or out.
  void PopulateLinkedVariableValues() override {}
  void PublishLinkedVariableValues() override {}

  // The first live template of that name, in object-table order; null when none.
  static UFunctionSequence* FindFunctionSequenceTemplate(FName _Name);
  // Makes the copy in the root sequence and sets it up (mRunningSequence; null when no template
  // or no root).
  void StartFunctionSequence();
  // One variable link per external variable of the template, in its object order.
  void RebuildVariableLinks();
};

// Ends the call of the function sequence it sits in directly, when reached through its first
// input.
class USeqAct_ExitFunction : public USequenceAction {
  DECLARE_CLASS(USeqAct_ExitFunction, USequenceAction, CLASS_Config, Engine)

public:
  USeqAct_ExitFunction();

  void Activated() override;
};
