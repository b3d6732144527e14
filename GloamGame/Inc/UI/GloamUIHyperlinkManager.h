// The HUD's hyperlinks: prompts that run a script event of their owner when the local player asks
// for their input action.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

struct FGloamUIHyperlink {
  FName Action;
  FScriptDelegate Delegate;
};

class UGloamUIHyperlinkManager : public UObject {
  DECLARE_CLASS(UGloamUIHyperlinkManager, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamUIHyperlink> Hyperlinks;
  // The delegate being fired.
  NOT_REFLECTED FScriptDelegate PendingDelegate;

  void AddHyperlink(FName _Action, UObject* _Object, FName _Function);
  // Fires the delegate of every hyperlink whose action the local player asks for this frame.
  void Tick(FLOAT _DeltaTime);
  void ClearHyperlinks();
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
