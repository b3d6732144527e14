// Animation sequences, the sets that hold them, and the notifies they fire.
//
// A sequence keeps its keys in blocks of a fixed number of frames. A block is either stored
// decoded (AnimKeyDecoding.h) or compressed; a compressed block is decoded once, on the worker
// pool, the first time a mesh samples it (the loader keeps 16 decompression jobs in flight at
// most), and stays decoded. A set maps its sequences' tracks to bone names; each skeleton that
// plays from it gets a linkup: the track of each of its bones and the bones' translation flags.
#pragma once

#include "AnimationJobs.h"
#include "UnAnimSkeleton.h"
#include "UnArray.h"
#include "UnColor.h"
#include "UnGuid.h"
#include "UnObject.h"
#include "UnQuat.h"
#include "UnRotator.h"
#include "UnVector.h"

class UAnimNotify;
class UAnimSet;
struct FJobListHandle;

// What an animation event is (the sequence events of a playing node, or a notify placed on a
// sequence).
enum EAnimEventKind : BYTE {
  ANIMEVENT_Play = 0,
  ANIMEVENT_Interrupted = 1,
  ANIMEVENT_LoopEnd = 2,
  ANIMEVENT_End = 3,
  ANIMEVENT_EarlyEnd = 4,
  ANIMEVENT_Notify = 5,
  ANIMEVENT_MAX = 6,
};

// Bits of FAnimNotifyEventRecord::Flags.
enum : DWORD {
  // The sequence plays mirrored: left and right are swapped.
  ANIMNOTIFYF_Mirrored = 0x1,
};

// One animation event as it is notified: the skeletal mesh component it happens on, the notify, the
// event's name and two values (the playing node's index in its tree, and the loops it completed).
struct FAnimNotifyEventRecord {
  BYTE Kind = ANIMEVENT_Notify;
  UObject* MeshComponent = nullptr;
  UAnimNotify* Notify = nullptr;
  FName EventName;
  INT Values[2] = {0, 0};
  const class UAnimSequence* Sequence = nullptr;
  // The playing node's rate (negative: backwards).
  FLOAT PlayRate = 1.f;
  DWORD Flags = 0;
  // The play position now and at the previous update (seconds).
  FLOAT CurrentTime = 0.f;
  FLOAT PreviousTime = 0.f;
};

class UAnimNotify : public UObject {
  DECLARE_ABSTRACT_CLASS(UAnimNotify, UObject, 0, Engine)

public:
  // The notify step: the event reaches whoever the notify is for.
  virtual void Notify(const FAnimNotifyEventRecord& Record) { (void)Record; }
  // A notify with a duration: each update inside it, and once when playback passes its end.
  virtual void NotifyTick(const FAnimNotifyEventRecord& Record, FLOAT Time, FLOAT Step, FLOAT Total) {
    (void)Record, (void)Time, (void)Step, (void)Total;
  }
  virtual void NotifyEnd(const FAnimNotifyEventRecord& Record, FLOAT Time) { (void)Record, (void)Time; }
  // A sequence event handed to the shared notify of its kind; the notify takes what it needs of
  // the record, then runs its notify step.
  virtual void DispatchEvent(const FAnimNotifyEventRecord& Record) { Notify(Record); }

  // How the editor shows it on its sequence, and what it takes when its event changes there.
  virtual FString GetEditorComment() const { return FString(); }
  virtual FColor GetEditorColor() const { return NotifyColor; }
  virtual void AnimNotifyEventChanged(const struct FAnimNotifyEvent& Event) { (void)Event; }

  static constexpr FColor DefaultNotifyColor = FColor(255, 200, 200, 255);
  NOT_REFLECTED FColor NotifyColor = DefaultNotifyColor;
  // How long before the end of its event the notify's work should be done (seconds).
  FLOAT NotifyOffset = 0.f;
};

// The shared notify of each sequence event kind (never collected); null: the kind is not notified.
void SetSequenceEventNotify(EAnimEventKind Kind, UAnimNotify* Notify);
UAnimNotify* GetSequenceEventNotify(EAnimEventKind Kind);
// Fills in the shared notify of the record's kind and dispatches it; nothing without one.
void DispatchSequenceEvent(FAnimNotifyEventRecord& Record);

