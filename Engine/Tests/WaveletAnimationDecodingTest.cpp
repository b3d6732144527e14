/*
 * Tests wavelet-compressed animation from the single decoding steps up to sampling a sequence.
 * Early tests cover the block size computation, run expansion, the inverse transform and
 * dequantisation alone. Later ones encode generated tracks, decode them into a slot and read that
 * slot back through a separate reader, so encoder, decoder and key layout must agree. The last
 * tests run the same decoding through worker jobs and on demand while bones are sampled. Blocks
 * that do not fit must be refused with the slot left as it was.
 */
#include "WaveletAnimationDecoding.h"

#include "AnimationJobs.h"
#include "UnAnimSequence.h"
#include "UnMath.h"
#include "UnMem.h"
#include "UnRandom.h"
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr WORD Marker = WAVELET_RUN_MARKER;

// Keys of a few kinds of tracks: animated, constant and without data, mixed.
struct FTestTracks {
  // Keys holds raw pointers into these vectors. The outer vectors get their full size in the
  // constructor and each inner one is filled before its data() is taken, so the pointers stay
  // valid as long as this object lives; a copy's Keys would still point at the original.
  std::vector<std::vector<FQuat>> Rotations;
  std::vector<std::vector<FVector>> Translations;
  std::vector<FAnimTrackKeys> Keys;

  FTestTracks(INT NumTracks, INT NumKeys, INT Seed) : Rotations((size_t)NumTracks), Translations((size_t)NumTracks) {
    FRandomStream Random(Seed);
    for (INT t = 0; t < NumTracks; ++t) {
      // The track index modulo 5 picks the kind: 0 animates both parts, 1 has a constant rotation
      // and no translation, 2 only an animated translation, 3 constants for both, 4 an animated
      // rotation with a constant translation. No track is without both.
      const INT RotationKeys = t % 5 == 2 ? 0 : t % 5 == 1 || t % 5 == 3 ? 1 : NumKeys;
      const INT TranslationKeys = t % 5 == 1 ? 0 : t % 5 == 3 || t % 5 == 4 ? 1 : NumKeys;
      const FVector Axis = Random.GetUnitVector();
      const FLOAT Start = Random.FRandRange(-3.f, 3.f), Speed = Random.FRandRange(-0.3f, 0.3f);
      for (INT k = 0; k < RotationKeys; ++k) Rotations[(size_t)t].push_back(FQuat(Axis, Start + Speed * k));
      const FVector Origin(Random.FRandRange(-80, 80), Random.FRandRange(-80, 80), Random.FRandRange(0, 150));
      const FVector Step = Random.GetUnitVector() * 2.f;
      for (INT k = 0; k < TranslationKeys; ++k) Translations[(size_t)t].push_back(Origin + Step * (FLOAT)k);
      FAnimTrackKeys Track;
      Track.mRotations = Rotations[(size_t)t].data();
      Track.mNumRotations = RotationKeys;
      Track.mTranslations = Translations[(size_t)t].data();
      Track.mNumTranslations = TranslationKeys;
      Keys.push_back(Track);
    }
  }
};

// The slot's keys as its layout places them.
class FSlotReader {
public:
  explicit FSlotReader(const BYTE* Slot) : Slot(Slot) {
    memcpy(&Head, Slot, sizeof(Head));
    memcpy(Masks, Slot + DECODED_BLOCK_HEADER_BYTES, 16 * Head.MaskWords);
  }
  // Masks 0 and 1 mark tracks without rotation and without translation, 2 and 3 those with a
  // constant rotation and a constant translation. The masks lie one after another, so track 33 of
  // mask 2, with two words each, is bit 1 of word 5.
  UBOOL Bit(INT Mask, INT Track) const { return (Masks[Mask * Head.MaskWords + Track / 32] >> (Track % 32)) & 1; }
  INT Below(INT Mask, INT Track) const {
    INT Count = 0;
    for (INT i = 0; i < Track; ++i) Count += Bit(Mask, i);
    return Count;
  }
  const BYTE* Ranges() const { return Slot + DECODED_BLOCK_HEADER_BYTES + 16 * Head.MaskWords; }
  // Tracks without data take no room, a constant one takes one value per component and an animated
  // one NumKeys values per component, with the keys of one component together. With 8 keys and
  // four components, track 4 of the generated set has one empty, two constant and one animated
  // track before it: (1 * 8 + 2) * 4 = 40; its component 1 at key 3 is then 40 + 3 + 8 = 51.
  INT Index(INT NoData, INT Constant, INT Track, INT Component, INT Key, INT Components) const {
    const UBOOL bConstant = Bit(Constant, Track);
    const INT Base = ((Track - Below(NoData, Track) - Below(Constant, Track)) * (INT)Head.NumKeys + Below(Constant, Track)) *
                     Components;
    return Base + (bConstant ? 0 : Key) + Component * (bConstant ? 1 : (INT)Head.NumKeys);
  }
  int16 Rotation(INT Track, INT Component, INT Key, INT Components) const {
    int16 V;
    memcpy(&V, Keys() + 2 * Index(0, 2, Track, Component, Key, Components), 2);
    return V;
  }
  // Translations start TranslationKeyOffset bytes after the start of the rotations. Use this only
  // for blocks with 16-bit translations; FloatTranslation reads the same place at four bytes per
  // value.
  int16 ShortTranslation(INT Track, INT Component, INT Key) const {
    int16 V;
    memcpy(&V, Keys() + Head.TranslationKeyOffset + 2 * Index(1, 3, Track, Component, Key, 3), 2);
    return V;
  }
  FLOAT FloatTranslation(INT Track, INT Component, INT Key) const {
    FLOAT V;
    memcpy(&V, Keys() + Head.TranslationKeyOffset + 4 * Index(1, 3, Track, Component, Key, 3), 4);
    return V;
  }
  // The caller takes this from ComputeWaveletBlockSizes and has to set it before the first key is
  // read, since Keys() starts after the range data. It stays 0 for blocks without ranges.
  INT RangeBytes = 0;
  const BYTE* Keys() const { return Ranges() + RangeBytes; }

