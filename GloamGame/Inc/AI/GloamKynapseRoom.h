// Navigation rooms: the room actors a map's navigation is split into, each with an id whose top
// byte names its area and whose next byte names its sub-area, and the objects linked to it by
// identifier; and the process's table of area and sub-area names.
#pragma once

#include "KynapseVolumes.h"
#include "Navigation/ActionPath.h"
#include "UnActor.h"
#include "UnArray.h"
#include "UnGuid.h"
#include "UnHook.h"
#include "UnMap.h"
#include "UnScript.h"
#include "UnString.h"
#include "UnVolume.h"

class AGloamPawn_NPC;
class AGloamSmartObject;
class AWaypointInvestigation;
class UGloamAIContainerManagerListener;
class UGloamGameLevelInfo;
class UGSOPropertyListener;

// The record a room keeps in the level's persistent and checkpoint data: the actors that belong to
// it, whether an alerted NPC was ever inside, its peak ambient light, and the action-path state of
// each route that starts in it, by the name of the route's root waypoint.
struct FGloamKynapseRoomRecord {
  TArray<FGuid> mSavedContents;
  DWORD mFlags = 0;
  FLOAT mPeakAmbientLight = 0.f;
  // Written with the record through its archive operator.
  NOT_REFLECTED TMap<FName, FActionPathRecord> mActionPathStates;
};
DECLARE_STRUCT(FGloamKynapseRoomRecord)
FArchive& operator<<(FArchive& _Ar, FGloamKynapseRoomRecord& _Record);

// A room is placed as a seed point on the navigation mesh.
class AGloamKynapseRoom : public AKynapseSeedPoint {
  DECLARE_CLASS(AGloamKynapseRoom, AKynapseSeedPoint, CLASS_Placeable, GloamGame)

public:
  // Takes part in scene rendering through its rendering component.
  AGloamKynapseRoom();

  // The room's id (ComputeRoomID of its path in the level's spatialization data); -1: none.
  DWORD mRoomId = 0;
  // The most the radius within which NPCs hear of a light change may be.
  FLOAT mLightNotificationRadiusCap = 0.f;
  // The actors that belong to the room, by their persistent identifiers (its saved contents).
  TArray<FGuid> mLinkedObjects;
  // What kind of room it is, 0 to 8 (its pawns copy it; GetRoomKindSetting reads it), and the half
  // size of the box around its Location that it covers.
  BYTE mRoomType = 0;
  FVector mExtent;
  // The actors in the room now, each once.
  TArray<AActor*> mActors;
  // How far noises carry in the room: a reach above the room system's threshold is scaled by the
  // loud factor, any other by the quiet one.
  FLOAT mLoudFactor = 1.f;
  FLOAT mQuietFactor = 1.f;
  // ROOMFLAG_AlertedOnce: an alerted NPC has been inside at some time (saved);
  // ROOMFLAG_Spatialized: registered with the navigation data; ROOMFLAG_OldData: loaded from data
  // older than the rooms' current version.
  enum : DWORD { ROOMFLAG_AlertedOnce = 0x1, ROOMFLAG_OldData = 0x4 };
  enum : INT { ROOM_CurrentVersion = 51 };
  DWORD mRoomFlags = 0;
  // While an NPC inside is alerted (its container state is 4 or 5); the STAGE also marks every
  // room of an alerted group.
  BITFIELD mIsAlerted : 1 = 0;
  // The lit light sources inside, by their weights, and the most it reached since the last reset.
  FLOAT mAmbientLight = 0.f;
  FLOAT mPeakAmbientLight = 0.f;
  // Made on first need: hears "mIsLit" of the lights inside, and the container changes of the NPCs
  // inside.
  UGSOPropertyListener* mLightListener = nullptr;
  UGloamAIContainerManagerListener* mNPCListener = nullptr;
  UGloamGameLevelInfo* mLevelInfo = nullptr;
  // The licensee version of the data it was loaded from, when older than the current one.
  INT mSavedLicenseeVersion = 0;
  // What the activity map reads of a room: whether the hero may not be there (0 and 255: he may),
  // its count (while positive, a disturbance in it ends the hero's out-of-bounds crossing) and its
  // category (which investigator limit applies to searches there).
  enum : DWORD { ROOMFLAG_OutOfTerritory = 0x100 };
  BYTE mRestriction = 0;
  INT mCountValue = 0;
  BYTE mCategory = 0;
  // How many chasers may engage the hero in the room at once, and a second limit the chase keeps.
  INT mChaserLimit = 4;
  INT mSecondLimit = 1;
  // Fixed points of the positioning around a client standing in the room (level data).
  TArray<AActor*> mPointActors;
  // Names of actors that belong to the room, from old data: they become identifiers when it saves.
  TArray<FString> mLegacyContentNames;
  // The identifiers of the actors inside, with the hash of each (parallel lists).
  TArray<FGuid> mContainedGuids;
  TArray<INT> mContainedHashes;
  // Saved contents that have not arrived yet while it initialises, and the actors that came
  // before it was initialised.
  TArray<FGuid> mExpectedGuids;
  TArray<AActor*> mPendingActors;

