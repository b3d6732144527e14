/*
 * Ties rooms to the navigation mesh and tracks which actors they hold, how lit they are and
 * whether an NPC in them is alerted. A room resolves its id from its guid in the level's data,
 * registers with the AI manager and flood-fills the polygons around it; lookups then go from point
 * to polygon to recorded room or delimiter. Actors that come before their room wait in the
 * registry, then in the room until it is initialized. The registry is one shared object, and its
 * caches must let go of rooms and levels that disappear.
 */
#include "GloamKynapseRoom.h"

#include "GloamKynapseRoomRenderingComponent.h"

#include "GloamHelpers.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamAIContainerManager.h"
#include "GloamAIHidingSpot.h"
#include "GloamGameLevelInfo.h"
#include "GSOPointLightSource.h"
#include "GSOPropertyListener.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Navigation/ActionPath.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"
#include "GloamInvestigationGraph.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_Hero.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapseVolumes.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnCrc.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

IMPLEMENT_CLASS(AGloamKynapseRoom) {
  CONFIG(AI);
  PROPERTY_INT(mRoomId, CPF_Edit);
  PROPERTY(mLightNotificationRadiusCap, CPF_Edit);
  PROPERTY(mLinkedObjects, CPF_Edit);
  PROPERTY(mRoomType, CPF_Edit);
  PROPERTY(mExtent, CPF_Edit);
  PROPERTY(mActors, CPF_Transient);
  PROPERTY(mLoudFactor, CPF_Edit);
  PROPERTY(mQuietFactor, CPF_Edit);
  PROPERTY_INT(mRoomFlags, CPF_Edit);
  PROPERTY_BOOL(mIsAlerted, CPF_Transient);
  PROPERTY(mAmbientLight, CPF_Transient);
  PROPERTY(mPeakAmbientLight, CPF_Transient);
  PROPERTY(mLightListener, CPF_Transient);
  PROPERTY(mNPCListener, CPF_Transient);
  PROPERTY(mLevelInfo, CPF_Transient);
  PROPERTY(mSavedLicenseeVersion);
  PROPERTY(mRestriction, CPF_Edit);
  PROPERTY(mCountValue, CPF_Edit);
  PROPERTY(mCategory, CPF_Edit);
  PROPERTY(mChaserLimit, CPF_Edit);
  PROPERTY(mSecondLimit, CPF_Edit);
  PROPERTY(mPointActors, CPF_Edit);
  PROPERTY(mLegacyContentNames);
  PROPERTY(mContainedGuids, CPF_Transient);
  PROPERTY(mContainedHashes, CPF_Transient);
  PROPERTY(mExpectedGuids, CPF_Transient);
  PROPERTY(mPendingActors, CPF_Transient);
  PROPERTY(mInvestigationGraph, CPF_Transient);
  PROPERTY(mRoomGuid, CPF_Edit);
  PROPERTY(mDelimiterCount, CPF_Edit);
  PROPERTY(mDelimiters, CPF_Edit);
  INNER_STRUCT(CheckpointRecord, FGloamKynapseRoomRecord);
  INNER_STRUCT(PersistentRecord, FGloamKynapseRoomRecord);
  NATIVE(RemoveContainedActor);
  NATIVE(DebugDumpDependencies);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(OnContainerChanged);
  NATIVE(OnAmbientLightChanged);
}

AGloamKynapseRoom::AGloamKynapseRoom() {
  Components.AddItem(CreateComponent<UGloamKynapseRoomRenderingComponent>(TEXT("RoomRendering")));
}

// The routes' states are no reflected member: the record goes whole through its archive operator.
IMPLEMENT_STRUCT(FGloamKynapseRoomRecord, GloamGame) {
  PROPERTY(mSavedContents);
  PROPERTY_INT(mFlags);
  PROPERTY(mPeakAmbientLight);
  NATIVE_SERIALIZE();
}

IMPLEMENT_CLASS(AGloamKynapseRoomDelimiter) {
  CONFIG(AI);
  PROPERTY(mRooms, CPF_Edit);
  PROPERTY(mRoomCount, CPF_Edit);
  PROPERTY(mPassagePoint, CPF_Edit);
  PROPERTY_INT(mDelimiterFlags, CPF_Edit);
  PROPERTY(mLinkedActor, CPF_Edit);
  PROPERTY(mPortalReach, CPF_Edit);
  PROPERTY_BOOL(mbPortalAtLocation, CPF_Edit);
  PROPERTY(mExtraPortalPoints, CPF_Edit);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
}
IMPLEMENT_CLASS(AGloamKynapseRoomDelimiterOOB) { CONFIG(AI); }
IMPLEMENT_CLASS(AGloamKynapseRoomDelimiterOOT) { CONFIG(AI); }
IMPLEMENT_CLASS(AGloamKynapseTerrainTypeVolume) {
  CONFIG(Engine);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
}

IMPLEMENT_CLASS(UGloamRoomSystem) {
  PROPERTY(mLoudThreshold, CPF_Edit);
  PROPERTY(mOverrideObject, CPF_Transient);
}

// Gives each visited actor its distance and a weight that falls from 1 at the center to 0 at the
// radius: with radius 400, an actor 100 away gets 0.75. A radius of zero or less returns early,
// which also keeps the division defined.
void UGloamRoomSystem::GatherRoomActorsOfClass(INT _RoomId, UClass* _Class, const FVector& _Center, FLOAT _Radius,
                                               TArray<FGloamGatheredActor>& _OutActors) const {
  if (_Radius <= 0.f) return;
  VisitRoomActorsOfClass(_RoomId, _Class, _Center, _Radius, [&](AActor* _Actor, FLOAT _DistanceSquared) {
    const FLOAT Distance = appSqrt(_DistanceSquared);
    _OutActors.AddItem({_Actor, Distance, 1.f - Distance / _Radius});
    return FALSE;
  });
}

// The pawn plays no part: the room system belongs to the current game, and the result is null
// while there is none.
UGloamRoomSystem* GetRoomSystemFromPawn(const APawn* /*_Pawn*/) {
  return GCurrentGameInfo ? GCurrentGameInfo->RoomSystem : nullptr;
}

void AGloamKynapseRoom::PostBeginPlay() {
  Super::PostBeginPlay();
  // Actors that were sent to this room's id before the room could be found are handed over now.
  GetSpatializationRegistry().FlushPendingActors(this);
}

// The room system is only tested for null; the work is done by the shared registry.
void AddActorToRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId) {
  if (_Rooms) GetSpatializationRegistry().AddActorToRoom(_Actor, _RoomId);
}

void RemoveActorFromRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId, INT _Flag) {
  if (_Rooms) GetSpatializationRegistry().RemoveActorFromRoom(_Actor, _RoomId, _Flag);
}

// The graph is created on first use and refreshed on each call, so its members match the room's
// actors at that moment. A caller that keeps the pointer sees the list change when someone asks
// again.
UInvestigationGraph* AGloamKynapseRoom::GetInvestigationGraph() {
  if (!mInvestigationGraph) mInvestigationGraph = ConstructObject<UInvestigationGraph>(this);
  mInvestigationGraph->Refresh(this);
  return mInvestigationGraph;
}

// mExtent holds half sizes along the world axes, and the faces count as inside: a room at X 1000
// with extent 200 spans 800 to 1200, both included. The room's rotation is not considered.
UBOOL AGloamKynapseRoom::Contains(const FVector& _Location) const {
  const FVector Offset = _Location - Location;
  return Abs(Offset.X) <= mExtent.X && Abs(Offset.Y) <= mExtent.Y && Abs(Offset.Z) <= mExtent.Z;
}

AGloamKynapseRoom* GetRoomByID(INT _RoomId) { return GetSpatializationRegistry().GetRoomByID(_RoomId); }

UBOOL CanReachRoom(const AGloamPawn_NPC* _NPC, INT _RoomId) {
  const AGloamKynapseRoom* Room = GetRoomByID(_RoomId);
  if (!_NPC || !Room || Room->IsPendingKillActor()) return FALSE;
  // An NPC already in the room needs no path. Otherwise the test aims at the room's own location,
  // so a room whose center cannot be reached counts as out of reach.
  if (_NPC->GetCurrentRoomId() == _RoomId) return TRUE;
  return _NPC->CanReachLocation(Room->Location);
}

// Asks only that the NPC and a live room exist. No path is looked for, which sets it apart from
// CanReachRoom.
UBOOL IsRoomAccessibleToNPC(const AGloamPawn_NPC* _NPC, INT _RoomId) {
  const AGloamKynapseRoom* Room = _RoomId != -1 ? GetRoomByID(_RoomId) : nullptr;
  return _NPC && Room && !Room->IsPendingKillActor();
}

INT GetRoomIDAtLocation(const FVector& _Location, UBOOL& _bOutFound, FVector& _OutLocation) {
  UBOOL bViaDelimiter = FALSE;
  FVector Point = _Location;
  const INT RoomId = GetSpatializationRegistry().GetRoomIDAtLocation(_Location, &bViaDelimiter, &Point);
  _bOutFound = RoomId != -1;
  // The registry may have written a point and still returned -1, as for a delimiter without a
  // first room; the caller then gets its own location back.
  _OutLocation = _bOutFound ? Point : _Location;
  return RoomId;
}

void GetActorsOfSourceRoom(const AActor* _Source, TArray<AActor*>& _OutActors) {
  if (!_Source) return;
  INT RoomId = -1;
  if (const auto* Pawn = Cast<AGloamPawn>(const_cast<AActor*>(_Source))) RoomId = Pawn->GetCurrentRoomId();
  // A pawn's own room id comes first; other actors, and pawns without a room, are placed by their
  // location. If that fails too, the id stays -1, GetRoomByID gives null and nothing is appended.
  if (RoomId < 0) {
    UBOOL bFound = FALSE;
    FVector Looked;
    RoomId = GetRoomIDAtLocation(_Source->Location, bFound, Looked);
  }
  if (const AGloamKynapseRoom* Room = GetRoomByID(RoomId)) _OutActors.Append(Room->mActors);
}

// Takes in each live room that lists the source or whose box contains it, so overlapping rooms all
// contribute. An actor held by two of them is still listed once.
void GetActorsOfSourceRooms(const AActor* _Source, TArray<AActor*>& _OutActors) {
  if (!_Source || !GWorld) return;
  for (FActorIterator It(GWorld); It; ++It) {
    const AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (!Room || Room->IsPendingKillActor()) continue;
    if (!Room->mActors.ContainsItem(const_cast<AActor*>(_Source)) && !Room->Contains(_Source->Location)) continue;
    for (AActor* Actor : Room->mActors) _OutActors.AddUniqueItem(Actor);
  }
}

namespace {
std::map<INT, FString>& AreaNames() {
  static std::map<INT, FString> Names;
  return Names;
}
std::map<INT, FString>& SubAreaNames() {
  static std::map<INT, FString> Names;
  return Names;
}
// Uses find and not the index operator, so asking for an unknown key does not add an empty name to
// the map.
FString Lookup(const std::map<INT, FString>& _Names, INT _Key) {
  const auto Found = _Names.find(_Key);
  return Found != _Names.end() ? Found->second : FString();
}
}  // namespace