  const BYTE* Slot;
  FDecodedWaveletBlock Head;
  // Room for four masks of eight words, which covers the 255 tracks a BYTE count can hold.
  DWORD Masks[32] = {};
};

FLOAT Component(const FVector& V, INT j) { return j == 0 ? V.X : j == 1 ? V.Y : V.Z; }

class FWorkArea {
public:
  // The decoder's work memory, aligned to 16 bytes. Tests keep one area across their cases, so a
  // block is also decoded over what the one before it left there.
  FWorkArea() : Data(static_cast<BYTE*>(appMalloc(ANIM_DECOMPRESS_WORK_BYTES, 16))) {}
  ~FWorkArea() { appFree(Data); }
  BYTE* Data;
};

std::vector<BYTE> Words(std::initializer_list<WORD> Values, INT Room = 0) {
  std::vector<BYTE> Out(2 * std::max<size_t>(Values.size(), (size_t)Room));
  memcpy(Out.data(), Values.begin(), 2 * Values.size());
  return Out;
}

std::vector<WORD> AsWords(const std::vector<BYTE>& Bytes, INT Count) {
  std::vector<WORD> Out((size_t)Count);
  memcpy(Out.data(), Bytes.data(), 2ll * Count);
  return Out;
}

TEST(WaveletAnimationDecodingTest, SizesComeFromTheTrackCountsAndMasks) {
  struct FCase {
    const char* Name;
    INT Tracks, Keys;
    DWORD Flags;
    std::vector<INT> NoRotation, NoTranslation, ConstantRotation, ConstantTranslation;
    INT MaskWords;
    SQWORD RotationBytes, TranslationBytes;
    INT RotationLevels, RotationCoefficients, TranslationCoefficients, RangeBytes;
  };
  // Coefficient counts are the float count rounded up to a power of two, and levels are one more
  // than its exponent. For 33 tracks of 4 keys, 2112 rotation bytes are 528 floats, so 1024
  // coefficients and 11 levels; 1584 translation bytes are 396 floats, so 512. Track ranges take
  // two 12-byte vectors for an animated track and one for a constant one: two animated and one
  // constant give 5 vectors, 60 bytes.
  const FCase Cases[] = {
      // One constant four-value rotation: 16 bytes, three levels, a 16-byte area of four floats.
      {"one constant rotation", 1, 10, 0, {}, {0}, {0}, {}, 1, 16, 0, 3, 4, 0, 0},
      {"33 tracks", 33, 4, 0, {}, {}, {}, {}, 2, 33 * 16 * 4, 33 * 12 * 4, 11, 1024, 512, 0},
      {"three-value rotations", 2, 4, ANIMBLOCK_RotationXYZ, {}, {0, 1}, {}, {}, 1, 96, 0, 6, 32, 0, 0},
      {"track ranges", 4, 8, ANIMBLOCK_TrackRanges, {0, 1, 2, 3}, {3}, {}, {1}, 1, 0, 12 * 2 + 24 * 7 + 12, 0, 0, 64,
       (2 * 3 - 1) * 12},
      {"a constant special track", 2, 8, ANIMBLOCK_SpecialTrackRange, {}, {}, {}, {0}, 1, 2 * 16 * 8, 12 + 12 * 8, 7, 64,
       32, 12},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<BYTE> Block(WAVELET_HEADER_BYTES + 16 * Case.MaskWords);
    FWaveletBlock Head = {};
    Head.NumKeys = (UINT)Case.Keys;
    Head.NumTracks = (BYTE)Case.Tracks;
    Head.Flags = Case.Flags;
    memcpy(Block.data(), &Head, sizeof(Head));
    const std::vector<INT>* Masks[4] = {&Case.NoRotation, &Case.NoTranslation, &Case.ConstantRotation,
                                        &Case.ConstantTranslation};
    for (INT m = 0; m < 4; ++m) {
      for (INT Track : *Masks[m]) {
        // Sets one bit through its byte, lowest bits first as in a little-endian word. Track 3 in
        // mask 1 with one mask word lands in byte 4 of the masks with the value 8.
        Block[WAVELET_HEADER_BYTES + 4 * (m * Case.MaskWords + Track / 32) + (Track % 32) / 8] |= 1 << (Track % 8);
      }
    }
    FWaveletBlockSizes Sizes;
    ASSERT_TRUE(ComputeWaveletBlockSizes(Block.data(), (INT)Block.size(), Sizes));
    EXPECT_EQ(Sizes.MaskWords, Case.MaskWords);
    EXPECT_EQ(Sizes.RotationBytes, Case.RotationBytes);
    EXPECT_EQ(Sizes.TranslationBytes, Case.TranslationBytes);
    EXPECT_EQ(Sizes.RotationLevels, Case.RotationLevels);
    EXPECT_EQ(Sizes.RotationCoefficients, Case.RotationCoefficients);
    EXPECT_EQ(Sizes.TranslationCoefficients, Case.TranslationCoefficients);
    EXPECT_EQ(Sizes.RangeBytes, Case.RangeBytes);
    EXPECT_FALSE(ComputeWaveletBlockSizes(Block.data(), (INT)Block.size() - 1, Sizes)) << "the masks must be there";
  }

  // No keys, no tracks, or a track both without data and constant: no block.
  std::vector<BYTE> Block(WAVELET_HEADER_BYTES + 16, 0);
  FWaveletBlock Head = {};
  Head.NumTracks = 1;
  memcpy(Block.data(), &Head, sizeof(Head));
  FWaveletBlockSizes Sizes;
  EXPECT_FALSE(ComputeWaveletBlockSizes(Block.data(), (INT)Block.size(), Sizes));
  Head.NumKeys = 2;
  memcpy(Block.data(), &Head, sizeof(Head));
  // With one mask word the masks start at bytes 0, 4, 8 and 12, so these two bits mark track 0 as
  // having no rotation and as having a constant one, which contradict each other.
  Block[WAVELET_HEADER_BYTES] = 1;
  Block[WAVELET_HEADER_BYTES + 8] = 1;
  EXPECT_FALSE(ComputeWaveletBlockSizes(Block.data(), (INT)Block.size(), Sizes));
}

