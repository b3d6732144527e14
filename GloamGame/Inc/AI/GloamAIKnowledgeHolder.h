// An NPC's store of typed knowledge: one entry per knowledge key, the pawn they belong to, and the
// listeners told when entries are filed or withdrawn.
#pragma once

#include "GloamAITypedKnowledge.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

class APawn;

class UGloamAIKnowledgeHolderListener : public UObject {
  DECLARE_CLASS(UGloamAIKnowledgeHolderListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnKnowledgeAdded, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_DELEGATE(void, OnKnowledgeRemoved, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
};

class UGloamAIKnowledgeHolder : public UObject {
  DECLARE_CLASS(UGloamAIKnowledgeHolder, UObject, 0, GloamGame)

public:
  TArray<UGloamAIKnowledgeHolderListener*> mListeners;
  // Reported to the collector by Serialize; keys are not kept.
  NOT_REFLECTED TMap<FName, UGloamAITypedKnowledge*> mKnowledge;
  APawn* mOwner = nullptr;

  SCRIPT_NATIVE(void, Init, (APawn * _Owner))
  // Appends (twice means called twice); null is not added.
  virtual void AddListener(UGloamAIKnowledgeHolderListener* _Listener);
  // Every occurrence goes, the last listener taking each one's place.
  virtual void RemoveListener(UGloamAIKnowledgeHolderListener* _Listener);
  // Files the entry under the key, replacing what was there; only a new key is announced.
  virtual void AddKnowledge(FName _Key, UGloamAITypedKnowledge* _Knowledge);
  virtual UGloamAITypedKnowledge* FindKnowledge(FName _Key) const;
  // Withdraws the slot named by the entry's own key, and announces the entry either way.
  virtual void RemoveKnowledge(UGloamAITypedKnowledge* _Knowledge);
  virtual void RemoveKnowledgeByKey(FName _Key);
  virtual void GetKnowledgeKeys(TArray<FName>& _OutKeys) const;
  virtual void GetKnowledgeList(TArray<UGloamAITypedKnowledge*>& _OutKnowledge) const;
  // Ticks every entry, which tells its listeners of its changes.
  virtual void Update(FLOAT _DeltaTime);

  // Every entry lets go of what it watches; the entries stay filed.
  void ClearAllKnowledge();

  template <class T> T* FindKnowledge(FName _Key) const;

  // Moves to a value no holder had before whenever an entry is filed, replaced or withdrawn (the
  // collector's clearing of one too): a lookup kept from an earlier call holds while it stays.
  DWORD GetRevision() const { return mRevision; }

  void BeginDestroy() override;
  void Serialize(FArchive& _Ar) override;

private:
  void NoteChanged();
  NOT_REFLECTED DWORD mRevision = NextRevision();
  static DWORD NextRevision();
};

template <class T> T* UGloamAIKnowledgeHolder::FindKnowledge(FName _Key) const {
  UGloamAITypedKnowledge* Knowledge = FindKnowledge(_Key);
  return Knowledge && Knowledge->IsA(T::StaticClass()) ? static_cast<T*>(Knowledge) : nullptr;
}
