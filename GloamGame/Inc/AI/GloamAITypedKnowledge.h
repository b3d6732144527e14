// What an NPC knows: one small object per piece of knowledge, typed by what it holds (a flag, a
// number, an actor and where it was last known, another NPC and its override state, a
// disturbance), and the listener objects told when one changes.
//
// Value changes are announced once, at the holder's next tick (MarkChanged, then Update);
// moves of a marker are announced at once, from inside the location setter.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class APawn;
class AGloamPawn_NPC;
class UGloamAIDisturbance;
class UGloamAIKnowledgeHolder;
class UGloamAITypedKnowledge;
class UGAIK_Actor;
class UGAIK_Disturbance;

// The point markers wait at until a real position is known.
inline constexpr FLOAT GLOAM_KnowledgeNoPosition = 10000.f;
inline FVector GetKnowledgeNoPosition() {
  return FVector(GLOAM_KnowledgeNoPosition, GLOAM_KnowledgeNoPosition, GLOAM_KnowledgeNoPosition);
}

// -- Listeners ---------------------------------------------------------------------------------

class UGloamAITypedKnowledgeListener : public UObject {
  DECLARE_CLASS(UGloamAITypedKnowledgeListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnKnowledgeChanged, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
};

class UGloamAIKnowledgeActorListener : public UObject {
  DECLARE_CLASS(UGloamAIKnowledgeActorListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnLocationChanged,
                  (UGAIK_Actor * _Knowledge, FVector _PreviousLocation, FVector _NewLocation))
};

class UGloamAIKnowledgeDisturbanceListener : public UObject {
  DECLARE_CLASS(UGloamAIKnowledgeDisturbanceListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnDisturbanceLocationChanged,
                  (UGAIK_Disturbance * _Knowledge, FVector _PreviousLocation, FVector _NewLocation))
};

class UGloamAIKnowledgeNPCListener : public UObject {
  DECLARE_CLASS(UGloamAIKnowledgeNPCListener, UObject, 0, GloamGame)

public:
  // The known NPC (null when the known actor is no NPC pawn), the state announced before, the new one.
  SCRIPT_DELEGATE(void, OnOverrideStateChanged, (AGloamPawn_NPC * _NPC, BYTE _PreviousState, BYTE _NewState))
};

// Told of the known state changes of a smart object's attributes (the smart-object knowledge).
class UGloamAIKnowledgeObjectListener : public UObject {
  DECLARE_CLASS(UGloamAIKnowledgeObjectListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnAttributeStateChanged,
                  (UGloamAITypedKnowledge * _Knowledge, FName _Attribute, BYTE _PreviousState, BYTE _NewState))
};

// -- Entries -----------------------------------------------------------------------------------

class UGloamAITypedKnowledge : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAITypedKnowledge, UObject, 0, GloamGame)

public:
  FName mKey;
  BITFIELD mIsChanged : 1 = 0;
  UGloamAIKnowledgeHolder* mHolder = nullptr;
  TArray<UGloamAITypedKnowledgeListener*> mListeners;

  // Appends (twice means called twice); null is not added.
  virtual void AddListener(UGloamAITypedKnowledgeListener* _Listener);
  // Every occurrence goes, the last listener taking each one's place.
  virtual void RemoveListener(UGloamAITypedKnowledgeListener* _Listener);
  // The holder's tick.
  virtual void Update();
  virtual void MarkChanged();
  // Clears the change mark, then tells every listener; nothing when unchanged.
  virtual void NotifyChanged();
  virtual UBOOL IsChanged() const;
  // Lets go of what the entry watches.
  virtual void Clear();

  // The pawn whose holder filed the entry; null when unfiled.
  APawn* GetOwnerPawn() const;
};

class UGAIK_Bool : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Bool, UGloamAITypedKnowledge, 0, GloamGame)

public:
  BITFIELD mValue : 1 = 0;

  UBOOL GetValue() const { return mValue; }
  // Marks the entry changed when the value changes.
  void SetValue(UBOOL _Value);
};

class UGAIK_Float : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Float, UGloamAITypedKnowledge, 0, GloamGame)

public:
  FLOAT mValue = 0.f;
};

class UGAIK_Int : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Int, UGloamAITypedKnowledge, 0, GloamGame)

public:
  INT mValue = 0;
  TArray<INT> mValues;
};

class UGAIK_Vector : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Vector, UGloamAITypedKnowledge, 0, GloamGame)

public:
  FVector mValue;
};

class UGAIK_Sound : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Sound, UGloamAITypedKnowledge, 0, GloamGame)

public:
  FVector mValue;
};

class UGAIK_ActorList : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_ActorList, UGloamAITypedKnowledge, 0, GloamGame)

public:
  TArray<AActor*> mActors;

  // Changes to the list are never announced by the tick.
  void Update() override {}
};

// An actor and where it was last known: a marker actor standing there, and its room.
class UGAIK_Actor : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Actor, UGloamAITypedKnowledge, 0, GloamGame)