TEST(WaveletAnimationDecodingTest, RunsExpandInPlaceAndMalformedRunsAreRefused) {
  std::vector<BYTE> Run = Words({7, 9, Marker}, 13);
  // A run is its value, a count and the marker, and gives count + 4 copies: 9 stands for 13. The
  // marker comes last, so expansion works from the end towards the front, which lets it share one
  // buffer. Sizes are passed in bytes, 6 in and 26 out.
  ASSERT_TRUE(ExpandRuns(Run.data(), 6, 26));
  EXPECT_EQ(AsWords(Run, 13), std::vector<WORD>(13, 7));

  // Literals, a run of the marker's own value, and a run at the end.
  std::vector<BYTE> Mixed = Words({1, 2, Marker, 0, Marker, 3, 4, 5, 0, Marker}, 12);
  // Marker, 0, Marker is a run of four words that themselves equal the marker value; the closing
  // 5, 0, Marker gives four fives. Together with the literals 1, 2, 3 and 4 that fills the 12
  // words.
  ASSERT_TRUE(ExpandRuns(Mixed.data(), 20, 24));
  EXPECT_EQ(AsWords(Mixed, 12), (std::vector<WORD>{1, 2, Marker, Marker, Marker, Marker, 3, 4, 5, 5, 5, 5}));

  // The first case lacks the run's value in front of its count; the next two expand to 13 words
  // where 12 or 14 are asked for. In the last, the run of four sevens would fill words 2 to 5 of
  // the output while word 2, the 3, has not been read yet.
  const struct {
    const char* Name;
    std::vector<WORD> Input;
    INT OutputWords;
  } Refused[] = {
      {"a run past the start", {9, Marker}, 13},
      {"too little room", {7, 9, Marker}, 12},
      {"output left unfilled", {7, 9, Marker}, 14},
      {"values written over what is to read", {1, 2, 3, 7, 0, Marker}, 6},
  };
  for (const auto& Case : Refused) {
    SCOPED_TRACE(Case.Name);
    std::vector<BYTE> Data(2 * std::max<size_t>(Case.Input.size(), (size_t)Case.OutputWords));
    memcpy(Data.data(), Case.Input.data(), 2 * Case.Input.size());
    EXPECT_FALSE(ExpandRuns(Data.data(), 2 * (INT)Case.Input.size(), 2 * Case.OutputWords));
  }
  std::vector<BYTE> Odd(8);
  EXPECT_FALSE(ExpandRuns(Odd.data(), 3, 8));
}

