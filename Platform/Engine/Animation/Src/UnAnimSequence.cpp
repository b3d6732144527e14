// Animation sequences, sets, notifies, and the loader that decodes compressed blocks on the pool.
#include "UnAnimSequence.h"

#include "UnClassBuilder.h"
#include "UnCompression.h"
#include "UnSync.h"
#include "WorkerPool.h"

#include <cstring>

IMPLEMENT_CLASS(UAnimNotify) { PROPERTY(NotifyOffset, CPF_Edit); }

IMPLEMENT_STRUCT(FAnimNotifyEvent, Engine) {
  PROPERTY(Time);
  PROPERTY(Duration);
  PROPERTY(Notify);
  PROPERTY(Comment);
}

IMPLEMENT_STRUCT(FAnimRootKey, Engine) {
  PROPERTY(Translation);
  PROPERTY(Rotation);
}

IMPLEMENT_ENUM(EAnimCompressionScheme, Engine, "ACS_Decoded", "ACS_Deflate", "ACS_Wavelet", "ACS_MAX")

namespace {

UAnimNotify* GSequenceEventNotifies[ANIMEVENT_MAX] = {};
const FAnimBlockDecoder* GBlockDecoders[ACS_MAX] = {};

// The compressed-animation loader: at most 16 decompression jobs in flight, each with its own
// completion event; a slot is reused only once its job has signalled.
class FAnimDecompressionQueue {
public:
  enum { NumSlots = 16 };

  FAnimDecompressionQueue() {
    for (FSlot& Slot : Slots) {
      Slot.Done.Create(TRUE);
      // The job is given the address of an event pointer, so that pointer must live as long as the
      // job does; the slot array is a fixed member and never moves.
      Slot.DonePtr = &Slot.Done;
    }
  }

  void Queue(FAnimSequenceBlock& Block, FJobListHandle& List) {
    FSlot& Slot = TakeSlot();
    Slot.Block = &Block;
    Slot.List = List.mList;
    // The event may still carry the signal of the slot's previous job. Without the reset, Wait(0)
    // could report the new job as done before it has run.
    Slot.Done.Reset();
    Block.Decoded.Empty();
    // The buffer gets its full size before the job is submitted, because the job receives a raw
    // pointer into it. Decoded must not be resized again until Finish has run for this slot.
    Block.Decoded.AddZeroed(Block.DecodedSize);
    Block.State = FAnimSequenceBlock::Decoding;
    FJobDesc Desc;
    SetupDecompressJob(Desc, &Block, Block.Compressed.Num(), Block.Decoded.GetData(), Block.Decoded.Num(),
                       &Slot.DonePtr);
    List.Submit(&Desc);
  }

  // A block decoding on List may be sampled behind a barrier there; on another list it is waited for.
  void Settle(FAnimSequenceBlock& Block, const FJobListHandle& List) {
    for (FSlot& Slot : Slots) {
      if (Slot.Block != &Block) continue;
      // On the same list this only polls, and an unfinished block stays Decoding. On another list
      // the poll is skipped and Finish blocks until the job signals.
      if (Slot.List != List.mList || Slot.Done.Wait(0)) Finish(Slot);
      return;
    }
  }

  // Waits for every job of the blocks of a sequence that goes away.
  void Forget(const UAnimSequence& Sequence) {
    for (FSlot& Slot : Slots) {
      // A slot belongs to the sequence if its block address lies inside the Blocks array. That
      // holds only while the array is in place, so Forget has to run before Blocks is moved,
      // replaced or freed.
      if (Slot.Block && Slot.Block >= Sequence.Blocks.GetData() &&
          Slot.Block < Sequence.Blocks.GetData() + Sequence.Blocks.Num()) {
        Finish(Slot);
      }
    }
  }

private:
  struct FSlot {
    FEvent Done;
    FEvent* DonePtr = nullptr;
    FAnimSequenceBlock* Block = nullptr;
    FJobList* List = nullptr;
  };

  // This is where a Decoding block becomes Ready; the job's signal alone does not change its
  // state. The state is written through Slot.Block, so the block must still exist when this runs.
  void Finish(FSlot& Slot) {
    Slot.Done.Wait();
    Slot.Block->State = FAnimSequenceBlock::Ready;
    Slot.Block = nullptr;
    Slot.List = nullptr;
  }

