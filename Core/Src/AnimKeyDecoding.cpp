// Decoded animation blocks: their layout, the per-track decoders, and the writer for code content.
#include "AnimKeyDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Scales a stored 16-bit value so that 32767 becomes 1; the writer multiplies by 32767 to match.
constexpr FLOAT KeyUnit = 1.f / 32767.f;

// Copies the bytes out rather than casting the pointer, so the offset needs no alignment. Bounds
// are the caller's job.
template <class T> T ReadAt(const BYTE* _Data, INT _Offset) {
  T Value;
  memcpy(&Value, _Data + _Offset, sizeof(T));
  return Value;
}

template <class T> void WriteAt(BYTE* _Data, INT _Offset, const T& _Value) {
  memcpy(_Data + _Offset, &_Value, sizeof(T));
}

// The upper bits of the index pick the word and the low five the bit: index 37 is bit 5 of word 1.
// Neither bit helper checks the index against the mask's length.
inline UBOOL TestBit(const uint32* _Words, INT _Index) { return (_Words[_Index >> 5] >> (_Index & 31)) & 1u; }
inline void SetBit(uint32* _Words, INT _Index) { _Words[_Index >> 5] |= 1u << (_Index & 31); }

// Parallel bit counting of one word.
inline INT PopCount(uint32 _V) {
  // After this step each pair of bits holds its own count, then each group of four, then each
  // byte.
  _V = _V - ((_V >> 1) & 0x55555555u);
  _V = (_V & 0x33333333u) + ((_V >> 2) & 0x33333333u);
  // The multiplication adds the four byte counts into the top byte, and the shift brings it down.
  // The sum is at most 32, so it cannot overflow that byte.
  return (INT)((((_V + (_V >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

inline UBOOL IsRotationThreeValues(uint32 _Flags) {
  return (_Flags & (ANIMBLOCK_RotationAxisAngle | ANIMBLOCK_RotationXYZ)) != 0;
}

// Both modes store translations as 16-bit values instead of floats, which halves the key data; the
// size check in PrepareTrackDecoder depends on this answer.
inline UBOOL IsTranslationShort(uint32 _Flags) {
  return (_Flags & (ANIMBLOCK_TranslationMinScale | ANIMBLOCK_TrackRanges)) != 0;
}

// With per-track ranges, an animated track has two vectors (minimum, extent), a constant one just
// the minimum, and a track without translation none. For 5 tracks, 1 without data and 2 constant,
// that is (2 * 4 - 2) * 12 = 72 bytes. Per-track ranges take precedence over the special track's
// single range.
inline INT RangeBytes(uint32 _Flags, INT _NumTracks, INT _NoTranslation, INT _ConstantTranslation,
                      UBOOL _bSpecialConstant) {
  if (_Flags & ANIMBLOCK_TrackRanges) return (2 * (_NumTracks - _NoTranslation) - _ConstantTranslation) * 12;
  if (_Flags & ANIMBLOCK_SpecialTrackRange) return _bSpecialConstant ? 12 : 24;
  return 0;
}

// The threshold keeps a zero or nearly zero quaternion from being divided by its vanishing length;
// it becomes the identity instead.
inline FQuat NormalizeOrIdentity(const FQuat& _Q) {
  const FLOAT S = _Q.SizeSquared();
  if (S <= 1.0e-8f) return FQuat(0.f, 0.f, 0.f, 1.f);
  return _Q * (1.f / std::sqrt(S));
}

// Nearest integer, halves away from zero, into 16 bits.
inline int16 Quantize(FLOAT _V) {
  const FLOAT R = std::round(_V);
  return (int16)std::clamp(R, -32768.f, 32767.f);
}

// Turns an absolute frame into an index within the block, holding the first or last key outside
// it. With first frame 30 and 10 keys, frame 34 gives 4, frame 12 gives 0 and frame 50 gives 9.
// Needs at least one key, which a valid view has.
inline INT LocalKey(const FWaveletBlockView& _View, INT _Key) {
  return std::clamp(_Key - _View.mFirstFrame, 0, _View.mNumKeys - 1);
}

}  // namespace

// Whole words are counted first, then the low bits of a last partial word: 40 bits are word 0 and
// the low 8 bits of word 1. When the count is a multiple of 32, no further word is read.
INT CountSetBits(const uint32* _Words, INT _Bits) {
  INT Count = 0;
  for (INT i = 0; i < _Bits / 32; ++i) Count += PopCount(_Words[i]);
  if (_Bits & 31) Count += PopCount(_Words[_Bits / 32] & ((1u << (_Bits & 31)) - 1u));
  return Count;
}

// The samplers use this as a rank: how many earlier tracks are of one kind tells where a track's
// packed data begins.
INT CountSetBitsBelow(INT _Index, const uint32* _Words) { return CountSetBits(_Words, _Index); }

// Works out the size of every section from the header and masks and compares it with _Size before
// setting mValid, because the samplers compute offsets without looking at the block's size. An
// early return leaves mValid unset, and sampling then gives the fallback pose. The view points
// into _Block, so the block must outlive it.
FWaveletBlockView PrepareTrackDecoder(const BYTE* _Block, INT _Size, UBOOL _bAdditive) {
  FWaveletBlockView View;
  // Set before any check, since the samplers consult it for their fallback even when the view is
  // not valid.
  View.mAdditive = _bAdditive;
  if (!_Block || _Size < DECODED_BLOCK_HEADER_BYTES) return View;
  const uint32 KeyDataSize = ReadAt<uint32>(_Block, 0);
  const uint32 NumKeys = ReadAt<uint32>(_Block, 4);
  const INT NumTracks = _Block[8];
  const INT MaskWords = _Block[10];
  const uint32 Flags = ReadAt<uint32>(_Block, 16);
  const uint32 TranslationOffset = ReadAt<uint32>(_Block, 20);
  // The key count is bounded while still unsigned, before it is stored as a signed number. The
  // mask word count must follow from the track count, because it also sets the spacing of the four
  // masks.
  if (NumTracks == 0 || NumKeys == 0 || NumKeys > DECODED_BLOCK_MAX_BYTES || MaskWords != (NumTracks + 31) / 32) {
    return View;
  }
  const INT MasksEnd = DECODED_BLOCK_HEADER_BYTES + 16 * MaskWords;
  if (MasksEnd > _Size) return View;
  const uint32* Masks = reinterpret_cast<const uint32*>(_Block + DECODED_BLOCK_HEADER_BYTES);
  // A track is either without data or has keys of one kind.
  for (INT i = 0; i < MaskWords; ++i) {
    // The masks are, in order: no rotation, no translation, constant rotation, constant
    // translation. A track in both masks of a pair would be subtracted twice in the counts below
    // and shift the data of the tracks after it.
    if ((Masks[i] & Masks[2 * MaskWords + i]) || (Masks[MaskWords + i] & Masks[3 * MaskWords + i])) return View;
  }
  const INT NoRotation = CountSetBits(Masks, NumTracks);
  const INT NoTranslation = CountSetBits(Masks + MaskWords, NumTracks);
  const INT ConstantRotation = CountSetBits(Masks + 2 * MaskWords, NumTracks);
  const INT ConstantTranslation = CountSetBits(Masks + 3 * MaskWords, NumTracks);
  const INT Special = _Block[9];
  const UBOOL bSpecialConstant = Special < NumTracks && TestBit(Masks + 3 * MaskWords, Special);
  const INT Ranges = RangeBytes(Flags, NumTracks, NoTranslation, ConstantTranslation, bSpecialConstant);
  const SQWORD KeysStart = MasksEnd + Ranges;
  if (KeysStart + (SQWORD)KeyDataSize > _Size) return View;
  const SQWORD Components = IsRotationThreeValues(Flags) ? 3 : 4;
  // An animated track stores one value per key and component, a constant one a single value per
  // component. With 10 keys, 2 animated tracks, 1 constant track and 3 components: (2 * 10 + 1) *
  // 3 * 2 = 126 bytes. The 64-bit type keeps large key counts from overflowing.
  const SQWORD RotationBytes =
      ((SQWORD)(NumTracks - NoRotation - ConstantRotation) * NumKeys + ConstantRotation) * Components * 2;
  const SQWORD TranslationBytes = ((SQWORD)(NumTracks - NoTranslation - ConstantTranslation) * NumKeys +
                                   ConstantTranslation) * 3 * (IsTranslationShort(Flags) ? 2 : 4);
  if (RotationBytes > KeyDataSize || (SQWORD)TranslationOffset + TranslationBytes > KeyDataSize) return View;

  for (INT i = 0; i < 4; ++i) View.mMasks[i] = Masks + i * MaskWords;
  View.mRanges = reinterpret_cast<const FLOAT*>(_Block + MasksEnd);
  View.mRotationKeys = reinterpret_cast<const int16*>(_Block + KeysStart);
  View.mTranslationKeys = _Block + KeysStart + TranslationOffset;
  View.mNumKeys = (int32)NumKeys;
  View.mFirstFrame = ReadAt<int32>(_Block, 12);
  View.mNumTracks = NumTracks;
  View.mSpecialTrack = Special;
  View.mMaskWords = MaskWords;
  View.mFlags = Flags;
  View.mMinimum = ReadAt<FLOAT>(_Block, 24);
  View.mScale = ReadAt<FLOAT>(_Block, 28);
  View.mValid = TRUE;
  return View;
}

void SampleWaveletRotation(const FWaveletBlockView& _View, INT _Key, INT _Track, const FBoneTransform& _Reference,
                           FQuat& _Out) {
  // Without a key, the result is the reference rotation, or the identity for additive data. W is
  // negated on tracks other than 0 to match the stored keys, which WriteDecodedAnimBlock writes
  // with the same sign change.
  if (!_View.mValid || _Track < 0 || _Track >= _View.mNumTracks || TestBit(_View.mMasks[0], _Track)) {
    FQuat Q = _View.mAdditive ? FQuat(0.f, 0.f, 0.f, 1.f) : _Reference.Rotation;
    if (_Track != 0) Q.W = -Q.W;
    _Out = Q;
    return;
  }
  const uint32 Flags = _View.mFlags;
  const INT Components = IsRotationThreeValues(Flags) ? 3 : 4;
  const UBOOL bConstant = TestBit(_View.mMasks[2], _Track);
  const INT Key = bConstant ? 0 : LocalKey(_View, _Key);
  const INT Stride = bConstant ? 1 : _View.mNumKeys;
  const INT ConstantBelow = CountSetBitsBelow(_Track, _View.mMasks[2]);
  // Index of the track's first value: animated tracks before it take _View.mNumKeys values per
  // component, constant ones take one. With 10 keys and 4 components, track 2 after one animated
  // and one constant track starts at (1 * 10 + 1) * 4 = 44.
  const INT Base =
      ((_Track - CountSetBitsBelow(_Track, _View.mMasks[0]) - ConstantBelow) * _View.mNumKeys + ConstantBelow) *
      Components;
  FLOAT V[4] = {0.f, 0.f, 0.f, 0.f};
  // All keys of one component lie together, so the next component is a whole stride away. In a
  // constant track the stride is 1.
  for (INT j = 0; j < Components; ++j) V[j] = (FLOAT)_View.mRotationKeys[Base + Key + j * Stride] * KeyUnit;

  FQuat Q;
  if (Flags & ANIMBLOCK_RotationXYZ) {
    // Only X, Y and Z are stored, and W is taken as the non-negative root. Rounding can push the
    // sum of squares above 1, in which case W is 0.
    const FLOAT WSquared = 1.f - V[0] * V[0] - V[1] * V[1] - V[2] * V[2];
    Q = FQuat(V[0], V[1], V[2], WSquared > 0.f ? std::sqrt(WSquared) : 0.f);
  } else if (Flags & ANIMBLOCK_RotationAxisAngle) {
    // Two angles give the direction of the axis and the third the turn about it, each as a
    // fraction of PI. The stored triple (0, 0, 0.5) is a quarter turn about X: (0.707, 0, 0,
    // 0.707). The clamps matter for -32768, which scales to slightly below -1.
    const FLOAT Azimuth = std::clamp(V[0] * PI, -PI, PI);
    const FLOAT Elevation = std::clamp(V[1] * PI, -PI, PI);
    const FLOAT Angle = std::clamp(V[2] * PI, -PI, PI);
    const FLOAT S = std::sin(Angle * 0.5f);
    Q = FQuat(std::cos(Azimuth) * std::cos(Elevation) * S, std::sin(Azimuth) * std::cos(Elevation) * S,
              std::sin(Elevation) * S, std::cos(Angle * 0.5f));
  } else {
    Q = FQuat(V[0], V[1], V[2], V[3]);
  }
  Q = NormalizeOrIdentity(Q);
  if (Flags & ANIMBLOCK_RotationRelative) Q = NormalizeOrIdentity(Q * _Reference.Rotation);
  _Out = Q;
}

void SampleWaveletTranslation(const FWaveletBlockView& _View, INT _Key, INT _Track, const FBoneTransform& _Reference,
                              FVector& _Out) {
  if (!_View.mValid || _Track < 0 || _Track >= _View.mNumTracks || TestBit(_View.mMasks[1], _Track)) {
    _Out = _View.mAdditive ? FVector(0.f, 0.f, 0.f) : _Reference.Translation;
    return;
  }
  const uint32 Flags = _View.mFlags;
  const UBOOL bConstant = TestBit(_View.mMasks[3], _Track);
  const INT Key = bConstant ? 0 : LocalKey(_View, _Key);
  const INT Stride = bConstant ? 1 : _View.mNumKeys;
  const INT NoneBelow = CountSetBitsBelow(_Track, _View.mMasks[1]);
  const INT ConstantBelow = CountSetBitsBelow(_Track, _View.mMasks[3]);
  // Counted in components, not bytes; the reads below multiply by 2 or 4 for the stored type.
  const INT Base = ((_Track - NoneBelow - ConstantBelow) * _View.mNumKeys + ConstantBelow) * 3;
  const UBOOL bSpecial = (Flags & ANIMBLOCK_SpecialTrackRange) && _Track == _View.mSpecialTrack;
  auto Special = [&](FLOAT& Value, INT j) {
    // The special track's own range: an offset vector, then a scale vector (not when constant).
    Value = bConstant ? _View.mRanges[j] : Value * _View.mRanges[3 + j] + _View.mRanges[j];
  };
  FLOAT V[3];
  for (INT j = 0; j < 3; ++j) {
    const INT Index = Base + Key + j * Stride;
    if (Flags & ANIMBLOCK_TranslationMinScale) {
      // The raw 16-bit value is scaled here, without KeyUnit: with scale 0.01 and minimum 5, a
      // stored 200 gives 7.
      V[j] = (FLOAT)ReadAt<int16>(_View.mTranslationKeys, Index * 2) * _View.mScale + _View.mMinimum;
      if (bSpecial) Special(V[j], j);
    } else if (Flags & ANIMBLOCK_TrackRanges) {
      // Index of the track's first range vector. If track 0 is animated, 1 has no translation and
      // 2 is constant, track 3 starts at 6 - 1 - 2 = 3, after two vectors of track 0 and one of
      // track 2.
      const INT F = 2 * _Track - ConstantBelow - 2 * NoneBelow;
      if (bConstant) {
        V[j] = _View.mRanges[F * 3 + j];
      } else {
        V[j] = (FLOAT)ReadAt<int16>(_View.mTranslationKeys, Index * 2) * KeyUnit * _View.mRanges[(F + 1) * 3 + j] +
               _View.mRanges[F * 3 + j];
      }
    } else {
      V[j] = ReadAt<FLOAT>(_View.mTranslationKeys, Index * 4);
      if (bSpecial) Special(V[j], j);
    }
  }
  FVector T(V[0], V[1], V[2]);
  if (Flags & ANIMBLOCK_TranslationRelative) T += _Reference.Translation;
  _Out = T;
}

// Writes a block that PrepareTrackDecoder can read and returns its size, or returns 0 with _Out
// untouched when the counts do not fit the format or the block exceeds _Capacity. Each track must
// have either no keys or exactly _NumKeys, for rotation and translation separately.
INT WriteDecodedAnimBlock(BYTE* _Out, INT _Capacity, const FAnimTrackKeys* _Tracks, INT _NumTracks, INT _NumKeys,
                          INT _FirstFrame, UBOOL _bRotationXYZ, UBOOL _bTranslationRanges) {
  if (_NumTracks <= 0 || _NumTracks > 255 || _NumKeys <= 0) return 0;
  const INT MaskWords = (_NumTracks + 31) / 32;
  std::vector<uint32> Masks(4 * MaskWords, 0u);
  // The comparison is exact, so nearly equal keys remain animated. A single key counts as
  // constant.
  auto IsConstant = [](const auto* Keys, INT Num, auto Same) {
    for (INT k = 1; k < Num; ++k) {
      if (!Same(Keys[k], Keys[0])) return false;
    }
    return true;
  };
  for (INT t = 0; t < _NumTracks; ++t) {
    const FAnimTrackKeys& Track = _Tracks[t];
    if (Track.mNumRotations == 0) {
      SetBit(Masks.data(), t);
    } else if (IsConstant(Track.mRotations, Track.mNumRotations,
                          [](const FQuat& A, const FQuat& B) { return A == B; })) {
      SetBit(Masks.data() + 2 * MaskWords, t);
    }
    if (Track.mNumTranslations == 0) {
      SetBit(Masks.data() + MaskWords, t);
    } else if (IsConstant(Track.mTranslations, Track.mNumTranslations,
                          [](const FVector& A, const FVector& B) { return A == B; })) {
      SetBit(Masks.data() + 3 * MaskWords, t);
    }
    if ((Track.mNumRotations != 0 && Track.mNumRotations != _NumKeys) ||
        (Track.mNumTranslations != 0 && Track.mNumTranslations != _NumKeys)) {
      return 0;
    }
  }
  const uint32 Flags =
      (_bRotationXYZ ? ANIMBLOCK_RotationXYZ : 0u) | (_bTranslationRanges ? ANIMBLOCK_TrackRanges : 0u);
  const INT Components = _bRotationXYZ ? 3 : 4;

  std::vector<int16> Rotations;
  std::vector<FLOAT> Ranges;
  std::vector<int16> ShortTranslations;
  std::vector<FLOAT> FloatTranslations;
  for (INT t = 0; t < _NumTracks; ++t) {
    const FAnimTrackKeys& Track = _Tracks[t];
    if (Track.mNumRotations) {
      const INT Keys = TestBit(Masks.data() + 2 * MaskWords, t) ? 1 : _NumKeys;
      // Components outside, keys inside: this is the order the samplers step through with their
      // stride.
      for (INT j = 0; j < Components; ++j) {
        for (INT k = 0; k < Keys; ++k) {
          FQuat Q = Track.mRotations[k].GetNormalized();
          if (t != 0) Q.W = -Q.W;
          // The three-value form drops W and the reader rebuilds it as non-negative. Negating all
          // four parts keeps the same rotation, and it must follow the sign change above, which
          // can make W negative.
          if (_bRotationXYZ && Q.W < 0.f) Q = -Q;
          const FLOAT Parts[4] = {Q.X, Q.Y, Q.Z, Q.W};
          Rotations.push_back(Quantize(Parts[j] * 32767.f));
        }
      }
    }
    if (Track.mNumTranslations) {
      const UBOOL bConstant = TestBit(Masks.data() + 3 * MaskWords, t);
      const INT Keys = bConstant ? 1 : _NumKeys;
      FVector Min = Track.mTranslations[0], Max = Track.mTranslations[0];
      for (INT k = 1; k < Keys; ++k) {
        Min = Min.ComponentMin(Track.mTranslations[k]);
        Max = Max.ComponentMax(Track.mTranslations[k]);
      }
      const FVector Extent = Max - Min;
      if (_bTranslationRanges) {
        Ranges.insert(Ranges.end(), {Min.X, Min.Y, Min.Z});
        // A constant track adds just its minimum; the samplers' range index counts on exactly
        // this.
        if (!bConstant) Ranges.insert(Ranges.end(), {Extent.X, Extent.Y, Extent.Z});
      }
      for (INT j = 0; j < 3; ++j) {
        for (INT k = 0; k < Keys; ++k) {
          const FVector& T = Track.mTranslations[k];
          const FLOAT Value = j == 0 ? T.X : j == 1 ? T.Y : T.Z;
          if (_bTranslationRanges) {
            const FLOAT Lo = j == 0 ? Min.X : j == 1 ? Min.Y : Min.Z;
            const FLOAT Span = j == 0 ? Extent.X : j == 1 ? Extent.Y : Extent.Z;
            // Stores the position within the range: value 11 with minimum 10 and extent 4 becomes
            // 8192. A zero extent would divide by zero, so it stores 0. Constant tracks still
            // store their zeros, because the reader counts them when locating later tracks.
            ShortTranslations.push_back(bConstant || Span == 0.f ? 0 : Quantize((Value - Lo) / Span * 32767.f));
          } else {
            FloatTranslations.push_back(Value);
          }
        }
      }
    }
  }
  const INT RotationBytes = (INT)Rotations.size() * 2;
  // Float translations start at a multiple of 4 within the key data, so 42 bytes of rotations put
  // them at 44.
  const INT TranslationOffset = _bTranslationRanges ? RotationBytes : (RotationBytes + 3) & ~3;
  const INT TranslationBytes =
      _bTranslationRanges ? (INT)ShortTranslations.size() * 2 : (INT)FloatTranslations.size() * 4;
  const INT KeyDataSize = TranslationOffset + TranslationBytes;
  const INT RangeSize = (INT)Ranges.size() * 4;
  const INT Total = DECODED_BLOCK_HEADER_BYTES + 16 * MaskWords + RangeSize + KeyDataSize;
  if (Total > _Capacity) return 0;

  // Clears the padding and the header fields not written below, such as the special track and the
  // minimum and scale.
  memset(_Out, 0, Total);
  WriteAt<uint32>(_Out, 0, (uint32)KeyDataSize);
  WriteAt<uint32>(_Out, 4, (uint32)_NumKeys);
  _Out[8] = (BYTE)_NumTracks;
  _Out[10] = (BYTE)MaskWords;
  WriteAt<int32>(_Out, 12, _FirstFrame);
  WriteAt<uint32>(_Out, 16, Flags);
  WriteAt<uint32>(_Out, 20, (uint32)TranslationOffset);
  memcpy(_Out + DECODED_BLOCK_HEADER_BYTES, Masks.data(), 16 * MaskWords);
  BYTE* Cursor = _Out + DECODED_BLOCK_HEADER_BYTES + 16 * MaskWords;
  if (RangeSize) memcpy(Cursor, Ranges.data(), RangeSize);
  Cursor += RangeSize;
  if (RotationBytes) memcpy(Cursor, Rotations.data(), RotationBytes);
  if (_bTranslationRanges) {
    if (TranslationBytes) memcpy(Cursor + TranslationOffset, ShortTranslations.data(), TranslationBytes);
  } else if (TranslationBytes) {
    memcpy(Cursor + TranslationOffset, FloatTranslations.data(), TranslationBytes);
  }
  return Total;
}