TEST(WaveletAnimationDecodingTest, TheInverseTransformUndoesTheForwardOneAndKeepsTheEnergy) {
  FRandomStream Random(5);
  for (INT N = 1; N <= 1024; N *= 2) {
    SCOPED_TRACE(N);
    std::vector<FLOAT> Signal((size_t)N), Scratch((size_t)N);
    DOUBLE Energy = 0.0;
    for (FLOAT& V : Signal) {
      V = Random.FRandRange(-1.f, 1.f);
      Energy += (DOUBLE)V * V;
    }
    std::vector<FLOAT> X = Signal;
    // Both transforms work in place and take a scratch buffer of N floats. An orthonormal
    // transform keeps the sum of squares, so errors made by quantising coefficients are not
    // amplified in the signal.
    ForwardD4(X.data(), N, Scratch.data());
    DOUBLE Transformed = 0.0;
    for (FLOAT V : X) Transformed += (DOUBLE)V * V;
    EXPECT_NEAR(Transformed, Energy, 1e-4 * Energy) << "the transform is orthonormal";
    InverseD4(X.data(), N, Scratch.data());
    for (INT i = 0; i < N; ++i) ASSERT_NEAR(X[(size_t)i], Signal[(size_t)i], 2e-5f) << i;
  }
  // The coarsest coefficient alone is a constant signal of 1 / sqrt(N) of it.
  std::vector<FLOAT> X(64, 0.f), Scratch(64);
  // 8 / sqrt(64) is 1, so every sample has to come out as 1.
  X[0] = 8.f;
  InverseD4(X.data(), 64, Scratch.data());
  for (FLOAT V : X) ASSERT_NEAR(V, 1.f, 1e-5f);
}