  // An actor enters the room: at once when it is initialised, else once it is. FALSE for a spawner.
  virtual UBOOL AddActor(AActor* _Actor);
  // An initialised room takes the actor in, once.
  void AddToRoom(AActor* _Actor);
  // Where the identifier is among the contained ones; INDEX_NONE when absent.
  INT FindContainedIndex(const FGuid& _Guid) const;
  UBOOL Contains(const FVector& _Location) const;
  // Appends the live actors in the room that have begun play, of the class (any, when null); for
  // investigation waypoints, the room's investigation waypoints.
  void GetActorsOfClass(UClass* _Class, TArray<AActor*>& _OutActors) const;
  void GetInvestigationWaypoints(TArray<AActor*>& _OutActors);
  UBOOL IsRestricted() const { return mRestriction != 0 && mRestriction != 255; }
  // Its investigation graph: the room's investigation waypoints, made on first use and refreshed
  // with each call.
  class UInvestigationGraph* GetInvestigationGraph();
  UInvestigationGraph* mInvestigationGraph = nullptr;
  // A room that enters play takes the actors that waited for it.
  void PostBeginPlay() override;

  // 1 also marks the room as having had an alerted NPC inside.
  void SetAlertedNPCFlag(BYTE _Value);
  void UpdateAlertedNPCFlag();
  // Peak := ambient; answers it.
  FLOAT ResetPeakAmbientLight();

  // Set by the checkpoints and level persistency that record it: every room keeps its record.
  UBOOL MayRecord() const override { return TRUE; }

  // -- Script natives, in their slot order --
  // Takes the actor out; with _bKeep it stays listed as belonging to the room.
  SCRIPT_NATIVE(void, RemoveContainedActor, (AActor * _Actor, UBOOL _bKeep))
  SCRIPT_NATIVE(void, DebugDumpDependencies, ())
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FGloamKynapseRoomRecord & _Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (const FGloamKynapseRoomRecord& _Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamKynapseRoomRecord & _Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const FGloamKynapseRoomRecord& _Record))
  // An NPC inside changed container (only the pawn is read).
  SCRIPT_NATIVE(void, OnContainerChanged, (BYTE _PreviousContainer, BYTE _NewContainer, APawn* _Pawn))
  // "mIsLit" of a light inside changed.
  SCRIPT_NATIVE(void, OnAmbientLightChanged, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))

  // -- Spatialization --
  enum : DWORD { ROOMFLAG_Spatialized = 0x2 };
  // The room's own identifier: its entry in the level's spatialization data and its key in the AI
  // manager's actor index.
  FGuid mRoomGuid;
  // The delimiters that bound the room (set with the level data, whose count may claim more than
  // the array holds).
  enum { MaxDelimiters = 16 };
  INT mDelimiterCount = 0;
  class AGloamKynapseRoomDelimiter* mDelimiters[MaxDelimiters] = {};
  INT GetDelimiterCount() const { return Clamp(mDelimiterCount, 0, (INT)MaxDelimiters); }
  AGloamKynapseRoomDelimiter* GetDelimiter(INT _Index) const {
    return _Index >= 0 && _Index < GetDelimiterCount() ? mDelimiters[_Index] : nullptr;
  }
  // The top byte of the id is 0 or 255 (an id of -1 too): the room belongs to no group.
  UBOOL HasNoGroup() const {
    const BYTE Top = (BYTE)(mRoomId >> 24);
    return Top == 0 || Top == 255;
  }
  // The room's identifier; none for a class default object, an archetype or what lies inside one.
  FGuid* GetPersistenceGuid() override;
  // Its seed as placed (the point and a value, level data), and the copy loading takes of it.
  struct FSeed {
    FVector mPoint;
    DWORD mValue = 0;
  };
  NOT_REFLECTED FSeed mSeed;
  NOT_REFLECTED FSeed mCachedSeed;
  // The placed seed; none for a class default object, an archetype or what lies inside one.
  const FSeed* GetSeedRecord() const { return IsTemplate() ? nullptr : &mSeed; }
  // Takes the cached copy of the seed (a template room has none to take).
  void PostLoad() override;
  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;
  UBOOL MayInitialize() override;
  UBOOL IsReadyForInitialization() override;
  // Takes its id from the level's spatialization data (a room that has no entry there keeps the id
  // it was placed with), joins its group and spatializes itself.
  void PreBeginPlay() override;
  void ClearComponents() override;