// The area here is the top byte of the id, the one MakeRoomID calls zone, and the sub-area key is
// the top two bytes. For id 0x02050103 the keys are 2 and 0x0205, the same value that
// SetNavRoomSubAreaName builds from area 2 and sub-area 5.
FString GetNavRoomAreaName(DWORD _RoomId) { return Lookup(AreaNames(), (INT)(_RoomId >> 24)); }
FString GetNavRoomSubAreaName(DWORD _RoomId) { return Lookup(SubAreaNames(), (INT)(_RoomId >> 16)); }
void SetNavRoomAreaName(BYTE _Area, const FString& _Name) { AreaNames()[_Area] = _Name; }
void SetNavRoomSubAreaName(BYTE _Area, BYTE _SubArea, const FString& _Name) {
  SubAreaNames()[(_Area << 8) | _SubArea] = _Name;
}
void ClearNavRoomNames() {
  AreaNames().clear();
  SubAreaNames().clear();
}

// Packs the four parts from the top byte down: 1, 2, 3, 4 become 0x01020304. Four parts of 255
// give -1 as an INT, which the lookups treat as no room.
DWORD MakeRoomID(BYTE _Zone, BYTE _Area, BYTE _Group, BYTE _Room) {
  return ((DWORD)_Zone << 24) | ((DWORD)_Area << 16) | ((DWORD)_Group << 8) | (DWORD)_Room;
}

FGloamRoomIDParts SplitRoomID(INT _RoomId) {
  const DWORD Id = (DWORD)_RoomId;
  FGloamRoomIDParts Parts;
  // Undoes MakeRoomID with shifts of 24, 16, 8 and 0: 0x01020304 splits into 1, 2, 3, 4, with the
  // top byte in Bytes[0].
  for (INT i = 0; i < 4; ++i) Parts.Bytes[i] = (BYTE)(Id >> (24 - 8 * i));
  return Parts;
}

void GetRoomsOfGroup(const UGloamRoomSystem* _Rooms, BYTE _Group, TArray<FGloamRoomEntry>& _OutRooms) {
  if (!_Rooms || !GWorld) return;
  // Walks the world's actors and not the level's data, so rooms that the data does not list are
  // found as well.
  for (FActorIterator It(GWorld); It; ++It) {
    AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (!Room || Room->IsPendingKillActor() || SplitRoomID((INT)Room->mRoomId).GetGroup() != _Group) continue;
    _OutRooms.AddItem({Room, (INT)Room->mRoomId});
  }
}

// == Spatialization ==================================================================================

IMPLEMENT_STRUCT(FGloamSpatializationRoom, GloamGame) {
  PROPERTY(Id);
  PROPERTY(Guid);
  PROPERTY(GuidHash);
}
IMPLEMENT_STRUCT(FGloamSpatializationGroup, GloamGame) {
  PROPERTY(Id);
  PROPERTY(Guid);
  PROPERTY(GuidHash);
  PROPERTY(Rooms);
}
IMPLEMENT_STRUCT(FGloamSpatializationArea, GloamGame) {
  PROPERTY(Name);
  PROPERTY(Id);
  PROPERTY(Groups);
}
IMPLEMENT_STRUCT(FGloamSpatializationZone, GloamGame) {
  PROPERTY(Name);
  PROPERTY(Id);
  PROPERTY(Areas);
}
IMPLEMENT_CLASS(UGloamSpatializationData) { PROPERTY(Zones, CPF_Edit); }
IMPLEMENT_CLASS(AGloamAISpatializationManager) { CONFIG(AI); }

namespace {

// Points change between engine and kit space through this function and ToEngine. The depths, boxes
// and insets used with the navigation database below are in the kit's units, so convert before
// mixing them with actor locations.
Ky::Vec3 ToKit(const FVector& _Engine) {
  const FVector Kit = KyEngineToKit(_Engine);
  return Ky::Vec3(Kit.X, Kit.Y, Kit.Z);
}
FVector ToEngine(const Ky::Vec3& _Kit) { return KyKitToEngine(FVector(_Kit.X, _Kit.Y, _Kit.Z)); }

// Navigation terrain type 30 marks the polygons that rooms are made of.
const DWORD RoomTerrainMask = TerrainTypeToMask(30);

// How far below a location the polygon under it is looked for (metres, beyond the tolerance): a
// standing pawn's location is about a metre above the floor.
constexpr FLOAT RoomSearchDepth = 1.f;

// Cross product's height of (B - A) x (C - A), in plan.
FLOAT Cross2D(const Ky::Vec3& A, const Ky::Vec3& B, const Ky::Vec3& C) {
  return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
}

// Whether the point lies over the triangle in plan, and the triangle's height there.
UBOOL TriangleHeightAt(const Ky::Vec3& A, const Ky::Vec3& B, const Ky::Vec3& C, const Ky::Vec3& P, FLOAT& _OutZ) {
  const FLOAT Area = Cross2D(A, B, C);
  // A triangle that is a line in plan, such as a vertical face, has no area to divide by.
  if (std::abs(Area) < 1e-8f) return FALSE;
  // Each weight is the sub-triangle opposite a corner divided by the whole, and the three add up
  // to 1. Dividing by the signed area makes the winding irrelevant: inside, all three are positive
  // either way round. The small slack lets a point on an edge shared by two triangles hit despite
  // rounding.
  const FLOAT U = Cross2D(B, C, P) / Area, V = Cross2D(C, A, P) / Area, W = Cross2D(A, B, P) / Area;
  constexpr FLOAT Slack = -1e-5f;
  if (U < Slack || V < Slack || W < Slack) return FALSE;
  _OutZ = U * A.Z + V * B.Z + W * C.Z;
  return TRUE;
}

// The polygon's fan triangle over the point in plan: its corners and the height there.
UBOOL PolygonHeightAt(const std::vector<Ky::Vec3>& _Corners, const Ky::Vec3& _Point, FLOAT& _OutZ, Ky::Vec3 _OutTriangle[3]) {
  // Splits the polygon into triangles around corner 0: a quad gives 0-1-2 and 0-2-3. This covers a
  // convex polygon exactly. With fewer than three corners the loop does not run and the answer is
  // FALSE.
  for (size_t i = 1; i + 1 < _Corners.size(); ++i) {
    if (!TriangleHeightAt(_Corners[0], _Corners[i], _Corners[i + 1], _Point, _OutZ)) continue;
    if (_OutTriangle) {
      _OutTriangle[0] = _Corners[0];
      _OutTriangle[1] = _Corners[i];
      _OutTriangle[2] = _Corners[i + 1];
    }
    return TRUE;
  }
  return FALSE;
}

Ky::Vec3 Centroid(const std::vector<Ky::Vec3>& _Corners) {
  Ky::Vec3 Sum;
  for (const Ky::Vec3& Corner : _Corners) Sum += Corner;
  return _Corners.empty() ? Sum : Sum * (1.f / (FLOAT)_Corners.size());
}

Ky::Vec3 ClosestOnSegment(const Ky::Vec3& P, const Ky::Vec3& A, const Ky::Vec3& B) {
  const Ky::Vec3 AB = B - A;
  const FLOAT Length = AB.SizeSquared();
  // T is how far along AB the projection of P falls, held between the ends: for a segment from 0
  // to 10 and P at 14, T is 1.4, cut to 1, which gives B. Ends that coincide would divide by zero,
  // so T stays 0 and the result is A.
  const FLOAT T = Length > 0.f ? Clamp((P - A).Dot(AB) / Length, 0.f, 1.f) : 0.f;
  return A + AB * T;
}

// The point of the polygon nearest to P: P itself set on the polygon when it lies over it, else the
// nearest point of its outline moved inwards by _Inset towards the centroid, so that it lies strictly
// inside. FALSE for a polygon without corners.
UBOOL ClosestInsidePolygon(const std::vector<Ky::Vec3>& _Corners, const Ky::Vec3& P, FLOAT _Inset, Ky::Vec3& _Out) {
  if (_Corners.size() < 3) return FALSE;
  FLOAT Z = 0.f;
  if (PolygonHeightAt(_Corners, P, Z, nullptr)) {
    _Out = Ky::Vec3(P.X, P.Y, Z);
    return TRUE;
  }
  FLOAT Best = Ky::LargestFloat;
  for (size_t i = 0; i < _Corners.size(); ++i) {
    const Ky::Vec3 Candidate = ClosestOnSegment(P, _Corners[i], _Corners[(i + 1) % _Corners.size()]);
    const FLOAT Distance = (Candidate - P).SizeSquared();
    if (Distance < Best) {
      Best = Distance;
      _Out = Candidate;
    }
  }
  const Ky::Vec3 ToCenter = Centroid(_Corners) - _Out;
  const FLOAT Length = ToCenter.Size();
  // The move stops halfway to the centroid at the latest, so a small polygon is not crossed: with
  // an inset of 0.25 and the centroid 0.2 away, the point moves 0.1.
  if (Length > 0.f) _Out += ToCenter * (std::min(_Inset, Length * 0.5f) / Length);
  return TRUE;
}

// The highest polygon under P within _Depth below it (a little above counts too).
Ky::PolyRef FindPolyBelow(const Ky::Database& _Database, const Ky::Vec3& P, FLOAT _Depth, FLOAT& _OutZ,
                          Ky::Vec3 _OutTriangle[3]) {
  constexpr FLOAT Above = 0.01f;
  // Every NPC asks for its room each frame: the scratch is kept from call to call.
  thread_local std::vector<Ky::PolyRef> Found;
  thread_local std::vector<Ky::Vec3> Corners;
  Found.clear();
  // The box reaches from just above P down to the full depth. For a depth of 2, half the height is
  // 1.005 and the middle lies 0.995 below P, which spans P + 0.01 to P - 2.
  const FLOAT HalfHeight = (_Depth + Above) * 0.5f;
  _Database.QueryPolys(Ky::Vec3(P.X, P.Y, P.Z + Above - HalfHeight), Ky::Vec3(0.01f, 0.01f, HalfHeight), Found);
  Ky::PolyRef Best = 0;
  FLOAT BestZ = -Ky::LargestFloat;
  Ky::Vec3 Triangle[3];
  for (Ky::PolyRef Poly : Found) {
    _Database.GetPolyVertices(Poly, Corners);
    FLOAT Z = 0.f;
    // The box query only says which polygons are near, so the height at P is computed for each.
    // Keeping the highest one within the range picks the upper of two stacked floors when both are
    // in reach.
    if (!PolygonHeightAt(Corners, P, Z, Triangle) || Z > P.Z + Above || Z < P.Z - _Depth || Z <= BestZ) continue;
    Best = Poly;
    BestZ = Z;
    if (_OutTriangle) std::copy(Triangle, Triangle + 3, _OutTriangle);
  }
  // With no polygon found this is the lowest float, so the caller has to test the returned
  // reference before it uses the height.
  _OutZ = BestZ;
  return Best;
}

// A quarter of the diagonal of the mesh's coordinate cell: how far a point found on a polygon's
// outline is moved inwards.
FLOAT InsetOf(const Ky::Database& _Database) {
  // A cell size of 0.2 gives an inset of about 0.07.
  const FLOAT Cell = _Database.GetCellSize();
  return 0.25f * Cell * 1.41421356f;
}

}  // namespace

// A CRC over the guid's bytes. The level data uses 0 to mean not computed yet, so a guid whose CRC
// really is 0 is just hashed again on the next use.
INT GetSpatializationGuidHash(const FGuid& _Guid) { return (INT)appMemCrc(&_Guid, sizeof(FGuid)); }

