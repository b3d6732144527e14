// Collision results and what steers a check: FCheckResult (one hit, chained into lists on a memory
// stack), the trace flags, and the collision channels with a primitive's response per channel.
//
// Every check in the engine follows two conventions: the end point comes before the start point,
// and a check returns TRUE when nothing was hit ("clear") and FALSE after filling its result.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"
#include "UnVector.h"

#include <type_traits>

class AActor;
class UPrimitiveComponent;
class UMaterialInterface;
class UPhysicalMaterial;
class ULevel;
class FMemStack;
struct FPhysicsObject;
struct FPawnCollisionShape;

// Trace flags. The primitive-kind bits choose what takes part; a check takes the primitives whose
// own kind bits meet its flags. The rest change how the check runs or what it reports.
inline constexpr DWORD TRACE_Pawns = 0x00000001;             // pawns
inline constexpr DWORD TRACE_Movers = 0x00000002;            // movers (doors, lifts, moving platforms)
inline constexpr DWORD TRACE_Level = 0x00000004;             // the levels' static geometry
inline constexpr DWORD TRACE_Volumes = 0x00000008;           // volumes
inline constexpr DWORD TRACE_Others = 0x00000010;            // every other actor
inline constexpr DWORD TRACE_Blocking = 0x00000040;          // only what blocks the tracing actor
inline constexpr DWORD TRACE_LevelGeometry = 0x00000080;     // static meshes placed in a level
inline constexpr DWORD TRACE_ShadowCast = 0x00000100;        // a light ray: shadow casters, by their triangles
inline constexpr DWORD TRACE_StopAtAnyHit = 0x00000200;      // stop at the first hit found, not the nearest
inline constexpr DWORD TRACE_SingleResult = 0x00000400;      // one result only
inline constexpr DWORD TRACE_Material = 0x00000800;          // report the material of the surface hit
inline constexpr DWORD TRACE_Visible = 0x00001000;           // a sight line: what does not block sight lets it by
inline constexpr DWORD TRACE_Terrain = 0x00002000;           // terrain
inline constexpr DWORD TRACE_PhysicsVolumes = 0x00008000;    // volumes that change movement (water, pain, gravity)
inline constexpr DWORD TRACE_ComplexCollision = 0x00020000;  // meshes answer by their triangles, not simple shapes
inline constexpr DWORD TRACE_Accurate = 0x00080000;          // exact times: no back-off from what was hit
inline constexpr DWORD TRACE_LightAffected = 0x00200000;     // with TRACE_ShadowCast: only what the light affects
inline constexpr DWORD TRACE_GameShape = 0x00400000;         // an extent check by the game's pawns sweeps a cylinder
inline constexpr DWORD TRACE_SkeletalMeshes = 0x00800000;    // skeletal meshes by triangles, and those without bodies
inline constexpr DWORD TRACE_SoundObstruction = 0x01000000;  // the sound system's obstruction rays
inline constexpr DWORD TRACE_GameChannel12 = 0x02000000;     // the game's channel bit 12: what answers it is the game's
inline constexpr DWORD TRACE_GameChannel13 = 0x04000000;     // the game's channel bit 13; likewise

// The bits that name kinds of primitive: a hash element answers a check when its kind bits and
// the check's flags share one of these.
inline constexpr DWORD TRACE_PrimitiveKinds = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others |
                                              TRACE_LevelGeometry | TRACE_Terrain | TRACE_PhysicsVolumes |
                                              TRACE_SkeletalMeshes | TRACE_SoundObstruction | TRACE_GameChannel12 |
                                              TRACE_GameChannel13;
// The thirteen bits that have a game collision channel: the primitive kinds and TRACE_ComplexCollision.
inline constexpr DWORD TRACE_ChannelFlags = TRACE_PrimitiveKinds | TRACE_ComplexCollision;

// The sets the game's code passes most.
inline constexpr DWORD TRACE_World = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry | TRACE_Terrain;
inline constexpr DWORD TRACE_Actors = TRACE_Pawns | TRACE_Volumes | TRACE_Others;
inline constexpr DWORD TRACE_AllBlocking =
    TRACE_World | TRACE_Pawns | TRACE_Volumes | TRACE_Others | TRACE_Blocking | TRACE_SkeletalMeshes;
static_assert(TRACE_World == 0x2086 && TRACE_AllBlocking == 0x8020DF, "the sets the game's code spells out in hex");

