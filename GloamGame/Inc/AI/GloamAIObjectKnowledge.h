// What an NPC knows of a smart object: the actor and its marker, and a mirror of the object's AI
// attributes (its boolean properties of category AI). Each attribute has a known state (what the
// NPC believes) and a pending one (what it has just learnt); attributes whose metadata asks for
// perception are learnt only while the NPC perceives the object, and only from near enough.
#pragma once

#include "Data/GSOPropertyMetadata.h"
#include "GloamAITypedKnowledge.h"
#include "UnMap.h"
#include "UnName.h"

class AActor;
class AGloamSmartObject;
class UGSOPropertyListener;

// Attribute states. In a request, KEEP takes the value already stored; it is never stored.
enum : BYTE {
  AIATTRIBUTE_False = 0,
  AIATTRIBUTE_True = 1,
  AIATTRIBUTE_Undetermined = 2,
  AIATTRIBUTE_Keep = 3,
};

// The metadata a smart-object definition gives those AI properties an NPC must see to learn.
class UGloamAIPropertyMetadata : public UGSOPropertyMetadata {
  DECLARE_CLASS(UGloamAIPropertyMetadata, UGSOPropertyMetadata, 0, GloamGame)

public:
  BITFIELD mNeedsPerception : 1 = 0;
};

struct FGloamAIObjectAttribute {
  FName mName;
  BYTE mState = AIATTRIBUTE_Undetermined;
  BYTE mPendingState = AIATTRIBUTE_Undetermined;
  // mPendingState awaits commitment.
  BITFIELD mIsPending : 1 = 0;
  // Commitment waits for the object to be perceived; fixed once the attribute exists.
  BITFIELD mNeedsPerception : 1 = 0;
};

class UGAIK_Object : public UGAIK_Actor {
  DECLARE_CLASS(UGAIK_Object, UGAIK_Actor, 0, GloamGame)

public:
  // Within this squared distance (700 units) what needs perception is learnt.
  static constexpr FLOAT PerceptionRangeSquared = 490000.f;

  NOT_REFLECTED TMap<FName, FGloamAIObjectAttribute> mAttributes;
  UGSOPropertyListener* mPropertyListener = nullptr;
  TArray<UGloamAIKnowledgeObjectListener*> mObjectListeners;
  // Non-zero while attributes are undetermined; the entry is not announced meanwhile.
  INT mUndeterminedCount = 0;
  // Set by the owner's perception in a frame in which it perceives the object; cleared by Update.
  BITFIELD mIsPerceived : 1 = 0;

  void BeginDestroy() override;
  void Update() override;
  // Commits what can be committed; announced only when nothing is left pending or undetermined.
  void NotifyChanged() override;
  void SetActor(AActor* _Actor, UBOOL _bMoveMarker) override;

  // Undetermined when there is no such attribute.
  virtual BYTE GetAttributeState(FName _Name) const;
  virtual void SetAttributeState(FName _Name, const FGloamAIObjectAttribute& _Request, UBOOL _bCommitNow);
  virtual void AddObjectListener(UGloamAIKnowledgeObjectListener* _Listener);
  virtual void RemoveObjectListener(UGloamAIKnowledgeObjectListener* _Listener);
  // Makes the pending state known (when it may be), telling the object listeners.
  virtual void CommitAttribute(const FGloamAIObjectAttribute& _Attribute);
  virtual UBOOL HasUndeterminedAttributes() const;
  virtual const FGloamAIObjectAttribute* FindAttribute(FName _Name) const;
  // Every attribute that needs perception becomes undetermined until the NPC perceives the object again.
  virtual void ForgetPerceivedAttributes();
  // The owner perceives the object at that squared distance this frame.
  virtual void Perceive(FLOAT _DistanceSquared);

  // The object's property listener: one of its AI properties changed.
  SCRIPT_NATIVE(void, OnValueChanged, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))

private:
  // The known actor as a smart object in play; null otherwise.
  AGloamSmartObject* GetValidSmartObject() const;
  // The listener off every AI property of the object.
  void UnregisterPropertyListener(AGloamSmartObject* _Object);
  void CountStateChange(BYTE _From, BYTE _To);
};
