// Wavelet-compressed animation blocks: the keys of a block of frames, transformed along the
// block's concatenated key data by an inverse D4 (Daubechies) wavelet, optionally quantised per
// subband, run-length coded and deflated. A block decodes as a whole, on the worker pool, into a
// decoded slot of the block cache (at most 4 KiB) from which bones are then sampled.
//
// The compressed block (little-endian) is an FWaveletBlock, then four track masks of W =
// ceil(T / 32) words each (A: no rotation data, B: no translation data, C: constant rotation, D:
// constant translation), the rotation level scales (Nr floats, with WAVELET_RotationQuantized),
// the translation level scales (Nt floats, with WAVELET_TranslationQuantized), the translation
// range data (WAVELET_TrackRanges or WAVELET_SpecialTrackRange) and the zlib stream. The decoded
// slot is an FDecodedWaveletBlock, the four masks, the range data and the key data: rotation keys
// (16-bit, nearest(32767 v)), then the translation keys at their offset (16-bit, or floats).
//
// Blocks come from content, so every size in one is checked against the block, the work area and
// the slot: a block that does not fit decodes to nothing and leaves the slot as it was.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class FEvent;
class FQuat;
class FVector;
struct FJobDesc;

enum {
  // The work area a block decodes in: the coefficient data, then the transform's scratch.
  WAVELET_WORK_AREA_BYTES = 99328,
  WAVELET_SCRATCH_OFFSET = 66560,
  // A decoded block is one slot of the engine's block cache.
  WAVELET_SLOT_BYTES = 4096,
  WAVELET_HEADER_BYTES = 48,
  WAVELET_SLOT_HEADER_BYTES = 32,
  // Ends a run in run-length coded data (WAVELET_RunLengthCoded).
  WAVELET_RUN_MARKER = 0x8000,
};

// The block's flags (kept in the decoded slot).
enum : DWORD {
  WAVELET_RotationQuantized = 1u << 0,
  WAVELET_TranslationQuantized = 1u << 1,
  // Per translated track: a vector (constant tracks) or a minimum and an extent.
  WAVELET_TrackRanges = 1u << 2,
  // An offset and a scale vector for the special track only (the offset alone when it is constant).
  WAVELET_SpecialTrackRange = 1u << 3,
  WAVELET_RunLengthCoded = 1u << 4,
  WAVELET_RotationRelative = 1u << 8,
  WAVELET_TranslationRelative = 1u << 9,
  // Rotations as three values: axis azimuth, axis elevation and angle; or x, y, z with w made up.
  WAVELET_RotationAxisAngle = 1u << 10,
  WAVELET_RotationXYZ = 1u << 13,
  // Translations quantised against the block's minimum and scale.
  WAVELET_TranslationMinScale = 1u << 31,
};

// The head of a compressed block.
struct FWaveletBlock {
  UINT NumKeys;
  BYTE NumTracks;
  // The track with its own translation range (WAVELET_SpecialTrackRange).
  BYTE SpecialTrack;
  WORD Unused0;
  DWORD Flags;
  UINT Unused1;
  UINT KeyDataSize;
  // What the zlib stream inflates to, before run expansion (WAVELET_RunLengthCoded).
  UINT RunCodedSize;
  // 0 or less: no stream.
  INT ZlibSize;
  // The coefficient data (after run expansion).
  UINT CoefficientSize;
  UINT Unused2;
  UINT TranslationCoefficientOffset;
  FLOAT TranslationMinimum;
  FLOAT TranslationScale;
};
static_assert(sizeof(FWaveletBlock) == WAVELET_HEADER_BYTES, "the compressed block's head is part of the content format");

// The head of a decoded slot.
struct FDecodedWaveletBlock {
  UINT KeyDataSize;
  UINT NumKeys;
  BYTE NumTracks;
  BYTE SpecialTrack;
  BYTE MaskWords;
  BYTE Unused0[5];
  DWORD Flags;
  UINT TranslationKeyOffset;
  FLOAT TranslationMinimum;
  FLOAT TranslationScale;
};
static_assert(sizeof(FDecodedWaveletBlock) == WAVELET_SLOT_HEADER_BYTES, "the decoded slot's head is read in place");