TEST(WaveletAnimationDecodingTest, SubbandsDequantiseByTheirLevelsScaleInPlaceToo) {
  std::vector<BYTE> Input(32, 0);
  const FLOAT First = 2.5f;
  const int16 Rest[7] = {10, -4, 6, 100, -200, 3, -1};
  memcpy(Input.data(), &First, 4);
  memcpy(Input.data() + 4, Rest, sizeof(Rest));
  // The first coefficient is a plain float and ignores Scales[0], which is why 99 has no effect.
  // Scales[1] applies to index 1, Scales[2] to 2 and 3, Scales[3] to 4 through 7: 10 * 0.5 = 5, 6
  // * 0.25 = 1.5, 100 * 0.125 = 12.5.
  const FLOAT Scales[4] = {99.f, 0.5f, 0.25f, 0.125f};
  const FLOAT Expected[8] = {2.5f, 5.f, -1.f, 1.5f, 12.5f, -25.f, 0.375f, -0.125f};
  std::vector<BYTE> Output(32);
  DequantizeSubbands(Input.data(), 8, Output.data(), Scales);
  // Has to run second, because it overwrites its input. Values grow from two bytes to four, the
  // last moving from byte 16 to byte 28, so writing must not overtake reading.
  DequantizeSubbands(Input.data(), 8, Input.data(), Scales);
  for (const std::vector<BYTE>* Result : {&Output, &Input}) {
    FLOAT Got[8];
    memcpy(Got, Result->data(), sizeof(Got));
    for (INT i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(Got[i], Expected[i]) << i;
  }
}

TEST(WaveletAnimationDecodingTest, BlocksDecodeToTheKeysTheirTransformEncodes) {
  const struct {
    const char* Name;
    INT Tracks, Keys;
    DWORD Flags;
    INT RotationTolerance;
  } Cases[] = {
      {"float coefficients", 5, 8, 0, 1},
      {"quantised subbands", 7, 8, ANIMBLOCK_RotationQuantized | ANIMBLOCK_TranslationQuantized, 3},
      {"quantised and run-length coded", 6, 16, ANIMBLOCK_RotationQuantized | ANIMBLOCK_RunLengthCoded, 3},
      {"three-value rotations, translations against the block's range", 5, 8,
       ANIMBLOCK_RotationXYZ | ANIMBLOCK_TranslationMinScale, 1},
      {"translations against each track's range", 10, 4, ANIMBLOCK_TrackRanges | ANIMBLOCK_TranslationQuantized, 1},
      {"33 tracks in two mask words", 33, 2, ANIMBLOCK_RotationXYZ | ANIMBLOCK_RotationQuantized, 3},
      {"one key", 4, 1, 0, 1},
  };
  FWorkArea Work;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FTestTracks Tracks(Case.Tracks, Case.Keys, Case.Tracks * 31 + Case.Keys);
    TArray<BYTE> Block;
    ASSERT_TRUE(EncodeWaveletBlock(Tracks.Keys.data(), Case.Tracks, Case.Keys, Case.Flags, Block));
    FWaveletBlock Head;
    memcpy(&Head, Block.GetData(), sizeof(Head));
    EXPECT_GT(Head.ZlibSize, 0);
    if (Case.Flags & ANIMBLOCK_RunLengthCoded) {
      EXPECT_TRUE(Head.Flags & ANIMBLOCK_RunLengthCoded);
      EXPECT_LT(Head.RunCodedSize, Head.CoefficientSize) << "the runs were coded";
    }

    std::vector<BYTE> Slot(DECODED_BLOCK_MAX_BYTES, 0xEE);
    ASSERT_TRUE(DecodeWaveletBlock(Block.GetData(), Block.Num(), Slot.data(), (INT)Slot.size(), Work.Data));
    FSlotReader Reader(Slot.data());
    FWaveletBlockSizes Sizes;
    ASSERT_TRUE(ComputeWaveletBlockSizes(Block.GetData(), Block.Num(), Sizes));
    Reader.RangeBytes = Sizes.RangeBytes;
    EXPECT_EQ(Reader.Head.NumKeys, (UINT)Case.Keys);
    EXPECT_EQ(Reader.Head.NumTracks, Case.Tracks);
    EXPECT_EQ(Reader.Head.MaskWords, (Case.Tracks + 31) / 32);
    EXPECT_EQ(Reader.Head.Flags, Head.Flags);
    EXPECT_EQ(Reader.Head.KeyDataSize, Head.KeyDataSize);
    EXPECT_EQ(Reader.Head.TranslationMinimum, Head.TranslationMinimum);
    EXPECT_EQ(Reader.Head.TranslationScale, Head.TranslationScale);
    EXPECT_EQ(memcmp(Slot.data() + DECODED_BLOCK_HEADER_BYTES, Block.GetData() + WAVELET_HEADER_BYTES,
                     16 * Reader.Head.MaskWords),
              0)
        << "the masks are the block's";

    const INT Components = (Case.Flags & ANIMBLOCK_RotationXYZ) ? 3 : 4;
    for (INT t = 0; t < Case.Tracks; ++t) {
      const std::vector<FQuat>& Rotations = Tracks.Rotations[(size_t)t];
      EXPECT_EQ(Reader.Bit(0, t), Rotations.empty());
      EXPECT_EQ(Reader.Bit(2, t), Rotations.size() == 1);
      for (INT k = 0; k < (INT)Rotations.size(); ++k) {
        // As the decoders expect them: w negated past track 0, and positive when it is made up.
        FQuat Q = Rotations[(size_t)k].GetNormalized();
        if (t != 0) Q.W = -Q.W;
        // Q and -Q are the same rotation. Three-value keys drop W and rebuild it as a non-negative
        // root, so the signs of X, Y and Z are flipped to match.
        if (Components == 3 && Q.W < 0.f) Q = -Q;
        const FLOAT Values[4] = {Q.X, Q.Y, Q.Z, Q.W};
        for (INT j = 0; j < Components; ++j) {
          ASSERT_NEAR(Reader.Rotation(t, j, k, Components), std::round(32767.f * Values[j]), Case.RotationTolerance)
              << "track " << t << " key " << k << " component " << j;
        }
      }
      const std::vector<FVector>& Translations = Tracks.Translations[(size_t)t];
      const BYTE* Ranges = Reader.Ranges();
      // Number of 12-byte range vectors before this track's: two for each earlier track, less one
      // for each constant and two for each empty one. For track 4 of the generated set that is 8 -
      // 1 - 2 = 5.
      const INT Range = 2 * t - Reader.Below(3, t) - 2 * Reader.Below(1, t);
      for (INT k = 0; k < (INT)Translations.size(); ++k) {
        for (INT j = 0; j < 3; ++j) {
          const FLOAT V = Component(Translations[(size_t)k], j);
          if (Head.Flags & ANIMBLOCK_TranslationMinScale) {
            ASSERT_NEAR(Reader.ShortTranslation(t, j, k),
                        std::round((V - Head.TranslationMinimum) / Head.TranslationScale), 1);
          } else if (Head.Flags & ANIMBLOCK_TrackRanges) {
            FLOAT Low, Extent;
            memcpy(&Low, Ranges + 12 * Range + 4 * j, 4);
            if (Translations.size() == 1) {
              EXPECT_FLOAT_EQ(Low, V) << "a constant track keeps its value in the range data";
              // A constant track has no extent vector, so reading on would take bytes that belong
              // to the next track or to the keys.
              continue;
            }
            memcpy(&Extent, Ranges + 12 * (Range + 1) + 4 * j, 4);
            ASSERT_NEAR(Reader.ShortTranslation(t, j, k) / 32767.f * Extent + Low, V, 0.02f);
          } else {
            ASSERT_NEAR(Reader.FloatTranslation(t, j, k), V, 2e-3f) << "track " << t << " key " << k;
          }
        }
      }
    }
  }
}

