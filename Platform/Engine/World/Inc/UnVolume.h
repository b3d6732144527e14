// Volumes: actors that stand for a region (a box or a convex hull) rather than a solid thing.
// Actors moving through one touch it; a physics volume also sets the physics of the actors whose
// location it contains (gravity, friction, water), the one with the highest priority winning.
#pragma once

#include "UnActor.h"
#include "UnCollisionShapes.h"
#include "UnPrimitiveComponent.h"

// One element of a brush's cooked geometry, twenty 32-bit words: a placement in the component's
// space, the box's full size along its axes and a flag word.
struct FBrushElement {
  FMatrix TM = FMatrix::Identity;
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT Z = 0.f;
  DWORD Flags = 0;
};
static_assert(sizeof(FBrushElement) == 20 * sizeof(DWORD));

// A volume's shape: a convex hull in the component's own space (a box by default).
class UBrushComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UBrushComponent, UPrimitiveComponent, 0, Engine)

public:
  // The region when it is a box (content gives volumes this way; made from a template or loaded, the
  // component takes it); empty once planes set it.
  FBox BrushBox;

  UBrushComponent();

  // The region, in the component's space. FALSE, keeping the old one, for planes that bound no volume.
  void SetBox(const FBox& LocalBox);
  UBOOL SetPlanes(const TArray<FPlane>& LocalPlanes);
  // Makes the hull again from an edited BrushBox (a region given by planes stays as it is).
  void RefreshCachedShape();
  // The cooked geometry's elements; InitBrushElements makes the region the box round them.
  NOT_REFLECTED TArray<FBrushElement> BrushElements;
  void InitBrushElements();
  const FCollisionConvexHull& GetHull() const { return Hull; }

  UBOOL GetCollisionShape(FCollisionShape& OutShape) const override;
  // The editor's wire brush; none in the game.
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  // Game addition: its region as a convex element (Engine/Src/GJKGeomPrimitives.cpp).
  void GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD TraceFlags, BYTE Channel) override;
  void PostInitProperties() override;
  void PostLoad() override;

private:
  FCollisionConvexHull Hull;
};

class AVolume : public AActor {
  DECLARE_CLASS(AVolume, AActor, 0, Engine)

public:
  UBrushComponent* BrushComponent = nullptr;
  // What the editor draws it in.
  FColor BrushColor = FColor(255, 255, 255, 255);

  AVolume();

  // Whether the point lies inside the volume (strictly or on its faces).
  UBOOL Encompasses(const FVector& Point) const;
  DWORD GetTraceKind(const UPrimitiveComponent* Primitive) const override;

protected:
  // For volumes whose brush is a component of their own kind.
  explicit AVolume(UClass* BrushComponentClass);
};

class APhysicsVolume : public AVolume {
  DECLARE_CLASS(APhysicsVolume, AVolume, 0, Engine)

public:
  // Added to the velocity of actors inside.
  FVector ZoneVelocity;
  FLOAT GroundFriction = 8.f;
  FLOAT TerminalVelocity = 4000.f;
  FLOAT FluidFriction = 0.3f;
  FLOAT DamagePerSec = 0.f;
  // Among overlapping volumes the highest wins.
  INT Priority = 0;
  BITFIELD bWaterVolume : 1 = 0;
  BITFIELD bPainCausing : 1 = 0;

  FLOAT GetGravityZ() override;
  DWORD GetTraceKind(const UPrimitiveComponent* Primitive) const override;

  // Game additions: the zone actor the volume belongs to (the audio zones); null: none.
  AActor* ZoneActor = nullptr;

  SCRIPT_EVENT(void, ActorEnteredVolume, (AActor * Other))
  SCRIPT_EVENT(void, ActorLeavingVolume, (AActor * Other))
};

// Blocks what moves into it as level geometry does (invisible walls), while still a volume.
class ABlockingVolume : public AVolume {
  DECLARE_CLASS(ABlockingVolume, AVolume, 0, Engine)

public:
  DWORD GetTraceKind(const UPrimitiveComponent* Primitive) const override;
};

// Fires its touch events on what enters; its flag word's bits belong to the level's designers.
class ATriggerVolume : public AVolume {
  DECLARE_CLASS(ATriggerVolume, AVolume, 0, Engine)

public:
  DWORD TriggerFlags = 0;
};

class ULevelStreaming;

// Game additions: what the game keeps per level of a streaming volume, paired with the level by
// its package name.
struct FStreamingLevelInfoEntry {
  // The level's name as designers see it.
  FString mLabel;
  FName mPackageName;
  // Read by the streaming code; a new entry has 6.
  BYTE mSetting = 6;
};
DECLARE_STRUCT(FStreamingLevelInfoEntry)

// Marks where a streaming level is wanted: the streaming levels that list it (their
// StreamingVolumes) belong to the places it covers.
class ALevelStreamingVolume : public AVolume {
  DECLARE_CLASS(ALevelStreamingVolume, AVolume, 0, Engine)

public:
  BITFIELD bDisabled : 1 = 0;
  // The levels the volume controls, as the editor lists them.
  TArray<ULevelStreaming*> StreamingLevels;

  // Game additions (Engine/Src/LevelStreamingVolumeInfo.cpp).
  // One entry per level of StreamingLevels, in the same order once synchronised.
  TArray<FStreamingLevelInfoEntry> StreamingLevelInfo;
  // Adds entries for new levels, drops those of levels gone, and orders StreamingLevels as the
  // entries are.
  void SyncStreamingLevelInfo();
  // An edit of either list synchronises them; any edit refreshes the brush's cached shape.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void PostEditImport() override;
};

// The physics volume of places no other volume covers; the world info keeps one.
class ADefaultPhysicsVolume : public APhysicsVolume {
  DECLARE_CLASS(ADefaultPhysicsVolume, APhysicsVolume, 0, Engine)

public:
  ADefaultPhysicsVolume();
};
