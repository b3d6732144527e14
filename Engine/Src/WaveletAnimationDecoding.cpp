/*
 * Decodes animation blocks whose rotation and translation keys are stored as wavelet coefficients,
 * and encodes such blocks from plain keys. Decoding inflates the stream, expands runs, dequantises
 * the subbands, inverts the D4 transform and packs the results as keys into a slot behind a
 * header, masks and ranges. Encoding goes the other way and ends by decoding its own result. Both
 * sides take their sizes from ComputeWaveletBlockSizes, so a change of layout there must be
 * matched in both. The last part cuts a sequence into blocks and samples a bone's atom by blending
 * two frames.
 */
#include "WaveletAnimationDecoding.h"

#include "AnimationJobs.h"
#include "UnAnimSequence.h"
#include "UnCompression.h"
#include "UnMem.h"
#include "UnQuat.h"
#include "UnVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Copies bytes instead of casting the pointer, since offsets need not be aligned: without
// rotations, 16-bit translation keys start at byte 1.
template <class T> T ReadAt(const BYTE* _Data, SQWORD _Offset) {
  T Value;
  memcpy(&Value, _Data + _Offset, sizeof(T));
  return Value;
}

template <class T> void WriteAt(BYTE* _Data, SQWORD _Offset, const T& _Value) {
  memcpy(_Data + _Offset, &_Value, sizeof(T));
}

// Track 37 is bit 5 of word 1.
UBOOL TestBit(const DWORD* _Words, INT _Index) { return (_Words[_Index >> 5] >> (_Index & 31)) & 1u; }
void SetBit(DWORD* _Words, INT _Index) { _Words[_Index >> 5] |= 1u << (_Index & 31); }

// floor(log2(_Bytes - 1)), 0 for no data: the coefficient area is 2^(levels + 1) bytes.
INT LevelsFor(SQWORD _Bytes) {
  INT Levels = 0;
  // 48 bytes run 47, 23, 11, 5, 2, 1, which is 5 levels and an area of 64 bytes. Starting from one
  // less keeps an exact 64 bytes at 5 levels too.
  for (SQWORD V = _Bytes - 1; V > 1; V >>= 1) ++Levels;
  return Levels;
}

// The float count rounded up to a power of two, as the transform needs: 48 bytes are 12 floats,
// and 5 levels give 16 coefficients.
INT CoefficientsFor(INT _Levels) { return _Levels > 0 ? 1 << (_Levels - 1) : 0; }

// Nearest integer, halves away from zero, within 16 bits; what is not a number is 0.
int16 ToKey(FLOAT _V) {
  // Only NaN differs from itself. It has to go before the clamp, as converting it to an integer is
  // undefined.
  if (_V != _V) return 0;
  return (int16)std::clamp(std::round(_V), -32768.f, 32767.f);
}

constexpr FLOAT KeyScale = 32767.f;
constexpr SQWORD MaxCoefficients =
    ((SQWORD)ANIM_DECOMPRESS_WORK_BYTES - (SQWORD)WAVELET_SCRATCH_OFFSET) / (SQWORD)sizeof(FLOAT);
// Levels past these cannot fit the work area; they also keep the sizes' shifts in range.
constexpr INT MaxLevels = 24;

// The D4 lifting constants: (sqrt 3 + 1) / sqrt 2, (sqrt 3 - 1) / sqrt 2, sqrt 3 / 4,
// (sqrt 3 - 2) / 4 and sqrt 3.
constexpr FLOAT D4ScaleS = 1.9318516f;
// The two scales multiply to 1, (3 - 1) / 2.
constexpr FLOAT D4ScaleD = 0.5176381f;
constexpr FLOAT D4PredictS = 0.4330127f;
constexpr FLOAT D4PredictPrev = -0.0669873f;
constexpr FLOAT D4Update = 1.7320508f;

UBOOL IsThreeValueRotation(DWORD _Flags) { return (_Flags & (ANIMBLOCK_RotationAxisAngle | ANIMBLOCK_RotationXYZ)) != 0; }
UBOOL IsShortTranslation(DWORD _Flags) {
  return (_Flags & (ANIMBLOCK_TranslationMinScale | ANIMBLOCK_TrackRanges)) != 0;
}