// A notify placed at a time of a sequence.
struct FAnimNotifyEvent {
  FLOAT Time = 0.f;
  FLOAT Duration = 0.f;
  UAnimNotify* Notify = nullptr;
  FName Comment;
};
DECLARE_STRUCT(FAnimNotifyEvent)

enum EAnimCompressionScheme : BYTE {
  // Blocks are kept decoded.
  ACS_Decoded = 0,
  // Each decoded block is kept deflated (zlib).
  ACS_Deflate = 1,
  // Game additions.
  // Wavelet-transformed keys; the game registers the decoder (FAnimBlockDecoder).
  ACS_Wavelet = 2,
  ACS_MAX = 3,
};
DECLARE_ENUM(EAnimCompressionScheme)

// One frame of a sequence's root, as content gives it: where the root is and how it is turned,
// relative to the sequence's start.
struct FAnimRootKey {
  FVector Translation;
  FRotator Rotation;
};
DECLARE_STRUCT(FAnimRootKey)

class FAnimSequenceBlock;

// The decoder of a compression scheme the engine does not decode itself. Runs on the worker pool.
class FAnimBlockDecoder {
public:
  virtual ~FAnimBlockDecoder() = default;
  // Decodes the block's compressed bytes into _Dest (_DestSize bytes) as a decoded block, using
  // the work area; FALSE, leaving _Dest as it was, when the block does not decode.
  virtual UBOOL DecodeBlock(const FAnimSequenceBlock& _Block, BYTE* _Dest, INT _DestSize, BYTE* _Work,
                            INT _WorkSize) const = 0;
};
// The decoder of a scheme (null: none). Registered at start-up, before any block is decoded.
void RegisterAnimBlockDecoder(BYTE Scheme, const FAnimBlockDecoder* Decoder);
const FAnimBlockDecoder* FindAnimBlockDecoder(BYTE Scheme);

// One block of a sequence: the frames it holds, its compressed bytes and, once decoded, its keys.
class FAnimSequenceBlock : public FAnimCompressedBlock {
public:
  enum EState : BYTE { Undecoded, Decoding, Ready };

  INT FirstFrame = 0;
  INT NumFrames = 0;
  INT DecodedSize = 0;
  // How Compressed holds the keys (EAnimCompressionScheme).
  BYTE Scheme = ACS_Deflate;
  TArray<BYTE> Compressed;
  TArray<BYTE> Decoded;
  EState State = Undecoded;

  // Inflates into the work area, then copies to _Dest (or hands a scheme of the game's to its
  // decoder); a block whose sizes do not fit the work area or the destination, or that does not
  // inflate, leaves _Dest as it was.
  void DecodeCompressedSequence(BYTE* _Dest, INT _DestSize, BYTE* _Work, INT _WorkSize) const override;
};

class UAnimSequence : public UObject {
  DECLARE_CLASS(UAnimSequence, UObject, 0, Engine)

public:
  FName SequenceName;
  TArray<FAnimNotifyEvent> Notifies;
  FLOAT SequenceLength = 0.f;
  // Keys of the sequence, one per frame, spread over its length (the first at 0, the last at the end).
  INT NumFrames = 0;
  FLOAT RateScale = 1.f;
  BITFIELD bIsAdditive : 1 = 0;
  BYTE CompressionScheme = ACS_Decoded;
  INT FramesPerBlock = 0;

  // Native: the blocks.
  TArray<FAnimSequenceBlock> Blocks;

  // Root keys written in content: one per frame (or one for the whole sequence), made into the
  // blocks of track 0 at load. The set's first track bone is the root for such a sequence.
  TArray<FAnimRootKey> RootKeys;
  // Makes the blocks of the root keys; FALSE, keeping the sequence as it was, when there are none
  // or their count is neither 1 nor NumFrames.
  UBOOL BuildRootKeyBlocks();

