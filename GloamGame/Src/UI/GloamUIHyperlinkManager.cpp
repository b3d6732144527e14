/*
 * Calls a script function on a target object whenever the input action tied to it is requested.
 * Links are added and removed by id, and Tick polls the local player's action map for each.
 * Targets are reported to the garbage collector while they are linked.
 */
#include "GloamUIHyperlinkManager.h"

#include "GloamActionMapManager.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FHyperlink, GloamGame) {
  PROPERTY(Id);
  PROPERTY(ActionName);
  PROPERTY(Target);
  PROPERTY(FunctionName);
}

IMPLEMENT_CLASS(UGloamUIHyperlinkManager) {
  CONFIG(Engine);
  PROPERTY(LastId, CPF_Transient);
  PROPERTY(Hyperlinks, CPF_Transient);
}

// Ids count upwards and are not reused after a removal: with LastId at 4 the new link gets 5.
INT UGloamUIHyperlinkManager::AddHyperlink(FName _ActionName, UObject* _Target) {
  ++LastId;
  FHyperlink Link;
  Link.Id = LastId;
  Link.ActionName = _ActionName;
  Link.Target = _Target;
  Link.FunctionName = FName(TEXT("OnHyperlinkActivated"));
  Hyperlinks.AddItem(Link);
  return LastId;
}

UBOOL UGloamUIHyperlinkManager::RemoveHyperlink(INT _Id) {
  for (INT Index = Hyperlinks.Num() - 1; Index >= 0; --Index) {
    if (Hyperlinks(Index).Id != _Id) continue;
    // The last link fills the gap, so order is not kept: removing 1 from 1, 2, 3 leaves 3, 2.
    Hyperlinks(Index) = Hyperlinks.Last();
    Hyperlinks.Pop(TRUE);
    return TRUE;
  }
  return FALSE;
}

void UGloamUIHyperlinkManager::Tick(FLOAT /*_DeltaTime*/) {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  if (!Actions) return;
  // A hyperlink's target may add or remove hyperlinks.
  const TArray<FHyperlink> Links = Hyperlinks;
  for (const FHyperlink& Link : Links) {
    if (!Link.Target || !Actions->IsActionRequested(Link.ActionName)) continue;
    PendingDelegate = FScriptDelegate(Link.Target, Link.FunctionName);
    if (UFunction* Function = Link.Target->FindFunction(Link.FunctionName)) {
      // The Id is the whole parameter block, so the target's function must take exactly one INT.
      INT Id = Link.Id;
      Link.Target->ProcessEvent(Function, &Id);
    }
    PendingDelegate = FScriptDelegate();
  }
}

void UGloamUIHyperlinkManager::ClearHyperlinks() {
  // LastId is kept, so an id from before cannot match a later link.
  Hyperlinks.Empty();
  PendingDelegate = FScriptDelegate();
}

void UGloamUIHyperlinkManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FHyperlink& Link : Hyperlinks)
    if (Link.Target) ObjectArray.AddItem(Link.Target);
}