namespace {
// Rooms with an id and delimiters.
UBOOL IsSpatializable(const AActor* _Actor) {
  if (!_Actor || _Actor->IsPendingKillActor()) return FALSE;
  // A room without an id cannot be returned by a lookup, so it takes no polygons in a rebuild.
  // Delimiters have no id of their own and need none.
  if (const auto* Room = Cast<AGloamKynapseRoom>(const_cast<AActor*>(_Actor))) return (INT)Room->mRoomId != -1;
  return _Actor->IsA(AGloamKynapseRoomDelimiter::StaticClass());
}
}  // namespace

FGloamSpatializationRegistry& GetSpatializationRegistry() {
  static FGloamSpatializationRegistry Registry;
  return Registry;
}

void FGloamSpatializationRegistry::Initialize() {
  // A live subscription marks the registry as initialized, so a second call does not subscribe
  // twice.
  if (LevelsChanged.IsActive()) return;
  LevelsChanged = UWorld::OnLevelsChanged.Add([this](UWorld* _World, ULevel*, UBOOL) { Rebuild(_World); });
  // Nothing may keep naming a level that goes.
  LevelDestroyed = ULevel::OnLevelDestroyed.Add([this](ULevel* _Level) {
    // Levels are compared by address. If the entry stayed, a new level at the same address would
    // pass for one already searched and be given the old data.
    if (_Level == SearchedLevel) {
      SearchedLevel = nullptr;
      SearchedData = nullptr;
    }
    if (_Level == LevelOverride) LevelOverride = nullptr;
  });
}

void FGloamSpatializationRegistry::Shutdown() {
  LevelsChanged.Reset();
  LevelDestroyed.Reset();
  Reset();
}

// Empties the maps, the queue of waiting actors and the caches but leaves the two level
// subscriptions in place; Shutdown drops those first.
void FGloamSpatializationRegistry::Reset() {
  TriangleToRoom.Empty();
  RoomToTriangles.Empty();
  PendingActors.Empty();
  FillVisited.Empty();
  FillQueue.Empty();
  bFillInUse = FALSE;
  BuiltDatabase = nullptr;
  // No database and revision -1 are also what RebuildIfStale works out while no navigation data
  // exists, so an emptied registry is not taken for stale in that state.
  BuiltRevision = -1;
  CachedRoomId = -1;
  CachedRoom = nullptr;
  CachedGroupId = -1;
  CachedGroup = nullptr;
  MissedRoomId = -1;
  MissedWorld = nullptr;
  LevelOverride = nullptr;
  SearchedLevel = nullptr;
  SearchedData = nullptr;
}

void FGloamSpatializationRegistry::Rebuild(UWorld* _World) {
  Reset();
  if (!_World) return;
  const Ky::Database* Database = GetDatabase();
  // The database and its revision are noted before the fill, so the next RebuildIfStale finds them
  // equal and does not repeat the work.
  BuiltDatabase = Database;
  BuiltRevision = Database ? Database->GetDataRevision() : -1;
  bRebuilding = TRUE;
  for (FActorIterator It(_World); It; ++It) {
    AActor* Actor = *It;
    if (IsSpatializable(Actor)) Spatialize(Actor, TRUE);
  }
  bRebuilding = FALSE;
}

// Lookups call this first, as navigation data can appear or change after the rooms were filled.
// With the same database at the same revision it returns at once. Unlike Rebuild it keeps the
// waiting actors and the caches, since Spatialize clears each actor's old polygons itself.
void FGloamSpatializationRegistry::RebuildIfStale() {
  if (bRebuilding || !GWorld) return;
  const Ky::Database* Database = GetDatabase();
  const INT Revision = Database ? Database->GetDataRevision() : -1;
  if (Database == BuiltDatabase && Revision == BuiltRevision) return;
  BuiltDatabase = Database;
  BuiltRevision = Revision;
  // The mark stops a lookup made during the walk from starting a second walk inside it.
  bRebuilding = TRUE;
  for (FActorIterator It(GWorld); It; ++It) {
    AActor* Actor = *It;
    if (IsSpatializable(Actor)) Spatialize(Actor, TRUE);
  }
  bRebuilding = FALSE;
}

const Ky::Database* FGloamSpatializationRegistry::GetDatabase() const {
  UKynapseWorld* Navigation = GWorld ? GetCurrentKynapseWorld(GWorld) : nullptr;
  Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
  if (!Kit) return nullptr;
  Ky::DatabaseManager& Databases = Kit->GetDatabaseManager();
  for (INT i = 0; i < Databases.GetDatabaseCount(); ++i) {
    const Ky::Database* Database = Databases.GetDatabase(i);
    // Databases without data are passed over, and the first one that has any serves all rooms.
    if (Database && Database->HasData()) return Database;
  }
  return nullptr;
}

UGloamSpatializationData* FGloamSpatializationRegistry::GetData(ULevel* _Level) const {
  // An override wins even over a level the caller names; next comes the argument, and the world's
  // current level is the last resort.
  ULevel* Level = LevelOverride ? LevelOverride : _Level ? _Level : (GWorld ? GWorld->CurrentLevel : nullptr);
  if (!Level) return nullptr;
  if (auto* Data = Cast<UGloamSpatializationData>(Level->mLevelExtraObject)) return Data;
  // Authored beside the level in its package (which loads before the level is populated).
  if (Level == SearchedLevel) return SearchedData;
  SearchedLevel = Level;
  SearchedData = nullptr;
  UPackage* Package = Level->GetOutermost();
  for (TObjectIterator<UGloamSpatializationData> It; It; ++It) {
    if (It->GetOutermost() == Package && !It->HasAnyFlags(RF_ClassDefaultObject)) {
      SearchedData = *It;
      break;
    }
  }
  // Nothing else references the data authored beside the level: the level holds it from now on,
  // so a garbage collection (a teleport runs one) cannot free it under the cached pointer.
  if (SearchedData && !Level->mLevelExtraObject) Level->mLevelExtraObject = SearchedData;
  return SearchedData;
}

void FGloamSpatializationRegistry::SetLevelOverride(const FString& _PackageName) {
  // The old override goes first, so a name that matches no loaded level leaves none in force.
  // Letter case in the name does not matter.
  LevelOverride = nullptr;
  if (!GWorld) return;
  for (ULevel* Level : GWorld->Levels) {
    if (Level && appStricmp(*Level->GetOutermost()->GetName(), *_PackageName) == 0) {
      LevelOverride = Level;
      return;
    }
  }
}

// -- Ids and groups ----------------------------------------------------------------------------------

FGloamRoomGroupRecord* FGloamSpatializationRegistry::GetGroupByRoomID(INT _RoomId) {
  // The key is the whole room id, not just its group part: after 0x01020304, asking for 0x01020305
  // misses the cache, walks the data and arrives at the same record.
  if (_RoomId == CachedGroupId && CachedGroup) return CachedGroup;
  UGloamAIManager* Manager = GetRunningAIManager();
  UGloamSpatializationData* Data = Manager ? GetData() : nullptr;
  if (!Data) return nullptr;
  const FGloamRoomIDParts Parts = SplitRoomID(_RoomId);
  for (FGloamSpatializationZone& Zone : Data->Zones) {
    if (Zone.Id != Parts.GetZone()) continue;
    for (FGloamSpatializationArea& Area : Zone.Areas) {
      if (Area.Id != Parts.GetArea()) continue;
      for (FGloamSpatializationGroup& Group : Area.Groups) {
        if (Group.Id != Parts.GetGroupId()) continue;
        if (!Group.GuidHash) Group.GuidHash = GetSpatializationGuidHash(Group.Guid);
        // The manager is asked by guid before a record is made; a second record for one group
        // would split its rooms between the two.
        if (FGloamRoomGroupRecord* Known = Manager->FindRoomGroup(Group.Guid)) {
          CachedGroupId = _RoomId;
          CachedGroup = Known;
          return Known;
        }
        auto* Record = new FGloamRoomGroupRecord;
        Record->Guid = Group.Guid;
        Record->GuidHash = Group.GuidHash;
        Record->Id = Group.Id;
        for (FGloamSpatializationRoom& Entry : Group.Rooms) {
          if (!Entry.GuidHash) Entry.GuidHash = GetSpatializationGuidHash(Entry.Guid);
          // Only rooms the manager already knows join here. Those that come later are added by
          // RegisterRoom.
          if (auto* Room = Cast<AGloamKynapseRoom>(Manager->FindAIActor(Entry.Guid))) Record->Rooms.AddUniqueItem(Room);
        }
        Manager->AddRoomGroup(Record);
        return Record;
      }
      // Ids are taken as unique at each level: once the zone and area match, a group that is not
      // among them ends the search.
      return nullptr;
    }
    return nullptr;
  }
  return nullptr;
}

// Tries three sources, cheapest first: the last room found, the group record from the level's
// data, and a walk over the world's actors. A find in the last two becomes the new cached room.
// Rooms about to be killed are skipped in all three.
AGloamKynapseRoom* FGloamSpatializationRegistry::GetRoomByID(INT _RoomId) {
  if (_RoomId == -1 || !GWorld) return nullptr;
  // The room's own id is compared again because it can change after the room was cached, as
  // ResolveRoomId assigns a new one.
  if (_RoomId == CachedRoomId && CachedRoom && (INT)CachedRoom->mRoomId == _RoomId && !CachedRoom->IsPendingKillActor()) {
    return CachedRoom;
  }
  if (FGloamRoomGroupRecord* Group = GetData() ? GetGroupByRoomID(_RoomId) : nullptr) {
    for (AGloamKynapseRoom* Room : Group->Rooms) {
      if (Room && !Room->IsPendingKillActor() && (INT)Room->mRoomId == _RoomId) {
        CachedRoomId = _RoomId;
        CachedRoom = Room;
        return Room;
      }
    }
  }
  // Rooms the level's data does not list (none, without data) carry the ids they were placed with.
  const INT Slots = CountWorldActorSlots(GWorld);
  // The last id that was not found is remembered to spare the walk. The memory holds only while
  // the world, its number of actor slots and the count of placed rooms are unchanged; otherwise a
  // room spawned later would stay unfound.
  if (_RoomId == MissedRoomId && MissedWorld == GWorld && MissedActorSlots == Slots && MissedRoomsPlaced == RoomsPlaced) {
    return nullptr;
  }
  for (FActorIterator It(GWorld); It; ++It) {
    AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (Room && !Room->IsPendingKillActor() && (INT)Room->mRoomId == _RoomId) {
      CachedRoomId = _RoomId;
      CachedRoom = Room;
      if (MissedRoomId == _RoomId) MissedRoomId = -1;
      return Room;
    }
  }
  MissedRoomId = _RoomId;
  MissedWorld = GWorld;
  MissedActorSlots = Slots;
  MissedRoomsPlaced = RoomsPlaced;
  return nullptr;
}

// If the room cannot be found yet, the pair of actor and id is queued, once per pair, until
// FlushPendingActors runs for a room with that id. An id of -1 names no room and is dropped.
void FGloamSpatializationRegistry::AddActorToRoom(AActor* _Actor, INT _RoomId) {
  if (!_Actor || _RoomId == -1) return;
  if (AGloamKynapseRoom* Room = GetRoomByID(_RoomId)) {
    Room->AddActor(_Actor);
    return;
  }
  for (const FPendingActor& Pending : PendingActors) {
    if (Pending.Actor == _Actor && Pending.RoomId == _RoomId) return;
  }
  PendingActors.AddItem({_RoomId, _Actor});
}

