// The HUD's hyperlinks: prompts that call "OnHyperlinkActivated"(id) on their target when the
// local player asks for their input action. Ids count up for the HUD's lifetime.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

struct FHyperlink {
  INT Id = 0;
  FName ActionName;
  UObject* Target = nullptr;
  FName FunctionName;
};
DECLARE_STRUCT(FHyperlink)

class UGloamUIHyperlinkManager : public UObject {
  DECLARE_CLASS(UGloamUIHyperlinkManager, UObject, CLASS_Config, GloamGame)

public:
  INT LastId = 0;
  TArray<FHyperlink> Hyperlinks;
  // The delegate being fired.
  NOT_REFLECTED FScriptDelegate PendingDelegate;

  // Appends a hyperlink; its id.
  INT AddHyperlink(FName _ActionName, UObject* _Target);
  // FALSE when no hyperlink has the id. The order of the others is not kept.
  UBOOL RemoveHyperlink(INT _Id);
  // Fires every hyperlink whose action the local player asks for this frame.
  void Tick(FLOAT _DeltaTime);
  // Every hyperlink goes; the ids keep counting.
  void ClearHyperlinks();
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
