// Navigation rooms: the room actors a map's navigation is split into, each with an id whose top
// byte names its area and whose next byte names its sub-area, and the objects linked to it by
// identifier; and the process's table of area and sub-area names.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnGuid.h"
#include "UnString.h"

class AGloamKynapseRoom : public AActor {
  DECLARE_CLASS(AGloamKynapseRoom, AActor, CLASS_Placeable, GloamGame)

public:
  DWORD mRoomId = 0;
  // The objects linked to the room, by their persistent identifiers.
  TArray<FGuid> mLinkedObjects;
  // What kind of room it is (its pawns copy it), and the half size of the box around its Location
  // that it covers.
  BYTE mRoomType = 0;
  FVector mExtent;
  // The actors in the room now, each once.
  TArray<AActor*> mActors;
  // How far noises carry in the room: a reach above the room system's threshold is scaled by the
  // loud factor, any other by the quiet one.
  FLOAT mLoudFactor = 1.f;
  FLOAT mQuietFactor = 1.f;
  // The room's flag word (least form; bit 0 is what the planner's flagged-room symbol reads).
  DWORD mRoomFlags = 0;
  // An alerted NPC brought the alert into its group (the STAGE marks every room of the group).
  BITFIELD mIsAlerted : 1 = 0;
  // What the activity map reads of a room: whether the hero may not be there (0 and 255: he may),
  // its count (while positive, a disturbance in it ends the hero's out-of-bounds crossing) and its
  // category (which investigator limit applies to searches there).
  enum : DWORD { ROOMFLAG_OutOfTerritory = 0x100 };
  BYTE mRestriction = 0;
  INT mCountValue = 0;
  BYTE mCategory = 0;

  // An actor enters the room; nothing for one already in it or null.
  virtual void AddActor(AActor* _Actor);
  // An actor leaves it (the flag is the caller's and not read here).
  virtual void RemoveActor(AActor* _Actor, INT _Flag);
  UBOOL Contains(const FVector& _Location) const;
  // Appends the live actors of the class the room holds.
  void GetActorsOfClass(UClass* _Class, TArray<AActor*>& _OutActors) const;
  UBOOL IsRestricted() const { return mRestriction != 0 && mRestriction != 255; }
  // Its investigation graph: the room's investigation waypoints, made on first use and refreshed
  // with each call.
  class UInvestigationGraph* GetInvestigationGraph();
  UInvestigationGraph* mInvestigationGraph = nullptr;
  // A room that enters play takes the actors that waited for it.
  void PostBeginPlay() override;
};

// The boundaries the hero crosses between rooms: into a part of the map he must not be in (out of
// bounds) or out of the guards' territory; the activity map remembers the last crossing of each.
class AGloamKynapseRoomDelimiter : public AActor {
  DECLARE_CLASS(AGloamKynapseRoomDelimiter, AActor, CLASS_Placeable, GloamGame)
};

class AGloamKynapseRoomDelimiterOOB : public AGloamKynapseRoomDelimiter {
  DECLARE_CLASS(AGloamKynapseRoomDelimiterOOB, AGloamKynapseRoomDelimiter, CLASS_Placeable, GloamGame)
};

class AGloamKynapseRoomDelimiterOOT : public AGloamKynapseRoomDelimiter {
  DECLARE_CLASS(AGloamKynapseRoomDelimiterOOT, AGloamKynapseRoomDelimiter, CLASS_Placeable, GloamGame)
};

// The room of the world with that id; null when none has it.
AGloamKynapseRoom* GetRoomByID(INT _RoomId);
// The id of the first room of the world whose box holds the location, -1 when none does;
// _bOutFound tells whether one did and _OutLocation is the location looked up.
INT GetRoomIDAtLocation(const FVector& _Location, UBOOL& _bOutFound, FVector& _OutLocation);

// The actors of the room an actor is in: a pawn's current room, else the first room whose box holds
// its location. Appended to _OutActors.
void GetActorsOfSourceRoom(const AActor* _Source, TArray<AActor*>& _OutActors);
// The actors of every room the actor is in: each room that lists it or whose box holds its
// location, in the world's order (an actor in two rooms, once).
void GetActorsOfSourceRooms(const AActor* _Source, TArray<AActor*>& _OutActors);