// Collision channels: the byte a check passes to say what it is for. The engine keeps sixteen and
// gives them no meaning of its own; a primitive's channel response may hide the primitive from a
// channel or choose its simple or complex collision for it.
inline constexpr BYTE COLLISIONCHANNEL_Default = 0;
inline constexpr INT COLLISIONCHANNEL_Num = 16;
// No channel: every primitive answers with its defaults.
inline constexpr BYTE COLLISIONCHANNEL_None = 16;

// One primitive's answer for a channel.
enum ECollisionResponse : BYTE {
  COLLISIONRESPONSE_Ignore = 0,   // the channel does not see the primitive
  COLLISIONRESPONSE_Simple = 1,   // the channel tests the primitive's simple collision
  COLLISIONRESPONSE_Complex = 2,  // the channel tests the primitive's triangles
  COLLISIONRESPONSE_Default = 0xFF,  // no answer: the primitive's defaults decide
};

// A primitive's response per channel. Every channel starts without an answer.
struct FCollisionChannelResponse {
  BYTE Responses[COLLISIONCHANNEL_Num];

  FCollisionChannelResponse() {
    for (BYTE& Response : Responses) Response = COLLISIONRESPONSE_Default;
  }

  // FALSE, storing nothing, for a channel outside 0..15.
  UBOOL SetResponse(INT Channel, ECollisionResponse Response);
  // COLLISIONRESPONSE_Default for a channel outside 0..15.
  ECollisionResponse GetResponse(INT Channel) const;
  // TRUE when the channel has an answer: Ignore sets bIgnore (and clears bUseSimple), Simple and
  // Complex set bUseSimple and clear bIgnore. Without an answer both outputs keep their values.
  UBOOL Lookup(INT Channel, UBOOL& bUseSimple, UBOOL& bIgnore) const;
  UBOOL IgnoresChannel(INT Channel) const { return GetResponse(Channel) == COLLISIONRESPONSE_Ignore; }
};

// One hit. Checks fill Location (where the moved point or box centre is at contact), Normal (of
// the surface hit, facing back toward the mover), Time (0..1 along the path) and, when the path
// started inside something, set bStartPenetrating with Time 0 and a normal that leads out.
// A check that hits nothing leaves its result as it found it.
//
// Results live on a memory stack and are chained by Next; nothing in them needs destroying, so
// releasing the mark releases a whole list.
struct FCheckResult {
  FCheckResult* Next = nullptr;
  AActor* Actor = nullptr;
  FVector Location;
  FVector Normal;
  FLOAT Time = 1.f;
  INT Item = INDEX_NONE;  // the triangle or body hit, when the primitive has several
  UMaterialInterface* Material = nullptr;
  UPhysicalMaterial* PhysMaterial = nullptr;
  UPrimitiveComponent* Component = nullptr;
  FName BoneName;
  ULevel* Level = nullptr;
  INT LevelIndex = INDEX_NONE;
  UBOOL bStartPenetrating = FALSE;
  INT SurfaceIndex = INDEX_NONE;  // the surface of the triangle or shape hit, in its owner's table

  FCheckResult() = default;
  explicit FCheckResult(FLOAT InTime) : Time(InTime) {}

  FCheckResult* GetNext() const { return Next; }
  // Back to a fresh result with the given time.
  void Reset(FLOAT InTime = 1.f) { *this = FCheckResult(InTime); }

  // Game additions.
  FPhysicsObject* PhysicsObject = nullptr;         // the body's record that a collision query hit
  FPawnCollisionShape* CollisionShape = nullptr;  // the pawn step cache's shape record that was hit
};

static_assert(std::is_trivially_destructible_v<FCheckResult>, "results are released with their memory mark");

// A fresh result (time 1) on Mem.
FCheckResult* NewCheckResult(FMemStack& Mem);
// A copy of Source on Mem, unlinked.
FCheckResult* CopyCheckResult(FMemStack& Mem, const FCheckResult& Source);
// Sorts a list by time, earliest first; equal times keep their order. Allocates nothing.
FCheckResult* SortCheckResultsByTime(FCheckResult* List);
INT CountCheckResults(const FCheckResult* List);

// Builds a list in order on a memory stack.
class FCheckResultList {
public:
  // Appends a copy of Hit; returns the copy.
  FCheckResult* Add(FMemStack& Mem, const FCheckResult& Hit);
  void SortByTime();

  FCheckResult* GetHead() const { return Head; }
  INT Num() const { return Count; }

private:
  FCheckResult* Head = nullptr;
  FCheckResult* Tail = nullptr;
  INT Count = 0;
};
