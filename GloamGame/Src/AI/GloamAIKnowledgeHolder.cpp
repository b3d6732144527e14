#include "GloamAIKnowledgeHolder.h"

#include "GloamAITypedKnowledge.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnLentArray.h"
#include "UnPawn.h"

#include <atomic>

IMPLEMENT_CLASS(UGloamAIKnowledgeHolderListener) {
  DELEGATE(OnKnowledgeAdded);
  DELEGATE(OnKnowledgeRemoved);
}

IMPLEMENT_CLASS(UGloamAIKnowledgeHolder) {
  PROPERTY(mListeners);
  PROPERTY(mOwner);
  NATIVE(Init);
}

void UGloamAIKnowledgeHolder::Init(APawn* _Owner) { mOwner = _Owner; }

DWORD UGloamAIKnowledgeHolder::NextRevision() {
  // One sequence for every holder: a holder made where a freed one stood matches no lookup kept
  // from the old one.
  static std::atomic<DWORD> Last{0};
  return Last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void UGloamAIKnowledgeHolder::NoteChanged() { mRevision = NextRevision(); }

void UGloamAIKnowledgeHolder::AddListener(UGloamAIKnowledgeHolderListener* _Listener) {
  if (_Listener) mListeners.AddItem(_Listener);
}

void UGloamAIKnowledgeHolder::RemoveListener(UGloamAIKnowledgeHolderListener* _Listener) {
  if (!_Listener) return;
  for (INT Index = mListeners.FindItemIndex(_Listener); Index != INDEX_NONE; Index = mListeners.FindItemIndex(_Listener)) {
    mListeners.RemoveSwap(Index);
  }
}

void UGloamAIKnowledgeHolder::AddKnowledge(FName _Key, UGloamAITypedKnowledge* _Knowledge) {
  const UBOOL bWasFiled = mKnowledge.HasKey(_Key);
  mKnowledge.Set(_Key, _Knowledge);
  NoteChanged();
  if (_Knowledge) _Knowledge->mHolder = this;
  // Replacing an entry tells nobody.
  if (bWasFiled) return;
  for (INT Index = 0; Index < mListeners.Num(); ++Index) {
    if (UGloamAIKnowledgeHolderListener* Listener = mListeners(Index)) Listener->delegateOnKnowledgeAdded(mOwner, _Knowledge);
  }
}

UGloamAITypedKnowledge* UGloamAIKnowledgeHolder::FindKnowledge(FName _Key) const { return mKnowledge.FindRef(_Key); }

void UGloamAIKnowledgeHolder::RemoveKnowledge(UGloamAITypedKnowledge* _Knowledge) {
  if (!_Knowledge) return;
  // The slot named by the entry's own key goes, whatever it holds.
  mKnowledge.Remove(_Knowledge->mKey);
  NoteChanged();
  for (INT Index = 0; Index < mListeners.Num(); ++Index) {
    if (UGloamAIKnowledgeHolderListener* Listener = mListeners(Index)) {
      Listener->delegateOnKnowledgeRemoved(mOwner, _Knowledge);
    }
  }
}

void UGloamAIKnowledgeHolder::RemoveKnowledgeByKey(FName _Key) {
  if (!mKnowledge.HasKey(_Key)) return;
  RemoveKnowledge(mKnowledge.FindRef(_Key));
}

void UGloamAIKnowledgeHolder::GetKnowledgeKeys(TArray<FName>& _OutKeys) const { mKnowledge.GenerateKeyArray(_OutKeys); }

void UGloamAIKnowledgeHolder::GetKnowledgeList(TArray<UGloamAITypedKnowledge*>& _OutKnowledge) const {
  // A list reused from frame to frame keeps its room.
  _OutKnowledge.Reset();
  for (const auto& Pair : mKnowledge) _OutKnowledge.AddItem(Pair.Value);
}

void UGloamAIKnowledgeHolder::Update(FLOAT /*_DeltaTime*/) {
  // Entries tell their listeners from inside this walk, and a listener may file or withdraw
  // entries, which moves the map's slots: walk the keys as they were and look each one up again,
  // so a withdrawn entry is not ticked and nothing is read from a moved slot. Entries filed
  // during the walk get their first tick next time.
  thread_local TArray<FName> KeyStore;
  TLentArray<FName> Lent(KeyStore);
  TArray<FName>& Keys = *Lent;
  for (const auto& Pair : mKnowledge) Keys.AddItem(Pair.Key);
  for (INT Index = 0; Index < Keys.Num(); ++Index) {
    if (UGloamAITypedKnowledge* Knowledge = mKnowledge.FindRef(Keys(Index))) Knowledge->Update();
  }
}

void UGloamAIKnowledgeHolder::ClearAllKnowledge() {
  TArray<UGloamAITypedKnowledge*> Entries;
  mKnowledge.GenerateValueArray(Entries);
  for (INT Index = 0; Index < Entries.Num(); ++Index) {
    if (Entries(Index)) Entries(Index)->Clear();
  }
}

void UGloamAIKnowledgeHolder::BeginDestroy() {
  mListeners.Empty();
  mKnowledge.Empty();
  NoteChanged();
  Super::BeginDestroy();
}

void UGloamAIKnowledgeHolder::Serialize(FArchive& _Ar) {
  Super::Serialize(_Ar);
  // The entries are the holder's: the collector sees them through it. Only the collector: a
  // saved list of entries without their keys could not be filed again.
  if (!_Ar.IsObjectReferenceCollector()) return;
  for (auto& Pair : mKnowledge) {
    UObject* Knowledge = Pair.Value;
    _Ar << Knowledge;
    if (Knowledge != Pair.Value) NoteChanged();
    Pair.Value = static_cast<UGloamAITypedKnowledge*>(Knowledge);
  }
}
