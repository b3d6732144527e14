// Wavelet-compressed animation blocks, as content carries them: decoded into a slot and sampled
// track by track, and sampled through a sequence whose block they are, as the engine samples a
// pose (the block decoded on demand).
#include "GloamFuzz.h"

#include "AnimKeyDecoding.h"
#include "AnimationJobs.h"
#include "UnAnimSequence.h"
#include "UnBoneAtom.h"
#include "UnRandom.h"
#include "WaveletAnimationDecoding.h"

#include <cstring>
#include <vector>

namespace {

constexpr INT SequenceTracks = 6;
constexpr INT SequenceFrames = 12;

// Scratch memory for DecodeWaveletBlock, aligned to 16 bytes; RunWavelet makes one and reuses it
// for every input.
struct alignas(16) FWorkArea {
  BYTE Data[ANIM_DECOMPRESS_WORK_BYTES];
};

// Keys of a few kinds of tracks: animated, constant and without data.
struct FSeedTracks {
  std::vector<std::vector<FQuat>> Rotations;
  std::vector<std::vector<FVector>> Translations;
  // Holds raw pointers into the two vectors above. The outer vectors get their size once and each
  // track is filled before its pointers are taken, so they stay valid as long as this object
  // lives; a copy would still point into the original.
  std::vector<FAnimTrackKeys> Keys;

  FSeedTracks(INT NumTracks, INT NumKeys, INT Seed) : Rotations((size_t)NumTracks), Translations((size_t)NumTracks) {
    FRandomStream Random(Seed);
    for (INT Track = 0; Track < NumTracks; ++Track) {
      // The kinds repeat every four tracks: track 0 has all keys of both sorts, track 1 one
      // rotation and no translation, track 2 translations only, track 3 all rotations and one
      // translation.
      const INT RotationKeys = Track % 4 == 2 ? 0 : Track % 4 == 1 ? 1 : NumKeys;
      const INT TranslationKeys = Track % 4 == 1 ? 0 : Track % 4 == 3 ? 1 : NumKeys;
      const FVector Axis = Random.GetUnitVector();
      for (INT Key = 0; Key < RotationKeys; ++Key) Rotations[(size_t)Track].push_back(FQuat(Axis, 0.2f * Key));
      for (INT Key = 0; Key < TranslationKeys; ++Key)
        Translations[(size_t)Track].push_back(FVector(10.f * Track, 2.f * Key, 100.f - Key));
      FAnimTrackKeys Keys1;
      Keys1.mRotations = Rotations[(size_t)Track].data();
      Keys1.mNumRotations = RotationKeys;
      Keys1.mTranslations = Translations[(size_t)Track].data();
      Keys1.mNumTranslations = TranslationKeys;
      Keys.push_back(Keys1);
    }
  }
};

void SampleSlot(const BYTE* Slot) {
  const FWaveletBlockView View = PrepareTrackDecoder(Slot, DECODED_BLOCK_MAX_BYTES, FALSE);
  if (!View.mValid) return;
  const FBoneAtom Reference(FQuat(0.f, 0.f, 0.f, 1.f), FVector(1.f, 2.f, 3.f));
  for (INT Track = 0; Track < View.mNumTracks; ++Track) {
    // Keys are numbered by the sequence's frames, not from the block's start: a first frame of 10
    // with 5 keys samples 10 to 14.
    for (INT Key = View.mFirstFrame; Key < View.mFirstFrame + View.mNumKeys; ++Key) {
      FQuat Rotation;
      FVector Translation;
      SampleWaveletRotation(View, Key, Track, Reference, Rotation);
      SampleWaveletTranslation(View, Key, Track, Reference, Translation);
    }
  }
}

bool RunWavelet(const std::uint8_t* Data, std::size_t Size) {
  static FWorkArea* Work = new FWorkArea;
  // A fresh zeroed slot for each run keeps one input's decoded bytes out of the next.
  std::vector<BYTE> Slot(DECODED_BLOCK_MAX_BYTES, 0);
  const bool bDecoded = DecodeWaveletBlock(Data, (INT)Size, Slot.data(), (INT)Slot.size(), Work->Data);
  if (bDecoded) SampleSlot(Slot.data());

  // The block as the only one of a sequence of the target's own.
  static UAnimSequence* Sequence = [] {
    UAnimSequence* Made = ConstructObject<UAnimSequence>();
    Made->AddToRoot();
    return Made;
  }();
  // The sequence gets the same valid keys on every run, and then only its block's compressed bytes
  // are replaced by the input. The sequence's own description of the block therefore stays as
  // encoded and may disagree with those bytes.
  FSeedTracks Tracks(SequenceTracks, SequenceFrames, 7);
  if (SetWaveletKeys(Sequence, Tracks.Keys.data(), SequenceTracks, SequenceFrames, 1.f, SequenceFrames, 0) &&
      Sequence->Blocks.Num() == 1) {
    FAnimSequenceBlock& Block = Sequence->Blocks[0];
    Block.Compressed.Empty();
    Block.Compressed.Add((INT)Size);
    // An empty input leaves the block with no bytes and nothing to copy.
    if (Size > 0) std::memcpy(Block.Compressed.GetData(), Data, Size);
    const FBoneAtom Reference(FQuat(0.f, 0.f, 0.f, 1.f), FVector(0.f, 0.f, 0.f));
    // Tracks run to 7, two past the six the sequence has, and the times include a negative one, to
    // reach the sampler's handling of both.
    for (INT Track = 0; Track < SequenceTracks + 2; ++Track) {
      for (FLOAT Time : {-1.f, 0.f, 0.37f, 1.f, 4.f}) {
        FBoneAtom Atom;
        GetWaveletBoneAtom(Sequence, Track, Time, Reference, Atom);
      }
    }
  }
  // Only the direct decode decides whether the input was taken; the sampling through the sequence
  // runs either way.
  return bDecoded;
}

// Five flag sets with three track counts give up to 15 seeds, since a combination the encoder
// refuses is skipped. Five tracks are enough to hold every kind of track, while one track is the
// fully animated kind alone. The stream seeds count from 1, so the blocks come out the same each
// time.
void MakeWaveletSeeds(std::vector<std::string>& OutSeeds) {
  const DWORD FlagSets[] = {0,
                            ANIMBLOCK_RotationQuantized | ANIMBLOCK_RotationXYZ,
                            ANIMBLOCK_RunLengthCoded,
                            ANIMBLOCK_TranslationQuantized | ANIMBLOCK_TranslationMinScale,
                            ANIMBLOCK_RotationQuantized | ANIMBLOCK_TranslationQuantized | ANIMBLOCK_RunLengthCoded};
  INT Seed = 1;
  for (DWORD Flags : FlagSets) {
    for (INT NumTracks : {1, 5, 12}) {
      FSeedTracks Tracks(NumTracks, 8, Seed++);
      TArray<BYTE> Block;
      if (EncodeWaveletBlock(Tracks.Keys.data(), NumTracks, 8, Flags, Block)) {
        OutSeeds.emplace_back(reinterpret_cast<const char*>(Block.GetData()), (size_t)Block.Num());
      }
    }
  }
}

}  // namespace

// A const object at namespace scope is local to its source by default; extern lets the target
// table link to it.
extern const FFuzzTarget GFuzzWavelet = {"wavelet", RunWavelet, MakeWaveletSeeds};
