// Matinee, as far as actors driven by it read it: an interpolation action plays its data (groups of
// tracks) over time; each group drives one actor through an instance of its tracks. A move track
// places its actor from keys of location and rotation, in the world or relative to where the actor
// stood when the group started.
#pragma once

#include "UnMatrix.h"
#include "UnQuat.h"
#include "UnRotator.h"
#include "UnSequence.h"
#include "UnCurve.h"

class AActor;
class USkeletalMesh;
class UInterpGroupInst;
class UInterpTrackInst;

class UInterpTrack : public UObject {
  DECLARE_CLASS(UInterpTrack, UObject, CLASS_Abstract, Engine)

public:
  // A disabled track holds its actor where its first key puts it.
  BITFIELD bDisableTrack : 1 = 0;

  // The time the track is evaluated at when the sequence stands at Position.
  FLOAT GetEvalTime(FLOAT Position) const { return bDisableTrack ? 0.f : Position; }

  // The track's state for a group driving an actor (inside GroupInst); none by default.
  virtual UInterpTrackInst* CreateTrackInst(UInterpGroupInst* /*GroupInst*/) { return nullptr; }
  // The sequence moved to NewPosition: played on, or jumped there (a scrub, a skip).
  virtual void UpdateTrack(FLOAT /*NewPosition*/, UInterpTrackInst* /*TrInst*/, UBOOL /*bJump*/) {}
};

// A keyed object of a Matinee action track: the track runs it when playback passes its key, and
// tells the ones a jump skipped. Both do nothing here.
class UInterpAction : public UObject {
  DECLARE_CLASS(UInterpAction, UObject, 0, Engine)

public:
  virtual void Execute(UInterpTrack* /*Track*/, UInterpTrackInst* /*TrackInst*/) {}
  virtual void ExecuteSkipped(UInterpTrack* /*Track*/, UInterpTrackInst* /*TrackInst*/) {}
};

// A group's state for one track while the sequence plays.
class UInterpTrackInst : public UObject {
  DECLARE_CLASS(UInterpTrackInst, UObject, CLASS_Abstract, Engine)

public:
  // The actor of the group instance it belongs to (its outer); null outside one.
  AActor* GetGroupActor() const;
  // After the group instance has made it, and before the instance lets it go.
  virtual void InitTrackInst(UInterpTrack* /*Track*/) {}
  virtual void TermTrackInst(UInterpTrack* /*Track*/) {}
  // What the track changes is kept as playback starts and put back as it ends.
  virtual void SaveActorState(UInterpTrack* /*Track*/) {}
  virtual void RestoreActorState(UInterpTrack* /*Track*/) {}
};

// A track of one float along its keys (linear between them; 0 without keys).
class UInterpTrackFloatBase : public UInterpTrack {
  DECLARE_CLASS(UInterpTrackFloatBase, UInterpTrack, CLASS_Abstract, Engine)

public:
  TArray<FCurveKey> FloatTrack;
  FLOAT EvalFloat(FLOAT Position) const;
};

// Drives the float parameter ParamName of a particle system.
class UInterpTrackFloatParticleParam : public UInterpTrackFloatBase {
  DECLARE_CLASS(UInterpTrackFloatParticleParam, UInterpTrackFloatBase, 0, Engine)

public:
  FName ParamName;
};

class UInterpTrackInstFloatParticleParam : public UInterpTrackInst {
  DECLARE_CLASS(UInterpTrackInstFloatParticleParam, UInterpTrackInst, 0, Engine)

public:
  // The parameter's value as playback started.
  FLOAT ResetFloat = 0.f;
};

struct FInterpMoveKey {
  FLOAT Time = 0.f;
  FVector Location;
  FRotator Rotation;
};
DECLARE_STRUCT(FInterpMoveKey)

// What a move track's keys are relative to.
enum EInterpTrackMoveFrame : BYTE {
  IMF_World = 0,
  IMF_RelativeToInitial = 1,
  IMF_MAX = 2,
};
DECLARE_ENUM(EInterpTrackMoveFrame)