void FGloamSpatializationRegistry::RemoveActorFromRoom(AActor* _Actor, INT _RoomId, INT _Flags) {
  if (!_Actor || _RoomId == -1) return;
  // A flag other than zero means the actor leaves for a while, and the room keeps its guid among
  // the saved contents.
  if (AGloamKynapseRoom* Room = GetRoomByID(_RoomId)) Room->RemoveContainedActor(_Actor, _Flags != 0);
  for (INT i = 0; i < PendingActors.Num(); ++i) {
    if (PendingActors[i].Actor == _Actor) {
      PendingActors.Remove(i);
      break;
    }
  }
}

void FGloamSpatializationRegistry::RegisterRoom(AGloamKynapseRoom* _Room) {
  if (!_Room || (INT)_Room->mRoomId == -1) return;
  // This id may be the one remembered as not found, and GetRoomByID must not go on answering from
  // that.
  if ((INT)_Room->mRoomId == MissedRoomId) MissedRoomId = -1;
  if (FGloamRoomGroupRecord* Group = GetGroupByRoomID((INT)_Room->mRoomId)) Group->Rooms.AddUniqueItem(_Room);
}

void FGloamSpatializationRegistry::FlushPendingActors(AGloamKynapseRoom* _Room) {
  if (!_Room) return;
  for (INT i = 0; i < PendingActors.Num();) {
    // A copy, because the entry is removed before its actor is used. After a removal the index
    // stays where it is, as the next entry has moved into its place; entries whose actor is gone
    // are dropped on the way.
    const FPendingActor Pending = PendingActors[i];
    if (!Pending.Actor) {
      PendingActors.Remove(i);
    } else if (Pending.RoomId == (INT)_Room->mRoomId) {
      PendingActors.Remove(i);
      _Room->AddActor(Pending.Actor);
    } else {
      ++i;
    }
  }
}

void FGloamSpatializationRegistry::UnregisterRoom(AGloamKynapseRoom* _Room) {
  if (!_Room) return;
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    // The room is taken out of all groups and not only the one its id names, since the id may have
    // changed after it was registered.
    for (FGloamRoomGroupRecord* Group : Manager->mRoomGroups) {
      if (Group) Group->Rooms.RemoveItem(_Room);
    }
  }
  ClearActor(_Room, FALSE);
  // Whatever the caches held may name the room that goes.
  if (CachedRoom == _Room || (CachedGroup && CachedRoomId == (INT)_Room->mRoomId)) {
    CachedRoomId = -1;
    CachedRoom = nullptr;
    CachedGroupId = -1;
    CachedGroup = nullptr;
  }
}

void FGloamSpatializationRegistry::RemovePendingForRoom(AGloamKynapseRoom* _Room) {
  if (!_Room) return;
  // Walked from the end, so a removal does not shift entries that are still to be tested.
  for (INT i = PendingActors.Num() - 1; i >= 0; --i) {
    if (PendingActors[i].RoomId == (INT)_Room->mRoomId) PendingActors.Remove(i);
  }
}

INT FGloamSpatializationRegistry::GetPendingRoomIdOf(const AActor* _Actor) const {
  for (const FPendingActor& Pending : PendingActors) {
    if (Pending.Actor == _Actor) return Pending.RoomId;
  }
  return -1;
}

// -- Names ---------------------------------------------------------------------------------------------

FString FGloamSpatializationRegistry::GetZoneName(INT _RoomId) {
  const UGloamSpatializationData* Data = GetData();
  if (!Data) return FString();
  const FGloamRoomIDParts Parts = SplitRoomID(_RoomId);
  for (const FGloamSpatializationZone& Zone : Data->Zones) {
    if (Zone.Id == Parts.GetZone()) return Zone.Name;
  }
  return FString();
}

FString FGloamSpatializationRegistry::GetAreaName(INT _RoomId) {
  const UGloamSpatializationData* Data = GetData();
  if (!Data) return FString();
  const FGloamRoomIDParts Parts = SplitRoomID(_RoomId);
  for (const FGloamSpatializationZone& Zone : Data->Zones) {
    if (Zone.Id != Parts.GetZone()) continue;
    for (const FGloamSpatializationArea& Area : Zone.Areas) {
      if (Area.Id == Parts.GetArea()) return Area.Name;
    }
  }
  return FString();
}

// Searches the whole tree, since a guid does not tell which zone it is in. The four results are
// set together or all stay null. They point into the level data's own arrays, so they hold only as
// long as those arrays are not resized.
UBOOL FGloamSpatializationRegistry::FindRoomEntryByGuid(const FGuid& _Guid, FGloamSpatializationZone*& _OutZone,
                                                        FGloamSpatializationArea*& _OutArea,
                                                        FGloamSpatializationGroup*& _OutGroup,
                                                        FGloamSpatializationRoom*& _OutEntry, ULevel* _Level) {
  _OutZone = nullptr;
  _OutArea = nullptr;
  _OutGroup = nullptr;
  _OutEntry = nullptr;
  UGloamSpatializationData* Data = GetData(_Level);
  if (!Data || !_Guid.IsValid()) return FALSE;
  for (FGloamSpatializationZone& Zone : Data->Zones) {
    for (FGloamSpatializationArea& Area : Zone.Areas) {
      for (FGloamSpatializationGroup& Group : Area.Groups) {
        for (FGloamSpatializationRoom& Entry : Group.Rooms) {
          if (Entry.Guid != _Guid) continue;
          _OutZone = &Zone;
          _OutArea = &Area;
          _OutGroup = &Group;
          _OutEntry = &Entry;
          return TRUE;
        }
      }
    }
  }
  return FALSE;
}

// TRUE says that the zone exists, even when it has no rooms. The entries are appended as pointers
// into the level's data, not as copies.
UBOOL FGloamSpatializationRegistry::CollectZoneRooms(INT _Zone, TArray<FGloamSpatializationRoom*>& _OutRooms) {
  UGloamSpatializationData* Data = GetData();
  if (!Data) return FALSE;
  for (FGloamSpatializationZone& Zone : Data->Zones) {
    if (Zone.Id != _Zone) continue;
    for (FGloamSpatializationArea& Area : Zone.Areas) {
      for (FGloamSpatializationGroup& Group : Area.Groups) {
        for (FGloamSpatializationRoom& Entry : Group.Rooms) _OutRooms.AddItem(&Entry);
      }
    }
    return TRUE;
  }
  return FALSE;
}

UBOOL FGloamSpatializationRegistry::CollectAreaRooms(INT _Zone, INT _Area, TArray<FGloamSpatializationRoom*>& _OutRooms) {
  UGloamSpatializationData* Data = GetData();
  if (!Data) return FALSE;
  for (FGloamSpatializationZone& Zone : Data->Zones) {
    if (Zone.Id != _Zone) continue;
    for (FGloamSpatializationArea& Area : Zone.Areas) {
      if (Area.Id != _Area) continue;
      for (FGloamSpatializationGroup& Group : Area.Groups) {
        for (FGloamSpatializationRoom& Entry : Group.Rooms) _OutRooms.AddItem(&Entry);
      }
      return TRUE;
    }
  }
  return FALSE;
}

// -- Polygons ------------------------------------------------------------------------------------------

void FGloamSpatializationRegistry::ClearActor(AActor* _Actor, UBOOL _bEnable) {
  TArray<FPolyKey> Keys;
  RoomToTriangles.MultiFind(_Actor, Keys);
  for (FPolyKey Key : Keys) {
    // A polygon is released only while it is still recorded for this actor, so one that has passed
    // to another keeps its new owner.
    if (TriangleToRoom.FindRef(Key) == _Actor) TriangleToRoom.Remove(Key);
  }
  RoomToTriangles.Remove(_Actor);
  if (auto* Room = Cast<AGloamKynapseRoom>(_Actor)) Room->mRoomFlags &= ~AGloamKynapseRoom::ROOMFLAG_Spatialized;
  if (auto* Delimiter = Cast<AGloamKynapseRoomDelimiter>(_Actor)) {
    Delimiter->mDelimiterFlags &= ~AGloamKynapseRoomDelimiter::DELIMFLAG_Spatialized;
  }
  if (!_bEnable && _Actor == CachedRoom) {
    CachedRoomId = -1;
    CachedRoom = nullptr;
  }
}

// Flood-fills the mesh from the polygon under the actor and records the room polygons reached as
// its own. The answer is TRUE when the fill completes, when it is being disabled, when it is
// marked to be skipped, or when no navigation data exists. It is FALSE when no polygon lies under
// the seed, another fill is running or the queue is full; after a full queue the polygons already
// recorded stay in the maps while the flag stays clear.
UBOOL FGloamSpatializationRegistry::Spatialize(AActor* _Actor, UBOOL _bEnable) {
  auto* Room = Cast<AGloamKynapseRoom>(_Actor);
  auto* Delimiter = Cast<AGloamKynapseRoomDelimiter>(_Actor);
  if (!Room && !Delimiter) return FALSE;
  const Ky::Database* Database = GetDatabase();
  if (!_bEnable || !Database) {
    ClearActor(_Actor, _bEnable);
    return TRUE;
  }
  if (Delimiter && (Delimiter->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_SkipSpatialization)) return TRUE;
  // A second build replaces the first.
  ClearActor(_Actor, TRUE);
  // The visited list and the queue are members shared by all calls, so a fill started inside
  // another would overwrite them.
  if (bFillInUse) return FALSE;
  bFillInUse = TRUE;
  FillVisited.Empty(FillCapacity);
  FillQueue.Empty(FillCapacity);

  const FVector Seed = Delimiter ? Delimiter->mPassagePoint : Room->Location;
  FLOAT SeedZ = 0.f;
  // Rooms are placed anywhere over their floor: the search reaches well below.
  constexpr FLOAT SeedDepth = 10.f;
  const Ky::PolyRef Start = FindPolyBelow(*Database, ToKit(Seed), SeedDepth, SeedZ, nullptr);
  UBOOL bSucceeded = Start != 0;
  TArray<FPolyKey> Recorded;
  if (bSucceeded) {
    std::unordered_set<FPolyKey> Seen{Start};
    FillQueue.AddItem(Start);
    std::vector<Ky::PolyRef> Neighbours;
    // The queue is read with a moving head and nothing is popped. It therefore ends up holding
    // each polygon reached, and its length is what FillCapacity limits.
    for (INT Head = 0; Head < FillQueue.Num(); ++Head) {
      const FPolyKey Poly = FillQueue[Head];
      const UBOOL bInside = (Database->GetTerrainMask(Poly) & RoomTerrainMask) != 0;
      FillVisited.AddItem(Poly);
      if (bInside) Recorded.AddItem(Poly);
      Neighbours.clear();
      Database->GetNeighbours(Poly, Neighbours);
      for (Ky::PolyRef Next : Neighbours) {
        // A neighbour joins only if it is on the same side of the room terrain mark as the polygon
        // it was reached from, so the whole fill has the kind of its start. This is what stops a
        // room at its border. A start outside room terrain records no polygon.
        if (Seen.count(Next) || ((Database->GetTerrainMask(Next) & RoomTerrainMask) != 0) != bInside) continue;
        if (FillQueue.Num() >= FillCapacity) {
          bSucceeded = FALSE;
          break;
        }
        Seen.insert(Next);
        FillQueue.AddItem(Next);
      }
      if (!bSucceeded) break;
    }
  }
  // The two maps mirror each other: a polygon has one owner, and that owner's list names the
  // polygon. Changing one map without the other would leave polygons that ClearActor cannot find.
  for (FPolyKey Key : Recorded) {
    if (!Key) continue;
    // A polygon that another actor held moves to this one.
    if (AActor* Previous = TriangleToRoom.FindRef(Key)) RoomToTriangles.RemovePair(Previous, Key);
    TriangleToRoom.Set(Key, _Actor);
    RoomToTriangles.Add(_Actor, Key);
  }
  bFillInUse = FALSE;
  if (!bSucceeded) return FALSE;
  if (Room) Room->mRoomFlags |= AGloamKynapseRoom::ROOMFLAG_Spatialized;
  else Delimiter->mDelimiterFlags |= AGloamKynapseRoomDelimiter::DELIMFLAG_Spatialized;
  return TRUE;
}