TEST(WaveletAnimationDecodingTest, BlocksWhoseSizesDoNotFitAreRefusedAndTheSlotKept) {
  FTestTracks Tracks(6, 8, 3);
  TArray<BYTE> Good;
  ASSERT_TRUE(EncodeWaveletBlock(Tracks.Keys.data(), 6, 8,
                                 ANIMBLOCK_RotationQuantized | ANIMBLOCK_TranslationQuantized | ANIMBLOCK_RunLengthCoded, Good));
  FWaveletBlock GoodHead;
  memcpy(&GoodHead, Good.GetData(), sizeof(GoodHead));
  const struct {
    const char* Name;
    void (*Damage)(FWaveletBlock& Head, std::vector<BYTE>& Bytes);
    INT Cut;
  } Cases[] = {
      {"cut short", [](FWaveletBlock&, std::vector<BYTE>&) {}, 1},
      {"a stream longer than the block", [](FWaveletBlock& H, std::vector<BYTE>&) { H.ZlibSize += 1; }, 0},
      {"no keys", [](FWaveletBlock& H, std::vector<BYTE>&) { H.NumKeys = 0; }, 0},
      {"keys past the work area", [](FWaveletBlock& H, std::vector<BYTE>&) { H.NumKeys = 4000; }, 0},
      {"key data past the slot", [](FWaveletBlock& H, std::vector<BYTE>&) { H.KeyDataSize = DECODED_BLOCK_MAX_BYTES; }, 0},
      {"coefficient data past the work area",
       [](FWaveletBlock& H, std::vector<BYTE>&) { H.CoefficientSize = WAVELET_SCRATCH_OFFSET + 2; }, 0},
      {"translations past the coefficient data",
       [](FWaveletBlock& H, std::vector<BYTE>&) { H.TranslationCoefficientOffset = H.CoefficientSize; }, 0},
      {"coded runs longer than what they expand to",
       [](FWaveletBlock& H, std::vector<BYTE>&) { H.RunCodedSize = H.CoefficientSize + 2; }, 0},
      {"runs that expand to more than the data",
       [](FWaveletBlock& H, std::vector<BYTE>&) { H.CoefficientSize += 2; }, 0},
      {"a damaged stream", [](FWaveletBlock&, std::vector<BYTE>& B) { B[B.size() - 3] ^= 0x5A; }, 0},
      {"a zero scale",
       [](FWaveletBlock& H, std::vector<BYTE>&) {
         H.Flags |= ANIMBLOCK_TranslationMinScale;
         H.TranslationScale = 0.f;
       },
       0},
  };
  FWorkArea Work;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<BYTE> Bytes(Good.GetData(), Good.GetData() + Good.Num());
    // Damage changes a copy of the header, which is written over the start of the bytes
    // afterwards; a case that altered header bytes directly would lose its change.
    FWaveletBlock Head = GoodHead;
    Case.Damage(Head, Bytes);
    memcpy(Bytes.data(), &Head, sizeof(Head));
    std::vector<BYTE> Slot(DECODED_BLOCK_MAX_BYTES, 0xEE);
    EXPECT_FALSE(DecodeWaveletBlock(Bytes.data(), (INT)Bytes.size() - Case.Cut, Slot.data(), (INT)Slot.size(), Work.Data));
    EXPECT_EQ(Slot, std::vector<BYTE>(DECODED_BLOCK_MAX_BYTES, 0xEE));
  }
  // A set too large for one block's slot is no block.
  FTestTracks Large(60, 300, 4);
  TArray<BYTE> Refused;
  // By the layout the reader uses, 24 animated and 24 constant tracks of each part would need
  // 57792 bytes of 16-bit rotations and 86688 bytes of float translations.
  EXPECT_FALSE(EncodeWaveletBlock(Large.Keys.data(), 60, 300, 0, Refused));
  EXPECT_EQ(Refused.Num(), 0);
}