// What a block's head and masks make of its parts.
struct FWaveletBlockSizes {
  INT MaskWords = 0;
  INT NoRotation = 0;
  INT NoTranslation = 0;
  INT ConstantRotation = 0;
  INT ConstantTranslation = 0;
  // The rotation and translation key data as floats (R and P bytes).
  SQWORD RotationBytes = 0;
  SQWORD TranslationBytes = 0;
  // Levels of each transform; the coefficients are 2^(levels - 1) floats (none for no data).
  INT RotationLevels = 0;
  INT TranslationLevels = 0;
  INT RotationCoefficients = 0;
  INT TranslationCoefficients = 0;
  INT RangeBytes = 0;
  // Everything before the zlib stream.
  INT StreamOffset = 0;
};

// FALSE for a block too short for its head and masks, or whose masks contradict each other.
UBOOL ComputeWaveletBlockSizes(const BYTE* _Block, INT _BlockSize, FWaveletBlockSizes& _Out);

// Decodes the compressed block of _BlockSize bytes into _Slot (WAVELET_SLOT_BYTES) using _WorkArea
// (WAVELET_WORK_AREA_BYTES, 16-byte aligned). FALSE, leaving the slot as it was, for a block whose
// sizes, stream or runs do not fit.
UBOOL DecodeWaveletBlock(const BYTE* _Block, INT _BlockSize, BYTE* _Slot, BYTE* _WorkArea);

// The worker pool's job that decodes one block: input 0 the compressed block (its size the
// block's), output 0 the slot (WAVELET_SLOT_BYTES), output 1 when given a UBOOL told whether it
// decoded. The work area is taken from the heap for the job's length. _Notifier, when given, is
// triggered when the job ends.
void SetupWaveletDecodeJob(FJobDesc& _Desc, const BYTE* _Block, INT _BlockSize, BYTE* _Slot, UBOOL* _OutDecoded,
                           FEvent** _Notifier = nullptr);
void RunWaveletDecodeJob(FJobDesc* _Desc);

// Expands run-length coded 16-bit values in place, from the last to the first: a marker ends a
// run (value, count, marker) standing for count + 4 copies of value; anything else is itself.
// FALSE when the runs do not fill exactly _OutputBytes or would overwrite what is still to read.
UBOOL ExpandRuns(BYTE* _Data, INT _InputBytes, INT _OutputBytes);

// A quantised coefficient array of _N floats: the first as a float, then _N - 1 signed 16-bit
// values, each subband (b = _N, _N / 2, ..., 1) scaled by its level scale (L = log2 _N down to 0).
// _Output may be _Input.
void DequantizeSubbands(const BYTE* _Input, INT _N, BYTE* _Output, const FLOAT* _LevelScales);

// The periodic D4 wavelet over _N floats (a power of two), all levels; _Scratch holds _N floats.
void InverseD4(FLOAT* _X, INT _N, FLOAT* _Scratch);
void ForwardD4(FLOAT* _X, INT _N, FLOAT* _Scratch);

// ---- blocks for content made in code ----

// One track's keys: none, one (constant) or K of each.
struct FWaveletTrackKeys {
  const FQuat* Rotations = nullptr;
  INT NumRotations = 0;
  const FVector* Translations = nullptr;
  INT NumTranslations = 0;
};

// A compressed block of _NumKeys keys for _NumTracks tracks, with _Flags among
// WAVELET_RotationQuantized, WAVELET_TranslationQuantized, WAVELET_TrackRanges,
// WAVELET_RunLengthCoded, WAVELET_RotationXYZ and WAVELET_TranslationMinScale (the minimum and
// scale are the block's). Run-length coding is left out of a block whose data would need it for a
// lone marker value. FALSE when the tracks do not fit a block or its decoded slot.
UBOOL EncodeWaveletBlock(const FWaveletTrackKeys* _Tracks, INT _NumTracks, INT _NumKeys, DWORD _Flags,
                         TArray<BYTE>& _Out);