INT FGloamSpatializationRegistry::GetTriangleCount(const AActor* _Actor) const {
  return RoomToTriangles.Num(const_cast<AActor*>(_Actor));
}

AActor* FGloamSpatializationRegistry::RecordedActorOf(FPolyKey _Key) const {
  return TriangleToRoom.FindRef(_Key);
}

AActor* FGloamSpatializationRegistry::GetRoomOfTriangle(FPolyKey _Key) const { return RecordedActorOf(_Key); }

// Appends without emptying the output. Ids without a room are skipped, and a polygon goes in once
// even if an id is listed twice.
void FGloamSpatializationRegistry::CollectRoomPolys(const TArray<INT>& _RoomIds, TArray<FPolyKey>& _OutPolys) {
  RebuildIfStale();
  TArray<FPolyKey> Keys;
  for (INT RoomId : _RoomIds) {
    AGloamKynapseRoom* Room = GetRoomByID(RoomId);
    if (!Room) continue;
    Keys.Reset();
    RoomToTriangles.MultiFind(Room, Keys);
    for (FPolyKey Key : Keys) _OutPolys.AddUniqueItem(Key);
  }
}

// Looks first at the polygon under the location, then at growing boxes around it. The result is
// the room or delimiter recorded for the polygon found, or null; *_OutPoint is written only when
// there is a result.
AActor* FGloamSpatializationRegistry::FindRoomAtLocation(const FVector& _Location, const FVector& _From,
                                                         UBOOL _bUseDirection, FVector* _OutPoint) {
  RebuildIfStale();
  const Ky::Database* Database = GetDatabase();
  if (!Database || TriangleToRoom.Num() == 0) return nullptr;
  const Ky::Vec3 Point = ToKit(_Location);
  FLOAT Z = 0.f;
  Ky::Vec3 Triangle[3];
  // A polygon that is found here but recorded for nobody does not end the search; the probes below
  // still run.
  const Ky::PolyRef Under = FindPolyBelow(*Database, Point, MinVerticalTolerance + RoomSearchDepth, Z, Triangle);
  if (Under) {
    if (AActor* Found = RecordedActorOf(Under)) {
      // Only a direct hit sets the triangle. A result from the probes leaves the one from an
      // earlier call.
      for (INT i = 0; i < 3; ++i) LastTriangle[i] = ToEngine(Triangle[i]);
      if (_OutPoint) *_OutPoint = ToEngine(Ky::Vec3(Point.X, Point.Y, Z));
      return Found;
    }
  }
  // Off the rooms' polygons: probes of doubling length, aimed along the way the caller came.
  Ky::Vec3 Along(1.f, 0.f, 0.f);
  UBOOL bAimed = FALSE;
  if (_bUseDirection) {
    const Ky::Vec3 Way = Point - ToKit(_From);
    // With almost no movement in plan there is no direction to normalize, so the boxes stay
    // square.
    if (Way.Size2D() > 1e-4f) {
      Along = Ky::Vec3(Way.X, Way.Y, 0.f).GetNormalized();
      bAimed = TRUE;
    }
  }
  const FLOAT Inset = InsetOf(*Database);
  const FLOAT HalfWidth = 0.51f;
  const FLOAT HalfHeight = MinVerticalTolerance + RoomSearchDepth;
  // Kept per thread: rooms are looked up every frame.
  static thread_local std::vector<Ky::PolyRef> Found;
  static thread_local std::vector<Ky::Vec3> Corners;
  // Three rounds at most, with lengths 1, 2 and 4. A round that finds no polygon goes on to the
  // next.
  for (FLOAT Length = 1.f; Length <= 4.f; Length *= 2.f) {
    // The box's bounds in plan: along the way when aimed, else a square.
    const FLOAT HalfLength = Length * 0.5f;
    // These are the axis-aligned bounds of a rectangle turned along the way. For a direction of
    // (0.6, 0.8) and length 2, X is 0.6 * 1 + 0.8 * 0.51 = 1.008 and Y is 0.8 * 1 + 0.6 * 0.51 =
    // 1.106. The box reaches equally far behind the point and ahead of it.
    const Ky::Vec3 Extents = bAimed ? Ky::Vec3(std::abs(Along.X) * HalfLength + std::abs(Along.Y) * HalfWidth,
                                               std::abs(Along.Y) * HalfLength + std::abs(Along.X) * HalfWidth, HalfHeight)
                                    : Ky::Vec3(HalfLength, HalfLength, HalfHeight);
    Found.clear();
    Database->QueryPolys(Point, Extents, Found);
    Ky::PolyRef Nearest = 0;
    Ky::Vec3 NearestPoint;
    FLOAT Best = Ky::LargestFloat;
    for (Ky::PolyRef Poly : Found) {
      Database->GetPolyVertices(Poly, Corners);
      Ky::Vec3 Candidate;
      // Compared without an inset, so that moving points inwards cannot change which polygon is
      // nearest. The inset is applied afterwards, to the winner alone.
      if (!ClosestInsidePolygon(Corners, Point, 0.f, Candidate)) continue;
      const FLOAT Distance = (Candidate - Point).SizeSquared();
      if (Distance < Best) {
        Best = Distance;
        Nearest = Poly;
      }
    }
    if (!Nearest) continue;
    Database->GetPolyVertices(Nearest, Corners);
    ClosestInsidePolygon(Corners, Point, Inset, NearestPoint);
    // Only the nearest polygon decides; other recorded polygons in the same box are not
    // considered.
    if (AActor* Actor = RecordedActorOf(Nearest)) {
      if (_OutPoint) *_OutPoint = ToEngine(NearestPoint);
      return Actor;
    }
  }
  return nullptr;
}

// Turns the actor found into a room id. A delimiter answers with its first room and raises the
// flag, so the caller can tell a passage from a room proper; one without a first room gives -1.
INT FGloamSpatializationRegistry::GetRoomIDAtLocation(const FVector& _Location, UBOOL* _bOutViaDelimiter, FVector* _OutPoint) {
  if (_bOutViaDelimiter) *_bOutViaDelimiter = FALSE;
  AActor* Found = FindRoomAtLocation(_Location, _Location, FALSE, _OutPoint);
  // The boxes are used only while no polygon is recorded at all. Once some are, a location off the
  // mesh gives -1 even when it lies inside a room's box.
  if (!Found && TriangleToRoom.Num() == 0 && GWorld) {
    // No room of the world is on the navigation mesh: the rooms' boxes place the location.
    for (FActorIterator It(GWorld); It; ++It) {
      const AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
      if (!Room || Room->IsPendingKillActor() || !Room->Contains(_Location)) continue;
      if (_OutPoint) *_OutPoint = _Location;
      return (INT)Room->mRoomId;
    }
    return -1;
  }
  if (const auto* Room = Cast<AGloamKynapseRoom>(Found)) return (INT)Room->mRoomId;
  if (const auto* Delimiter = Cast<AGloamKynapseRoomDelimiter>(Found)) {
    const AGloamKynapseRoom* First = Delimiter->GetRoom(0);
    if (!First) return -1;
    if (_bOutViaDelimiter) *_bOutViaDelimiter = TRUE;
    return (INT)First->mRoomId;
  }
  return -1;
}

// Finds the point of one given room that is nearest to the location. _OutPoint is written only
// with a TRUE result, and the room must own polygons for there to be one.
UBOOL FGloamSpatializationRegistry::ProjectToRoom(const FVector& _Location, INT _RoomId, FVector& _OutPoint) {
  AGloamKynapseRoom* Room = GetRoomByID(_RoomId);
  if (!Room) return FALSE;
  RebuildIfStale();
  const Ky::Database* Database = GetDatabase();
  if (!Database) return FALSE;
  TArray<FPolyKey> Owned;
  RoomToTriangles.MultiFind(Room, Owned);
  if (Owned.Num() == 0) return FALSE;
  // The query returns polygons of any owner, and each is tested against this room's; the set keeps
  // that test cheap for rooms with many polygons.
  const std::unordered_set<FPolyKey> Keys(Owned.begin(), Owned.end());
  const Ky::Vec3 Point = ToKit(_Location);
  std::vector<Ky::PolyRef> Found;
  // The box reaches 5 to each side and 2.5 up and down, so a room farther away than that is
  // reported as not found.
  Database->QueryPolys(Point, Ky::Vec3(5.f, 5.f, 2.5f), Found);
  std::vector<Ky::Vec3> Corners;
  // Of the room's polygons in reach, the nearest point over them all.
  UBOOL bFound = FALSE;
  FLOAT Best = Ky::LargestFloat;
  const FLOAT Inset = InsetOf(*Database);
  for (Ky::PolyRef Poly : Found) {
    if (!Keys.count(Poly)) continue;
    Database->GetPolyVertices(Poly, Corners);
    Ky::Vec3 Candidate;
    if (!ClosestInsidePolygon(Corners, Point, Inset, Candidate)) continue;
    const FLOAT Distance = (Candidate - Point).SizeSquared();
    if (Distance < Best) {
      Best = Distance;
      _OutPoint = ToEngine(Candidate);
      bFound = TRUE;
    }
  }
  return bFound;
}

// -- The room actors' part -----------------------------------------------------------------------------

DWORD ComputeRoomID(INT _Group, INT _SubGroup, INT _SubSubGroup, INT _Room) {
  // Each part keeps only its low byte: a group of 257 is packed as 1.
  return MakeRoomID((BYTE)_Group, (BYTE)_SubGroup, (BYTE)_SubSubGroup, (BYTE)_Room);
}

INT GetRoomKindSetting(BYTE _Kind) {
  const UGloamAIManager* Manager = GetRunningAIManager();
  // Kinds 1 to 8 have a limit of their own in the manager. Other kinds, and calls without a
  // running manager, get 1.
  if (!Manager || _Kind < 1 || _Kind > 8) return 1;
  return Manager->GetInvestigatorLimit(_Kind);
}