public:
  AActor* mActor = nullptr;
  AActor* mMarker = nullptr;
  INT mRoomID = 0;
  BITFIELD mIsRoomPending : 1 = 0;
  TArray<UGloamAIKnowledgeActorListener*> mActorListeners;

  // Resolves a pending room first.
  void Update() override;

  virtual AActor* GetMarker() const;
  // The marker's location; without one the actor's; without both the origin.
  virtual FVector GetLocation(FVector& _OutLocation) const;
  // A new marker takes the old one's place.
  virtual void SetMarker(AActor* _Marker);
  // Moves the marker there with a known room; announced unless room and 2D place stay.
  virtual void SetLocationInRoom(const FVector& _Location, INT _RoomID);
  // Moves the marker there and resolves its room; announced unless the 2D place stays (within 1).
  virtual void SetLocation(const FVector& _Location);
  virtual void SetActor(AActor* _Actor, UBOOL _bMoveMarker);
  virtual AActor* GetActor() const;
  virtual void SnapMarkerToActor();
  virtual void ResolveRoom();
  virtual void AddActorListener(UGloamAIKnowledgeActorListener* _Listener);
  virtual void RemoveActorListener(UGloamAIKnowledgeActorListener* _Listener);

  FVector GetLocation() const {
    FVector Location;
    return GetLocation(Location);
  }
};

class UGAIK_ActorVision : public UGAIK_Actor {
  DECLARE_CLASS(UGAIK_ActorVision, UGAIK_Actor, 0, GloamGame)
};

class UGAIK_Hotspot : public UGAIK_Actor {
  DECLARE_CLASS(UGAIK_Hotspot, UGAIK_Actor, 0, GloamGame)
};

// Another NPC and its override state: the raw state it reports, filtered by distance, announced
// only in frames in which the owner perceives it.
class UGAIK_NPC : public UGAIK_Actor {
  DECLARE_CLASS(UGAIK_NPC, UGAIK_Actor, 0, GloamGame)

public:
  // The override state the filter turns into "far away" (beyond 2000 units in 2D).
  enum : BYTE { OVERRIDE_Dead = 6, OVERRIDE_DeadFarAway = 17 };

  BYTE mNotifiedOverrideState = 0;
  BYTE mOverrideState = 0;
  BYTE mRawOverrideState = 0;
  // The state-changed listener this entry registered on the known NPC.
  UObject* mStateListener = nullptr;
  BITFIELD mIsPerceived : 1 = 0;
  TArray<UGloamAIKnowledgeNPCListener*> mNPCListeners;

  void BeginDestroy() override;
  void Update() override;
  void NotifyChanged() override;
  void Clear() override;
  void SetActor(AActor* _Actor, UBOOL _bMoveMarker) override;

  // What the known NPC's state-changed listener calls.
  SCRIPT_NATIVE(void, OnOverrideStateChanged, (AGloamPawn_NPC * _NPC, BYTE _PreviousState, BYTE _NewState))
  virtual void AddNPCListener(UGloamAIKnowledgeNPCListener* _Listener);
  virtual void RemoveNPCListener(UGloamAIKnowledgeNPCListener* _Listener);

  // Stores the state and marks the entry changed, whatever it was.
  void SetRawOverrideState(BYTE _State);
  // The filter of the tick: a dead NPC far enough away counts as dead far away.
  void FilterOverrideState();

private:
  // Takes the state listener off the known NPC.
  void UnregisterStateListener();
};

// What the NPC knows of a disturbance: the disturbance object, a marker at its place, its room.
class UGAIK_Disturbance : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Disturbance, UGloamAITypedKnowledge, 0, GloamGame)

public:
  UGloamAIDisturbance* mDisturbance = nullptr;
  TArray<UGloamAIKnowledgeDisturbanceListener*> mDisturbanceListeners;
  AActor* mMarker = nullptr;
  FVector mSourceLocation;
  BYTE mReactionKind = 0;
  BYTE mKind = 0;
  BYTE mLevel = 0;
  BYTE mExtra = 0;
  INT mRoomID = 0;

  virtual AActor* GetMarker() const;
  // The marker's location, else the origin.
  virtual FVector GetLocation(FVector& _OutLocation) const;
  virtual INT GetRoomID() const;
  virtual void SetMarker(AActor* _Marker);
  // Always moves the marker; announced when the room or the 2D place (beyond 1) changed.
  virtual void SetDisturbanceLocation(const FVector& _Location, const FVector& _SourceLocation, INT _RoomID);
  virtual void UpdateFromDisturbance();
  virtual void AddDisturbanceListener(UGloamAIKnowledgeDisturbanceListener* _Listener);
  virtual void RemoveDisturbanceListener(UGloamAIKnowledgeDisturbanceListener* _Listener);

  // Moves the entry's registration from the old disturbance to the new one.
  void SetDisturbance(UGloamAIDisturbance* _Disturbance);
  // No disturbance, the marker back at the no-position point, room -1.
  void Reset();
  void CopyFrom(UGAIK_Disturbance* _Other);
  // mKind while the owner lives and is in the disturbance's room; else 0.
  BYTE GetReachableKind() const;
  // The AI manager's next slot for the disturbance's kind; 0 without either.
  FLOAT TakeDisturbanceSlot() const;
  // The disturbance's per-NPC mark for the owner.
  UBOOL IsFlaggedForOwner() const;

  FVector GetLocation() const {
    FVector Location;
    return GetLocation(Location);
  }
};