private:
  // Registers with the spatialization registry's group, and with the AI manager when it does not
  // know the room yet; FALSE without an AI manager or an id.
  // Its id from the level's room data by its identifier; -1 while the data does not list it.
  void ResolveRoomId();
  UBOOL RegisterForInitialization();
  // Hands the actors the registry queued for its id over to AddActor.
  void TakeQueuedActors();
  UBOOL EnsureSpatialized();
  void UnregisterLight(AActor* _Light);
};

// The room id of a path in the spatialization data: group, sub-group, sub-sub-group and room, one
// byte each, highest first.
DWORD ComputeRoomID(INT _Group, INT _SubGroup, INT _SubSubGroup, INT _Room);
// The AI manager's integer setting for the room kind: kinds 1 to 8 have their own, any other 1.
INT GetRoomKindSetting(BYTE _Kind);

// A brush volume that separates navigation rooms (a doorway, an arch, the line between a street
// and a yard): the navigation data sees it as a tagged region, the AI walks the room graph through
// it (room -> delimiters -> rooms) and passes between its rooms at its passage point.
class AGloamKynapseRoomDelimiter : public AKynapseTerrainTypeVolume {
  DECLARE_CLASS(AGloamKynapseRoomDelimiter, AKynapseTerrainTypeVolume, CLASS_Placeable, GloamGame)

public:
  enum { MaxRooms = 8 };
  // DELIMFLAG_Spatialized: registered with the navigation data; DELIMFLAG_DoorwayPoint: the passage
  // point serves as a doorway point of the positioning round a client in one of its rooms;
  // DELIMFLAG_SkipSpatialization: never registered with the navigation data (level data).
  enum : DWORD { DELIMFLAG_Spatialized = 0x1, DELIMFLAG_DoorwayPoint = 0x2, DELIMFLAG_SkipSpatialization = 0x8 };
  // The rooms it separates, the first mRoomCount used (the count comes with the level data and may
  // claim more than the array holds).
  AGloamKynapseRoom* mRooms[MaxRooms] = {};
  INT mRoomCount = 0;
  // Where the AI passes between its rooms; also where its spatialization starts.
  FVector mPassagePoint;
  DWORD mDelimiterFlags = 0;
  AActor* mLinkedActor = nullptr;
  // How near its passage an NPC beyond it hears an alarm raised on this side; 0 or less: the AI
  // manager's default reach.
  FLOAT mPortalReach = 0.f;
  // The alarm's passage is the delimiter's own location rather than its passage point.
  BITFIELD mbPortalAtLocation : 1 = 0;
  // Further points of a wide passage; an NPC nearest one of them counts by that one.
  TArray<FVector> mExtraPortalPoints;

  INT GetRoomCount() const { return Clamp(mRoomCount, 0, (INT)MaxRooms); }
  AGloamKynapseRoom* GetRoom(INT _Index) const { return _Index >= 0 && _Index < GetRoomCount() ? mRooms[_Index] : nullptr; }
  // One of its rooms belongs to no group.
  UBOOL TouchesUngroupedRoom() const;
  // The linked actor is set and stays out of the rooms' registration of actors.
  virtual UBOOL QueryLinkedActor() const;
  // The brush's collision changed: the world's AI data must be built again.
  virtual void SetDefaultCollisionType();

