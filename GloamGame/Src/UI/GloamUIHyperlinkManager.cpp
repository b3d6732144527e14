#include "GloamUIHyperlinkManager.h"

#include "GloamActionMapManager.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIHyperlinkManager) {}

void UGloamUIHyperlinkManager::AddHyperlink(FName _Action, UObject* _Object, FName _Function) {
  if (_Action.IsNone() || !_Object) return;
  Hyperlinks.AddItem(FGloamUIHyperlink{_Action, FScriptDelegate(_Object, _Function)});
}

void UGloamUIHyperlinkManager::Tick(FLOAT /*_DeltaTime*/) {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  if (!Actions) return;
  // A hyperlink's event may add or clear hyperlinks.
  const TArray<FGloamUIHyperlink> Links = Hyperlinks;
  for (const FGloamUIHyperlink& Link : Links) {
    if (!Link.Delegate.IsBound() || !Actions->IsActionRequested(Link.Action)) continue;
    PendingDelegate = Link.Delegate;
    if (UFunction* Function = Link.Delegate.Object->FindFunction(Link.Delegate.FunctionName))
      Link.Delegate.Object->ProcessEvent(Function, nullptr);
    PendingDelegate = FScriptDelegate();
  }
}

void UGloamUIHyperlinkManager::ClearHyperlinks() {
  Hyperlinks.Empty();
  PendingDelegate = FScriptDelegate();
}

void UGloamUIHyperlinkManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamUIHyperlink& Link : Hyperlinks)
    if (Link.Delegate.Object) ObjectArray.AddItem(Link.Delegate.Object);
}