TEST(WaveletAnimationDecodingTest, BlocksDecodeAsTheEnginesDecompressionJobsOnTheWorkerPool) {
  constexpr INT NumBlocks = 24;
  std::vector<FAnimSequenceBlock> Blocks(NumBlocks + 1);
  FWorkArea Work;
  std::vector<std::vector<BYTE>> Expected(NumBlocks, std::vector<BYTE>(DECODED_BLOCK_MAX_BYTES, 0));
  for (INT b = 0; b < NumBlocks; ++b) {
    FTestTracks Tracks(12, 8, 100 + b);
    FAnimSequenceBlock& Block = Blocks[(size_t)b];
    ASSERT_TRUE(EncodeWaveletBlock(Tracks.Keys.data(), 12, 8, ANIMBLOCK_RotationQuantized | ANIMBLOCK_RotationXYZ,
                                   Block.Compressed));
    Block.Scheme = ACS_Wavelet;
    Block.FirstFrame = 8 * b;
    Block.DecodedSize = DECODED_BLOCK_MAX_BYTES;
    ASSERT_TRUE(DecodeWaveletBlock(Block.Compressed.GetData(), Block.Compressed.Num(), Expected[(size_t)b].data(),
                                   DECODED_BLOCK_MAX_BYTES, Work.Data));
    // The direct call is not told the first frame, while a job has the block and puts it in the
    // header, at byte 12. It is copied in so that the whole used part can be compared.
    memcpy(Expected[(size_t)b].data() + 12, &Block.FirstFrame, 4);
  }
  // The last one is damaged: its destination stays as it was.
  Blocks[NumBlocks] = Blocks[0];
  Blocks[NumBlocks].Compressed.Remove(WAVELET_HEADER_BYTES, Blocks[NumBlocks].Compressed.Num() - WAVELET_HEADER_BYTES);

  // Starts the pool only when no workers run and later stops it only if it was started here, so a
  // pool set up elsewhere is left running.
  const UBOOL bStarted = WorkerPoolGetWorkerCount() == 0;
  if (bStarted) WorkerPoolStart(3);
  FJobListHandle List;
  JobListCreate(&List, 0);
  // Jobs get raw pointers to these buffers and to the blocks, so both vectors have their full size
  // before the first job is submitted, and neither may be resized until the wait returns.
  std::vector<std::vector<BYTE>> Slots(NumBlocks + 1, std::vector<BYTE>(DECODED_BLOCK_MAX_BYTES, 0xEE));
  for (INT b = 0; b <= NumBlocks; ++b) {
    FJobDesc Job;
    SetupDecompressJob(Job, &Blocks[(size_t)b], Blocks[(size_t)b].Compressed.Num(), Slots[(size_t)b].data(),
                       DECODED_BLOCK_MAX_BYTES, nullptr);
    List.Submit(&Job);
  }
  List.Wait();
  List.Release();
  if (bStarted) WorkerPoolStop();
  for (INT b = 0; b < NumBlocks; ++b) {
    const FDecodedWaveletBlock* Head = reinterpret_cast<const FDecodedWaveletBlock*>(Slots[(size_t)b].data());
    // Only the used part can be compared: behind it the slots keep 0xEE while the expected buffers
    // hold 0.
    const INT Used = DECODED_BLOCK_HEADER_BYTES + 16 * Head->MaskWords + (INT)Head->KeyDataSize;
    EXPECT_EQ(Head->FirstFrame, 8 * b);
    EXPECT_EQ(memcmp(Slots[(size_t)b].data(), Expected[(size_t)b].data(), Used), 0) << b;
  }
  EXPECT_EQ(Slots[NumBlocks], std::vector<BYTE>(DECODED_BLOCK_MAX_BYTES, 0xEE));
}

TEST(WaveletAnimationDecodingTest, SequencesSampleTheirBonesFromBlocksDecodedOnDemand) {
  constexpr INT NumTracks = 7, NumFrames = 30, PerBlock = 8;
  constexpr FLOAT Length = 2.9f;
  FTestTracks Tracks(NumTracks, NumFrames, 77);
  UAnimSequence* Wavelet = ConstructObject<UAnimSequence>();
  UAnimSequence* Plain = ConstructObject<UAnimSequence>();
  // 30 frames at 8 per block make blocks of 8, 8, 8 and 6 frames. The second sequence holds the
  // same keys already decoded and gives the expected values.
  ASSERT_TRUE(SetWaveletKeys(Wavelet, Tracks.Keys.data(), NumTracks, NumFrames, Length, PerBlock, 0));
  ASSERT_TRUE(Plain->SetKeys(Tracks.Keys.data(), NumTracks, NumFrames, Length, PerBlock, ACS_Decoded));
  EXPECT_EQ(Wavelet->CompressionScheme, ACS_Wavelet);
  ASSERT_EQ(Wavelet->Blocks.Num(), 4);
  EXPECT_EQ(Wavelet->Blocks[3].NumFrames, 6);
  for (const FAnimSequenceBlock& Block : Wavelet->Blocks) EXPECT_EQ(Block.State, FAnimSequenceBlock::Undecoded);

  const FBoneAtom Reference(FQuat(0.f, 0.f, 0.f, 1.f), FVector(1.f, 2.f, 3.f));
  auto PlainAtom = [&](INT Track, INT Frame) {
    const FAnimSequenceBlock* Block = Plain->GetDecodedBlock(Frame);
    const FWaveletBlockView View = PrepareTrackDecoder(Block->Decoded.GetData(), Block->Decoded.Num(), FALSE);
    FBoneAtom Atom;
    SampleWaveletRotation(View, Frame, Track, Reference, Atom.Rotation);
    SampleWaveletTranslation(View, Frame, Track, Reference, Atom.Translation);
    return Atom;
  };
  for (INT Track = 0; Track < NumTracks; ++Track) {
    for (INT Frame = 0; Frame < NumFrames; ++Frame) {
      SCOPED_TRACE(testing::Message() << "track " << Track << " frame " << Frame);
      FBoneAtom Atom;
      Atom.Scale = 3.f;
      // Frames are Length / 29 = 0.1 seconds apart, so frame 10 is sampled at 1 second and should
      // give that key up to rounding.
      ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, Track, Length * Frame / (NumFrames - 1), Reference, Atom));
      const FBoneAtom Expected = PlainAtom(Track, Frame);
      EXPECT_TRUE(Atom.Rotation.Equals(Expected.Rotation, 2e-4f));
      EXPECT_TRUE(Atom.Translation.Equals(Expected.Translation, 2e-3f));
      EXPECT_EQ(Atom.Scale, 3.f) << "the scale stays the caller's";
    }
  }
  for (const FAnimSequenceBlock& Block : Wavelet->Blocks) EXPECT_EQ(Block.State, FAnimSequenceBlock::Ready);

  // Past the end is the last frame, before the start the first; between frames a blend.
  FBoneAtom Last, Past, First, Before, Between;
  ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, 0, Length, Reference, Last));
  ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, 0, Length + 5.f, Reference, Past));
  ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, 0, 0.f, Reference, First));
  ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, 0, -1.f, Reference, Before));
  EXPECT_TRUE(Past.Rotation.Equals(Last.Rotation, 0.f) && Past.Translation.Equals(Last.Translation, 0.f));
  EXPECT_TRUE(Before.Rotation.Equals(First.Rotation, 0.f) && Before.Translation.Equals(First.Translation, 0.f));
  const FLOAT Step = Length / (NumFrames - 1);
  FBoneAtom A, B;
  // Frames 9 and 10 both lie in the second block, frames 8 to 15. A quarter of the way between
  // them the translation is a linear blend; the rotation is only checked to have unit length.
  ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, 0, Step * 9.f, Reference, A));
  ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, 0, Step * 10.f, Reference, B));
  ASSERT_TRUE(GetWaveletBoneAtom(Wavelet, 0, Step * 9.25f, Reference, Between));
  EXPECT_TRUE(Between.Translation.Equals(A.Translation + (B.Translation - A.Translation) * 0.25f, 1e-3f));
  EXPECT_NEAR(Between.Rotation.SizeSquared(), 1.f, 1e-5f);
  EXPECT_FALSE(GetWaveletBoneAtom(nullptr, 0, 0.f, Reference, Between));
}