  // In the editor, its "SpriteRoomDelimiter" icon moves over the middle of its outline.
  void PostLoad() override;
  void BeginDestroy() override;
  // Registers with the navigation data unless it is registered or exempt; FALSE while that fails.
  UBOOL IsReadyForInitialization() override;
  // Registers with the AI manager and waits for its initialisation.
  void PreBeginPlay() override;
  void ClearComponents() override;

  // Touches of its brush: the hero's reach the AI manager, anyone else's are ignored.
  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
};

// Delimiters whose crossing the AI remembers: into a part of the map the hero must not be in (out of
// bounds) or out of the guards' territory; the activity map keeps the last crossing of each.
class AGloamKynapseRoomDelimiterOOB : public AGloamKynapseRoomDelimiter {
  DECLARE_CLASS(AGloamKynapseRoomDelimiterOOB, AGloamKynapseRoomDelimiter, CLASS_Placeable, GloamGame)
};

class AGloamKynapseRoomDelimiterOOT : public AGloamKynapseRoomDelimiter {
  DECLARE_CLASS(AGloamKynapseRoomDelimiterOOT, AGloamKynapseRoomDelimiter, CLASS_Placeable, GloamGame)
};

// The game's own terrain-type volume: level data only.
class AGloamKynapseTerrainTypeVolume : public AKynapseTerrainTypeVolume {
  DECLARE_CLASS(AGloamKynapseTerrainTypeVolume, AKynapseTerrainTypeVolume, CLASS_Placeable, GloamGame)

public:
  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
};

// The room of the world with that id; null when none has it.
AGloamKynapseRoom* GetRoomByID(INT _RoomId);
// Whether the NPC can get to the room: never to a missing or dying one; at once to the one it is
// in; else when its navigation finds a way to the room's seed point.
UBOOL CanReachRoom(const class AGloamPawn_NPC* _NPC, INT _RoomId);
// Whether the room may take the NPC: it exists and is not being destroyed. Rooms carry no switch
// or NPC filter of their own, so a live room takes every NPC.
UBOOL IsRoomAccessibleToNPC(const class AGloamPawn_NPC* _NPC, INT _RoomId);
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

};