  // Takes a free slot first, then one whose job has signalled, and blocks only when all 16 are
  // busy. The second pass is needed because a slot stays occupied after its job ends until Finish
  // clears it.
  FSlot& TakeSlot() {
    for (FSlot& Slot : Slots) {
      if (!Slot.Block) return Slot;
    }
    for (FSlot& Slot : Slots) {
      if (Slot.Done.Wait(0)) {
        Finish(Slot);
        return Slot;
      }
    }
    // All in flight: the oldest is waited for.
    FSlot& Oldest = Slots[Next];
    // Next moves only on this path, so forced waits go round the slots: 0 first, then 1, and after
    // 15 back to 0.
    Next = (Next + 1) % NumSlots;
    Finish(Oldest);
    return Oldest;
  }

  FSlot Slots[NumSlots];
  INT Next = 0;
};

FAnimDecompressionQueue& DecompressionQueue() {
  // Built on the first call, which is when the slots' events are created.
  static FAnimDecompressionQueue Queue;
  return Queue;
}

}  // namespace

void SetSequenceEventNotify(EAnimEventKind Kind, UAnimNotify* Notify) {
  if (Kind >= ANIMEVENT_MAX) return;
  // The old notify leaves the root set before the new one enters it. Setting the same notify again
  // therefore ends with it rooted; in the reverse order it would end unrooted and could be garbage
  // collected.
  if (GSequenceEventNotifies[Kind]) GSequenceEventNotifies[Kind]->RemoveFromRoot();
  GSequenceEventNotifies[Kind] = Notify;
  if (Notify) Notify->AddToRoot();
}

UAnimNotify* GetSequenceEventNotify(EAnimEventKind Kind) {
  return Kind < ANIMEVENT_MAX ? GSequenceEventNotifies[Kind] : nullptr;
}

// With no notify registered for the kind, the record is left untouched and nothing is dispatched.
void DispatchSequenceEvent(FAnimNotifyEventRecord& Record) {
  UAnimNotify* Notify = GetSequenceEventNotify((EAnimEventKind)Record.Kind);
  if (!Notify) return;
  Record.Notify = Notify;
  Notify->DispatchEvent(Record);
}

// ---- blocks ----

void RegisterAnimBlockDecoder(BYTE Scheme, const FAnimBlockDecoder* Decoder) {
  // The table stores the bare pointer, so a decoder has to stay alive while it is registered. A
  // scheme out of range is ignored, and null clears an entry.
  if (Scheme < ACS_MAX) GBlockDecoders[Scheme] = Decoder;
}

const FAnimBlockDecoder* FindAnimBlockDecoder(BYTE Scheme) { return Scheme < ACS_MAX ? GBlockDecoders[Scheme] : nullptr; }

void FAnimSequenceBlock::DecodeCompressedSequence(BYTE* _Dest, INT _DestSize, BYTE* _Work, INT _WorkSize) const {
  // The decoded size must fit both buffers, since deflate data is unpacked into _Work and then
  // copied whole to _Dest.
  if (!_Dest || !_Work || DecodedSize <= 0 || DecodedSize > _WorkSize || DecodedSize > _DestSize) return;
  // Deflate is handled here, so a decoder registered for ACS_Deflate is not consulted. For another
  // scheme without a decoder, _Dest is left as it was.
  if (Scheme != ACS_Deflate) {
    if (const FAnimBlockDecoder* Decoder = FindAnimBlockDecoder(Scheme)) Decoder->DecodeBlock(*this, _Dest, _DestSize, _Work, _WorkSize);
    return;
  }
  // A failed unpack may leave partial data in _Work, but _Dest has not been touched yet.
  if (!appUncompressMemory(COMPRESS_ZLIB, _Work, DecodedSize, Compressed.GetData(), Compressed.Num())) return;
  memcpy(_Dest, _Work, DecodedSize);
}

// ---- sequences ----