TEST(WaveletAnimationDecodingTest, TracksWithoutDataTakeTheReferenceAndMadeUpRotationsTheIdentity) {
  // Track 0 has data; track 1 has none; track 2 holds the identity as three values.
  const FQuat Turn(FVector(0.f, 0.f, 1.f), 0.5f);
  const FQuat Identity(0.f, 0.f, 0.f, 1.f);
  const FVector Step[2] = {FVector(0, 0, 0), FVector(1, 0, 0)};
  FQuat Turns[2] = {Turn, Turn};
  FAnimTrackKeys Keys[3];
  Keys[0].mRotations = Turns;
  Keys[0].mNumRotations = 2;
  Keys[0].mTranslations = Step;
  Keys[0].mNumTranslations = 2;
  Keys[2].mRotations = &Identity;
  Keys[2].mNumRotations = 1;
  const FBoneAtom Reference(FQuat(FVector(1.f, 0.f, 0.f), 0.3f), FVector(5.f, 6.f, 7.f));
  for (const UBOOL bAdditive : {FALSE, TRUE}) {
    SCOPED_TRACE(bAdditive ? "additive" : "plain");
    UAnimSequence* Sequence = ConstructObject<UAnimSequence>();
    Sequence->bIsAdditive = bAdditive;
    ASSERT_TRUE(SetWaveletKeys(Sequence, Keys, 3, 2, 1.f, 2, ANIMBLOCK_RotationXYZ));
    FBoneAtom Missing, Made;
    ASSERT_TRUE(GetWaveletBoneAtom(Sequence, 1, 0.5f, Reference, Missing));
    ASSERT_TRUE(GetWaveletBoneAtom(Sequence, 2, 0.5f, Reference, Made));
    // Past track 0 rotations are kept with W negated, so the fallback for a missing track follows
    // that form: the reference with its W negated, or W = -1 for an additive sequence, whose
    // fallback is no change at all.
    const FQuat ExpectedMissing = bAdditive ? FQuat(0.f, 0.f, 0.f, -1.f) : FQuat(Reference.Rotation.X, Reference.Rotation.Y,
                                                                               Reference.Rotation.Z, -Reference.Rotation.W);
    EXPECT_TRUE(Missing.Rotation.Equals(ExpectedMissing, 1e-6f));
    EXPECT_TRUE(Missing.Translation.Equals(bAdditive ? FVector(0, 0, 0) : Reference.Translation, 0.f));
    // The three stored values are 0, so W is rebuilt as sqrt(1 - 0) = 1, positive, unlike the
    // missing track's -1.
    EXPECT_TRUE(Made.Rotation.Equals(Identity, 0.f));
  }
}

}  // namespace
