// Decoded animation blocks: the keys of some frames of one animation sequence, as the engine's block
// cache holds them once a compressed block is decoded, and the decoders that read one track's
// rotation or translation at one key from them. The sampling jobs (AnimationJobs.h) read every
// sequence through these.
//
// A decoded block (little-endian, offsets in bytes; at most 4 KiB):
//    0  u32   size of the key data              16  u32  flags (below)
//    4  u32   keys K in the block               20  u32  offset of the translation keys in the key data
//    8  u8    track count T                     24  f32  translation minimum
//    9  u8    special track S                   28  f32  translation scale
//   10  u8    mask words W = ceil(T / 32)       32  4 x W u32: masks A (no rotation data), B (no
//   12  i32   the sequence frame of key 0           translation data), C (rotation constant: one
//                                                   key), D (translation constant)
//   then the translation range data (flags 2 or 3), then the key data: rotation keys (i16), then
//   the translation keys at their offset.
//
// Rotation keys: per track with rotation data, in track order, c components (3 with flag 10 or
// 13, else 4) of one key (constant tracks) or c runs of K keys; each value is nearest(32767 v).
// Translation keys: the same with masks B and D and 3 components; i16 nearest((v - minimum) /
// scale) with flag 31, i16 nearest(32767 v) with flag 2 (against the track's range), else f32.
// Range data: with flag 2, per translated track a vector (constant tracks) or a minimum and an
// extent (animated tracks); with flag 3 alone, an offset and a scale vector for track S (only the
// offset when S is constant).
#pragma once

#include "CoreTypes.h"
#include "UnBoneAtom.h"

enum {
  DECODED_BLOCK_HEADER_BYTES = 32,
  DECODED_BLOCK_MAX_BYTES = 4096,
};

// Decoded block flags.
enum : uint32 {
  ANIMBLOCK_RotationQuantized = 1u << 0,
  ANIMBLOCK_TranslationQuantized = 1u << 1,
  ANIMBLOCK_TrackRanges = 1u << 2,
  ANIMBLOCK_SpecialTrackRange = 1u << 3,
  ANIMBLOCK_RunLengthCoded = 1u << 4,
  ANIMBLOCK_RotationRelative = 1u << 8,
  ANIMBLOCK_TranslationRelative = 1u << 9,
  ANIMBLOCK_RotationAxisAngle = 1u << 10,
  ANIMBLOCK_RotationXYZ = 1u << 13,
  ANIMBLOCK_TranslationMinScale = 1u << 31,
};

// A decoder state for one decoded block: where its parts are, and what it holds. A block whose
// sizes do not add up decodes every track as having no data.
struct FWaveletBlockView {
  const uint32* mMasks[4] = {};  // A, B, C, D
  const FLOAT* mRanges = nullptr;
  const int16* mRotationKeys = nullptr;
  const BYTE* mTranslationKeys = nullptr;
  int32 mNumKeys = 0;
  int32 mFirstFrame = 0;
  int32 mNumTracks = 0;
  int32 mSpecialTrack = 0;
  int32 mMaskWords = 0;
  uint32 mFlags = 0;
  FLOAT mMinimum = 0.f;
  FLOAT mScale = 0.f;
  UBOOL mAdditive = FALSE;
  UBOOL mValid = FALSE;
};

// Set bits among the first _Bits bits of _Words, and among those below _Index.
INT CountSetBits(const uint32* _Words, INT _Bits);
INT CountSetBitsBelow(INT _Index, const uint32* _Words);

// The decoder state for the block of _Size bytes at _Block.
FWaveletBlockView PrepareTrackDecoder(const BYTE* _Block, INT _Size, UBOOL _bAdditive);
// Track _Track at sequence frame _Key, which must lie in the block. _Reference is the bone's
// reference transform. Rotations of tracks other than track 0 come with w negated, as the sampling
// job expects them.
void SampleWaveletRotation(const FWaveletBlockView& _View, INT _Key, INT _Track, const FBoneTransform& _Reference,
                           FQuat& _Out);
void SampleWaveletTranslation(const FWaveletBlockView& _View, INT _Key, INT _Track, const FBoneTransform& _Reference,
                              FVector& _Out);

// Writes decoded blocks for content made in code: four-component rotations (three with
// _bRotationXYZ), translations as floats or (with _bTranslationRanges) 16-bit against per-track
// ranges. A track with no keys has no data; a track whose keys are all the same is constant.
// Rotations of tracks other than track 0 are stored with w negated (the decoders' convention), so
// callers pass them as the bone's rotation. Returns the block's size, 0 when it would not fit in
// _Capacity bytes or T is 0 or above 255.
struct FAnimTrackKeys {
  const FQuat* mRotations = nullptr;  // null or K
  const FVector* mTranslations = nullptr;
  INT mNumRotations = 0;  // 0 or K
  INT mNumTranslations = 0;
};
INT WriteDecodedAnimBlock(BYTE* _Out, INT _Capacity, const FAnimTrackKeys* _Tracks, INT _NumTracks, INT _NumKeys,
                          INT _FirstFrame, UBOOL _bRotationXYZ, UBOOL _bTranslationRanges);