namespace {

FName RoomLightGroup() { return FName(TEXT("Default")); }
FName RoomLightLitName() { return FName(TEXT("mIsLit")); }

const FGuid* RoomGuidOf(AActor* _Actor) {
  const FGuid* Guid = _Actor ? _Actor->GetPersistenceGuid() : nullptr;
  // An invalid guid counts as none, so callers need only test the pointer for null.
  return Guid && Guid->IsValid() ? Guid : nullptr;
}

UBOOL RoomActorIsLive(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor(); }

// The light's "mIsLit" as it is now and as it was before its last change.
UBOOL ReadRoomLightLit(AGloamSmartObject* _Light, UBOOL& _OutLit, UBOOL& _OutWasLit) {
  FGSOPropertyHandle Handle;
  if (!_Light || !_Light->FindProperty(Handle, RoomLightLitName(), RoomLightGroup()) || !Handle.IsValid()) return FALSE;
  const FGSOPropertyValue* Value = Handle.GetValue();
  // The cast below is not checked, so the type has to be tested first. On FALSE neither output has
  // been written.
  if (Value->GetType() != GSOPROP_Bool) return FALSE;
  const auto* Lit = static_cast<const FGSOPropertyBool*>(Value);
  _OutLit = Lit->Value != 0;
  _OutWasLit = Lit->LastValue != 0;
  return TRUE;
}

// A light the room counts: not held by an NPC, and not of the smart-object type that stays out of
// the rooms' light.
AGSOPointLightSource* AsRoomLight(AActor* _Actor) {
  auto* Light = Cast<AGSOPointLightSource>(_Actor);
  if (!Light || Cast<AGloamPawn_NPC>(Light->Owner) || Light->IsObjectTypeSupported(11)) return nullptr;
  return Light;
}

INT RoomNPCState(const AGloamPawn_NPC* _NPC) {
  return _NPC && _NPC->mContainerManager ? _NPC->mContainerManager->mCurrentContainer : 0;
}
UBOOL IsRoomAlertState(INT _State) { return _State == 4 || _State == 5; }

void RemoveRoomListenerFromNPCs(UGloamAIManager* _Manager, UGloamAIContainerManagerListener* _Listener) {
  if (!_Manager || !_Listener) return;
  // Goes through all the manager's NPCs and not only those in the room, which also reaches an NPC
  // the room no longer lists but whose container manager still holds the listener.
  for (APawn* Pawn : _Manager->mNPCs) {
    auto* NPC = Cast<AGloamPawn_NPC>(Pawn);
    if (RoomActorIsLive(NPC) && NPC->mContainerManager) NPC->mContainerManager->mListeners.RemoveItem(_Listener);
  }
}

// An NPC stands for its controller among the room's initialisation dependencies.
AActor* RoomInitDependencyOf(AActor* _Actor) {
  if (auto* NPC = Cast<AGloamPawn_NPC>(_Actor)) return NPC->Controller;
  return _Actor;
}

}  // namespace

// An initialized room, or one without a guid, takes the actor at once. Otherwise the actor waits
// in mPendingActors and its guid is struck off the list that MayInitialize waits for. Either way
// its guid can join mLinkedObjects, which is what the records save. Spawners are refused.
UBOOL AGloamKynapseRoom::AddActor(AActor* _Actor) {
  if (!_Actor || _Actor->IsA(AWaypointNPCSpawner::StaticClass())) return FALSE;
  const FGuid* Guid = RoomGuidOf(_Actor);
  // A room without an identifier is never looked up by it and is left out of the
  // initialisation: it takes its actors as they come.
  if (IsActorInitialized() || !mRoomGuid.IsValid()) {
    AddToRoom(_Actor);
  } else {
    if (Guid) mExpectedGuids.RemoveItem(*Guid);
    mPendingActors.AddUniqueItem(_Actor);
  }
  if (!Guid) return TRUE;
  // An NPC belongs to the room only while its spawner has not started spawning.
  UBOOL bBelongs = TRUE;
  if (auto* NPC = Cast<AGloamPawn_NPC>(_Actor)) bBelongs = NPC->mSpawner != nullptr;
  if (bBelongs && !mLinkedObjects.ContainsItem(*Guid)) {
    mLinkedObjects.AddItem(*Guid);
    MarkPackageDirty();
  }
  return TRUE;
}

// Takes in only live actors that have begun play. In a room with a guid, the actor needs one as
// well, and that guid decides whether it is already here; a room without one compares the actors
// themselves.
void AGloamKynapseRoom::AddToRoom(AActor* _Actor) {
  if (!RoomActorIsLive(_Actor) || !_Actor->bHasBegunPlay) return;
  const FGuid* Guid = RoomGuidOf(_Actor);
  if (Guid) {
    if (FindContainedIndex(*Guid) != INDEX_NONE) return;
    // The guid and hash lists run in parallel, index by index, so both must be added to and
    // removed from together.
    mContainedGuids.AddItem(*Guid);
    mContainedHashes.AddItem(GetSpatializationGuidHash(*Guid));
  } else if (mRoomGuid.IsValid() || mActors.ContainsItem(_Actor)) {
    return;
  }
  mActors.AddUniqueItem(_Actor);

  if (AGSOPointLightSource* Light = AsRoomLight(_Actor)) {
    // One listener serves all lights of the room and is made when the first one enters.
    if (!mLightListener) {
      mLightListener = ConstructObject<UGSOPropertyListener>(this);
      if (mLightListener) mLightListener->__OnValueChanged__Delegate.Bind(this, FName(TEXT("OnAmbientLightChanged")));
    }
    if (mLightListener) {
      Light->RegisterPropertyListener(RoomLightLitName(), mLightListener, RoomLightGroup());
      // The listener reports only later changes, so a light that is already lit on entry has to be
      // counted here.
      UBOOL bLit = FALSE, bWasLit = FALSE;
      if (ReadRoomLightLit(Light, bLit, bWasLit) && bLit) mAmbientLight += 1.f;
    }
  }
  if (auto* NPC = Cast<AGloamPawn_NPC>(_Actor)) {
    if (NPC->bInitialized && NPC->bHasBegunPlay) {
      if (!mNPCListener) {
        mNPCListener = ConstructObject<UGloamAIContainerManagerListener>(this);
        if (mNPCListener) mNPCListener->__OnContainerChanged__Delegate.Bind(this, FName(TEXT("OnContainerChanged")));
      }
      if (mNPCListener && NPC->mContainerManager) {
        NPC->mContainerManager->mListeners.AddUniqueItem(mNPCListener);
      }
      // The NPC may already be alerted when it enters, and no change event will say so. The
      // recount walks mActors, which is why the actor was added there first.
      UpdateAlertedNPCFlag();
    }
  }
  // The actors that keep the room they are in.
  if (auto* SmartObject = Cast<AGloamSmartObject>(_Actor)) SmartObject->mRoomId = (INT)mRoomId;
  else if (auto* AIActor = Cast<AGloamAIActor>(_Actor)) AIActor->mRoomID = (INT)mRoomId;
}

INT AGloamKynapseRoom::FindContainedIndex(const FGuid& _Guid) const { return mContainedGuids.FindItemIndex(_Guid); }

// _bKeep separates leaving for a while from leaving for good. A kept guid stays in mLinkedObjects
// and, before the room is initialized, returns to the expected list so the room waits for the
// actor again. Otherwise the guid is dropped from both.
void AGloamKynapseRoom::RemoveContainedActor(AActor* _Actor, UBOOL _bKeep) {
  if (!_Actor) return;
  const FGuid* Guid = RoomGuidOf(_Actor);
  // Actors without an identifier only ever entered a room that has none.
  if (!Guid) {
    if (!mRoomGuid.IsValid()) mActors.RemoveItem(_Actor);
    return;
  }
  if (!_bKeep && mLinkedObjects.RemoveItem(*Guid) > 0) MarkPackageDirty();
  const INT Index = FindContainedIndex(*Guid);
  if (Index != INDEX_NONE) {
    mContainedGuids.Remove(Index);
    mContainedHashes.Remove(Index);
    // The actor must be off the list before the alert flag is worked out again below, or the NPC
    // that is leaving would still count.
    mActors.RemoveItem(_Actor);
    if (RoomActorIsLive(_Actor)) {
      if (AGSOPointLightSource* Light = AsRoomLight(_Actor)) {
        UBOOL bLit = FALSE, bWasLit = FALSE;
        UnregisterLight(Light);
        if (ReadRoomLightLit(Light, bLit, bWasLit) && bLit) mAmbientLight -= 1.f;
      }
      if (auto* NPC = Cast<AGloamPawn_NPC>(_Actor)) {
        if (NPC->bInitialized) {
          if (NPC->mContainerManager && mNPCListener) NPC->mContainerManager->mListeners.RemoveItem(mNPCListener);
          UpdateAlertedNPCFlag();
        }
      }
    }
  }
  // Dependencies and expected guids matter only up to initialization.
  if (IsActorInitialized()) return;
  if (AActor* Dependency = RoomInitDependencyOf(_Actor)) RemoveInitDependency(Dependency);
  if (_bKeep) mExpectedGuids.AddUniqueItem(*Guid);
  else mExpectedGuids.RemoveItem(*Guid);
}

void AGloamKynapseRoom::UnregisterLight(AActor* _Light) {
  auto* Light = Cast<AGSOPointLightSource>(_Light);
  if (Light && mLightListener) Light->UnregisterPropertyListener(RoomLightLitName(), mLightListener, RoomLightGroup());
}

// Investigation waypoints come from the graph, which is created or refreshed on the way; that is
// why the const is cast away. For other classes the room's own list is filtered, and a null class
// takes any live actor that has begun play. Results are appended.
void AGloamKynapseRoom::GetActorsOfClass(UClass* _Class, TArray<AActor*>& _OutActors) const {
  if (_Class && _Class->IsChildOf(AWaypointInvestigation::StaticClass())) {
    const_cast<AGloamKynapseRoom*>(this)->GetInvestigationWaypoints(_OutActors);
    return;
  }
  for (AActor* Actor : mActors) {
    if (RoomActorIsLive(Actor) && Actor->bHasBegunPlay && (!_Class || Actor->IsA(_Class))) _OutActors.AddItem(Actor);
  }
}

void AGloamKynapseRoom::GetInvestigationWaypoints(TArray<AActor*>& _OutActors) {
  for (AWaypointInvestigation* Waypoint : GetInvestigationGraph()->mMemberWaypoints) _OutActors.AddItem(Waypoint);
}

// mIsAlerted follows the present state, while the AlertedOnce flag stays set when the alert ends.
// Only that flag goes into the records.
void AGloamKynapseRoom::SetAlertedNPCFlag(BYTE _Value) {
  mIsAlerted = _Value ? 1 : 0;
  if (_Value == 1) mRoomFlags |= ROOMFLAG_AlertedOnce;
}

// One NPC in an alert state is enough. The flag is cleared only after all of them have been looked
// at.
void AGloamKynapseRoom::UpdateAlertedNPCFlag() {
  TArray<AActor*> NPCs;
  GetActorsOfClass(AGloamPawn_NPC::StaticClass(), NPCs);
  for (AActor* Actor : NPCs) {
    if (IsRoomAlertState(RoomNPCState(static_cast<AGloamPawn_NPC*>(Actor)))) {
      SetAlertedNPCFlag(1);
      return;
    }
  }
  SetAlertedNPCFlag(0);
}

void AGloamKynapseRoom::OnContainerChanged(BYTE /*_PreviousContainer*/, BYTE /*_NewContainer*/, APawn* _Pawn) {
  const auto* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  if (!NPC) return;
  // Recounts only when the NPC's state disagrees with the flag. A second NPC becoming alerted
  // changes nothing; one that calms down may have been the last, which only a recount can tell.
  if (IsRoomAlertState(RoomNPCState(NPC)) != (mIsAlerted != 0)) UpdateAlertedNPCFlag();
}