// The room table's names: the area of a room id (its top 8 bits) and its sub-area (the top 8 bits,
// then the next 8). Empty for an id the table does not name.
FString GetNavRoomAreaName(DWORD _RoomId);
FString GetNavRoomSubAreaName(DWORD _RoomId);
void SetNavRoomAreaName(BYTE _Area, const FString& _Name);
void SetNavRoomSubAreaName(BYTE _Area, BYTE _SubArea, const FString& _Name);
void ClearNavRoomNames();

// An actor a room gathering found, its distance and its value (1 at the centre, 0 at the reach).
struct FGloamGatheredActor {
  AActor* Actor = nullptr;
  FLOAT Distance = 0.f;
  FLOAT Value = 0.f;
};

// The rooms as the perception uses them: which actors of a class a room holds near a point, and
// how noises carry.
class UGloamRoomSystem : public UObject {
  DECLARE_CLASS(UGloamRoomSystem, UObject, 0, GloamGame)

public:
  // Reaches above it use the rooms' loud factors.
  FLOAT mLoudThreshold = 500.f;
  // While set, pawns keep the room they have (a scripted sequence holds them).
  UObject* mOverrideObject = nullptr;

  AGloamKynapseRoom* GetRoom(INT _RoomId) const { return GetRoomByID(_RoomId); }
  FLOAT GetNoiseFactor(const AGloamKynapseRoom& _Room, FLOAT _Reach) const {
    return _Reach > mLoudThreshold ? _Room.mLoudFactor : _Room.mQuietFactor;
  }
  // Appends the live actors of the class in the room within the radius of the centre.
  void GatherRoomActorsOfClass(INT _RoomId, UClass* _Class, const FVector& _Center, FLOAT _Radius,
                               TArray<FGloamGatheredActor>& _OutActors) const;
  // The same actors handed one by one to _Visit(actor, squared distance) until it answers TRUE
  // (then TRUE), without a list: for queries asked every frame. A radius of 0 reaches the centre
  // itself.
  template <class TVisit>
  UBOOL VisitRoomActorsOfClass(INT _RoomId, UClass* _Class, const FVector& _Center, FLOAT _Radius, TVisit&& _Visit) const {
    const AGloamKynapseRoom* Room = GetRoom(_RoomId);
    if (!Room || !_Class || _Radius < 0.f) return FALSE;
    const FLOAT RadiusSquared = _Radius * _Radius;
    for (AActor* Actor : Room->mActors) {
      if (!Actor || Actor->IsPendingKillActor() || !Actor->IsA(_Class)) continue;
      const FLOAT DistanceSquared = (Actor->Location - _Center).SizeSquared();
      if (DistanceSquared > RadiusSquared) continue;
      if (_Visit(Actor, DistanceSquared)) return TRUE;
    }
    return FALSE;
  }

  // Actors waiting for their room to be loaded, with its id.
  struct FPendingRoomActor {
    AActor* Actor = nullptr;
    INT RoomId = -1;
  };
  NOT_REFLECTED TArray<FPendingRoomActor> mPendingRoomActors;
  // The waiting actors whose room is there now go into it.
  void AddPendingRoomActors();
};

// The actor goes into the room of that id, or waits until the room is loaded; id -1 is ignored.
void AddActorToRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId);
// The actor leaves the room and the waiting list; id -1 is ignored.
void RemoveActorFromRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId, INT _Flag);

// A room id's four bytes, highest first: its group (area), sub-area and the two below.
struct FGloamRoomIDParts {
  BYTE Bytes[4] = {0, 0, 0, 0};
  BYTE GetGroup() const { return Bytes[0]; }
};
FGloamRoomIDParts SplitRoomID(INT _RoomId);

// A room of a group: its actor and its id.
struct FGloamRoomEntry {
  AGloamKynapseRoom* Room = nullptr;
  INT RoomId = -1;
};
// The rooms of the world whose id lies in the group (its highest byte), in the world's order;
// appended to _OutRooms.
void GetRoomsOfGroup(const UGloamRoomSystem* _Rooms, BYTE _Group, TArray<FGloamRoomEntry>& _OutRooms);

class APawn;
// The room system of the game the pawn plays in; null without one.
UGloamRoomSystem* GetRoomSystemFromPawn(const APawn* _Pawn);