// Where the decoded translation keys start: right behind the 16-bit rotation keys, or at the next
// 4-byte boundary for floats.
SQWORD TranslationKeyOffsetFor(DWORD _Flags, INT _RotationLevels) {
  // Two bytes for each rotation coefficient: 5 levels, 16 coefficients, 32 bytes. Without
  // rotations this gives 1, which floats round up to 4.
  const SQWORD Offset = 1ll << _RotationLevels;
  return IsShortTranslation(_Flags) ? Offset : (Offset + 3) & ~3ll;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The pieces.

UBOOL ComputeWaveletBlockSizes(const BYTE* _Block, INT _BlockSize, FWaveletBlockSizes& _Out) {
  // Checked before the header is copied, which would otherwise read past a short block.
  if (!_Block || _BlockSize < WAVELET_HEADER_BYTES) return FALSE;
  FWaveletBlock Head;
  memcpy(&Head, _Block, sizeof(Head));
  const INT T = Head.NumTracks;
  const SQWORD K = Head.NumKeys;
  if (T == 0 || K == 0) return FALSE;
  FWaveletBlockSizes S;
  S.MaskWords = (T + 31) / 32;
  if (_BlockSize < WAVELET_HEADER_BYTES + 16 * S.MaskWords) return FALSE;
  DWORD Masks[4][8] = {};
  // The masks follow the header in this order: no rotation, no translation, constant rotation,
  // constant translation. Eight words each are enough for the 255 tracks that the header's byte
  // can count.
  for (INT m = 0; m < 4; ++m) memcpy(Masks[m], _Block + WAVELET_HEADER_BYTES + 4 * S.MaskWords * m, 4 * S.MaskWords);
  // A track without data has no constant data either.
  for (INT i = 0; i < T; ++i) {
    // Such a track would be subtracted twice below and could make the sizes negative.
    if ((TestBit(Masks[0], i) && TestBit(Masks[2], i)) || (TestBit(Masks[1], i) && TestBit(Masks[3], i))) return FALSE;
  }
  S.NoRotation = CountSetBits(Masks[0], T);
  S.NoTranslation = CountSetBits(Masks[1], T);
  S.ConstantRotation = CountSetBits(Masks[2], T);
  S.ConstantTranslation = CountSetBits(Masks[3], T);
  const SQWORD RotationSize = IsThreeValueRotation(Head.Flags) ? 12 : 16;
  const SQWORD Rotated = (T - S.NoRotation) * RotationSize;
  // One key for each track with data, then the other keys for the tracks that are not constant.
  // Three tracks, one without rotation and one constant, with 10 keys of 16 bytes: 32 + (32 - 16)
  // * 9 = 176 bytes, or 11 keys.
  S.RotationBytes = Rotated + (Rotated - S.ConstantRotation * RotationSize) * (K - 1);
  const SQWORD Translated = (T - S.NoTranslation) * 12ll;
  S.TranslationBytes = Translated + (Translated - S.ConstantTranslation * 12ll) * (K - 1);
  S.RotationLevels = LevelsFor(S.RotationBytes);
  S.TranslationLevels = LevelsFor(S.TranslationBytes);
  // Must stand before the coefficient counts, which shift by these levels.
  if (S.RotationLevels > MaxLevels || S.TranslationLevels > MaxLevels) return FALSE;
  S.RotationCoefficients = CoefficientsFor(S.RotationLevels);
  S.TranslationCoefficients = CoefficientsFor(S.TranslationLevels);
  if (Head.Flags & ANIMBLOCK_TrackRanges) {
    // Two vectors for an animated track and one for a constant track. With three tracks, one
    // without translation and one constant, that is 2 * 2 - 1 = 3 vectors, 36 bytes.
    S.RangeBytes = (2 * (T - S.NoTranslation) - S.ConstantTranslation) * 12;
  } else if (Head.Flags & ANIMBLOCK_SpecialTrackRange) {
    S.RangeBytes = Head.SpecialTrack < T && TestBit(Masks[3], Head.SpecialTrack) ? 12 : 24;
  }
  // The order in the block is header, masks, rotation scales, translation scales, ranges, stream.
  // The decoder finds the ranges by stepping back from here, so they must stay last before the
  // stream.
  S.StreamOffset = WAVELET_HEADER_BYTES + 16 * S.MaskWords +
                   ((Head.Flags & ANIMBLOCK_RotationQuantized) ? 4 * S.RotationLevels : 0) +
                   ((Head.Flags & ANIMBLOCK_TranslationQuantized) ? 4 * S.TranslationLevels : 0) + S.RangeBytes;
  _Out = S;
  return TRUE;
}

// Expands in place from the end down, so that the growing output does not run over input still to
// be read. A run is stored as value, count less 4, marker, and read backwards the marker comes
// first: 5, 2, marker becomes six fives.
UBOOL ExpandRuns(BYTE* _Data, INT _InputBytes, INT _OutputBytes) {
  if (!_Data || _InputBytes < 0 || _OutputBytes < _InputBytes || (_InputBytes | _OutputBytes) & 1) return FALSE;
  INT Read = _InputBytes / 2;
  INT Write = _OutputBytes / 2;
  while (Read > 0) {
    const WORD Value = ReadAt<WORD>(_Data, 2ll * (Read - 1));
    if (Value != WAVELET_RUN_MARKER) {
      --Read;
      // Writing to the word just read is fine, but one below it would destroy input not read yet.
      if (Write - 1 < Read) return FALSE;
      WriteAt<WORD>(_Data, 2ll * --Write, Value);
      continue;
    }
    if (Read < 3) return FALSE;
    const INT Copies = ReadAt<WORD>(_Data, 2ll * (Read - 2)) + 4;
    const WORD Repeated = ReadAt<WORD>(_Data, 2ll * (Read - 3));
    // All three words of the run are already read, so its copies may cover them.
    Read -= 3;
    // Every value still to read lies below the run's copies.
    if (Write - Copies < Read) return FALSE;
    for (INT i = 0; i < Copies; ++i) WriteAt<WORD>(_Data, 2ll * --Write, Repeated);
  }
  // Output that does not fill the expected size exactly is refused.
  return Write == 0;
}

// The input is one float followed by 16-bit values, which puts coefficient i at byte 2 * (i + 1).
// Each subband has its own scale: with 16 coefficients, 8 to 15 use scale 4, 4 to 7 scale 3, 2 and
// 3 scale 2, and 1 uses scale 1. Scale 0 is stored but not used.
void DequantizeSubbands(const BYTE* _Input, INT _N, BYTE* _Output, const FLOAT* _LevelScales) {
  if (_N <= 0) return;
  const FLOAT First = ReadAt<FLOAT>(_Input, 0);
  INT Level = 0;
  while ((1 << (Level + 1)) <= _N) ++Level;
  // From the last coefficient down, so that the floats may grow over their own 16-bit input.
  for (INT Band = _N; Band >= 1; Band /= 2, --Level) {
    const INT Low = std::max(Band / 2, 1);
    if (Band - 1 < Low) continue;
    const FLOAT Scale = _LevelScales[Level];
    for (INT i = Band - 1; i >= Low; --i) WriteAt<FLOAT>(_Output, 4ll * i, (FLOAT)ReadAt<int16>(_Input, 2ll * (i + 1)) * Scale);
  }
  WriteAt<FLOAT>(_Output, 0, First);
}

// Undoes ForwardD4 from the shortest band up. Each pass takes the front half, finished by the pass
// before, with the details behind it, and doubles the length. _N must be 0 or a power of two, and
// _Scratch must hold _N floats. With 0 or 1 nothing happens.
void InverseD4(FLOAT* _X, INT _N, FLOAT* _Scratch) {
  for (INT Band = 2; Band <= _N; Band *= 2) {
    const INT H = Band / 2;
    FLOAT* S = _X;
    FLOAT* D = _X + H;
    for (INT i = 0; i < H; ++i) {
      S[i] *= D4ScaleS;
      D[i] *= D4ScaleD;
    }
    // The lifting steps are the forward ones in reverse order with opposite signs. Each uses
    // values the step before has just restored, so they cannot be swapped or merged.
    for (INT i = 0; i < H - 1; ++i) S[i] += D[i + 1];
    // The band is treated as a ring: the last value takes the first detail, as the first
    // prediction below takes the last value.
    S[H - 1] += D[0];
    for (INT i = 0; i < H; ++i) D[i] += D4PredictS * S[i] + D4PredictPrev * S[i == 0 ? H - 1 : i - 1];
    for (INT i = 0; i < H; ++i) S[i] -= D4Update * D[i];
    for (INT i = 0; i < H; ++i) {
      _Scratch[2 * i] = S[i];
      _Scratch[2 * i + 1] = D[i];
    }
    // The next pass reads its front half from here.
    memcpy(_X, _Scratch, sizeof(FLOAT) * Band);
  }
}

void ForwardD4(FLOAT* _X, INT _N, FLOAT* _Scratch) {
  // Each pass leaves its smooth half in front, which the next pass splits again, and its details
  // behind, which stay as they are. For 8 values the details end up at 4 to 7, then 2 and 3, then
  // 1, with one overall value at 0.
  for (INT Band = _N; Band >= 2; Band /= 2) {
    const INT H = Band / 2;
    FLOAT* S = _Scratch;
    FLOAT* D = _Scratch + H;
    for (INT i = 0; i < H; ++i) {
      S[i] = _X[2 * i];
      D[i] = _X[2 * i + 1];
    }
    for (INT i = 0; i < H; ++i) S[i] += D4Update * D[i];
    for (INT i = 0; i < H; ++i) D[i] -= D4PredictS * S[i] + D4PredictPrev * S[i == 0 ? H - 1 : i - 1];
    for (INT i = 0; i < H - 1; ++i) S[i] -= D[i + 1];
    S[H - 1] -= D[0];
    for (INT i = 0; i < H; ++i) {
      S[i] /= D4ScaleS;
      D[i] /= D4ScaleD;
    }
    memcpy(_X, _Scratch, sizeof(FLOAT) * Band);
  }
}

// ----------------------------------------------------------------------------------------------
// Decoding.

UBOOL DecodeWaveletBlock(const BYTE* _Block, INT _BlockSize, BYTE* _Slot, INT _SlotSize, BYTE* _WorkArea) {
  FWaveletBlockSizes S;
  // The work area is used as floats directly, hence the test of its alignment.
  if (!_Slot || !_WorkArea || ((UPTRINT)_WorkArea & 15) || !ComputeWaveletBlockSizes(_Block, _BlockSize, S)) {
    return FALSE;
  }
  FWaveletBlock Head;
  memcpy(&Head, _Block, sizeof(Head));
  const DWORD Flags = Head.Flags;
  const SQWORD Cr = S.RotationCoefficients, Ct = S.TranslationCoefficients;
  const UBOOL bRotationQuantized = (Flags & ANIMBLOCK_RotationQuantized) != 0;
  const UBOOL bTranslationQuantized = (Flags & ANIMBLOCK_TranslationQuantized) != 0;

  // Everything the block claims must fit the block, the work area and the slot.
  const SQWORD DataArea = WAVELET_SCRATCH_OFFSET;
  // Four bytes for each coefficient: 5 levels give 64 bytes for 16 floats. Without rotations the
  // shift still gives 2, which the next step raises to 4.
  const SQWORD RotationArea = 1ll << (S.RotationLevels + 1);
  // The translation floats' place while they are transformed (4-byte aligned).
  const SQWORD TranslationFloats = std::max<SQWORD>(RotationArea, 4);
  // One float and 16 bits for each of the others, 4 + 2 * (Cr - 1): 16 coefficients take 34 bytes
  // instead of 64.
  const SQWORD RotationCoefficientBytes = Cr == 0 ? 0 : bRotationQuantized ? 2 + 2 * Cr : 4 * Cr;
  const SQWORD TranslationCoefficientBytes = Ct == 0 ? 0 : bTranslationQuantized ? 2 + 2 * Ct : 4 * Ct;
  const SQWORD Coefficients = Head.CoefficientSize;
  // The size after inflating but before runs are expanded. It may not exceed the final size, since
  // the expansion works in place.
  const SQWORD Inflated = (Flags & ANIMBLOCK_RunLengthCoded) ? Head.RunCodedSize : Coefficients;
  const SQWORD StreamBytes = std::max(Head.ZlibSize, 0);
  const SQWORD SlotBytes = DECODED_BLOCK_HEADER_BYTES + 16ll * S.MaskWords + S.RangeBytes + Head.KeyDataSize;
  // The stream lies behind the scales and ranges, so testing its end against the block also covers
  // the reads of those. The limit on the slot bounds the key data size that is cleared and copied
  // later.
  if (Cr > MaxCoefficients || Ct > MaxCoefficients || TranslationFloats + 4 * Ct > DataArea ||
      Coefficients > DataArea || Inflated > Coefficients || S.StreamOffset + StreamBytes > _BlockSize ||
      RotationCoefficientBytes > Coefficients ||
      (Ct > 0 && (SQWORD)Head.TranslationCoefficientOffset + TranslationCoefficientBytes > Coefficients) ||
      SlotBytes > std::min<SQWORD>(_SlotSize, DECODED_BLOCK_MAX_BYTES)) {
    return FALSE;
  }
  // The scale is a divisor in step 6, so zero is refused along with infinities and NaN.
  if ((Flags & ANIMBLOCK_TranslationMinScale) &&
      !(std::isfinite(Head.TranslationMinimum) && std::isfinite(Head.TranslationScale) && Head.TranslationScale != 0.f)) {
    return FALSE;
  }

  // 1. The coefficient data.
  BYTE* Work = _WorkArea;
  FLOAT* Scratch = reinterpret_cast<FLOAT*>(_WorkArea + WAVELET_SCRATCH_OFFSET);
  if (StreamBytes > 0) {
    if (!appUncompressMemory(COMPRESS_ZLIB, Work, (INT)Inflated, _Block + S.StreamOffset, (INT)StreamBytes)) return FALSE;
    if ((Flags & ANIMBLOCK_RunLengthCoded) && !ExpandRuns(Work, (INT)Inflated, (INT)Coefficients)) return FALSE;
  } else {
    // A block without a stream stands for coefficients that are all zero.
    memset(Work, 0, (size_t)Coefficients);
  }
  FLOAT Scales[2][MaxLevels + 1] = {};
  // Rotation scales come first and translation scales follow directly. Either set is missing when
  // its data is not quantised.
  SQWORD ScalesAt = WAVELET_HEADER_BYTES + 16ll * S.MaskWords;
  if (bRotationQuantized) {
    memcpy(Scales[0], _Block + ScalesAt, 4ll * S.RotationLevels);
    ScalesAt += 4ll * S.RotationLevels;
  }
  if (bTranslationQuantized) memcpy(Scales[1], _Block + ScalesAt, 4ll * S.TranslationLevels);

  // 2. The translation coefficients go behind the rotation area first: the rotations grow as they
  // are dequantised.
  FLOAT* Translations = reinterpret_cast<FLOAT*>(Work + TranslationFloats);
  if (Ct > 0) {
    const BYTE* Input = Work + Head.TranslationCoefficientOffset;
    if (bTranslationQuantized) {
      // Goes through the scratch area because the widened floats could cover input that is still
      // unread. Plain floats keep their size, so a move that allows overlap is enough for them.
      DequantizeSubbands(Input, (INT)Ct, reinterpret_cast<BYTE*>(Scratch), Scales[1]);
      memcpy(Translations, Scratch, (size_t)(4 * Ct));
    } else {
      memmove(Translations, Input, (size_t)(4 * Ct));
    }
  }
  // 3.
  FLOAT* Rotations = reinterpret_cast<FLOAT*>(Work);
  // Rotations that are not quantised already lie as floats at the start of the work area.
  if (Cr > 0 && bRotationQuantized) {
    DequantizeSubbands(Work, (INT)Cr, reinterpret_cast<BYTE*>(Scratch), Scales[0]);
    memcpy(Rotations, Scratch, (size_t)(4 * Cr));
  }
  // 4.
  InverseD4(Rotations, (INT)Cr, Scratch);
  InverseD4(Translations, (INT)Ct, Scratch);
  // 5. Rotation keys in place, 16 bits each.
  for (SQWORD i = 0; i < Cr; ++i) WriteAt<int16>(Work, 2 * i, ToKey(KeyScale * ReadAt<FLOAT>(Work, 4 * i)));
  // 6. Translation keys behind them.
  const SQWORD TranslationKeys = TranslationKeyOffsetFor(Flags, S.RotationLevels);
  // Must run upwards: the keys start no later than the floats and are no larger, so a write does
  // not reach a float still to be read.
  for (SQWORD i = 0; i < Ct; ++i) {
    const FLOAT V = ReadAt<FLOAT>(Work, TranslationFloats + 4 * i);
    if (Flags & ANIMBLOCK_TranslationMinScale) {
      // The block's range is tested first, so it wins when both flags are set.
      WriteAt<int16>(Work, TranslationKeys + 2 * i, ToKey((V - Head.TranslationMinimum) / Head.TranslationScale));
    } else if (Flags & ANIMBLOCK_TrackRanges) {
      // Here the value is a fraction of the track's own range, so 1.0 becomes 32767.
      WriteAt<int16>(Work, TranslationKeys + 2 * i, ToKey(KeyScale * V));
    } else {
      WriteAt<FLOAT>(Work, TranslationKeys + 4 * i, V);
    }
  }
  // What the block's key data holds past the keys made here is zero, never a former block's.
  const SQWORD Made = Ct > 0 ? TranslationKeys + Ct * (IsShortTranslation(Flags) ? 2 : 4) : 2 * Cr;
  if (Head.KeyDataSize > Made) memset(Work + Made, 0, (size_t)(Head.KeyDataSize - Made));

  // 7. The slot.
  FDecodedWaveletBlock Decoded = {};
  Decoded.KeyDataSize = Head.KeyDataSize;
  Decoded.NumKeys = Head.NumKeys;
  Decoded.NumTracks = Head.NumTracks;
  Decoded.SpecialTrack = Head.SpecialTrack;
  Decoded.MaskWords = (BYTE)S.MaskWords;
  Decoded.Flags = Flags;
  Decoded.TranslationKeyOffset = (UINT)TranslationKeys;
  Decoded.TranslationMinimum = Head.TranslationMinimum;
  Decoded.TranslationScale = Head.TranslationScale;
  // The slot holds the header, the four masks, the ranges and the keys, one right behind the
  // other.
  BYTE* Out = _Slot;
  memcpy(Out, &Decoded, sizeof(Decoded));
  Out += sizeof(Decoded);
  memcpy(Out, _Block + WAVELET_HEADER_BYTES, 16ll * S.MaskWords);
  Out += 16ll * S.MaskWords;
  // The ranges are the last thing before the stream, and the scales in front of them are not kept.
  memcpy(Out, _Block + S.StreamOffset - S.RangeBytes, (size_t)S.RangeBytes);
  Out += S.RangeBytes;
  memcpy(Out, Work, Head.KeyDataSize);
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Blocks for content made in code.

namespace {

template <class T> void Append(std::vector<BYTE>& _Out, const T& _Value) {
  const size_t At = _Out.size();
  _Out.resize(At + sizeof(T));
  memcpy(_Out.data() + At, &_Value, sizeof(T));
}

// The subband level of coefficient _Index (1 and up): the first band is level 1.
INT LevelOf(INT _Index) {
  // Index 1 is level 1, 2 and 3 are level 2, 4 to 7 are level 3, the same split DequantizeSubbands
  // makes.
  INT Level = 1;
  while ((1 << Level) <= _Index) ++Level;
  return Level;
}

// The forward transform of _Values (zero-padded to _Count floats), as coefficient bytes: floats,
// or with _bQuantize the first as a float and the rest in 16 bits by subband, whose _Levels
// scales are added to _Scales.
void EncodeCoefficients(std::vector<FLOAT> _Values, INT _Count, INT _Levels, UBOOL _bQuantize, std::vector<BYTE>& _Out,
                        std::vector<FLOAT>& _Scales) {
  if (_Count == 0) return;
  _Values.resize((size_t)_Count, 0.f);
  std::vector<FLOAT> Scratch((size_t)_Count);
  ForwardD4(_Values.data(), _Count, Scratch.data());
  if (!_bQuantize) {
    for (FLOAT V : _Values) Append(_Out, V);
    return;
  }
  // Each subband's largest coefficient takes the whole 16 bits.
  std::vector<FLOAT> Scales((size_t)_Levels, 0.f);
  for (INT i = 1; i < _Count; ++i) {
    FLOAT& Scale = Scales[(size_t)LevelOf(i)];
    Scale = std::max(Scale, std::fabs(_Values[(size_t)i]));
  }
  // A subband of zeros gets scale 1, which avoids dividing zero by zero. Scale 0 belongs to no
  // coefficient and ends up as 1 too.
  for (FLOAT& Scale : Scales) Scale = Scale > 0.f ? Scale / 32767.f : 1.f;
  Append(_Out, _Values[0]);
  for (INT i = 1; i < _Count; ++i) {
    const FLOAT Q = std::round(_Values[(size_t)i] / Scales[(size_t)LevelOf(i)]);
    // -32768 would be the run marker's bits.
    Append(_Out, (int16)std::clamp(Q, -32767.f, 32767.f));
  }
  // Added at the end, so the order of the calls, rotations before translations, is the order of
  // the scales in the block.
  _Scales.insert(_Scales.end(), Scales.begin(), Scales.end());
}

// Run-length codes 16-bit values; FALSE when a marker value stands alone (it cannot be coded).
UBOOL CodeRuns(const std::vector<BYTE>& _In, std::vector<BYTE>& _Out) {
  const size_t Count = _In.size() / 2;
  for (size_t i = 0; i < Count;) {
    const WORD Value = ReadAt<WORD>(_In.data(), 2ll * (SQWORD)i);
    size_t Run = 1;
    while (i + Run < Count && ReadAt<WORD>(_In.data(), 2ll * (SQWORD)(i + Run)) == Value) ++Run;
    i += Run;
    // Four or more equal values become three words, so the coded data is never longer than its
    // source, as the decoder requires.
    while (Run >= 4) {
      // The count less 4 has to fit 16 bits, so a piece holds at most 65539 values: 70000 become
      // 65539 and 4461.
      const size_t Piece = std::min<size_t>(Run, 0xFFFF + 4);
      Append(_Out, Value);
      Append(_Out, (WORD)(Piece - 4));
      Append(_Out, (WORD)WAVELET_RUN_MARKER);
      Run -= Piece;
    }
    // One to three markers are too few for a run, and written plainly ExpandRuns would take them
    // for the end of one.
    if (Run > 0 && Value == WAVELET_RUN_MARKER) return FALSE;
    for (; Run > 0; --Run) Append(_Out, Value);
  }
  return TRUE;
}

}  // namespace

UBOOL EncodeWaveletBlock(const FAnimTrackKeys* _Tracks, INT _NumTracks, INT _NumKeys, DWORD _Flags, TArray<BYTE>& _Out) {
  const DWORD Supported = ANIMBLOCK_RotationQuantized | ANIMBLOCK_TranslationQuantized | ANIMBLOCK_TrackRanges |
                          ANIMBLOCK_RunLengthCoded | ANIMBLOCK_RotationXYZ | ANIMBLOCK_TranslationMinScale;
  // The header keeps the track count in a byte. A flag this encoder does not handle is refused,
  // not dropped.
  if (!_Tracks || _NumTracks <= 0 || _NumTracks > 255 || _NumKeys <= 0 || (_Flags & ~Supported)) return FALSE;
  const INT T = _NumTracks, K = _NumKeys, W = (T + 31) / 32;
  const INT Components = (_Flags & ANIMBLOCK_RotationXYZ) ? 3 : 4;
  // Against the block's range, per-track ranges are not needed.
  const DWORD Flags = _Flags & ~((_Flags & ANIMBLOCK_TranslationMinScale) ? ANIMBLOCK_TrackRanges : 0u);
  const UBOOL bTrackRanges = (Flags & ANIMBLOCK_TrackRanges) != 0;

  // One key, or keys all the same, make a constant track.
  auto KeysOf = [K](INT _Num, auto _Keys) -> INT {
    // Returns the keys to store: 0, 1 or K, or -1 when the count is neither 0, 1 nor K.
    if (_Num == 0) return 0;
    if (_Num != 1 && _Num != K) return -1;
    for (INT k = 1; k < _Num; ++k) {
      if (!(_Keys[k] == _Keys[0])) return K;
    }
    return 1;
  };
  DWORD Masks[4][8] = {};
  std::vector<FLOAT> RotationValues, TranslationValues;
  std::vector<FVector> Ranges;
  FLOAT Minimum = 0.f, Maximum = 0.f;
  UBOOL bAnyTranslation = FALSE;
  for (INT t = 0; t < T; ++t) {
    const FAnimTrackKeys& Track = _Tracks[t];
    const INT RotationKeys = KeysOf(Track.mNumRotations, Track.mRotations);
    const INT TranslationKeys = KeysOf(Track.mNumTranslations, Track.mTranslations);
    if (RotationKeys < 0 || TranslationKeys < 0) return FALSE;
    // The mask numbers must match those ComputeWaveletBlockSizes reads. A track gets at most one
    // bit for rotation and one for translation.
    if (RotationKeys == 0) SetBit(Masks[0], t);
    if (RotationKeys == 1) SetBit(Masks[2], t);
    if (TranslationKeys == 0) SetBit(Masks[1], t);
    if (TranslationKeys == 1) SetBit(Masks[3], t);
    // Values go in by component: x of all keys, then y of all keys, and so on, so that the
    // transform runs along time.
    for (INT j = 0; j < Components; ++j) {
      for (INT k = 0; k < RotationKeys; ++k) {
        FQuat Q = Track.mRotations[k].GetNormalized();
        // Every track but the first is stored with w negated. This has to come before the sign
        // choice below, which looks at the w as it would be stored.
        if (t != 0) Q.W = -Q.W;
        // Three values leave w to be made up, positive.
        if (Components == 3 && Q.W < 0.f) Q = -Q;
        const FLOAT Values[4] = {Q.X, Q.Y, Q.Z, Q.W};
        RotationValues.push_back(Values[j]);
      }
    }
    if (TranslationKeys == 0) continue;
    FVector Low = Track.mTranslations[0], High = Low;
    for (INT k = 1; k < TranslationKeys; ++k) {
      Low = Low.ComponentMin(Track.mTranslations[k]);
      High = High.ComponentMax(Track.mTranslations[k]);
    }
    const FVector Extent = High - Low;
    Ranges.push_back(Low);
    // A constant track adds just its value and an animated one its low corner and extent, the same
    // count that RangeBytes assumes.
    if (TranslationKeys > 1) Ranges.push_back(Extent);
    for (INT j = 0; j < 3; ++j) {
      for (INT k = 0; k < TranslationKeys; ++k) {
        const FLOAT C = Track.mTranslations[k][j];
        // These limits cover all tracks and components together, and the first value seen starts
        // them.
        Minimum = bAnyTranslation ? std::min(Minimum, C) : C;
        Maximum = bAnyTranslation ? std::max(Maximum, C) : C;
        bAnyTranslation = TRUE;
        // Against the track's own range; a constant track keeps its value in the range data.
        if (bTrackRanges) TranslationValues.push_back(TranslationKeys > 1 && Extent[j] > 0.f ? (C - Low[j]) / Extent[j] : 0.f);
        else TranslationValues.push_back(C);
      }
    }
  }

  FWaveletBlock Head = {};
  Head.NumKeys = (UINT)K;
  Head.NumTracks = (BYTE)T;
  Head.Flags = Flags;
  if (Flags & ANIMBLOCK_TranslationMinScale) {
    Head.TranslationMinimum = Minimum;
    // Equal limits give 1, as the decoder refuses a scale of zero. Between -10 and 90 the scale is
    // 100 / 32767, so 90 is stored as 32767.
    Head.TranslationScale = Maximum > Minimum ? (Maximum - Minimum) / 32767.f : 1.f;
  }
  std::vector<BYTE> HeadAndMasks(WAVELET_HEADER_BYTES + 16 * (size_t)W);
  memcpy(HeadAndMasks.data(), &Head, sizeof(Head));
  for (INT m = 0; m < 4; ++m) memcpy(HeadAndMasks.data() + WAVELET_HEADER_BYTES + 4 * W * m, Masks[m], 4ll * W);
  FWaveletBlockSizes S;
  // Works before the data exists, because the sizes depend on just the key count, track count,
  // flags, special track and masks.
  if (!ComputeWaveletBlockSizes(HeadAndMasks.data(), (INT)HeadAndMasks.size(), S)) return FALSE;

  std::vector<BYTE> Data;
  std::vector<FLOAT> LevelScales;
  EncodeCoefficients(RotationValues, S.RotationCoefficients, S.RotationLevels, (Flags & ANIMBLOCK_RotationQuantized) != 0,
                     Data, LevelScales);
  while (Data.size() % 4) Data.push_back(0);
  // Taken after padding to four bytes: 34 bytes of quantised rotations become 36, and the
  // translations start there.
  Head.TranslationCoefficientOffset = (UINT)Data.size();
  EncodeCoefficients(TranslationValues, S.TranslationCoefficients, S.TranslationLevels,
                     (Flags & ANIMBLOCK_TranslationQuantized) != 0, Data, LevelScales);
  Head.CoefficientSize = (UINT)Data.size();
  const SQWORD TranslationKeys = TranslationKeyOffsetFor(Flags, S.RotationLevels);
  // Unlike the coefficients, the translation keys are counted without padding. Twelve values as
  // 16-bit keys behind 32 bytes of rotation keys make 32 + 24 = 56.
  Head.KeyDataSize = (UINT)(S.TranslationBytes > 0
                                ? TranslationKeys + S.TranslationBytes / 4 * (IsShortTranslation(Flags) ? 2 : 4)
                                : S.RotationBytes / 2);

  std::vector<BYTE> Coded;
  // When a marker value cannot be coded, the flag is cleared and the plain data stored. The partly
  // filled run data is then ignored.
  if ((Head.Flags & ANIMBLOCK_RunLengthCoded) && !CodeRuns(Data, Coded)) Head.Flags &= ~ANIMBLOCK_RunLengthCoded;
  const std::vector<BYTE>& Stream = (Head.Flags & ANIMBLOCK_RunLengthCoded) ? Coded : Data;
  Head.RunCodedSize = (Head.Flags & ANIMBLOCK_RunLengthCoded) ? (UINT)Stream.size() : 0;
  std::vector<BYTE> Deflated(Stream.empty() ? 0 : (size_t)appCompressMemoryBound(COMPRESS_ZLIB, (INT)Stream.size()));
  INT DeflatedSize = (INT)Deflated.size();
  if (!Stream.empty() &&
      !appCompressMemory(COMPRESS_ZLIB, Deflated.data(), DeflatedSize, Stream.data(), (INT)Stream.size())) {
    return FALSE;
  }
  Head.ZlibSize = Stream.empty() ? 0 : DeflatedSize;

  std::vector<BYTE> Block = HeadAndMasks;
  // Replaces the early header, which was copied before the sizes and the final flags were known.
  memcpy(Block.data(), &Head, sizeof(Head));
  for (FLOAT V : LevelScales) Append(Block, V);
  if (bTrackRanges) {
    for (const FVector& V : Ranges) {
      for (INT j = 0; j < 3; ++j) Append(Block, V[j]);
    }
  }
  Block.insert(Block.end(), Deflated.begin(), Deflated.begin() + Head.ZlibSize);

  // What the decoder would refuse is no block.
  std::vector<BYTE> Slot(DECODED_BLOCK_MAX_BYTES);
  // Aligned to 16 bytes because DecodeWaveletBlock refuses anything less.
  BYTE* Work = static_cast<BYTE*>(appMalloc(ANIM_DECOMPRESS_WORK_BYTES, 16));
  const UBOOL bDecodes = DecodeWaveletBlock(Block.data(), (INT)Block.size(), Slot.data(), (INT)Slot.size(), Work);
  appFree(Work);
  // A block that fails its trial decode leaves the output empty, while the earlier failures leave
  // it untouched.
  _Out.Empty();
  if (bDecodes) _Out = TArray<BYTE>(Block.data(), (INT)Block.size());
  return bDecodes;
}

// ----------------------------------------------------------------------------------------------
// Sequences.

namespace {

// The decoded block's size: its head, masks, range data and key data.
INT DecodedSizeOf(const TArray<BYTE>& _Block) {
  FWaveletBlockSizes S;
  if (!ComputeWaveletBlockSizes(_Block.GetData(), _Block.Num(), S)) return 0;
  FWaveletBlock Head;
  memcpy(&Head, _Block.GetData(), sizeof(Head));
  // Must agree with the slot size DecodeWaveletBlock computes.
  return DECODED_BLOCK_HEADER_BYTES + 16 * S.MaskWords + S.RangeBytes + (INT)Head.KeyDataSize;
}

class FWaveletBlockDecoder : public FAnimBlockDecoder {
public:
  UBOOL DecodeBlock(const FAnimSequenceBlock& _Block, BYTE* _Dest, INT _DestSize, BYTE* _Work,
                    INT _WorkSize) const override {
    // Tested here because DecodeWaveletBlock is not told the size of its work area.
    if (_WorkSize < ANIM_DECOMPRESS_WORK_BYTES) return FALSE;
    if (!DecodeWaveletBlock(_Block.Compressed.GetData(), _Block.Compressed.Num(), _Dest, _DestSize, _Work)) return FALSE;
    // The engine's decoders take keys by sequence frame.
    WriteAt<INT>(_Dest, offsetof(FDecodedWaveletBlock, FirstFrame), _Block.FirstFrame);
    return TRUE;
  }
};

}  // namespace

void RegisterWaveletBlockDecoder() {
  // Static because the registration gets a pointer to it, which must not dangle after this
  // function returns.
  static const FWaveletBlockDecoder Decoder;
  RegisterAnimBlockDecoder(ACS_Wavelet, &Decoder);
}

UBOOL SetWaveletKeys(UAnimSequence* _Sequence, const FAnimTrackKeys* _Tracks, INT _NumTracks, INT _NumFrames,
                     FLOAT _Length, INT _FramesPerBlock, DWORD _Flags) {
  if (!_Sequence || !_Tracks || _NumTracks <= 0 || _NumFrames <= 0) return FALSE;
  // A step of zero or less would keep the loop below from ending.
  const INT PerBlock = Max(1, _FramesPerBlock);
  TArray<FAnimSequenceBlock> Blocks;
  std::vector<FAnimTrackKeys> Slice((size_t)_NumTracks);
  // 25 frames at 10 per block give blocks that start at 0, 10 and 20 and hold 10, 10 and 5 frames.
  for (INT First = 0; First < _NumFrames; First += PerBlock) {
    const INT Count = Min(PerBlock, _NumFrames - First);
    for (INT t = 0; t < _NumTracks; ++t) {
      const FAnimTrackKeys& Track = _Tracks[t];
      if ((Track.mNumRotations > 1 && Track.mNumRotations != _NumFrames) ||
          (Track.mNumTranslations > 1 && Track.mNumTranslations != _NumFrames)) {
        return FALSE;
      }
      FAnimTrackKeys& Part = Slice[(size_t)t];
      // A track with a single key repeats it in every block, while a full track moves on to the
      // block's first frame.
      Part.mRotations = Track.mNumRotations > 1 ? Track.mRotations + First : Track.mRotations;
      Part.mNumRotations = Min(Track.mNumRotations, Count);
      Part.mTranslations = Track.mNumTranslations > 1 ? Track.mTranslations + First : Track.mTranslations;
      Part.mNumTranslations = Min(Track.mNumTranslations, Count);
    }
    FAnimSequenceBlock Block;
    Block.FirstFrame = First;
    Block.NumFrames = Count;
    Block.Scheme = ACS_Wavelet;
    // Blocks are gathered locally, so a failure here leaves the sequence as it was.
    if (!EncodeWaveletBlock(Slice.data(), _NumTracks, Count, _Flags, Block.Compressed)) return FALSE;
    Block.DecodedSize = DecodedSizeOf(Block.Compressed);
    Block.State = FAnimSequenceBlock::Undecoded;
    Blocks.AddItem(std::move(Block));
  }
  _Sequence->ReplaceBlocks(std::move(Blocks), _NumFrames, _Length, PerBlock, ACS_Wavelet);
  return TRUE;
}

UBOOL GetWaveletBoneAtom(UAnimSequence* _Sequence, INT _Track, FLOAT _Time, const FBoneAtom& _Reference,
                         FBoneAtom& _InOutAtom) {
  if (!_Sequence || _Sequence->NumFrames <= 0) return FALSE;
  const INT LastFrame = _Sequence->NumFrames - 1;
  const FLOAT Length = _Sequence->SequenceLength;
  // The time is held within the sequence and scaled to frames: 31 frames over 1 second at 0.25
  // give 7.5, so frames 7 and 8 are blended half and half.
  const FLOAT Position = Length > 0.f ? (FLOAT)LastFrame * Clamp(_Time, 0.f, Length) / Length : 0.f;
  const INT Frames[2] = {Min((INT)Position, LastFrame), Min((INT)Position + 1, LastFrame)};
  const FLOAT Alpha = Clamp(Position - (FLOAT)Frames[0], 0.f, 1.f);
  // On the last frame both indices are the same, and one sample is enough.
  const INT NumSamples = Frames[1] != Frames[0] ? 2 : 1;
  FQuat Rotations[2];
  FVector Translations[2];
  for (INT i = 0; i < NumSamples; ++i) {
    // Looked up for each frame, as two neighbours can lie in different blocks. The block is used
    // up before the next lookup, so its pointer is not held across that call.
    const FAnimSequenceBlock* Block = _Sequence->GetDecodedBlock(Frames[i]);
    if (!Block) return FALSE;
    const FWaveletBlockView View = PrepareTrackDecoder(Block->Decoded.GetData(), Block->Decoded.Num(), _Sequence->bIsAdditive);
    SampleWaveletRotation(View, Frames[i], _Track, _Reference, Rotations[i]);
    SampleWaveletTranslation(View, Frames[i], _Track, _Reference, Translations[i]);
  }
  if (NumSamples == 1) {
    _InOutAtom.Rotation = Rotations[0];
    _InOutAtom.Translation = Translations[0];
    return TRUE;
  }
  // The shorter way between the two rotations.
  const FLOAT Dot = Rotations[0].X * Rotations[1].X + Rotations[0].Y * Rotations[1].Y +
                    Rotations[0].Z * Rotations[1].Z + Rotations[0].W * Rotations[1].W;
  // A quaternion and its negative are the same rotation, so a negative dot product flips the
  // second one.
  const FQuat Blend = Rotations[0] * (1.f - Alpha) + Rotations[1] * (Dot >= 0.f ? Alpha : -Alpha);
  const FLOAT SizeSquared = Blend.SizeSquared();
  // Two rotations that nearly cancel out leave no length to divide by, and the identity is used
  // instead.
  _InOutAtom.Rotation = SizeSquared <= 1.0e-8f ? FQuat(0.f, 0.f, 0.f, 1.f) : Blend * (1.f / std::sqrt(SizeSquared));
  _InOutAtom.Translation = Translations[0] + (Translations[1] - Translations[0]) * Alpha;
  return TRUE;
}