FLOAT AGloamKynapseRoom::ResetPeakAmbientLight() {
  mPeakAmbientLight = mAmbientLight;
  return mPeakAmbientLight;
}

// Moves the room's light level when one of its lights goes on or off, then tells the NPCs near
// that light. With a level of 2 and a weight of 0.5, switching on gives 2.5, and switching off
// again returns it to 2.
void AGloamKynapseRoom::OnAmbientLightChanged(AActor* _Owner, UObject* /*_Instigator*/, FName /*_ArrayName*/, FName _PropertyName) {
  auto* Light = Cast<AGSOPointLightSource>(_Owner);
  if (!RoomActorIsLive(Light) || _PropertyName != RoomLightLitName()) return;
  UBOOL bLit = FALSE, bWasLit = FALSE;
  if (!ReadRoomLightLit(Light, bLit, bWasLit)) return;
  if (Light->mSmartObjectFlags & SOF_SkipRoomRegistration) return;
  const FLOAT Weight = Light->mLightConfig ? Light->mLightConfig->mAmbientWeight : 0.f;
  const FLOAT Old = mAmbientLight;
  // The previous value is needed because a notification can come without a real change; counting
  // lit to lit would add the same light twice.
  if (bLit && !bWasLit) mAmbientLight += Weight;
  else if (!bLit && bWasLit) mAmbientLight -= Weight;
  else return;
  if (mAmbientLight >= Old) mPeakAmbientLight = mAmbientLight;
  UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager) return;
  // The cap limits how far the news of a strong light travels, whatever its own radius.
  const FLOAT Radius = Min(Light->mLightRecord.mRadius, mLightNotificationRadiusCap);
  TArray<FGloamRoomListener> Gathered;
  Manager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Gathered, Light->Location, Radius, (INT)mRoomId);
  FGSOPropertyHandle Handle;
  // The handle used for reading was local to ReadRoomLightLit, so the property is looked up again
  // to pass it on to the NPCs.
  Light->FindProperty(Handle, RoomLightLitName(), RoomLightGroup());
  for (const FGloamRoomListener& Entry : Gathered) {
    auto* NPC = Cast<AGloamPawn_NPC>(Entry.mListener);
    if (!RoomActorIsLive(NPC) || !NPC->bInitialized || !NPC->bHasBegunPlay) continue;
    // The gathered NPCs are checked once more by straight distance; one exactly at the radius is
    // still told.
    if ((NPC->Location - Light->Location).SizeSquared() > Radius * Radius) continue;
    NPC->OnRoomLightChanged(this, Handle, Old, mAmbientLight);
  }
}

// -- Records -------------------------------------------------------------------------------------

FArchive& operator<<(FArchive& _Ar, FGloamKynapseRoomRecord& _Record) {
  _Ar << _Record.mSavedContents << _Record.mFlags << _Record.mPeakAmbientLight;
  return _Ar << _Record.mActionPathStates;
}

namespace {
UActionPathManager* RunningActionPathManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ActionPathManager : nullptr;
}
}  // namespace

void AGloamKynapseRoom::CreatePersistentRecord(FGloamKynapseRoomRecord& _Record) {
  _Record.mSavedContents = mLinkedObjects;
  // The other bits, such as Spatialized, describe the running session and must not come back with
  // a saved game.
  _Record.mFlags = mRoomFlags & ROOMFLAG_AlertedOnce;
  _Record.mPeakAmbientLight = mPeakAmbientLight;
  _Record.mActionPathStates.Empty();
  // The routes that start in this room, by their root's name.
  UActionPathManager* Paths = RunningActionPathManager();
  // Without a path manager the record is still valid but holds no routes.
  if (!Paths) return;
  for (AWaypoint* Root : Paths->mRegisteredWaypoints) {
    if (!Root || Root->mRoomID != (INT)mRoomId || !Root->mActionPath) continue;
    FActionPathRecord Path;
    Root->mActionPath->CreatePersistentRecord(Path);
    _Record.mActionPathStates.Set(Root->GetFName(), Path);
  }
}

// Puts the saved contents back as both the list of linked actors and the list still to be waited
// for, then restores the alert history, the peak light and the routes. The expected list is filled
// first and reduced afterwards by the actors already here.
void AGloamKynapseRoom::ApplyPersistentRecord(const FGloamKynapseRoomRecord& _Record) {
  // What already entered and began play is not waited for again.
  mExpectedGuids = _Record.mSavedContents;
  for (AActor* Pending : mPendingActors) {
    const FGuid* Guid = Pending && Pending->bHasBegunPlay ? RoomGuidOf(Pending) : nullptr;
    if (Guid) mExpectedGuids.RemoveItem(*Guid);
  }
  mLinkedObjects = _Record.mSavedContents;
  // Replaces just the AlertedOnce bit: it is cleared in the current flags and then taken from the
  // record, while the rest keep their present values.
  mRoomFlags = (mRoomFlags & ~ROOMFLAG_AlertedOnce) | (_Record.mFlags & ROOMFLAG_AlertedOnce);
  mPeakAmbientLight = _Record.mPeakAmbientLight;
  UActionPathManager* Paths = RunningActionPathManager();
  if (!Paths) return;
  for (const auto& State : _Record.mActionPathStates) {
    const FString Name = State.Key.ToString();
    AWaypoint* Found = nullptr;
    for (AWaypoint* Root : Paths->mRegisteredWaypoints) {
      // Roots are matched by name as text with letter case ignored, so a renamed root does not get
      // its saved state back.
      if (Root && appStricmp(*Root->GetName(), *Name) == 0) {
        Found = Root;
        break;
      }
    }
    // A route not loaded yet takes its state when its root registers.
    if (!Found) Paths->mPendingRecords.Set(State.Key, State.Value);
    else if (Found->mActionPath) Found->mActionPath->ApplyPersistentRecord(State.Value);
  }
}

void AGloamKynapseRoom::CreateCheckpointRecord(FGloamKynapseRoomRecord& _Record) { CreatePersistentRecord(_Record); }

void AGloamKynapseRoom::ApplyCheckpointRecord(const FGloamKynapseRoomRecord& _Record) { ApplyPersistentRecord(_Record); }

void AGloamKynapseRoom::DebugDumpDependencies() {
  debugf(TEXT("%s: %d saved actors, %d expected"), *GetName(), mLinkedObjects.Num(), mExpectedGuids.Num());
  for (const FGuid& Guid : mLinkedObjects) {
    const AActor* Found = nullptr;
    if (GWorld) {
      // Each guid costs a walk over the world's actors that stops at the first match. A saved
      // actor that is not loaded is printed as (none).
      for (FActorIterator It(GWorld); It && !Found; ++It) {
        const FGuid* Own = It->GetPersistenceGuid();
        if (Own && *Own == Guid) Found = *It;
      }
    }
    debugf(TEXT("  %08X%08X%08X%08X %s%s"), Guid.A, Guid.B, Guid.C, Guid.D, Found ? *Found->GetName() : TEXT("(none)"),
           mExpectedGuids.ContainsItem(Guid) ? TEXT(" expected") : TEXT(""));
  }
}

// -- Life cycle ----------------------------------------------------------------------------------

FGuid* AGloamKynapseRoom::GetPersistenceGuid() { return IsTemplate() ? nullptr : &mRoomGuid; }

void AGloamKynapseRoom::PostLoad() {
  // After loading, the room waits for each actor it was saved with; AddActor strikes them off as
  // they arrive.
  mExpectedGuids = mLinkedObjects;
  Super::PostLoad();
  if (const FSeed* Seed = GetSeedRecord()) mCachedSeed = *Seed;
}

void AGloamKynapseRoom::Serialize(FArchive& Ar) {
  // The names in old data are turned into guids before the parent writes the properties; done
  // later, the new guids would be missing from the saved file. The names are then dropped, so this
  // happens once.
  if (Ar.IsSaving() && mLegacyContentNames.Num() > 0) {
    for (const FString& Name : mLegacyContentNames) {
      // Actors of old data are named in the room's own level.
      AActor* Actor = FindObject<AActor>(GetOuter(), *Name);
      FGuid* Guid = Actor ? Actor->GetPersistenceGuid() : nullptr;
      if (!Guid) continue;
      // An actor without an identity is given one now, as the link would otherwise have nothing to
      // refer to.
      if (!Guid->IsValid()) *Guid = appCreateGuid();
      mLinkedObjects.AddItem(*Guid);
    }
    mLegacyContentNames.Empty();
    MarkPackageDirty();
  }
  Super::Serialize(Ar);
  // Comes after the parent has read the properties, since loading mRoomFlags would overwrite the
  // mark set here.
  if (Ar.IsLoading() && Ar.LicenseeVer() < ROOM_CurrentVersion) {
    mRoomFlags |= ROOMFLAG_OldData;
    mSavedLicenseeVersion = Ar.LicenseeVer();
    MarkPackageDirty();
    if (AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr) Info->SetSpatializationNeedsRebuild(TRUE);
  }
}

UBOOL AGloamKynapseRoom::EnsureSpatialized() {
  if (mRoomFlags & ROOMFLAG_Spatialized) return TRUE;
  // Without navigation data there is nothing to register with, which is no failure.
  return GetSpatializationRegistry().Spatialize(this, TRUE);
}

// A room with a guid takes its id from the level's data if its guid is listed there, and loses its
// id if the data exists without it. A room without a guid keeps the id it was placed with.
void AGloamKynapseRoom::ResolveRoomId() {
  FGloamSpatializationZone* Zone = nullptr;
  FGloamSpatializationArea* Area = nullptr;
  FGloamSpatializationGroup* Group = nullptr;
  FGloamSpatializationRoom* Entry = nullptr;
  // Play begins before the world is current: the room's own level holds the data.
  if (mRoomGuid.IsValid() && GetSpatializationRegistry().FindRoomEntryByGuid(mRoomGuid, Zone, Area, Group, Entry, GetLevel())) {
    mRoomId = ComputeRoomID(Zone->Id, Area->Id, Group->Id, Entry->Id);
  } else if (mRoomGuid.IsValid() && GetSpatializationRegistry().GetData(GetLevel())) {
    // Named by an identifier the level's data does not list. Without data the room keeps the id
    // it was placed with.
    mRoomId = (DWORD)-1;
  }
}

// Runs on each attempt to initialize, so its steps can be repeated: the group takes the room only
// once, and the manager is given it only if the guid is not known there yet. FALSE means that
// there is no manager or still no id.
UBOOL AGloamKynapseRoom::RegisterForInitialization() {
  UGloamAIManager* Manager = GetRunningAIManager();
  if (Manager && (INT)mRoomId == -1) ResolveRoomId();
  if (!Manager || (INT)mRoomId == -1) return FALSE;
  GetSpatializationRegistry().RegisterRoom(this);
  if (mRoomGuid.IsValid() && !Manager->FindAIActor(mRoomGuid)) Manager->RegisterAIActor(this);
  return TRUE;
}

void AGloamKynapseRoom::TakeQueuedActors() { GetSpatializationRegistry().FlushPendingActors(this); }