class UInterpTrackInstMove : public UInterpTrackInst {
  DECLARE_CLASS(UInterpTrackInstMove, UInterpTrackInst, 0, Engine)

public:
  // Where the actor stood when its group started: the frame of relative keys.
  FMatrix InitialTM = FMatrix::Identity;
  FQuat InitialQuat = FQuat(0.f, 0.f, 0.f, 1.f);
};

class UInterpTrackMove : public UInterpTrack {
  DECLARE_CLASS(UInterpTrackMove, UInterpTrack, 0, Engine)

public:
  // In time order.
  TArray<FInterpMoveKey> Keys;
  EInterpTrackMoveFrame MoveFrame = IMF_World;

  // The place at Time: between keys linearly, each rotation axis the shorter way; before the first
  // and after the last key, those keys. FALSE without keys.
  UBOOL GetLocationAtTime(const UInterpTrackInstMove* Inst, FLOAT Time, FVector& OutLocation,
                          FRotator& OutRotation) const;
  // Moves the group's actor to its place at the new position (a jump far-moves it) and tells it
  // with InterpolationMoved. Pawns are left to their own physics, which reads the track.
  void UpdateTrack(FLOAT NewPosition, UInterpTrackInst* TrInst, UBOOL bJump) override;
};

// A key of an animation track: from StartTime on, the group's actor plays AnimSeqName.
struct FAnimControlTrackKey {
  FLOAT StartTime = 0.f;
  FName AnimSeqName;
};
DECLARE_STRUCT(FAnimControlTrackKey)

// Hands the group actor's animation to the matinee while the group's instance lives: the actor
// begins animation control when the instance is made and finishes it when it goes.
class UInterpTrackInstAnimControl : public UInterpTrackInst {
  DECLARE_CLASS(UInterpTrackInstAnimControl, UInterpTrackInst, 0, Engine)

public:
  void InitTrackInst(UInterpTrack* Track) override;
  void TermTrackInst(UInterpTrack* Track) override;
};

class UInterpTrackAnimControl : public UInterpTrack {
  DECLARE_CLASS(UInterpTrackAnimControl, UInterpTrack, 0, Engine)

public:
  // The slot of the actor's animation tree the track plays in.
  FName SlotName;
  // In time order.
  TArray<FAnimControlTrackKey> AnimSeqs;

  UInterpTrackInst* CreateTrackInst(UInterpGroupInst* GroupInst) override;
};

// A key of an action track: at Time the track runs Action for the group's actor.
struct FInterpActionKey {
  FLOAT Time = 0.f;
  UInterpAction* Action = nullptr;
};
DECLARE_STRUCT(FInterpActionKey)

class UInterpTrackInstAction : public UInterpTrackInst {
  DECLARE_CLASS(UInterpTrackInstAction, UInterpTrackInst, 0, Engine)

public:
  // Where the track was last updated; -1 until the first update, so a key at 0 runs too.
  FLOAT LastUpdatePosition = -1.f;
};

// Runs each key's action once as playback passes the key going forward; a jump runs nothing and
// tells the actions it skipped over instead. Going back lets the keys run again.
class UInterpTrackAction : public UInterpTrack {
  DECLARE_CLASS(UInterpTrackAction, UInterpTrack, 0, Engine)

public:
  // In time order.
  TArray<FInterpActionKey> ActionKeys;
  // The mesh the editor shows the track's actions on.
  USkeletalMesh* PreviewSkelMesh = nullptr;

  UInterpTrackInst* CreateTrackInst(UInterpGroupInst* GroupInst) override;
  void UpdateTrack(FLOAT NewPosition, UInterpTrackInst* TrInst, UBOOL bJump) override;
};

class UInterpGroup : public UObject {
  DECLARE_CLASS(UInterpGroup, UObject, 0, Engine)

public:
  // The actors of the variables linked under this name drive the group's instances.
  FName GroupName;
  TArray<UInterpTrack*> InterpTracks;

  // Its first track of the class that has keys (move keys, animations, cuts); null when none.
  UInterpTrack* FindFirstKeyedTrack(UClass* TrackClass) const;
};

