#include "WaveletAnimationDecoding.h"

#include "UnCompression.h"
#include "UnMem.h"
#include "WorkerPool.h"
#include "UnQuat.h"
#include "UnVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

template <class T> T ReadAt(const BYTE* _Data, SQWORD _Offset) {
  T Value;
  memcpy(&Value, _Data + _Offset, sizeof(T));
  return Value;
}

template <class T> void WriteAt(BYTE* _Data, SQWORD _Offset, const T& _Value) {
  memcpy(_Data + _Offset, &_Value, sizeof(T));
}

// Parallel bit counting of one word.
INT PopCount(DWORD _V) {
  _V = _V - ((_V >> 1) & 0x55555555u);
  _V = (_V & 0x33333333u) + ((_V >> 2) & 0x33333333u);
  return (INT)((((_V + (_V >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

INT CountBits(const DWORD* _Words, INT _Bits) {
  INT Count = 0;
  for (INT i = 0; i < _Bits / 32; ++i) Count += PopCount(_Words[i]);
  if (_Bits & 31) Count += PopCount(_Words[_Bits / 32] & ((1u << (_Bits & 31)) - 1u));
  return Count;
}

UBOOL TestBit(const DWORD* _Words, INT _Index) { return (_Words[_Index >> 5] >> (_Index & 31)) & 1u; }
void SetBit(DWORD* _Words, INT _Index) { _Words[_Index >> 5] |= 1u << (_Index & 31); }

// floor(log2(_Bytes - 1)), 0 for no data: the coefficient area is 2^(levels + 1) bytes.
INT LevelsFor(SQWORD _Bytes) {
  INT Levels = 0;
  for (SQWORD V = _Bytes - 1; V > 1; V >>= 1) ++Levels;
  return Levels;
}

INT CoefficientsFor(INT _Levels) { return _Levels > 0 ? 1 << (_Levels - 1) : 0; }

// Nearest integer, halves away from zero, within 16 bits; what is not a number is 0.
int16 ToKey(FLOAT _V) {
  if (_V != _V) return 0;
  return (int16)std::clamp(std::round(_V), -32768.f, 32767.f);
}

constexpr FLOAT KeyScale = 32767.f;
constexpr SQWORD MaxCoefficients = (WAVELET_WORK_AREA_BYTES - WAVELET_SCRATCH_OFFSET) / (SQWORD)sizeof(FLOAT);
// Levels past these cannot fit the work area; they also keep the sizes' shifts in range.
constexpr INT MaxLevels = 24;

// The D4 lifting constants: (sqrt 3 + 1) / sqrt 2, (sqrt 3 - 1) / sqrt 2, sqrt 3 / 4,
// (sqrt 3 - 2) / 4 and sqrt 3.
constexpr FLOAT D4ScaleS = 1.9318516f;
constexpr FLOAT D4ScaleD = 0.5176381f;
constexpr FLOAT D4PredictS = 0.4330127f;
constexpr FLOAT D4PredictPrev = -0.0669873f;
constexpr FLOAT D4Update = 1.7320508f;

UBOOL IsThreeValueRotation(DWORD _Flags) { return (_Flags & (WAVELET_RotationAxisAngle | WAVELET_RotationXYZ)) != 0; }
UBOOL IsShortTranslation(DWORD _Flags) {
  return (_Flags & (WAVELET_TranslationMinScale | WAVELET_TrackRanges)) != 0;
}

// Where the decoded translation keys start: right behind the 16-bit rotation keys, or at the next
// 4-byte boundary for floats.
SQWORD TranslationKeyOffsetFor(DWORD _Flags, INT _RotationLevels) {
  const SQWORD Offset = 1ll << _RotationLevels;
  return IsShortTranslation(_Flags) ? Offset : (Offset + 3) & ~3ll;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The pieces.

UBOOL ComputeWaveletBlockSizes(const BYTE* _Block, INT _BlockSize, FWaveletBlockSizes& _Out) {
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
  for (INT m = 0; m < 4; ++m) memcpy(Masks[m], _Block + WAVELET_HEADER_BYTES + 4 * S.MaskWords * m, 4 * S.MaskWords);
  // A track without data has no constant data either.
  for (INT i = 0; i < T; ++i) {
    if ((TestBit(Masks[0], i) && TestBit(Masks[2], i)) || (TestBit(Masks[1], i) && TestBit(Masks[3], i))) return FALSE;
  }
  S.NoRotation = CountBits(Masks[0], T);
  S.NoTranslation = CountBits(Masks[1], T);
  S.ConstantRotation = CountBits(Masks[2], T);
  S.ConstantTranslation = CountBits(Masks[3], T);
  const SQWORD RotationSize = IsThreeValueRotation(Head.Flags) ? 12 : 16;
  const SQWORD Rotated = (T - S.NoRotation) * RotationSize;
  S.RotationBytes = Rotated + (Rotated - S.ConstantRotation * RotationSize) * (K - 1);
  const SQWORD Translated = (T - S.NoTranslation) * 12ll;
  S.TranslationBytes = Translated + (Translated - S.ConstantTranslation * 12ll) * (K - 1);
  S.RotationLevels = LevelsFor(S.RotationBytes);
  S.TranslationLevels = LevelsFor(S.TranslationBytes);
  if (S.RotationLevels > MaxLevels || S.TranslationLevels > MaxLevels) return FALSE;
  S.RotationCoefficients = CoefficientsFor(S.RotationLevels);
  S.TranslationCoefficients = CoefficientsFor(S.TranslationLevels);
  if (Head.Flags & WAVELET_TrackRanges) {
    S.RangeBytes = (2 * (T - S.NoTranslation) - S.ConstantTranslation) * 12;
  } else if (Head.Flags & WAVELET_SpecialTrackRange) {
    S.RangeBytes = Head.SpecialTrack < T && TestBit(Masks[3], Head.SpecialTrack) ? 12 : 24;
  }
  S.StreamOffset = WAVELET_HEADER_BYTES + 16 * S.MaskWords +
                   ((Head.Flags & WAVELET_RotationQuantized) ? 4 * S.RotationLevels : 0) +
                   ((Head.Flags & WAVELET_TranslationQuantized) ? 4 * S.TranslationLevels : 0) + S.RangeBytes;
  _Out = S;
  return TRUE;
}

UBOOL ExpandRuns(BYTE* _Data, INT _InputBytes, INT _OutputBytes) {
  if (!_Data || _InputBytes < 0 || _OutputBytes < _InputBytes || (_InputBytes | _OutputBytes) & 1) return FALSE;
  INT Read = _InputBytes / 2;
  INT Write = _OutputBytes / 2;
  while (Read > 0) {
    const WORD Value = ReadAt<WORD>(_Data, 2ll * (Read - 1));
    if (Value != WAVELET_RUN_MARKER) {
      --Read;
      if (Write - 1 < Read) return FALSE;
      WriteAt<WORD>(_Data, 2ll * --Write, Value);
      continue;
    }
    if (Read < 3) return FALSE;
    const INT Copies = ReadAt<WORD>(_Data, 2ll * (Read - 2)) + 4;
    const WORD Repeated = ReadAt<WORD>(_Data, 2ll * (Read - 3));
    Read -= 3;
    // Every value still to read lies below the run's copies.
    if (Write - Copies < Read) return FALSE;
    for (INT i = 0; i < Copies; ++i) WriteAt<WORD>(_Data, 2ll * --Write, Repeated);
  }
  return Write == 0;
}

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

void InverseD4(FLOAT* _X, INT _N, FLOAT* _Scratch) {
  for (INT Band = 2; Band <= _N; Band *= 2) {
    const INT H = Band / 2;
    FLOAT* S = _X;
    FLOAT* D = _X + H;
    for (INT i = 0; i < H; ++i) {
      S[i] *= D4ScaleS;
      D[i] *= D4ScaleD;
    }
    for (INT i = 0; i < H - 1; ++i) S[i] += D[i + 1];
    S[H - 1] += D[0];
    for (INT i = 0; i < H; ++i) D[i] += D4PredictS * S[i] + D4PredictPrev * S[i == 0 ? H - 1 : i - 1];
    for (INT i = 0; i < H; ++i) S[i] -= D4Update * D[i];
    for (INT i = 0; i < H; ++i) {
      _Scratch[2 * i] = S[i];
      _Scratch[2 * i + 1] = D[i];
    }
    memcpy(_X, _Scratch, sizeof(FLOAT) * Band);
  }
}

void ForwardD4(FLOAT* _X, INT _N, FLOAT* _Scratch) {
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

UBOOL DecodeWaveletBlock(const BYTE* _Block, INT _BlockSize, BYTE* _Slot, BYTE* _WorkArea) {
  FWaveletBlockSizes S;
  if (!_Slot || !_WorkArea || ((UPTRINT)_WorkArea & 15) || !ComputeWaveletBlockSizes(_Block, _BlockSize, S)) {
    return FALSE;
  }
  FWaveletBlock Head;
  memcpy(&Head, _Block, sizeof(Head));
  const DWORD Flags = Head.Flags;
  const SQWORD Cr = S.RotationCoefficients, Ct = S.TranslationCoefficients;
  const UBOOL bRotationQuantized = (Flags & WAVELET_RotationQuantized) != 0;
  const UBOOL bTranslationQuantized = (Flags & WAVELET_TranslationQuantized) != 0;

  // Everything the block claims must fit the block, the work area and the slot.
  const SQWORD DataArea = WAVELET_SCRATCH_OFFSET;
  const SQWORD RotationArea = 1ll << (S.RotationLevels + 1);
  // The translation floats' place while they are transformed (4-byte aligned).
  const SQWORD TranslationFloats = std::max<SQWORD>(RotationArea, 4);
  const SQWORD RotationCoefficientBytes = Cr == 0 ? 0 : bRotationQuantized ? 2 + 2 * Cr : 4 * Cr;
  const SQWORD TranslationCoefficientBytes = Ct == 0 ? 0 : bTranslationQuantized ? 2 + 2 * Ct : 4 * Ct;
  const SQWORD Coefficients = Head.CoefficientSize;
  const SQWORD Inflated = (Flags & WAVELET_RunLengthCoded) ? Head.RunCodedSize : Coefficients;
  const SQWORD StreamBytes = std::max(Head.ZlibSize, 0);
  const SQWORD SlotBytes = WAVELET_SLOT_HEADER_BYTES + 16ll * S.MaskWords + S.RangeBytes + Head.KeyDataSize;
  if (Cr > MaxCoefficients || Ct > MaxCoefficients || TranslationFloats + 4 * Ct > DataArea ||
      Coefficients > DataArea || Inflated > Coefficients || S.StreamOffset + StreamBytes > _BlockSize ||
      RotationCoefficientBytes > Coefficients ||
      (Ct > 0 && (SQWORD)Head.TranslationCoefficientOffset + TranslationCoefficientBytes > Coefficients) ||
      SlotBytes > WAVELET_SLOT_BYTES) {
    return FALSE;
  }
  if ((Flags & WAVELET_TranslationMinScale) &&
      !(std::isfinite(Head.TranslationMinimum) && std::isfinite(Head.TranslationScale) && Head.TranslationScale != 0.f)) {
    return FALSE;
  }

  // 1. The coefficient data.
  BYTE* Work = _WorkArea;
  FLOAT* Scratch = reinterpret_cast<FLOAT*>(_WorkArea + WAVELET_SCRATCH_OFFSET);
  if (StreamBytes > 0) {
    if (!appUncompressMemory(COMPRESS_ZLIB, Work, (INT)Inflated, _Block + S.StreamOffset, (INT)StreamBytes)) return FALSE;
    if ((Flags & WAVELET_RunLengthCoded) && !ExpandRuns(Work, (INT)Inflated, (INT)Coefficients)) return FALSE;
  } else {
    memset(Work, 0, (size_t)Coefficients);
  }
  FLOAT Scales[2][MaxLevels + 1] = {};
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
      DequantizeSubbands(Input, (INT)Ct, reinterpret_cast<BYTE*>(Scratch), Scales[1]);
      memcpy(Translations, Scratch, (size_t)(4 * Ct));
    } else {
      memmove(Translations, Input, (size_t)(4 * Ct));
    }
  }
  // 3.
  FLOAT* Rotations = reinterpret_cast<FLOAT*>(Work);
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
  for (SQWORD i = 0; i < Ct; ++i) {
    const FLOAT V = ReadAt<FLOAT>(Work, TranslationFloats + 4 * i);
    if (Flags & WAVELET_TranslationMinScale) {
      WriteAt<int16>(Work, TranslationKeys + 2 * i, ToKey((V - Head.TranslationMinimum) / Head.TranslationScale));
    } else if (Flags & WAVELET_TrackRanges) {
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
  BYTE* Out = _Slot;
  memcpy(Out, &Decoded, sizeof(Decoded));
  Out += sizeof(Decoded);
  memcpy(Out, _Block + WAVELET_HEADER_BYTES, 16ll * S.MaskWords);
  Out += 16ll * S.MaskWords;
  memcpy(Out, _Block + S.StreamOffset - S.RangeBytes, (size_t)S.RangeBytes);
  Out += S.RangeBytes;
  memcpy(Out, Work, Head.KeyDataSize);
  return TRUE;
}

void SetupWaveletDecodeJob(FJobDesc& _Desc, const BYTE* _Block, INT _BlockSize, BYTE* _Slot, UBOOL* _OutDecoded,
                           FEvent** _Notifier) {
  _Desc = FJobDesc();
  _Desc.mEntry = &RunWaveletDecodeJob;
  _Desc.mNumInputs = 1;
  _Desc.mInputs[0] = {const_cast<BYTE*>(_Block), _BlockSize};
  _Desc.mNumOutputs = 2;
  _Desc.mOutputs[0] = {_Slot, WAVELET_SLOT_BYTES};
  _Desc.mOutputs[1] = {_OutDecoded, _OutDecoded ? (int32)sizeof(UBOOL) : 0};
  _Desc.mNotifier = _Notifier;
  _Desc.mFlags = _Notifier ? JOBF_TriggerNotifier : 0;
}

namespace {

class FWaveletDecodeJob : public FJob {
public:
  using FJob::FJob;
  void Execute() override {
    // Too large for a worker's stack scratch.
    BYTE* Work = static_cast<BYTE*>(appMalloc(WAVELET_WORK_AREA_BYTES, 16));
    const FJobBuffer& Slot = mDesc.mOutputs[0];
    const UBOOL bDecoded = Work && Slot.mSize >= WAVELET_SLOT_BYTES &&
                           DecodeWaveletBlock(static_cast<const BYTE*>(mDesc.mInputs[0].mData), mDesc.mInputs[0].mSize,
                                              static_cast<BYTE*>(Slot.mData), Work);
    appFree(Work);
    if (mDesc.mOutputs[1].mData) *static_cast<UBOOL*>(mDesc.mOutputs[1].mData) = bDecoded;
  }
};

}  // namespace

void RunWaveletDecodeJob(FJobDesc* _Desc) { RunJobEntry<FWaveletDecodeJob>(_Desc); }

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
  for (FLOAT& Scale : Scales) Scale = Scale > 0.f ? Scale / 32767.f : 1.f;
  Append(_Out, _Values[0]);
  for (INT i = 1; i < _Count; ++i) {
    const FLOAT Q = std::round(_Values[(size_t)i] / Scales[(size_t)LevelOf(i)]);
    // -32768 would be the run marker's bits.
    Append(_Out, (int16)std::clamp(Q, -32767.f, 32767.f));
  }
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
    while (Run >= 4) {
      const size_t Piece = std::min<size_t>(Run, 0xFFFF + 4);
      Append(_Out, Value);
      Append(_Out, (WORD)(Piece - 4));
      Append(_Out, (WORD)WAVELET_RUN_MARKER);
      Run -= Piece;
    }
    if (Run > 0 && Value == WAVELET_RUN_MARKER) return FALSE;
    for (; Run > 0; --Run) Append(_Out, Value);
  }
  return TRUE;
}

}  // namespace

UBOOL EncodeWaveletBlock(const FWaveletTrackKeys* _Tracks, INT _NumTracks, INT _NumKeys, DWORD _Flags,
                         TArray<BYTE>& _Out) {
  const DWORD Supported = WAVELET_RotationQuantized | WAVELET_TranslationQuantized | WAVELET_TrackRanges |
                          WAVELET_RunLengthCoded | WAVELET_RotationXYZ | WAVELET_TranslationMinScale;
  if (!_Tracks || _NumTracks <= 0 || _NumTracks > 255 || _NumKeys <= 0 || (_Flags & ~Supported)) return FALSE;
  const INT T = _NumTracks, K = _NumKeys, W = (T + 31) / 32;
  const INT Components = (_Flags & WAVELET_RotationXYZ) ? 3 : 4;
  DWORD Masks[4][8] = {};
  std::vector<FLOAT> RotationValues, TranslationValues;
  std::vector<FVector> Ranges;
  FLOAT Minimum = 0.f, Maximum = 0.f;
  UBOOL bAnyTranslation = FALSE;
  for (INT t = 0; t < T; ++t) {
    for (INT k = 0; k < _Tracks[t].NumTranslations; ++k) {
      const FVector& V = _Tracks[t].Translations[k];
      for (FLOAT C : {V.X, V.Y, V.Z}) {
        Minimum = bAnyTranslation ? std::min(Minimum, C) : C;
        Maximum = bAnyTranslation ? std::max(Maximum, C) : C;
        bAnyTranslation = TRUE;
      }
    }
  }
  const FLOAT Scale = Maximum > Minimum ? (Maximum - Minimum) / 32767.f : 1.f;

  for (INT t = 0; t < T; ++t) {
    const FWaveletTrackKeys& Track = _Tracks[t];
    if ((Track.NumRotations != 0 && Track.NumRotations != 1 && Track.NumRotations != K) ||
        (Track.NumTranslations != 0 && Track.NumTranslations != 1 && Track.NumTranslations != K)) {
      return FALSE;
    }
    if (Track.NumRotations == 0) SetBit(Masks[0], t);
    if (Track.NumRotations == 1) SetBit(Masks[2], t);
    for (INT j = 0; j < Components; ++j) {
      for (INT k = 0; k < Track.NumRotations; ++k) {
        FQuat Q = Track.Rotations[k];
        // Three values leave w to be made up, positive.
        if (Components == 3 && Q.W < 0.f) Q = FQuat(-Q.X, -Q.Y, -Q.Z, -Q.W);
        const FLOAT Values[4] = {Q.X, Q.Y, Q.Z, Q.W};
        RotationValues.push_back(Values[j]);
      }
    }
    if (Track.NumTranslations == 0) SetBit(Masks[1], t);
    if (Track.NumTranslations == 1) SetBit(Masks[3], t);
    FVector Low, Extent;
    if (Track.NumTranslations > 0) {
      Low = Track.Translations[0];
      FVector High = Low;
      for (INT k = 1; k < Track.NumTranslations; ++k) {
        const FVector& V = Track.Translations[k];
        Low = FVector(std::min(Low.X, V.X), std::min(Low.Y, V.Y), std::min(Low.Z, V.Z));
        High = FVector(std::max(High.X, V.X), std::max(High.Y, V.Y), std::max(High.Z, V.Z));
      }
      Extent = High - Low;
      Ranges.push_back(Low);
      if (Track.NumTranslations > 1) Ranges.push_back(Extent);
    }
    for (INT j = 0; j < 3; ++j) {
      for (INT k = 0; k < Track.NumTranslations; ++k) {
        const FVector& V = Track.Translations[k];
        const FLOAT C = j == 0 ? V.X : j == 1 ? V.Y : V.Z;
        if ((_Flags & WAVELET_TrackRanges) && !(_Flags & WAVELET_TranslationMinScale)) {
          // Against the track's own range; a constant track keeps its value in the range data.
          const FLOAT Low1 = j == 0 ? Low.X : j == 1 ? Low.Y : Low.Z;
          const FLOAT Extent1 = j == 0 ? Extent.X : j == 1 ? Extent.Y : Extent.Z;
          TranslationValues.push_back(Track.NumTranslations > 1 && Extent1 > 0.f ? (C - Low1) / Extent1 : 0.f);
        } else {
          TranslationValues.push_back(C);
        }
      }
    }
  }

  TArray<BYTE> HeadAndMasks;
  HeadAndMasks.AddZeroed(WAVELET_HEADER_BYTES + 16 * W);
  FWaveletBlock Head = {};
  Head.NumKeys = (UINT)K;
  Head.NumTracks = (BYTE)T;
  Head.Flags = _Flags & ~((_Flags & WAVELET_TranslationMinScale) ? WAVELET_TrackRanges : 0u);
  Head.TranslationMinimum = (_Flags & WAVELET_TranslationMinScale) ? Minimum : 0.f;
  Head.TranslationScale = (_Flags & WAVELET_TranslationMinScale) ? Scale : 0.f;
  memcpy(HeadAndMasks.GetData(), &Head, sizeof(Head));
  for (INT m = 0; m < 4; ++m) memcpy(HeadAndMasks.GetData() + WAVELET_HEADER_BYTES + 4 * W * m, Masks[m], 4ll * W);
  FWaveletBlockSizes S;
  if (!ComputeWaveletBlockSizes(HeadAndMasks.GetData(), HeadAndMasks.Num(), S)) return FALSE;

  std::vector<BYTE> Data;
  std::vector<FLOAT> LevelScales[2];
  EncodeCoefficients(RotationValues, S.RotationCoefficients, S.RotationLevels, (_Flags & WAVELET_RotationQuantized) != 0,
                     Data, LevelScales[0]);
  while (Data.size() % 4) Data.push_back(0);
  Head.TranslationCoefficientOffset = (UINT)Data.size();
  EncodeCoefficients(TranslationValues, S.TranslationCoefficients, S.TranslationLevels,
                     (_Flags & WAVELET_TranslationQuantized) != 0, Data, LevelScales[1]);
  Head.CoefficientSize = (UINT)Data.size();
  const SQWORD TranslationKeys = TranslationKeyOffsetFor(Head.Flags, S.RotationLevels);
  Head.KeyDataSize = (UINT)(S.TranslationBytes > 0
                                ? TranslationKeys + S.TranslationBytes / 4 * (IsShortTranslation(Head.Flags) ? 2 : 4)
                                : S.RotationBytes / 2);

  std::vector<BYTE> Coded;
  if ((Head.Flags & WAVELET_RunLengthCoded) && !CodeRuns(Data, Coded)) Head.Flags &= ~WAVELET_RunLengthCoded;
  const std::vector<BYTE>& Stream = (Head.Flags & WAVELET_RunLengthCoded) ? Coded : Data;
  Head.RunCodedSize = (Head.Flags & WAVELET_RunLengthCoded) ? (UINT)Stream.size() : 0;
  std::vector<BYTE> Deflated(Stream.empty() ? 0 : (size_t)appCompressMemoryBound(COMPRESS_ZLIB, (INT)Stream.size()));
  INT DeflatedSize = (INT)Deflated.size();
  if (!Stream.empty() &&
      !appCompressMemory(COMPRESS_ZLIB, Deflated.data(), DeflatedSize, Stream.data(), (INT)Stream.size())) {
    return FALSE;
  }
  Head.ZlibSize = Stream.empty() ? 0 : DeflatedSize;

  _Out.Empty();
  _Out.Append(HeadAndMasks);
  memcpy(_Out.GetData(), &Head, sizeof(Head));
  std::vector<BYTE> Tail;
  for (const std::vector<FLOAT>& Levels : LevelScales) {
    for (FLOAT V : Levels) Append(Tail, V);
  }
  if (Head.Flags & WAVELET_TrackRanges) {
    for (const FVector& V : Ranges) {
      Append(Tail, V.X);
      Append(Tail, V.Y);
      Append(Tail, V.Z);
    }
  }
  Tail.insert(Tail.end(), Deflated.begin(), Deflated.begin() + Head.ZlibSize);
  for (BYTE B : Tail) _Out.AddItem(B);

  // What the decoder will refuse is no block.
  std::vector<BYTE> Slot(WAVELET_SLOT_BYTES);
  BYTE* Work = static_cast<BYTE*>(appMalloc(WAVELET_WORK_AREA_BYTES, 16));
  const UBOOL bDecodes = DecodeWaveletBlock(_Out.GetData(), _Out.Num(), Slot.data(), Work);
  appFree(Work);
  if (!bDecodes) _Out.Empty();
  return bDecodes;
}
