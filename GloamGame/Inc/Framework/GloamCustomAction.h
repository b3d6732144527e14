// Custom actions: small scripted performances of a pawn. One or several custom animations play on
// the pawn's custom animation nodes, optionally with a change of physics mode, foot IK off, a glide
// of the pawn to a target place and a blend of its mesh offset, for as long as the animations last.
// Authored as data; level scripts play them (UGloamSeqAct_PlayCustomAction) and NPC action
// requests set them on their pawns.
#pragma once

#include "UnObject.h"
#include "UnRotator.h"
#include "UnScript.h"

class AGloamPawn;

// The pawn's custom animation nodes. The first six are watched for the end of what they play.
enum ECustomAnimNode : BYTE {
  CANODE_FullBody = 0,
  // Plays over the body: an action on it alone leaves the mesh's root motion as it is.
  CANODE_Overlay = 1,
  CANODE_UpperBody = 2,
  CANODE_Arms = 3,
  CANODE_Head = 4,
  CANODE_Face = 5,
  CANODE_Props = 6,
  CANODE_MAX = 7,
};
DECLARE_ENUM(ECustomAnimNode)
// The nodes whose animations end an action and set its glide.
inline constexpr BYTE CANODE_NumWatched = 6;

// Custom action flags.
inline constexpr DWORD CUSTOMACTION_PawnOptionOff = 1u << 2;  // the pawn's custom-action option is off meanwhile
inline constexpr DWORD CUSTOMACTION_NoFootIK = 1u << 3;       // "FootIKActivation" is 0 meanwhile
inline constexpr DWORD CUSTOMACTION_MoveToTarget = 1u << 6;   // glides to TargetLocation and TargetRotation
inline constexpr DWORD CUSTOMACTION_BlendMeshValues = 1u << 7;  // blends the mesh offset to MeshValues

// Custom animation flags.
inline constexpr DWORD CUSTOMANIM_Loop = 1u << 0;
inline constexpr DWORD CUSTOMANIM_PawnFlag = 1u << 1;  // handed to the pawn's node

// Physics mode values of an action that mean "leave it" (Physics) and "restore it" (EndPhysics).
inline constexpr BYTE CUSTOMACTION_KeepPhysics = 13;

// The mode that plays one entry chosen by weight; any other plays them all.
inline constexpr BYTE CUSTOMACTION_ModeRandom = 2;
// Data saved with this mode plays like the random mode.
inline constexpr BYTE CUSTOMACTION_ModeRandomOld = 1;

struct FCustomActionAnim {
  // None: an empty entry.
  FName AnimName;
  BYTE Node = CANODE_FullBody;
  // Timings handed to the node with the animation; the third is also the blend-out of a stop and the
  // time cut from the animation's end when the glide's length is worked out.
  FLOAT Value1 = 0.f;
  FLOAT Value2 = 0.f;
  FLOAT Value3 = 0.f;
  DWORD AnimFlags = 0;
  INT Weight = 1;
};
DECLARE_STRUCT(FCustomActionAnim)

class UGloamCustomAction : public UObject {
  DECLARE_CLASS(UGloamCustomAction, UObject, 0, GloamGame)

public:
  TArray<FCustomActionAnim> Anims;
  BYTE PlayMode = 0;
  BYTE Physics = CUSTOMACTION_KeepPhysics;
  BYTE EndPhysics = CUSTOMACTION_KeepPhysics;
  // What Start found, for Stop to put back: the physics mode and the mesh's two root-motion modes.
  BYTE SavedPhysics = 0;
  BYTE SavedRootMotionMode = 0;
  BYTE SavedRootMotionRotationMode = 0;
  // When not 0, the action ends once Elapsed is past it.
  FLOAT Duration = 0.f;
  DWORD Flags = 0;
  // Used when above 0.1; else the pawn's defaults.
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  // The pawn's custom-action value while the action runs.
  INT PawnValue = 0;
  FLOAT Elapsed = 0.f;
  // Objects and names the action's data refers to while it exists; let go when it is destroyed.
  TArray<UObject*> EventTargets;
  TArray<FName> EventNames;
  FVector TargetLocation;
  FRotator TargetRotation;
  // The mesh offset the action blends to.
  FVector MeshValues;
  AGloamPawn* Owner = nullptr;
  // The template a pawn made this action from (its own custom actions record it).
  UGloamCustomAction* Template = nullptr;
  // What the waypoint actions that play it tell their routine: how the NPC's movement stops for
  // it, and the kind of interaction it shows (0: none).
  BYTE mStopKind = 0;
  BYTE mInteractionKind = 0;

  SCRIPT_NATIVE(void, SetOwner, (AGloamPawn * _Owner))
  virtual void Tick(FLOAT _DeltaTime);
  // An animation of a node ended: the first of the action's own to end ends the action.
  virtual void OnAnimEnd(BYTE _Node, FName _AnimName);
  // Plays the entries (or, in the random mode, entry _Index, or one picked by weight for -1). FALSE
  // when nothing started.
  virtual UBOOL Start(INT _Index);
  virtual void Stop();
  // The place the pawn glides to while the action runs.
  virtual void SetTargetTransform(const FVector& _Location, const FRotator& _Rotation);

  // The entry to play: one picked at random by weight (appRand); 0 with fewer than two.
  INT PickWeighted() const;

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;

private:
  // The longest of the playing entries' animations less their cut; 0 when none plays.
  FLOAT GetGlideLength() const;
  void PlaceAtTarget();
};