// A group whose actor is a pawn the matinee takes from its AI for the scene.
class UInterpGroupAI : public UInterpGroup {
  DECLARE_CLASS(UInterpGroupAI, UInterpGroup, 0, Engine)
};

// A key of a director track: from Time on the view is the camera of that group.
struct FDirectorTrackCut {
  FLOAT Time = 0.f;
  FName TargetCamGroup;
};
DECLARE_STRUCT(FDirectorTrackCut)

// Which camera group the scene is seen through, cut by cut.
class UInterpTrackDirector : public UInterpTrack {
  DECLARE_CLASS(UInterpTrackDirector, UInterpTrack, 0, Engine)

public:
  // In time order.
  TArray<FDirectorTrackCut> CutTrack;
};

// The group of the director track; it drives no actor.
class UInterpGroupDirector : public UInterpGroup {
  DECLARE_CLASS(UInterpGroupDirector, UInterpGroup, 0, Engine)

public:
  UInterpTrackDirector* GetDirectorTrack() const;
};

// One group driving one actor.
class UInterpGroupInst : public UObject {
  DECLARE_CLASS(UInterpGroupInst, UObject, 0, Engine)

public:
  UInterpGroup* Group = nullptr;
  AActor* GroupActor = nullptr;
  // One per track of the group, in the same order (null for tracks without an instance).
  TArray<UInterpTrackInst*> TrackInst;
};

// The instance of an AI group: its actor is a pawn.
class UInterpGroupInstAI : public UInterpGroupInst {
  DECLARE_CLASS(UInterpGroupInstAI, UInterpGroupInst, 0, Engine)
};

class UInterpData : public UObject {
  DECLARE_CLASS(UInterpData, UObject, 0, Engine)

public:
  FLOAT InterpLength = 5.f;
  TArray<UInterpGroup*> InterpGroups;
  // Game additions: marks the data while game code holds it (bits are the user's).
  DWORD InterpDataFlags = 0;

  // The group of that name; null when none.
  UInterpGroup* FindGroupByName(FName Name) const;
  // The director group's track; null without one.
  UInterpTrackDirector* FindDirectorTrack() const;
};

// Plays its data from the start when activated, PlayRate seconds a second, until its length; its
// instance data is made at activation when it has none and let go when it ends.
class USeqAct_Interp : public USeqAct_Latent {
  DECLARE_CLASS(USeqAct_Interp, USeqAct_Latent, 0, Engine)

public:
  UInterpData* InterpData = nullptr;
  FLOAT PlayRate = 1.f;
  // Seconds into the data.
  FLOAT Position = 0.f;
  BITFIELD bIsPlaying : 1 = 0;
  TArray<UInterpGroupInst*> GroupInst;

  // The group drives Actor from now on; the move track instances take the actor's place as their
  // initial frame. Null for a group not in the data.
  UInterpGroupInst* AddGroupActor(UInterpGroup* Group, AActor* Actor);
  // The group instance driving Actor; null when none does.
  UInterpGroupInst* FindGroupInst(const AActor* Actor) const;
  // Makes the instance data: one group instance per actor linked under the group's name (one
  // without an actor for a group that has none). Replaces what was there.
  void InitInterp();
  // Lets the instance data go; each track instance is told first. Subclasses hear of it here.
  virtual void TermInterp();
  // Stops playing where it stands; it ends as aborted at its next update.
  void Stop();

  // Each track instance is told, then the instances are let go.
  void ReleaseGroupInsts();
  // Moves the sequence to NewPosition and updates every track there.
  void SetPosition(FLOAT NewPosition, UBOOL bJump);

  void Activated() override;
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  void DeActivated() override;
  // Checkpoints keep where it stands and whether it plays.
  void SerializeCheckpointExtension(FArchive& Ar) override;

  // The playing interpolation that drives Actor through a move track, with that track and its
  // instance. FALSE when none does.
  static UBOOL FindInterpMoveTrack(const AActor* Actor, USeqAct_Interp*& OutAction, UInterpTrackMove*& OutTrack,
                                   UInterpTrackInstMove*& OutInst);
};