IMPLEMENT_CLASS(UAnimSequence) {
  PROPERTY(SequenceName, CPF_Edit);
  PROPERTY(Notifies, CPF_Edit);
  PROPERTY(SequenceLength, CPF_Edit);
  PROPERTY(NumFrames, CPF_Edit);
  PROPERTY(RateScale, CPF_Edit);
  PROPERTY_BOOL(bIsAdditive, CPF_Edit);
  PROPERTY_ENUM(CompressionScheme, EAnimCompressionScheme, CPF_Edit);
  PROPERTY(FramesPerBlock, CPF_Edit);
  PROPERTY(RootKeys, CPF_Edit);
  PROPERTY(AdditiveBasePose, CPF_Edit);
  // Game additions.
  PROPERTY(mReferenceRotation);
  PROPERTY(mReferenceTranslation);
  PROPERTY(mSequenceId);
  PROPERTY(SequenceAnimInfo);
  PROPERTY_BOOL(bCreateSequenceAnimInfo, CPF_Edit);
}

void UAnimSequence::PostLoad() {
  Super::PostLoad();
  // A sequence without root keys skips the build and the warning, and keeps the blocks it has.
  if (RootKeys.Num() && !BuildRootKeyBlocks()) {
    debugf(NAME_Warning, "%s: %d root keys for %d frames: the sequence keeps no root motion", *GetName(),
           RootKeys.Num(), NumFrames);
  }
  CreateSequenceAnimInfo();
}

UBOOL UAnimSequence::BuildRootKeyBlocks() {
  const INT Count = RootKeys.Num();
  if (Count == 0) return FALSE;
  // A sequence that names no frame count takes one frame per key.
  const INT Frames = NumFrames > 0 ? NumFrames : Count;
  // One key is accepted for any length; otherwise the counts must match. For 60 frames, 1 or 60
  // keys pass and 12 are refused, while 30 keys with no frame count make 30 frames.
  if (Count != 1 && Count != Frames) return FALSE;
  TArray<FQuat> Rotations;
  TArray<FVector> Translations;
  for (const FAnimRootKey& Key : RootKeys) {
    Rotations.AddItem(Key.Rotation.Quaternion());
    Translations.AddItem(Key.Translation);
  }
  const FAnimTrackKeys Root = {Rotations.GetData(), Translations.GetData(), Count, Count};
  // The game's schemes need their own writers: content keys stay decoded then.
  const BYTE Scheme = CompressionScheme == ACS_Deflate ? (BYTE)ACS_Deflate : (BYTE)ACS_Decoded;
  // On success SetKeys stores the frame count, block size and scheme it was given, so the defaults
  // chosen here replace the sequence's own values.
  return SetKeys(&Root, 1, Frames, SequenceLength, FramesPerBlock > 0 ? FramesPerBlock : 32, Scheme);
}