UBOOL AGloamKynapseRoom::MayInitialize() {
  if (!RegisterForInitialization()) return FALSE;
  UGloamAIManager* Manager = GetRunningAIManager();
  // If another actor is registered under the same guid, this room does not get past this point.
  if (!mRoomGuid.IsValid() || Manager->FindAIActor(mRoomGuid) != this || !EnsureSpatialized()) return FALSE;
  // While saved actors are missing the answer is no, but queued ones are taken in. That can empty
  // the list, and the next call then goes on.
  if (mExpectedGuids.Num() > 0) {
    TakeQueuedActors();
    return FALSE;
  }
  // The actors waiting to enter become dependencies, an NPC being represented by its controller,
  // before the room reports that it may initialize.
  for (AActor* Pending : mPendingActors) {
    if (AActor* Dependency = RoomInitDependencyOf(Pending)) AddInitDependency(Dependency);
  }
  return TRUE;
}

UBOOL AGloamKynapseRoom::IsReadyForInitialization() {
  if (!Super::IsReadyForInitialization() || (INT)mRoomId == -1 || !EnsureSpatialized()) return FALSE;
  // The queued actors must come first: the room is not initialized yet, so they land in
  // mPendingActors and move in with the rest below.
  TakeQueuedActors();
  // AddToRoom may not bring anything back here, but a copy keeps the walk safe.
  const TArray<AActor*> Pending = mPendingActors;
  mPendingActors.Empty();
  for (AActor* Actor : Pending) AddToRoom(Actor);
  // The peak starts from the light of the actors that have just entered, so it has to follow the
  // loop.
  mPeakAmbientLight = mAmbientLight;
  return TRUE;
}

void AGloamKynapseRoom::PreBeginPlay() {
  Super::PreBeginPlay();
  bActorInitialized = 0;
  mLevelInfo = GetLevel() ? Cast<UGloamGameLevelInfo>(GetLevel()->LevelInfo) : nullptr;
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  Rooms.NoteRoomPlaced();
  ResolveRoomId();
  // Rooms with an identifier wait for the actors they saved (one the data does not list, for ever).
  if (mRoomGuid.IsValid()) AController::AddPendingInitialization(this);
  // A room without an id cannot be registered yet. If it has a guid it was queued above, and
  // RegisterForInitialization tries to resolve the id again.
  if ((INT)mRoomId == -1) return;
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    Manager->RegisterAIActor(this);
    Rooms.RegisterRoom(this);
  }
  EnsureSpatialized();
}

// Withdraws the room from the registry, the manager and the NPCs it listens to, and lets its
// actors go while keeping their guids as saved contents. The lists are emptied at the end, which
// also covers actors the loop skipped.
void AGloamKynapseRoom::ClearComponents() {
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  mLevelInfo = nullptr;
  Rooms.RemovePendingForRoom(this);
  mPendingActors.Empty();
  Rooms.UnregisterRoom(this);
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    RemoveRoomListenerFromNPCs(Manager, mNPCListener);
    Manager->UnregisterAIActor(this);
    // Each contained actor leaves for a while: it stays among the saved contents.
    const TArray<AActor*> Contained = mActors;
    for (AActor* Actor : Contained) {
      const FGuid* Guid = RoomGuidOf(Actor);
      if (!Guid || Manager->FindAIActor(*Guid) != Actor) continue;
      // The room is already unregistered, so the registry may not find it by id any more. This
      // call still clears a queued entry of the actor, and the next line removes it from the room
      // directly.
      Rooms.RemoveActorFromRoom(Actor, (INT)mRoomId, 1);
      RemoveContainedActor(Actor, TRUE);
    }
  }
  mContainedGuids.Empty();
  mContainedHashes.Empty();
  mActors.Empty();
  Super::ClearComponents();
}

// Repeats the withdrawal for a room that is destroyed without ClearComponents. After a
// ClearComponents the lists are already empty, so the loop over the lights has nothing to do.
void AGloamKynapseRoom::BeginDestroy() {
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  Rooms.RemovePendingForRoom(this);
  mPendingActors.Empty();
  Rooms.UnregisterRoom(this);
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    RemoveRoomListenerFromNPCs(Manager, mNPCListener);
    Manager->UnregisterAIActor(this);
  }
  for (AActor* Actor : mActors) {
    if (RoomActorIsLive(Actor)) UnregisterLight(Actor);
  }
  Super::BeginDestroy();
}


// -- Delimiters ----------------------------------------------------------------------------------------

UBOOL AGloamKynapseRoomDelimiter::TouchesUngroupedRoom() const {
  for (INT i = 0; i < GetRoomCount(); ++i) {
    if (mRooms[i] && mRooms[i]->HasNoGroup()) return TRUE;
  }
  return FALSE;
}

UBOOL AGloamKynapseRoomDelimiter::QueryLinkedActor() const {
  return mLinkedActor && mLinkedActor->IsRoomRegistrationSkipped();
}

// Sets no collision: it marks the world's spatialization as needing a rebuild.
void AGloamKynapseRoomDelimiter::SetDefaultCollisionType() {
  if (AWorldInfo* Info = GetWorldInfo()) Info->SetSpatializationNeedsRebuild(TRUE);
}

void AGloamKynapseRoomDelimiter::PostLoad() {
  Super::PostLoad();
  // Only the editor shows the sprite, and without a brush there is no outline to place it on.
  if (!GIsEditor || !BrushComponent) return;
  USpriteComponent* Sprite = nullptr;
  for (UActorComponent* Component : Components) {
    if (Component && Component->GetClass() == USpriteComponent::StaticClass() &&
        Component->GetFName() == FName(TEXT("SpriteRoomDelimiter"))) {
      Sprite = static_cast<USpriteComponent*>(Component);
      break;
    }
  }
  if (!Sprite) return;
  // The middle of the brush's bottom outline, in the actor's own space: the mean of its corners.
  const TArray<FVector>& Vertices = BrushComponent->GetHull().GetVertices();
  if (Vertices.Num() == 0) return;
  FLOAT Bottom = Vertices[0].Z;
  for (const FVector& Vertex : Vertices) Bottom = Min(Bottom, Vertex.Z);
  FVector Sum;
  INT Count = 0;
  for (const FVector& Vertex : Vertices) {
    // Averages the corners within 0.1 of the lowest one. A box with its bottom corners at (±100,
    // ±100, -50) gives (0, 0, -50), and the sprite goes 25 above that, to -25. The lowest corner
    // itself passes the test, so Count is at least 1.
    if (Abs(Vertex.Z - Bottom) > 0.1f) continue;
    Sum += Vertex;
    ++Count;
  }
  Sprite->Translation = Sum / (FLOAT)Count + FVector(0.f, 0.f, 25.f);
  if (GetWorld()) ForceUpdateComponents(FALSE);
}

UBOOL AGloamKynapseRoomDelimiter::IsReadyForInitialization() {
  if (!Super::IsReadyForInitialization()) return FALSE;
  // Either flag ends the wait: the polygons are recorded, or the delimiter is meant to have none.
  // Otherwise the fill is tried again on each call.
  if (mDelimiterFlags & (DELIMFLAG_Spatialized | DELIMFLAG_SkipSpatialization)) return TRUE;
  return GetSpatializationRegistry().Spatialize(this, TRUE);
}

void AGloamKynapseRoomDelimiter::PreBeginPlay() {
  Super::PreBeginPlay();
  if (UGloamAIManager* Manager = GetRunningAIManager()) Manager->RegisterAIActor(this);
  // Its registration with the navigation data is its initialisation, asked again until it holds.
  AController::AddPendingInitialization(this);
}

void AGloamKynapseRoomDelimiter::ClearComponents() {
  if (UGloamAIManager* Manager = GetRunningAIManager()) Manager->UnregisterAIActor(this);
  // Also without the mark: a fill that overflowed left polygons naming it.
  GetSpatializationRegistry().Spatialize(this, FALSE);
  Super::ClearComponents();
}

void AGloamKynapseRoomDelimiter::BeginDestroy() {
  // Covers a delimiter destroyed without ClearComponents, so that no polygon goes on naming it.
  GetSpatializationRegistry().Spatialize(this, FALSE);
  Super::BeginDestroy();
}

void AGloamKynapseRoomDelimiter::ProcessTouch(AActor* _Other) {
  UGloamAIManager* Manager = GetRunningAIManager();
  // Only the hero's crossings are passed on; NPCs and other actors are ignored.
  if (Manager && _Other && _Other->IsA(AGloamPawn_Hero::StaticClass())) Manager->OnRoomDelimiter(this, Cast<APawn>(_Other));
}

// The AI manager keeps nothing of the hero leaving a delimiter.
void AGloamKynapseRoomDelimiter::ProcessUnTouch(AActor* /*_Other*/) {}

void AGloamKynapseTerrainTypeVolume::ProcessTouch(AActor* /*_Other*/) {}
void AGloamKynapseTerrainTypeVolume::ProcessUnTouch(AActor* /*_Other*/) {}

// -- Room volumes ----------------------------------------------------------------------------------------

IMPLEMENT_CLASS(AGloamKynapseRoomVolume) {
  CONFIG(Game);
  PROPERTY(Rooms, CPF_Edit);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
  NATIVE(UnTouch);
}
IMPLEMENT_CLASS(AGloamKynapseRoomExtenderVolume) {
  CONFIG(Game);
  PROPERTY(mExtendedRooms, CPF_Edit);
  PROPERTY(mExtentMargin, CPF_Edit);
  PROPERTY(mExtensionMode, CPF_Edit);
  PROPERTY_BOOL(mbEnabled, CPF_Edit);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
}
IMPLEMENT_CLASS(ADEPRECATED_GloamAISpatializationVolume) {
  CONFIG(Game);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
}

void AGloamKynapseRoomVolume::PreBeginPlay() {
  Super::PreBeginPlay();
  if (UGloamAIManager* Manager = GetRunningAIManager()) Manager->mRoomVolumes.AddUniqueItem(this);
}

void AGloamKynapseRoomVolume::ClearComponents() {
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    Manager->mRoomVolumes.RemoveItem(this);
    // The manager must not go on pointing to a volume that leaves the world.
    if (Manager->HeroRoomVolume == this) Manager->HeroRoomVolume = nullptr;
  }
  Super::ClearComponents();
}

void AGloamKynapseRoomVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                                    FVector /*_HitNormal*/) {
  // The collision details are not needed: both ways of reporting a touch end in the same handler.
  ProcessTouch(_Other);
}

void AGloamKynapseRoomVolume::UnTouch(AActor* _Other) { ProcessUnTouch(_Other); }

void AGloamKynapseRoomVolume::ProcessTouch(AActor* _Other) {
  UGloamAIManager* Manager = GetRunningAIManager();
  // The manager holds one volume, so where volumes overlap the one touched last wins.
  if (Manager && _Other && _Other->IsA(AGloamPawn_Hero::StaticClass())) Manager->HeroRoomVolume = this;
}

void AGloamKynapseRoomVolume::ProcessUnTouch(AActor* _Other) {
  UGloamAIManager* Manager = GetRunningAIManager();
  // Leaving any volume clears it, even while the hero still stands in another.
  if (Manager && _Other && _Other->IsA(AGloamPawn_Hero::StaticClass())) Manager->HeroRoomVolume = nullptr;
}

void AGloamKynapseRoomExtenderVolume::ProcessTouch(AActor* /*_Other*/) {}
void AGloamKynapseRoomExtenderVolume::ProcessUnTouch(AActor* /*_Other*/) {}
void ADEPRECATED_GloamAISpatializationVolume::ProcessTouch(AActor* /*_Other*/) {}
void ADEPRECATED_GloamAISpatializationVolume::ProcessUnTouch(AActor* /*_Other*/) {}
