// Wavelet-compressed animation blocks: the keys of a block of frames, transformed along the
// block's concatenated key data by an inverse D4 (Daubechies) wavelet, optionally quantised per
// subband, run-length coded and deflated. A block decodes as a whole, on the worker pool, into a
// decoded slot of the block cache (at most 4 KiB) from which bones are then sampled.
//
// The compressed block (little-endian) is an FWaveletBlock, then four track masks of W =
// ceil(T / 32) words each (A: no rotation data, B: no translation data, C: constant rotation, D:
// constant translation), the rotation level scales (Nr floats, with ANIMBLOCK_RotationQuantized),
// the translation level scales (Nt floats, with ANIMBLOCK_TranslationQuantized), the translation
// range data (ANIMBLOCK_TrackRanges or ANIMBLOCK_SpecialTrackRange) and the zlib stream. It
// decodes to a decoded block (AnimKeyDecoding.h: an FDecodedWaveletBlock, the four masks, the
// range data and the key data), which the engine's decoders sample. Sequences of the wavelet
// scheme (ACS_Wavelet) decode their blocks through the decoder that RegisterWaveletBlockDecoder
// registers, as the engine's decompression jobs on the worker pool.
//
// Blocks come from content, so every size in one is checked against the block, the work area and
// the slot: a block that does not fit decodes to nothing and leaves the slot as it was.
#pragma once

#include "AnimKeyDecoding.h"
#include "CoreTypes.h"
#include "UnArray.h"

class UAnimSequence;

enum {
  // The work area a block decodes in (ANIM_DECOMPRESS_WORK_BYTES): the coefficient data, then
  // the transform's scratch from here.
  WAVELET_SCRATCH_OFFSET = 66560,
  WAVELET_HEADER_BYTES = 48,
  // Ends a run in run-length coded data (ANIMBLOCK_RunLengthCoded).
  WAVELET_RUN_MARKER = 0x8000,
};

// The head of a compressed block.
struct FWaveletBlock {
  UINT NumKeys;
  BYTE NumTracks;
  // The track with its own translation range (ANIMBLOCK_SpecialTrackRange).
  BYTE SpecialTrack;
  WORD Unused0;
  DWORD Flags;
  UINT Unused1;
  UINT KeyDataSize;
  // What the zlib stream inflates to, before run expansion (ANIMBLOCK_RunLengthCoded).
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

// The head of a decoded block.
struct FDecodedWaveletBlock {
  UINT KeyDataSize;
  UINT NumKeys;
  BYTE NumTracks;
  BYTE SpecialTrack;
  BYTE MaskWords;
  BYTE Unused0;
  // The sequence frame of key 0 (the sequence's decoder sets it).
  INT FirstFrame;
  DWORD Flags;
  UINT TranslationKeyOffset;
  FLOAT TranslationMinimum;
  FLOAT TranslationScale;
};
static_assert(sizeof(FDecodedWaveletBlock) == DECODED_BLOCK_HEADER_BYTES, "the decoded block's head is read in place");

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

// Decodes the compressed block of _BlockSize bytes into _Slot (_SlotSize bytes, at most
// DECODED_BLOCK_MAX_BYTES used) using _WorkArea (ANIM_DECOMPRESS_WORK_BYTES, 16-byte aligned).
// FALSE, leaving the slot as it was, for a block whose sizes, stream or runs do not fit.
UBOOL DecodeWaveletBlock(const BYTE* _Block, INT _BlockSize, BYTE* _Slot, INT _SlotSize, BYTE* _WorkArea);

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

// ---- sequences ----

// Makes the engine decode ACS_Wavelet blocks with DecodeWaveletBlock (RegisterEngineAnimationAdditions
// calls it).
void RegisterWaveletBlockDecoder();

// One track's rotation and translation at _Time (the frames' keys blended; the atom's scale stays
// the caller's), from the decoded blocks of a sequence of the wavelet scheme: blocks not decoded
// yet are decoded on the pool first and waited for. _Reference is the bone's reference atom. FALSE,
// leaving the atom, for a sequence without blocks there.
UBOOL GetWaveletBoneAtom(UAnimSequence* _Sequence, INT _Track, FLOAT _Time, const FBoneAtom& _Reference,
                         FBoneAtom& _InOutAtom);

// ---- blocks for content made in code ----

// A compressed block of _NumKeys keys for _NumTracks tracks, each with none, one or _NumKeys keys
// of a kind (a track whose keys are all the same is constant), with _Flags among
// ANIMBLOCK_RotationQuantized, ANIMBLOCK_TranslationQuantized, ANIMBLOCK_TrackRanges,
// ANIMBLOCK_RunLengthCoded, ANIMBLOCK_RotationXYZ and ANIMBLOCK_TranslationMinScale (the minimum
// and scale are the block's). Rotations are the bones' (stored as the decoders expect them, w
// negated on tracks other than track 0, as WriteDecodedAnimBlock does). Run-length coding is left
// out of a block whose data would need it for a lone marker value. FALSE when the tracks do not
// fit a block or its decoded block.
UBOOL EncodeWaveletBlock(const FAnimTrackKeys* _Tracks, INT _NumTracks, INT _NumKeys, DWORD _Flags, TArray<BYTE>& _Out);

// Replaces a sequence's keys by wavelet blocks of _FramesPerBlock frames (tracks of none, one or
// _NumFrames keys), kept compressed until sampled. FALSE, keeping the old keys, when a block does
// not fit.
UBOOL SetWaveletKeys(UAnimSequence* _Sequence, const FAnimTrackKeys* _Tracks, INT _NumTracks, INT _NumFrames,
                     FLOAT _Length, INT _FramesPerBlock, DWORD _Flags);