UBOOL UAnimSequence::SetKeys(const FAnimTrackKeys* Tracks, INT NumTracks, INT InNumFrames, FLOAT Length,
                             INT InFramesPerBlock, BYTE Scheme, UBOOL bRotationXYZ, UBOOL bTranslationRanges) {
  // The game's schemes come with their own writers.
  if (!Tracks || NumTracks <= 0 || InNumFrames <= 0 || Scheme > ACS_Deflate) return FALSE;
  DecompressionQueue().Forget(*this);
  const INT PerBlock = Max(1, InFramesPerBlock);
  // Blocks are gathered here and swapped in only at the end, so a failure on the way leaves the
  // sequence's present blocks in place.
  TArray<FAnimSequenceBlock> NewBlocks;
  TArray<FAnimTrackKeys> Slice(NumTracks);
  for (INT t = 0; t < NumTracks; ++t) {
    // A track has no keys, one key (it holds for the whole sequence) or one per frame.
    const INT R = Tracks[t].mNumRotations, T = Tracks[t].mNumTranslations;
    if ((R > 1 && R != InNumFrames) || (T > 1 && T != InNumFrames)) return FALSE;
  }
  // Blocks do not overlap and the last may be short: 70 frames at 32 per block give blocks
  // starting at 0, 32 and 64, with 32, 32 and 6 frames.
  for (INT First = 0; First < InNumFrames; First += PerBlock) {
    const INT Count = Min(PerBlock, InNumFrames - First);
    // One-key tracks repeat their key through the block, where the writer finds them constant.
    TArray<TArray<FQuat>> OwnRotations(NumTracks);
    // These arrays are sized once and live until the block has been written, because Part keeps
    // raw pointers into them.
    TArray<TArray<FVector>> OwnTranslations(NumTracks);
    for (INT t = 0; t < NumTracks; ++t) {
      const FAnimTrackKeys& Track = Tracks[t];
      FAnimTrackKeys& Part = Slice[t];
      Part = FAnimTrackKeys();
      if (Track.mNumRotations == 1) {
        OwnRotations[t].Init(Track.mRotations[0], Count);
        Part.mRotations = OwnRotations[t].GetData();
      } else if (Track.mNumRotations) {
        // A track with a key per frame is not copied; the slice points at its key for the block's
        // first frame.
        Part.mRotations = Track.mRotations + First;
      }
      if (Track.mNumTranslations == 1) {
        OwnTranslations[t].Init(Track.mTranslations[0], Count);
        Part.mTranslations = OwnTranslations[t].GetData();
      } else if (Track.mNumTranslations) {
        Part.mTranslations = Track.mTranslations + First;
      }
      Part.mNumRotations = Track.mNumRotations ? Count : 0;
      Part.mNumTranslations = Track.mNumTranslations ? Count : 0;
    }
    FAnimSequenceBlock Block;
    Block.FirstFrame = First;
    Block.NumFrames = Count;
    BYTE Buffer[DECODED_BLOCK_MAX_BYTES];
    const INT Size = WriteDecodedAnimBlock(Buffer, sizeof(Buffer), Slice.GetData(), NumTracks, Count, First,
                                           bRotationXYZ, bTranslationRanges);
    if (Size == 0) return FALSE;
    Block.DecodedSize = Size;
    if (Scheme == ACS_Deflate) {
      const INT Bound = appCompressMemoryBound(COMPRESS_ZLIB, Size);
      Block.Compressed.AddZeroed(Bound);
      // Goes in as the buffer's capacity and comes back as the length used. The tail is then cut
      // off, so Compressed.Num() is the exact stream length that decoding passes on.
      INT CompressedSize = Bound;
      if (!appCompressMemory(COMPRESS_ZLIB, Block.Compressed.GetData(), CompressedSize, Buffer, Size)) return FALSE;
      Block.Compressed.Remove(CompressedSize, Bound - CompressedSize);
      Block.State = FAnimSequenceBlock::Undecoded;
    } else {
      Block.Decoded = TArray<BYTE>(Buffer, Size);
      Block.State = FAnimSequenceBlock::Ready;
    }
    NewBlocks.AddItem(std::move(Block));
  }
  ReplaceBlocks(std::move(NewBlocks), InNumFrames, Length, PerBlock, Scheme);
  return TRUE;
}

void UAnimSequence::ReplaceBlocks(TArray<FAnimSequenceBlock>&& NewBlocks, INT InNumFrames, FLOAT Length,
                                  INT InFramesPerBlock, BYTE Scheme) {
  // Must come before the assignment: slots point into the old array, and running jobs still write
  // to its Decoded buffers.
  DecompressionQueue().Forget(*this);
  Blocks = std::move(NewBlocks);
  NumFrames = InNumFrames;
  SequenceLength = Length;
  FramesPerBlock = Max(1, InFramesPerBlock);
  CompressionScheme = Scheme;
}

INT UAnimSequence::GetBlockIndex(INT Frame) const {
  // Negative frames need their own test, since integer division would turn -1 / 32 into 0 and pick
  // the first block.
  if (FramesPerBlock <= 0 || Frame < 0) return INDEX_NONE;
  const INT Index = Frame / FramesPerBlock;
  return Blocks.IsValidIndex(Index) ? Index : INDEX_NONE;
}

