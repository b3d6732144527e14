/*
 * Keeps a native table of the context bar's actions beside the content shown by the movie.
 * SetActions builds movie objects and passes them to SetContextBarContent, which rebuilds the
 * table by action name. When the movie calls updateMovieClips, UpdateItems attaches each renderer
 * to its action and applies the stored enabled state. Clicks return through a native callback and
 * are published by action name.
 */
#include "Menus/GloamUIContextBar.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamUIGFxCallback.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamUIContextAction, GloamGame) {
  PROPERTY(ActionName);
  PROPERTY(Description);
  PROPERTY(Alignment);
}

IMPLEMENT_CLASS(UGloamUIContextBar) {
  PROPERTY(mBroadcaster, CPF_Transient);
  NATIVE(UpdateContent);
  NATIVE(UpdateItems);
  NATIVE(OnItemClicked);
}

void UGloamUIContextBar::BindCallbacks() {
  SetFunction(TEXT("updateContent"), this, FName(TEXT("UpdateContent")));
  SetFunction(TEXT("updateMovieClips"), this, FName(TEXT("UpdateItems")));
  // The click carries its item, which the script binding would drop.
  SetNativeFunction(TEXT("onItemClicked_CPP"), MakeObjectCallback(this, [this](const std::vector<FGFxValue>& _Args) {
                      // A click without an object arrives as null, which OnItemClicked ignores.
                      OnItemClicked(!_Args.empty() && _Args[0].Object && mMoviePlayer ? mMoviePlayer->Wrap(_Args[0].Object) : nullptr);
                    }));
  // Created once, so binding again keeps the existing publisher.
  if (!mBroadcaster) {
    mBroadcaster = ConstructObject<UBroadcastPublisher>(this);
    // The mask keeps the upper 16 bits of the message id as the channel: 0x00120003 would give
    // 0x00120000.
    mBroadcaster->SetChannel(BROADCAST_UIMenuInput & (INT)0xFFFF0000);
  }
}

void UGloamUIContextBar::SetActions(const TArray<FGloamUIContextAction>& _Actions) {
  UGFxObject* Content = mMoviePlayer ? mMoviePlayer->CreateArray() : nullptr;
  if (!Content) return;
  for (INT Index = 0; Index < _Actions.Num(); ++Index) {
    UGFxObject* Entry = mMoviePlayer->CreateObject(TEXT("Object"));
    if (!Entry) continue;
    Entry->SetString(TEXT("actionName"), _Actions(Index).ActionName);
    Entry->SetString(TEXT("description"), _Actions(Index).Description);
    // The movie's alignment values start one higher, so 0 is sent as 1.
    Entry->SetInt(TEXT("alignment"), _Actions(Index).Alignment + 1);
    Content->SetElement(Index, FASValue::Object(Entry));
  }
  SetContextBarContent(Content);
}

void UGloamUIContextBar::SetContextBarContent(UGFxObject* _Content) {
  SetObject(TEXT("content"), _Content);
  // Rebuilding drops the old renderers and enabled flags; a null content leaves the table empty.
  mActions.Empty();
  if (!_Content) return;
  const INT Count = (INT)_Content->GetFloat(TEXT("length"));
  for (INT Index = 0; Index < Count; ++Index) {
    const FASValue Element = _Content->GetElement(Index);
    const FString Name = Element.o ? Element.o->GetString(TEXT("actionName")) : FString();
    // Nameless elements are passed over, and the first of several equal names keeps the entry.
    if (Name.IsEmpty() || mActions.Find(FName(*Name))) continue;
    mActions.Set(FName(*Name), FActionEntry());
  }
}

void UGloamUIContextBar::UpdateContent() {}

void UGloamUIContextBar::UpdateItems() {
  UGFxObject* Renderers = GetObject(TEXT("mRenderers"));
  if (!Renderers) return;
  const INT Count = (INT)Renderers->GetFloat(TEXT("length"));
  for (INT Index = 0; Index < Count; ++Index) {
    UGFxObject* Element = Renderers->GetElement(Index).o;
    if (!Element) continue;
    FActionEntry* Entry = mActions.Find(FName(*Element->GetString(TEXT("actionName"))));
    if (!Entry) continue;
    Entry->Renderer = Element->GetObject(TEXT("renderer"));
    // Applies a state that was set before the renderer existed.
    if (Entry->Renderer) Entry->Renderer->SetBool(TEXT("enabled"), Entry->bEnabled);
  }
}

void UGloamUIContextBar::SetActionEnabled(const FString& _ActionName, UBOOL _bEnabled, UBOOL _bApply) {
  FActionEntry* Entry = mActions.Find(FName(*_ActionName));
  if (!Entry) return;
  // Both sides are reduced to TRUE or FALSE, since a UBOOL of 2 would otherwise differ from 1.
  const UBOOL bChanged = (Entry->bEnabled ? TRUE : FALSE) != (_bEnabled ? TRUE : FALSE);
  Entry->bEnabled = _bEnabled ? 1 : 0;
  // Without _bApply the flag is just stored, and the next UpdateItems passes it on.
  if (_bApply && bChanged && Entry->Renderer) Entry->Renderer->SetBool(TEXT("enabled"), _bEnabled);
}

void UGloamUIContextBar::OnItemClicked(UGFxObject* _Item) {
  if (!_Item || !mBroadcaster || !mBroadcaster->IsSubscribed()) return;
  mBroadcaster->PublishString(BROADCAST_UIMenuInput, _Item->GetString(TEXT("actionName")));
}

void UGloamUIContextBar::ClearActions() {
  for (auto& Pair : mActions) Pair.Value.Renderer = nullptr;
  mActions.Empty();
}

void UGloamUIContextBar::BeginDestroy() {
  ClearActions();
  Super::BeginDestroy();
}

void UGloamUIContextBar::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // The table is not a registered property, so its renderers must be reported here or the garbage
  // collector could free them.
  for (auto& Pair : mActions)
    if (Pair.Value.Renderer) ObjectArray.AddItem(Pair.Value.Renderer);
}