  // Replaces the keys: one FAnimTrackKeys per track of the set, NumFrames keys each, written into
  // blocks of FramesPerBlock frames (at least 1) and kept as Scheme says (decoded or deflated).
  // FALSE, keeping nothing, when a block would not fit in a decoded block.
  UBOOL SetKeys(const FAnimTrackKeys* Tracks, INT NumTracks, INT InNumFrames, FLOAT Length, INT InFramesPerBlock,
                BYTE Scheme, UBOOL bRotationXYZ = FALSE, UBOOL bTranslationRanges = FALSE);
  // Replaces the blocks by ones a scheme's own writer made (the jobs still decoding old ones are
  // waited for).
  void ReplaceBlocks(TArray<FAnimSequenceBlock>&& NewBlocks, INT InNumFrames, FLOAT Length, INT InFramesPerBlock,
                     BYTE Scheme);
  // The block that holds a frame; INDEX_NONE when there is none.
  INT GetBlockIndex(INT Frame) const;
  // The block of a frame, ready for jobs placed on List behind a barrier: decoded, or its
  // decompression placed on List now (which then returns TRUE in bOutDecodeQueued). Null when the
  // sequence has no block there.
  const FAnimSequenceBlock* RequestBlock(INT Frame, FJobListHandle& List, UBOOL& bOutDecodeQueued);
  // The block of a frame once it is decoded: its decompression is run on the pool and waited for
  // when it is not (a block that does not decode stays zero). Null when the sequence has no block
  // there.
  const FAnimSequenceBlock* GetDecodedBlock(INT Frame);
  // One track's transform at a time of the sequence (clamped to its length), sampled on the
  // calling thread as a pose samples it for the root bone or for another bone. FALSE, leaving
  // Out, for a track the set does not have, a sequence without keys, or a block that does not
  // decode.
  UBOOL SampleTrack(INT Track, FLOAT Time, const FBoneAtom& Reference, FBoneAtom& Out, UBOOL bRootBone = TRUE);
  // An additive sequence's base pose: the sequence it was made against, sampled like its own
  // tracks. The identity for a sequence that is not additive or has no base.
  UAnimSequence* AdditiveBasePose = nullptr;
  void SampleAdditiveBasePose(INT Track, FLOAT Time, const FBoneAtom& Reference, FBoneAtom& Out, UBOOL bRootBone = TRUE);

  UAnimSet* GetAnimSet() const;
  void BeginDestroy() override;

  // Game additions: the place the sequence's root starts from (its reference transform) and the
  // sequence's identity within its set, which cinematic positions read.
  FQuat mReferenceRotation = FQuat(0.f, 0.f, 0.f, 1.f);
  FVector mReferenceTranslation;
  FGuid mSequenceId;
  void PostLoad() override;

  // Game additions (Engine/Src/SequenceAnimInfo.cpp).
  // The game's info object of the sequence (its root-motion data), made when the sequence is set
  // up while bCreateSequenceAnimInfo asks for one.
  UObject* SequenceAnimInfo = nullptr;
  BITFIELD bCreateSequenceAnimInfo : 1 = 0;
  // Makes the info object through the game's factory ("GloamSequenceAnimInfoFactory"); nothing
  // without the flag or while packages load asynchronously.
  virtual void CreateSequenceAnimInfo();
};

// A sequence's linkup to one skeleton: per bone, its track (-1 for none), and the translation
// flags the sampling job reads (A: take the track's translation although the set samples
// rotations only; B: keep the mesh's own translation).
struct FAnimSetLinkup {
  TArray<int32> BoneToTrack;
  TArray<BYTE> UseTranslation;
  TArray<BYTE> ForceMeshTranslation;
};

class UAnimSet : public UObject {
  DECLARE_CLASS(UAnimSet, UObject, 0, Engine)

public:
  // The bone of each track of every sequence of the set.
  TArray<FName> TrackBoneNames;
  TArray<UAnimSequence*> Sequences;
  // Sequences sample only rotations but for UseTranslationBoneNames.
  BITFIELD bAnimRotationOnly : 1 = 0;
  TArray<FName> UseTranslationBoneNames;
  TArray<FName> ForceMeshTranslationBoneNames;

  UAnimSequence* FindAnimSequence(FName Name) const;
  // Game additions: the game's per-sequence animation data of the set's sequences.
  UObject* SequenceAnimInfo = nullptr;
  // Adds a sequence made in this set (its outer).
  UAnimSequence* AddSequence(FName Name);
  FAnimSetLinkup MakeLinkup(const FAnimSkeleton& Skeleton) const;
  // How well the set's tracks fit a mesh's skeleton, 0 to 1: every mesh fits here.
  FLOAT GetSkeletalMeshMatchRatio(const class USkeletalMesh* SkeletalMesh) const;
  INT FindTrackIndex(FName BoneName) const;
};