// The returned block may still be decoding on List, so its data may be read only by work placed
// behind a barrier there. bOutDecodeQueued is set but never cleared here; the caller initialises
// it and can gather the result of several requests in it.
const FAnimSequenceBlock* UAnimSequence::RequestBlock(INT Frame, FJobListHandle& List, UBOOL& bOutDecodeQueued) {
  const INT Index = GetBlockIndex(Frame);
  if (Index == INDEX_NONE) return nullptr;
  FAnimSequenceBlock& Block = Blocks[Index];
  if (Block.State == FAnimSequenceBlock::Decoding) DecompressionQueue().Settle(Block, List);
  if (Block.State == FAnimSequenceBlock::Undecoded) {
    DecompressionQueue().Queue(Block, List);
    bOutDecodeQueued = TRUE;
  }
  return &Block;
}

// Blocks the caller until the data is ready, whereas RequestBlock leaves the waiting to the job
// list.
const FAnimSequenceBlock* UAnimSequence::GetDecodedBlock(INT Frame) {
  const INT Index = GetBlockIndex(Frame);
  if (Index == INDEX_NONE) return nullptr;
  FAnimSequenceBlock& Block = Blocks[Index];
  if (Block.State == FAnimSequenceBlock::Undecoded) {
    FJobListHandle List;
    JobListCreate(&List, 0);
    DecompressionQueue().Queue(Block, List);
    // Waiting on the list does not change the block's state. It is still Decoding afterwards, and
    // the Settle call below makes it Ready.
    List.Wait();
    List.Release();
  }
  // Waited for whatever list it was queued on.
  FJobListHandle None;
  if (Block.State == FAnimSequenceBlock::Decoding) DecompressionQueue().Settle(Block, None);
  return Block.State == FAnimSequenceBlock::Ready ? &Block : nullptr;
}

void UAnimSequence::SampleAdditiveBasePose(INT Track, FLOAT Time, const FBoneAtom& Reference, FBoneAtom& Out,
                                           UBOOL bRootBone) {
  Out = FBoneAtom::Identity;
  // Identity is the answer for a sequence that is not additive, has no base pose or names itself
  // as its base.
  if (!bIsAdditive || !AdditiveBasePose || AdditiveBasePose == this) return;
  if (!AdditiveBasePose->SampleTrack(Track, Time, Reference, Out, bRootBone)) Out = FBoneAtom::Identity;
}

UBOOL UAnimSequence::SampleTrack(INT Track, FLOAT Time, const FBoneAtom& Reference, FBoneAtom& Out, UBOOL bRootBone) {
  const UAnimSet* Set = GetAnimSet();
  // The upper limit on Track comes from the owning set; a sequence outside a set gets only the
  // check for negative values here.
  if (NumFrames <= 0 || Track < 0 || (Set && Track >= Set->TrackBoneNames.Num())) return FALSE;
  const INT LastFrame = NumFrames - 1;
  // Maps time onto 0 to LastFrame, with the last key at SequenceLength. For 31 frames over 1
  // second, time 0.25 gives position 7.5: keys 7 and 8 with an alpha of 0.5. At the end both keys
  // are 30 and alpha is 0.
  const FLOAT Position =
      SequenceLength > 0.f ? (FLOAT)LastFrame * Clamp(Time, 0.f, SequenceLength) / SequenceLength : 0.f;
  const INT KeyA = Min((INT)Position, LastFrame);
  const INT KeyB = Min(KeyA + 1, LastFrame);
  const FAnimSequenceBlock* BlockA = GetDecodedBlock(KeyA);
  // Neighbouring keys can fall into different blocks, such as 31 and 32 at 32 frames per block, so
  // each key looks up its own.
  const FAnimSequenceBlock* BlockB = GetDecodedBlock(KeyB);
  if (!BlockA || !BlockB) return FALSE;
  // A one-bone pose whose bone 0 reads the track.
  const int32 BoneToTrack[1] = {Track};
  const BYTE Bones[1] = {0};
  const FBoneTransform RefPose[1] = {Reference};
  FBoneTransform Pose[1];
  FSequenceSampleSetup Setup;
  Setup.mBoneToTrack = BoneToTrack;
  Setup.mRefPose = RefPose;
  Setup.mNumBones = 1;
  Setup.mBones = Bones;
  Setup.mNumListedBones = 1;
  Setup.mBlockA = BlockA->Decoded.GetData();
  Setup.mBlockASize = BlockA->Decoded.Num();
  Setup.mBlockB = BlockB->Decoded.GetData();
  Setup.mBlockBSize = BlockB->Decoded.Num();
  Setup.mKeyA = KeyA;
  Setup.mKeyB = KeyB;
  Setup.mAlpha = Position - (FLOAT)KeyA;
  Setup.mAdditive = bIsAdditive;
  Setup.mNumKeys = NumFrames;
  Setup.mOutPose = Pose;
  FJobDesc Desc;
  SetupSequenceSampleJob(Desc, Setup);
  // Called directly instead of being submitted, so the pointers to local arrays in Setup stay
  // valid for the whole run.
  SampleSequencePose(Desc);
  Out = Pose[0];
  // The pose keeps the decoded sign for its root only.
  if (!bRootBone) Out.Rotation.W = -Out.Rotation.W;
  return TRUE;
}