// While the hero stands in one, his noises reach its rooms rather than the room at his location.
class AGloamKynapseRoomVolume : public AVolume {
  DECLARE_CLASS(AGloamKynapseRoomVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  enum { MaxRooms = 8 };
  AGloamKynapseRoom* Rooms[MaxRooms] = {};
  // The hero entering sets the AI manager's hero room volume; leaving any volume clears it.
  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  // Its script: what starts and stops touching it is processed.
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
  // Joins the AI manager's room volumes before it begins play, and leaves them with its components.
  void PreBeginPlay() override;
  void ClearComponents() override;
};

// Level data only: the rooms it extends and how; nothing native reads them.
class AGloamKynapseRoomExtenderVolume : public AVolume {
  DECLARE_CLASS(AGloamKynapseRoomExtenderVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  TArray<AGloamKynapseRoom*> mExtendedRooms;
  FLOAT mExtentMargin = 0.f;
  BYTE mExtensionMode = 0;
  BITFIELD mbEnabled : 1 = 1;

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
};

class ADEPRECATED_GloamAISpatializationVolume : public AVolume {
  DECLARE_CLASS(ADEPRECATED_GloamAISpatializationVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
};

// The actor goes into the room of that id, or waits until the room is loaded; id -1 is ignored.
void AddActorToRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId);
// The actor leaves the room and the waiting list; id -1 is ignored.
void RemoveActorFromRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId, INT _Flag);

// A room id's four bytes, highest first: zone, area, group and the room within the group.
// GetGroup is the top byte (the zone), by which the STAGE and the activity map gather rooms.
struct FGloamRoomIDParts {
  BYTE Bytes[4] = {0, 0, 0, 0};
  BYTE GetGroup() const { return Bytes[0]; }
  BYTE GetZone() const { return Bytes[0]; }
  BYTE GetArea() const { return Bytes[1]; }
  BYTE GetGroupId() const { return Bytes[2]; }
  BYTE GetRoom() const { return Bytes[3]; }
};
FGloamRoomIDParts SplitRoomID(INT _RoomId);
DWORD MakeRoomID(BYTE _Zone, BYTE _Area, BYTE _Group, BYTE _Room);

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

// == Spatialization =================================================================================
// The level's room hierarchy as authored: zones hold areas, areas hold groups, groups hold the
// identifiers of their rooms. A room id's bytes are the ids along that path.
struct FGloamSpatializationRoom {
  // The room's number within its group (the id's low byte).
  INT Id = 0;
  FGuid Guid;
  // 0 until first needed.
  INT GuidHash = 0;
};
DECLARE_STRUCT(FGloamSpatializationRoom)

struct FGloamSpatializationGroup {
  INT Id = 0;
  FGuid Guid;
  INT GuidHash = 0;
  TArray<FGloamSpatializationRoom> Rooms;
};
DECLARE_STRUCT(FGloamSpatializationGroup)

struct FGloamSpatializationArea {
  FString Name;
  INT Id = 0;
  TArray<FGloamSpatializationGroup> Groups;
};
DECLARE_STRUCT(FGloamSpatializationArea)

struct FGloamSpatializationZone {
  FString Name;
  INT Id = 0;
  TArray<FGloamSpatializationArea> Areas;
};
DECLARE_STRUCT(FGloamSpatializationZone)

// One per level, in the level's package.
class UGloamSpatializationData : public UObject {
  DECLARE_CLASS(UGloamSpatializationData, UObject, 0, GloamGame)

public:
  TArray<FGloamSpatializationZone> Zones;
};

// The level's actor of the room system; its containers are filled by its script side.
class AGloamAISpatializationManager : public AActor {
  DECLARE_CLASS(AGloamAISpatializationManager, AActor, CLASS_Placeable | CLASS_Config, GloamGame)
};

// A group as the AI manager indexes it: its rooms in play.
struct FGloamRoomGroupRecord {
  FGuid Guid;
  INT GuidHash = 0;
  INT Id = 0;
  TArray<AGloamKynapseRoom*> Rooms;
};

// The hash a spatialization record keeps of its identifier.
INT GetSpatializationGuidHash(const FGuid& _Guid);

class ULevel;
class UWorld;
namespace Ky {
class Database;
}

// The process's map from navigation-mesh polygons to the rooms and delimiters that cover them, and
// the room lookups by id and by location.
class FGloamSpatializationRegistry {
public:
  using FPolyKey = QWORD;

  // Listens to the world's level changes (which rebuild the polygon maps); Shutdown stops and resets.
  void Initialize();
  void Shutdown();
  // Empties the polygon maps, the parked actors and both caches and drops the level override.
  void Reset();
  // Reset, then spatializes every room and delimiter of the world.
  void Rebuild(UWorld* _World);

  AGloamKynapseRoom* GetRoomByID(INT _RoomId);
  FGloamRoomGroupRecord* GetGroupByRoomID(INT _RoomId);
  void AddActorToRoom(AActor* _Actor, INT _RoomId);
  void RemoveActorFromRoom(AActor* _Actor, INT _RoomId, INT _Flags);
  void RegisterRoom(AGloamKynapseRoom* _Room);
  // Every room that begins play ends a remembered miss, registered or not.
  void NoteRoomPlaced() { ++RoomsPlaced; }
  void FlushPendingActors(AGloamKynapseRoom* _Room);
  void UnregisterRoom(AGloamKynapseRoom* _Room);
  void RemovePendingForRoom(AGloamKynapseRoom* _Room);

