/*
 * Calls a function, chosen by name, on each live target that has it. Delegates run through the
 * target's bound delegate value, plain functions directly, and targets without a match are passed
 * over.
 */
#include "GloamSeqAct_Function.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnScript.h"
#include "UnScriptHandlers.h"

IMPLEMENT_CLASS(UGloamSeqAct_Function) { PROPERTY(FunctionName, CPF_Edit); }

void UGloamSeqAct_Function::PostActivated() {
  Super::PostActivated();
  if (FunctionName.IsNone()) return;
  // A called function may change the list.
  const TArray<UObject*> Current = Targets;
  for (UObject* Target : Current) {
    // Checked on each turn, since a function called earlier in the loop may have destroyed this
    // target.
    if (!Target || Target->IsPendingKill()) continue;
    UFunction* Function = Target->FindFunction(FunctionName);
    if (!Function) continue;
    if (Function->HasAnyFunctionFlags(FUNC_Delegate)) {
      // The bound value sits in a property named after the delegate: OnDone is looked up as
      // __OnDone__Delegate.
      const FName PropertyName(*FString::Printf(TEXT("__%s__Delegate"), *Function->GetName()));
      UDelegateProperty* Property = FindField<UDelegateProperty>(Target->GetClass(), PropertyName);
      if (!Property) continue;
      const FScriptDelegate* Delegate = static_cast<const FScriptDelegate*>(Property->ContainerPtrToValuePtr(Target));
      // No arguments: the signature's parameters stay at their zero defaults.
      FScriptParms Parms(Function);
      Target->ProcessDelegate(Function->GetFName(), Delegate, Parms.GetData());
    } else if (Function->NumParms == 0) {
      FScriptParms Parms(Function);
      // Reached by functions without parameters alone, as the action has no values to pass.
      Target->ProcessEvent(Function, Parms.GetData());
    }
  }
}