UAnimSet* UAnimSequence::GetAnimSet() const { return Cast<UAnimSet>(GetOuter()); }

void UAnimSequence::BeginDestroy() {
  // Jobs may still be writing into this sequence's blocks, so they are waited for before
  // destruction goes on.
  DecompressionQueue().Forget(*this);
  Super::BeginDestroy();
}

// ---- sets ----

IMPLEMENT_CLASS(UAnimSet) {
  PROPERTY(TrackBoneNames, CPF_Edit);
  PROPERTY(Sequences, CPF_Edit);
  PROPERTY_BOOL(bAnimRotationOnly, CPF_Edit);
  PROPERTY(UseTranslationBoneNames, CPF_Edit);
  PROPERTY(ForceMeshTranslationBoneNames, CPF_Edit);
  PROPERTY(SequenceAnimInfo, CPF_Edit);
}

UAnimSequence* UAnimSet::FindAnimSequence(FName Name) const {
  if (Name.IsNone()) return nullptr;
  // A linear search that skips null entries; the first sequence with the name wins.
  for (UAnimSequence* Sequence : Sequences) {
    if (Sequence && Sequence->SequenceName == Name) return Sequence;
  }
  return nullptr;
}

UAnimSequence* UAnimSet::AddSequence(FName Name) {
  // Refusing empty and duplicate names keeps each sequence added here reachable through
  // FindAnimSequence.
  if (Name.IsNone() || FindAnimSequence(Name)) return nullptr;
  // The set is passed as the outer object, which is what GetAnimSet later casts back to find the
  // track names.
  UAnimSequence* Sequence = ConstructObject<UAnimSequence>(this, Name);
  Sequence->SequenceName = Name;
  Sequences.AddItem(Sequence);
  return Sequence;
}

INT UAnimSet::FindTrackIndex(FName BoneName) const { return TrackBoneNames.FindItemIndex(BoneName); }

FLOAT UAnimSet::GetSkeletalMeshMatchRatio(const USkeletalMesh* SkeletalMesh) const { return SkeletalMesh ? 1.f : 0.f; }

// Builds three arrays indexed by skeleton bone, so sampling need not compare names. They are a
// snapshot: after a change to the set's name lists or the skeleton, the linkup has to be made
// again.
FAnimSetLinkup UAnimSet::MakeLinkup(const FAnimSkeleton& Skeleton) const {
  FAnimSetLinkup Linkup;
  const INT NumBones = Skeleton.Num();
  Linkup.BoneToTrack.Init(-1, NumBones);
  Linkup.UseTranslation.Init(0, NumBones);
  Linkup.ForceMeshTranslation.Init(0, NumBones);
  for (INT b = 0; b < NumBones; ++b) {
    const FName Bone = Skeleton.BoneNames[b];
    // A bone without a track gets -1 here. Tracks that match no bone are simply not referenced.
    Linkup.BoneToTrack[b] = FindTrackIndex(Bone);
    Linkup.UseTranslation[b] = UseTranslationBoneNames.ContainsItem(Bone) ? 1 : 0;
    Linkup.ForceMeshTranslation[b] = ForceMeshTranslationBoneNames.ContainsItem(Bone) ? 1 : 0;
  }
  return Linkup;
}