  // The room or delimiter whose polygons hold the location (or, off them, the nearest of up to three
  // widening probes, aimed from _From when _bUseDirection); _OutPoint is the point found on it.
  AActor* FindRoomAtLocation(const FVector& _Location, const FVector& _From, UBOOL _bUseDirection, FVector* _OutPoint);
  // The id there: a delimiter gives its first room and sets _bOutViaDelimiter; -1 when none.
  INT GetRoomIDAtLocation(const FVector& _Location, UBOOL* _bOutViaDelimiter, FVector* _OutPoint);
  AActor* GetRoomOfTriangle(FPolyKey _Key) const;
  // The polygons of the rooms of those ids: the mesh areas an NPC kept to those rooms may use.
  void CollectRoomPolys(const TArray<INT>& _RoomIds, TArray<FPolyKey>& _OutPolys);
  // The nearest point of the room's polygons, inside them.
  UBOOL ProjectToRoom(const FVector& _Location, INT _RoomId, FVector& _OutPoint);
  // Builds (or with _bEnable FALSE clears) the polygons of one room or delimiter.
  UBOOL Spatialize(AActor* _RoomOrDelimiter, UBOOL _bEnable);

  FString GetZoneName(INT _RoomId);
  FString GetAreaName(INT _RoomId);
  // _Level: whose data to search when no override is set (null: the world's current level).
  UBOOL FindRoomEntryByGuid(const FGuid& _Guid, FGloamSpatializationZone*& _OutZone, FGloamSpatializationArea*& _OutArea,
                            FGloamSpatializationGroup*& _OutGroup, FGloamSpatializationRoom*& _OutEntry,
                            ULevel* _Level = nullptr);
  UBOOL CollectZoneRooms(INT _Zone, TArray<FGloamSpatializationRoom*>& _OutRooms);
  UBOOL CollectAreaRooms(INT _Zone, INT _Area, TArray<FGloamSpatializationRoom*>& _OutRooms);
  void SetLevelOverride(const FString& _PackageName);
  // The data of the override level, else of _Level, else of the world's current level; null
  // without.
  UGloamSpatializationData* GetData(ULevel* _Level = nullptr) const;
  // The smallest vertical tolerance of the navigation data (metres), at most 1.
  void MeasureVerticalTolerance() { MinVerticalTolerance = 1.f; }

  FVector LastTriangle[3];
  FLOAT MinVerticalTolerance = 1.f;
  ULevel* LevelOverride = nullptr;
  INT GetTriangleCount(const AActor* _RoomOrDelimiter) const;
  // The parked actors, and the room id one of them waits for (-1 when it waits for none).
  INT GetPendingActorCount() const { return PendingActors.Num(); }
  INT GetPendingRoomIdOf(const AActor* _Actor) const;

private:
  // The first navigation data of the world with polygons; null without.
  const Ky::Database* GetDatabase() const;
  // The maps were built against another revision of the navigation data (it came after the rooms).
  void RebuildIfStale();
  void ClearActor(AActor* _RoomOrDelimiter, UBOOL _bEnable);
  AActor* RecordedActorOf(FPolyKey _Key) const;

  TArray<FPolyKey> FillVisited;
  TArray<FPolyKey> FillQueue;
  UBOOL bFillInUse = FALSE;
  INT FillCapacity = 1000;
  struct FPendingActor {
    INT RoomId = -1;
    AActor* Actor = nullptr;
  };
  TArray<FPendingActor> PendingActors;
  TMap<FPolyKey, AActor*> TriangleToRoom;
  TMultiMap<AActor*, FPolyKey> RoomToTriangles;
  const Ky::Database* BuiltDatabase = nullptr;
  INT BuiltRevision = -1;
  UBOOL bRebuilding = FALSE;
  FHookRegistration LevelsChanged;
  FHookRegistration LevelDestroyed;

  // The level whose package was last searched for its data, and what was found there.
  mutable ULevel* SearchedLevel = nullptr;
  mutable UGloamSpatializationData* SearchedData = nullptr;
  INT CachedRoomId = -1;
  AGloamKynapseRoom* CachedRoom = nullptr;
  // The last id no room carried: its world walk is not repeated while the world's actors stay the
  // same and no room has begun play since (the slot count alone comes back after a compaction).
  INT MissedRoomId = -1;
  const UWorld* MissedWorld = nullptr;
  INT MissedActorSlots = -1;
  DWORD RoomsPlaced = 0;
  DWORD MissedRoomsPlaced = 0;
  INT CachedGroupId = -1;
  FGloamRoomGroupRecord* CachedGroup = nullptr;
};

FGloamSpatializationRegistry& GetSpatializationRegistry();
