/*
 * Tests animation key block decoding and four jobs: sequence sampling, decompression, limb solving
 * and box distances. The decoding tests build blocks in memory, either byte by byte with
 * FBlockBytes or through WriteDecodedAnimBlock, open them with PrepareTrackDecoder and compare the
 * sampled keys with values worked out by hand. The sampling tests share FSampling, which owns a
 * written block and the tables and poses that a job points at. Each job test fills a descriptor
 * with a Setup function and then calls the matching Run function directly, so its results are read
 * as soon as that call returns.
 */
#include "AnimKeyDecoding.h"
#include "AnimationJobs.h"
#include "BoundsDistanceJob.h"
#include "HumanIK.h"

#include "UnMath.h"
#include "UnSync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const FQuat QIdentity(0.f, 0.f, 0.f, 1.f);

// Passes on a match with either _B or -_B, so it cannot tell those two apart; tests that care
// about the stored sign call Equals directly. One step of a 16-bit component is about 3e-5, so the
// default tolerance leaves room for several steps of rounding.
bool SameRotation(const FQuat& _A, const FQuat& _B, FLOAT _Tolerance = 2e-4f) {
  return _A.Equals(_B, _Tolerance) || _A.Equals(-_B, _Tolerance);
}

// Assembles a decoded block byte by byte: the header, the four masks (one word each), the range
// floats, then the key data (rotation shorts, translation keys at their offset).
struct FBlockBytes {
  // The defaults describe one track with one key, starting at frame 0 and with no flags, so a test
  // sets just the fields it is about. Build does not check that the vectors match these counts.
  uint32 mKeys = 1;
  BYTE mTracks = 1;
  BYTE mSpecial = 0;
  int32 mFirstFrame = 0;
  uint32 mFlags = 0;
  FLOAT mMinimum = 0.f;
  FLOAT mScale = 0.f;
  // One bit per track in each word, track 0 in the lowest. Word 0 marks tracks without rotation,
  // word 1 tracks without translation, word 2 tracks with a single rotation key and word 3 tracks
  // with a single translation key.
  uint32 mMasks[4] = {};
  // With track ranges, an animated track has three minimums and then three extents, while a
  // constant track has just its vector. With the special track range, it holds three offsets and
  // then three scales.
  std::vector<FLOAT> mRanges;
  // Stored track by track, and within a track component by component over its keys: x of each key,
  // then y, then z, then w where the format has one. The translation vectors use the same order.
  std::vector<int16> mRotations;
  // Fill either this or mFloatTranslations, not both: Build copies both to the same offset, so the
  // floats would overwrite the shorts.
  std::vector<int16> mShortTranslations;
  std::vector<FLOAT> mFloatTranslations;

  std::vector<BYTE> Build() const {
    const INT RotationBytes = (INT)mRotations.size() * 2;
    // Floats start on a four-byte boundary. One three-value rotation takes 6 bytes, so float
    // translations after it start at 8; short translations follow directly at 6.
    const INT Offset = mFloatTranslations.empty() ? RotationBytes : (RotationBytes + 3) & ~3;
    const INT TranslationBytes = (INT)(mShortTranslations.size() * 2 + mFloatTranslations.size() * 4);
    const uint32 KeyData = (uint32)(Offset + TranslationBytes);
    // 32 header bytes, 16 mask bytes, the ranges and the key data. The zero fill also covers the
    // padding before the floats and the header byte that is not written below.
    std::vector<BYTE> Out(32 + 16 + mRanges.size() * 4 + KeyData, 0);
    auto Put = [&](INT At, const void* Data, size_t Size) { memcpy(Out.data() + At, Data, Size); };
    Put(0, &KeyData, 4);
    Put(4, &mKeys, 4);
    Out[8] = mTracks;
    Out[9] = mSpecial;
    Out[10] = 1;
    Put(12, &mFirstFrame, 4);
    Put(16, &mFlags, 4);
    // Counted from the start of the key data, not from the start of the block, so it stays the
    // same whatever the number of range floats.
    const uint32 Offset32 = (uint32)Offset;
    Put(20, &Offset32, 4);
    Put(24, &mMinimum, 4);
    Put(28, &mScale, 4);
    Put(32, mMasks, 16);
    INT At = 48;
    if (!mRanges.empty()) Put(At, mRanges.data(), mRanges.size() * 4);
    At += (INT)mRanges.size() * 4;
    if (!mRotations.empty()) Put(At, mRotations.data(), RotationBytes);
    if (!mShortTranslations.empty()) Put(At + Offset, mShortTranslations.data(), mShortTranslations.size() * 2);
    if (!mFloatTranslations.empty()) Put(At + Offset, mFloatTranslations.data(), mFloatTranslations.size() * 4);
    return Out;
  }
};

// Opens the block anew on each call and does not check mValid, so tests can also use it to see
// what a rejected block decodes to. _Key is a frame number of the sequence, counted from 0 and not
// from the block's first frame.
FQuat DecodeRotation(const std::vector<BYTE>& _Block, INT _Key, INT _Track,
                     const FBoneTransform& _Ref = FBoneTransform(), UBOOL _bAdditive = FALSE) {
  const FWaveletBlockView View = PrepareTrackDecoder(_Block.data(), (INT)_Block.size(), _bAdditive);
  FQuat Q;
  SampleWaveletRotation(View, _Key, _Track, _Ref, Q);
  return Q;
}

FVector DecodeTranslation(const std::vector<BYTE>& _Block, INT _Key, INT _Track,
                          const FBoneTransform& _Ref = FBoneTransform(), UBOOL _bAdditive = FALSE) {
  const FWaveletBlockView View = PrepareTrackDecoder(_Block.data(), (INT)_Block.size(), _bAdditive);
  FVector T;
  SampleWaveletTranslation(View, _Key, _Track, _Ref, T);
  return T;
}

TEST(AnimKeyDecoding, CountsBitsOfMasksAcrossWords) {
  // The set bits are 0 and 31 in the first word, and 32 and 34 over both words. The first 33 bits
  // therefore hold three of them, and the count below 34 is also three because bit 34 itself is
  // left out.
  const uint32 Words[2] = {0x80000001u, 0x5u};
  EXPECT_EQ(CountSetBits(Words, 64), 4);
  EXPECT_EQ(CountSetBits(Words, 33), 3);
  EXPECT_EQ(CountSetBitsBelow(31, Words), 1);
  EXPECT_EQ(CountSetBitsBelow(34, Words), 3);
}

TEST(AnimKeyDecoding, FourComponentRotationsAndFloatTranslations) {
  // Track 0, two keys: the identity, then a quarter turn about Z (0.70711 is 23170 / 32767).
  FBlockBytes B;
  B.mKeys = 2;
  // The block holds frames 10 and 11, which is why the calls below ask for those numbers and not
  // for 0 and 1.
  B.mFirstFrame = 10;
  // Read in pairs, one value per key: x 0 0, y 0 0, z 0 23170, w 32767 23170. Key 1 is therefore
  // (0, 0, 0.70711, 0.70711).
  B.mRotations = {0, 0, 0, 0, 0, 23170, 32767, 23170};
  B.mFloatTranslations = {1.f, 4.f, 2.f, 5.f, 3.f, 6.f};
  const std::vector<BYTE> Block = B.Build();
  EXPECT_TRUE(SameRotation(DecodeRotation(Block, 10, 0), QIdentity));
  EXPECT_TRUE(SameRotation(DecodeRotation(Block, 11, 0), FQuat(0.f, 0.f, 0.70711f, 0.70711f)));
  EXPECT_TRUE(DecodeTranslation(Block, 10, 0).Equals(FVector(1.f, 2.f, 3.f)));
  EXPECT_TRUE(DecodeTranslation(Block, 11, 0).Equals(FVector(4.f, 5.f, 6.f)));
}

TEST(AnimKeyDecoding, ThreeValueRotations) {
  {
    // x, y, z with w made up: (0, 0, 0) is the identity; x = 0.5 gives w = 0.866.
    FBlockBytes B;
    B.mKeys = 2;
    B.mFlags = ANIMBLOCK_RotationXYZ;
    // 16384 / 32767 is 0.5, the x of key 1. Then w is the square root of 1 - 0.25, or 0.86602.
    B.mRotations = {0, 16384, 0, 0, 0, 0};
    B.mMasks[1] = 1;  // no translation
    const std::vector<BYTE> Block = B.Build();
    EXPECT_TRUE(DecodeRotation(Block, 0, 0).Equals(QIdentity));
    EXPECT_TRUE(SameRotation(DecodeRotation(Block, 1, 0), FQuat(0.5f, 0.f, 0.f, 0.86602f)));
  }
  {
    // Azimuth 0.5 and elevation 0 point the axis along Y; an angle of 0.5 is a quarter turn.
    FBlockBytes B;
    B.mFlags = ANIMBLOCK_RotationAxisAngle;
    // Both angles are fractions of half a turn. An azimuth of 0.5 gives 90 degrees, so the axis is
    // Y, and an angle of 0.5 gives a 90 degree turn whose quaternion is (0, sin 45, 0, cos 45).
    B.mRotations = {16384, 0, 16384};
    B.mMasks[1] = 1;
    const std::vector<BYTE> Block = B.Build();
    EXPECT_TRUE(SameRotation(DecodeRotation(Block, 0, 0), FQuat(0.f, 0.70711f, 0.f, 0.70711f)));
  }
}

TEST(AnimKeyDecoding, QuantizedTranslations) {
  {
    // Against the block's minimum and scale: 100 x 0.5 + 10.
    FBlockBytes B;
    B.mFlags = ANIMBLOCK_TranslationMinScale;
    B.mMinimum = 10.f;
    B.mScale = 0.5f;
    B.mMasks[0] = 1;
    // The same formula gives -20 x 0.5 + 10 = 0 for y and 0 x 0.5 + 10 = 10 for z.
    B.mShortTranslations = {100, -20, 0};
    EXPECT_TRUE(DecodeTranslation(B.Build(), 0, 0).Equals(FVector(60.f, 0.f, 10.f)));
  }
  {
    // Per-track ranges: track 0 animated (minimum, extent), track 1 constant (its vector).
    FBlockBytes B;
    B.mTracks = 2;
    B.mKeys = 2;
    B.mFlags = ANIMBLOCK_TrackRanges;
    B.mMasks[0] = 3;
    B.mMasks[3] = 2;
    B.mRanges = {-10.f, 0.f, 5.f, 20.f, 8.f, 2.f, 7.f, 7.f, 7.f};
    // Track 0 comes first, with two values per component. For key 0, x is -10 + 0 x 20 = -10, y is
    // 0 + 0.5 x 8 = 4 and z is 5 + 1 x 2 = 7; for key 1, x is -10 + 1 x 20 = 10. The last three
    // shorts belong to track 1, whose result comes from its range vector.
    B.mShortTranslations = {0, 32767, 16384, 0, 32767, 32767, 0, 0, 0};
    const std::vector<BYTE> Block = B.Build();
    EXPECT_TRUE(DecodeTranslation(Block, 0, 0).Equals(FVector(-10.f, 4.f, 7.f), 1e-3f));
    EXPECT_TRUE(DecodeTranslation(Block, 1, 0).Equals(FVector(10.f, 0.f, 7.f), 1e-3f));
    EXPECT_TRUE(DecodeTranslation(Block, 1, 1).Equals(FVector(7.f, 7.f, 7.f)));
  }
  {
    // The special track's own offset and scale, on top of the minimum and scale.
    FBlockBytes B;
    B.mFlags = ANIMBLOCK_TranslationMinScale | ANIMBLOCK_SpecialTrackRange;
    B.mScale = 1.f;
    B.mMasks[0] = 1;
    // mSpecial stays 0, so these values apply to track 0. Each short first decodes to 1 x 1 + 0 =
    // 1, then x becomes 1 x 2 + 100 = 102, y 1 x 3 + 200 = 203 and z 1 x 4 + 300 = 304.
    B.mRanges = {100.f, 200.f, 300.f, 2.f, 3.f, 4.f};
    B.mShortTranslations = {1, 1, 1};
    EXPECT_TRUE(DecodeTranslation(B.Build(), 0, 0).Equals(FVector(102.f, 203.f, 304.f)));
  }
}

TEST(AnimKeyDecoding, TracksWithoutDataConstantTracksAndRelativeKeys) {
  const FBoneTransform Ref(FQuat(FVector(0.f, 0.f, 1.f), PI / 2.f), FVector(1.f, 2.f, 3.f), 1.f);
  FBlockBytes B;
  B.mTracks = 3;
  B.mKeys = 4;
  B.mMasks[0] = 0b011;  // tracks 0 and 1: no rotation
  B.mMasks[1] = 0b011;
  B.mMasks[2] = 0b100;  // track 2: one rotation key
  B.mMasks[3] = 0b100;
  B.mFlags = ANIMBLOCK_RotationRelative | ANIMBLOCK_TranslationRelative;
  // Only track 2 has key data, a single identity rotation and one translation; tracks 0 and 1 take
  // up no space although the block has four keys. Being relative, the identity yields the
  // reference rotation, and (1, 1, 1) is added to (1, 2, 3).
  B.mRotations = {0, 0, 0, 32767};
  B.mFloatTranslations = {1.f, 1.f, 1.f};
  const std::vector<BYTE> Block = B.Build();
  // No data: the reference, w negated but on track 0; the identity and zero when additive.
  EXPECT_TRUE(DecodeRotation(Block, 0, 0, Ref).Equals(Ref.Rotation));
  FQuat Negated = Ref.Rotation;
  // Equals is used here instead of SameRotation because the sign of w is the very thing under
  // test.
  Negated.W = -Negated.W;
  EXPECT_TRUE(DecodeRotation(Block, 0, 1, Ref).Equals(Negated));
  EXPECT_TRUE(DecodeRotation(Block, 0, 1, Ref, TRUE).Equals(FQuat(0.f, 0.f, 0.f, -1.f)));
  EXPECT_TRUE(DecodeTranslation(Block, 0, 1, Ref).Equals(Ref.Translation));
  EXPECT_TRUE(DecodeTranslation(Block, 0, 1, Ref, TRUE).IsZero());
  // A constant track answers every key with its one key, relative to the reference.
  for (INT Key : {0, 3}) {
    EXPECT_TRUE(SameRotation(DecodeRotation(Block, Key, 2, Ref), Ref.Rotation));
    EXPECT_TRUE(DecodeTranslation(Block, Key, 2, Ref).Equals(FVector(2.f, 3.f, 4.f)));
  }
}

TEST(AnimKeyDecoding, BlocksWhoseSizesDoNotAddUpDecodeAsNoData) {
  const FBoneTransform Ref(QIdentity, FVector(5.f, 5.f, 5.f), 1.f);
  FBlockBytes B;
  B.mKeys = 2;
  B.mRotations = {0, 0, 0, 0, 0, 23170, 32767, 23170};
  B.mFloatTranslations = {1.f, 4.f, 2.f, 5.f, 3.f, 6.f};
  std::vector<BYTE> Block = B.Build();
  ASSERT_TRUE(PrepareTrackDecoder(Block.data(), (INT)Block.size(), FALSE).mValid);
  // The key count is the only thing changed. Rotations for 2000 keys at 8 bytes each would need
  // 16000 bytes, while this block holds 40 bytes of key data, so the sizes no longer agree.
  const uint32 TooManyKeys = 2000;
  std::vector<BYTE> Broken = Block;
  memcpy(Broken.data() + 4, &TooManyKeys, 4);
  EXPECT_FALSE(PrepareTrackDecoder(Broken.data(), (INT)Broken.size(), FALSE).mValid);
  EXPECT_TRUE(DecodeTranslation(Broken, 1, 0, Ref).Equals(Ref.Translation));
  // The block is exactly 88 bytes long (32 + 16 + 40), so one byte less must already be refused.
  // The 20 bytes of the next check do not even hold the 32-byte header.
  EXPECT_FALSE(PrepareTrackDecoder(Block.data(), (INT)Block.size() - 1, FALSE).mValid);
  EXPECT_FALSE(PrepareTrackDecoder(Block.data(), 20, FALSE).mValid);
}

TEST(AnimKeyDecoding, WrittenBlocksReadBack) {
  const FQuat Rotations[3] = {QIdentity, FQuat(FVector(1.f, 0.f, 0.f), 0.4f), FQuat(FVector(0.f, 1.f, 0.f), -0.9f)};
  const FVector Translations[3] = {FVector(0.f, 0.f, 0.f), FVector(10.f, -5.f, 2.f), FVector(20.f, 5.f, 1.f)};
  const FVector Still[3] = {FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 3.f)};
  FAnimTrackKeys Tracks[3];
  Tracks[0] = {Rotations, Translations, 3, 3};
  Tracks[1] = {Rotations, Still, 3, 3};
  // A track without keys is written too, to show that the writer accepts null arrays with zero
  // counts. The loop below reads back only the two tracks that have data.
  Tracks[2] = {nullptr, nullptr, 0, 0};
  // One flag drives both of the writer's last two arguments, so the two settings are tested
  // together, off and then on, never one without the other.
  for (UBOOL bCompact : {FALSE, TRUE}) {
    BYTE Buffer[DECODED_BLOCK_MAX_BYTES];
    const INT Size = WriteDecodedAnimBlock(Buffer, sizeof(Buffer), Tracks, 3, 3, 30, bCompact, bCompact);
    ASSERT_GT(Size, 0);
    const FWaveletBlockView View = PrepareTrackDecoder(Buffer, Size, FALSE);
    ASSERT_TRUE(View.mValid);
    for (INT k = 0; k < 3; ++k) {
      for (INT t = 0; t < 2; ++t) {
        FQuat Q;
        // The block was written with first frame 30, so key k is asked for as 30 + k.
        SampleWaveletRotation(View, 30 + k, t, FBoneTransform(), Q);
        // The writer stores w negated on tracks other than the first and the raw sampler returns
        // it that way, so it is undone before comparing with the source rotation.
        if (t != 0) Q.W = -Q.W;
        EXPECT_TRUE(SameRotation(Q, Rotations[k])) << k << " " << t;
        FVector T;
        SampleWaveletTranslation(View, 30 + k, t, FBoneTransform(), T);
        EXPECT_TRUE(T.Equals(t == 0 ? Translations[k] : Still[k], 1e-3f)) << k << " " << t;
      }
    }
  }
  // A buffer too small for the block gives a size of 0, which callers must check before opening
  // the result.
  BYTE Small[64];
  EXPECT_EQ(WriteDecodedAnimBlock(Small, sizeof(Small), Tracks, 3, 3, 0, FALSE, FALSE), 0);
}

// A sequence of two tracks (bone 0 and bone 2), four keys; bone 1 has no track.
struct FSampling {
  // Key k turns by 0.25 k about Z and moves by 10 k along X, so a blended result shows directly
  // which keys went into it. The reference differs in both parts, a turn about X and an offset of
  // 7 on Y, so it cannot be mistaken for sampled data.
  FSampling() {
    for (INT k = 0; k < 4; ++k) {
      mRotations[k] = FQuat(FVector(0.f, 0.f, 1.f), 0.25f * (FLOAT)k);
      mTranslations[k] = FVector(10.f * (FLOAT)k, 0.f, 0.f);
    }
    const FAnimTrackKeys Tracks[2] = {{mRotations, mTranslations, 4, 4}, {mRotations, mTranslations, 4, 4}};
    mBlock.resize(DECODED_BLOCK_MAX_BYTES);
    // The buffer is first sized for the largest block and then cut to the size written. The exact
    // size matters, because the decoder checks it against the header.
    mBlock.resize(WriteDecodedAnimBlock(mBlock.data(), (INT)mBlock.size(), Tracks, 2, 4, 0, FALSE, FALSE));
    for (INT i = 0; i < 3; ++i) {
      mRef[i] = FBoneTransform(FQuat(FVector(1.f, 0.f, 0.f), 0.1f), FVector(0.f, 7.f, 0.f), 1.f);
    }
  }

  // Samples all three bones from the single block and returns mOut. The next call on the same
  // object overwrites that pose, and the pointer is valid only as long as the object lives.
  FBoneTransform* Sample(INT _KeyA, INT _KeyB, FLOAT _Alpha, UBOOL _bAdditive = FALSE, UBOOL _bRotationOnly = FALSE) {
    FSequenceSampleSetup Setup;
    Setup.mBoneToTrack = mBoneToTrack;
    Setup.mFlagsA = mFlagsA;
    Setup.mFlagsB = mFlagsB;
    Setup.mRefPose = mRef;
    Setup.mNumBones = 3;
    Setup.mBones = mBones;
    Setup.mNumListedBones = 3;
    Setup.mBlockA = mBlock.data();
    Setup.mBlockASize = (INT)mBlock.size();
    Setup.mKeyA = _KeyA;
    Setup.mKeyB = _KeyB;
    Setup.mAlpha = _Alpha;
    Setup.mAdditive = _bAdditive;
    Setup.mRotationOnly = _bRotationOnly;
    Setup.mNumKeys = 4;
    Setup.mOutPose = mOut;
    FJobDesc Desc;
    SetupSequenceSampleJob(Desc, Setup);
    RunSequenceSampleJob(&Desc);
    return mOut;
  }

  FQuat mRotations[4];
  FVector mTranslations[4];
  std::vector<BYTE> mBlock;
  // Indexed by bone: bone 0 reads track 0, bone 2 reads track 1, and -1 means that bone 1 has no
  // track.
  int32 mBoneToTrack[3] = {0, -1, 1};
  BYTE mFlagsA[3] = {0, 0, 0};
  BYTE mFlagsB[3] = {0, 0, 0};
  BYTE mBones[3] = {0, 1, 2};
  FBoneTransform mRef[3];
  FBoneTransform mOut[3];
};

TEST(SequenceSampleJob, BonesWithoutATrackGetTheReferenceOrTheIdentity) {
  FSampling S;
  EXPECT_TRUE(S.Sample(1, 1, 0.f)[1].Equals(S.mRef[1]));
  EXPECT_TRUE(S.Sample(1, 1, 0.f, TRUE)[1].Equals(FBoneTransform()));
}

TEST(SequenceSampleJob, KeysWrapAndEqualKeysTakeKeyA) {
  const struct {
    INT mKeyA, mKeyB;
    FLOAT mAlpha;
    // Expected turn about Z and X position. Keys 2 and 3 at alpha 0.5 give (0.5 + 0.75) / 2 =
    // 0.625 and (20 + 30) / 2 = 25. Keys 3 and 0 give 0.375 and 15.
    FLOAT mAngle, mX;
  } Cases[] = {
      {1, 1, 0.9f, 0.25f, 10.f},    // equal keys: no blend whatever the alpha
      {5, 5, 0.5f, 0.25f, 10.f},    // 5 wraps to 1
      {2, 3, 0.5f, 0.625f, 25.f},   // between keys
      {3, 4, 0.5f, 0.375f, 15.f},   // 4 wraps to 0
  };
  for (const auto& Case : Cases) {
    FSampling S;
    FBoneTransform* Out = S.Sample(Case.mKeyA, Case.mKeyB, Case.mAlpha);
    // Bone 0 keeps its decoded sign.
    EXPECT_TRUE(SameRotation(Out[0].Rotation, FQuat(FVector(0.f, 0.f, 1.f), Case.mAngle))) << Case.mKeyA;
    EXPECT_NEAR(Out[0].Translation.X, Case.mX, 1e-3f) << Case.mKeyA;
    EXPECT_EQ(Out[0].Scale, 1.f);
  }
}

TEST(SequenceSampleJob, OnlyBoneZeroKeepsTheDecodedSign) {
  FSampling S;
  FBoneTransform* Out = S.Sample(2, 2, 0.f);
  const FQuat Expected = FQuat(FVector(0.f, 0.f, 1.f), 0.5f);
  EXPECT_TRUE(Out[0].Rotation.Equals(Expected, 2e-4f));
  // The writer stored bone 2's key with w negated; sampling negates it back.
  EXPECT_TRUE(Out[2].Rotation.Equals(Expected, 2e-4f));
  // Read raw, track 1's key has the negated w.
  const FWaveletBlockView View = PrepareTrackDecoder(S.mBlock.data(), (INT)S.mBlock.size(), FALSE);
  FQuat Raw;
  SampleWaveletRotation(View, 2, 1, FBoneTransform(), Raw);
  // The angle is 0.5, so the expected w is cos 0.25, about 0.969, and the stored one is about
  // -0.969. This proves that the sampling job, and not the writer, restored the sign above.
  EXPECT_NEAR(Raw.W, -Expected.W, 2e-4f);
}

TEST(SequenceSampleJob, RotationOnlyBonesKeepTheReferenceTranslation) {
  FSampling S;
  // Table B keeps bone 2's reference translation.
  S.mFlagsB[2] = 1;
  FBoneTransform* Out = S.Sample(1, 1, 0.f);
  EXPECT_NEAR(Out[0].Translation.X, 10.f, 1e-3f);
  EXPECT_TRUE(Out[2].Translation.Equals(S.mRef[2].Translation));
  // A rotation-only set takes translations only of the bones table A names.
  S.mFlagsB[2] = 0;
  // Table B is cleared first, so that only table A can decide. Bone 0 is named and takes key 1's X
  // of 10; bone 2 is not named and keeps its reference.
  S.mFlagsA[0] = 1;
  Out = S.Sample(1, 1, 0.f, FALSE, TRUE);
  EXPECT_NEAR(Out[0].Translation.X, 10.f, 1e-3f);
  EXPECT_TRUE(Out[2].Translation.Equals(S.mRef[2].Translation));
  // Additive sequences always take both.
  Out = S.Sample(1, 1, 0.f, TRUE, TRUE);
  EXPECT_NEAR(Out[2].Translation.X, 10.f, 1e-3f);
}

TEST(SequenceSampleJob, KeysInTwoBlocksAndThePostSamplingStep) {
  FSampling S;
  // A second block that holds keys 4 and 5 of a six-key sequence.
  const FQuat Rot[2] = {FQuat(FVector(0.f, 0.f, 1.f), 1.f), FQuat(FVector(0.f, 0.f, 1.f), 1.25f)};
  const FVector Trans[2] = {FVector(40.f, 0.f, 0.f), FVector(50.f, 0.f, 0.f)};
  const FAnimTrackKeys Tracks[2] = {{Rot, Trans, 2, 2}, {Rot, Trans, 2, 2}};
  std::vector<BYTE> Second(DECODED_BLOCK_MAX_BYTES);
  // Written with first frame 4, so this block answers frames 4 and 5 while the fixture's block
  // answers 0 to 3.
  Second.resize(WriteDecodedAnimBlock(Second.data(), (INT)Second.size(), Tracks, 2, 2, 4, FALSE, FALSE));

  struct FStep : FAnimPostSampleStep {
    // Records the pointers instead of changing the pose, so the test can check that the step
    // receives the job's own output pose and extra output buffer. The members are mutable because
    // the method is const.
    void PostSample(FBoneTransform* _Pose, const FJobBuffer& _Output1) const override {
      mSeenPose = _Pose;
      mSeenOutput = _Output1.mData;
    }
    mutable FBoneTransform* mSeenPose = nullptr;
    mutable void* mSeenOutput = nullptr;
  } Step;
  INT Marker = 0;
  FSequenceSampleSetup Setup;
  Setup.mBoneToTrack = S.mBoneToTrack;
  Setup.mRefPose = S.mRef;
  Setup.mNumBones = 3;
  Setup.mBones = S.mBones;
  Setup.mNumListedBones = 3;
  Setup.mBlockA = S.mBlock.data();
  Setup.mBlockASize = (INT)S.mBlock.size();
  Setup.mBlockB = Second.data();
  Setup.mBlockBSize = (INT)Second.size();
  Setup.mKeyA = 3;
  Setup.mKeyB = 4;
  Setup.mAlpha = 0.5f;
  // Six keys over both blocks. With the fixture's count of 4, key 4 would wrap to 0 instead of
  // being read from the second block.
  Setup.mNumKeys = 6;
  Setup.mPostStep = &Step;
  Setup.mOutPose = S.mOut;
  Setup.mOutput1 = {&Marker, sizeof(Marker)};
  FJobDesc Desc;
  SetupSequenceSampleJob(Desc, Setup);
  EXPECT_EQ(Desc.mScalars[2], 2u);
  RunSequenceSampleJob(&Desc);
  // Key 3 of the first block has X 30 and angle 0.75, key 4 of the second has 40 and 1.0. Halfway
  // between them lie 35 and 0.875.
  EXPECT_NEAR(S.mOut[0].Translation.X, 35.f, 1e-3f);
  EXPECT_TRUE(SameRotation(S.mOut[0].Rotation, FQuat(FVector(0.f, 0.f, 1.f), 0.875f)));
  EXPECT_EQ(Step.mSeenPose, S.mOut);
  EXPECT_EQ(Step.mSeenOutput, &Marker);
}

TEST(DecompressJob, DecodesIntoItsDestinationAndTriggersItsNotifier) {
  struct FBlock : FAnimCompressedBlock {
    void DecodeCompressedSequence(BYTE* _Dest, INT _DestSize, BYTE* _Work, INT _WorkSize) const override {
      mWorkSize = _WorkSize;
      // Writes the full work area it is given, so the memory the job passes must really be as
      // large as the size it reports.
      memset(_Work, 0xAB, _WorkSize);
      memset(_Dest, 7, _DestSize);
    }
    mutable INT mWorkSize = 0;
  } Block;
  BYTE Dest[16] = {};
  FEvent Done;
  FEvent* DonePtr = &Done;
  FJobDesc Desc;
  // The notifier is passed as the address of a pointer to the event, so both DonePtr and Done must
  // outlive the run.
  SetupDecompressJob(Desc, &Block, 3, Dest, sizeof(Dest), &DonePtr);
  RunDecompressJob(&Desc);
  EXPECT_EQ(Block.mWorkSize, 99328);
  EXPECT_EQ(Dest[15], 7);
  // A wait of zero only polls: the event must already be set when the job returns.
  EXPECT_TRUE(Done.Wait(0));
}

TEST(IkSolveJob, SolvesThenWritesOneRecordPerListedNode) {
  const HIKNodeDefinition Nodes[] = {{0, -1}, {1, 0}, {2, 1}};
  const HIKLimbDefinition Limbs[] = {{0, 0, 1, 2}};
  HIKCharacter* Character = HIKCreateCharacter(Nodes, 3, Limbs, 1);
  HIKCharacterState* State = HIKCreateCharacterState(Character);
  HIKEffectorSetState* Effectors = HIKCreateEffectorSetState(Character);
  const float Q[4] = {0.f, 0.f, 0.f, 1.f}, S[4] = {1.f, 1.f, 1.f, 1.f};
  // Each bone is about 10.44 long (the root of 3 x 3 + 10 x 10), so the limb reaches 20.88. The
  // goal is about 15.81 from the root, so the end node can land on it exactly.
  const float T1[4] = {3.f, 0.f, -10.f, 1.f}, T2[4] = {0.f, 0.f, -20.f, 1.f}, Goal[4] = {5.f, 0.f, -15.f, 1.f};
  HIKSetNodeTransform(Character, State, 1, T1, Q, S);
  HIKSetNodeTransform(Character, State, 2, T2, Q, S);
  HIKSetEffectorTarget(Character, Effectors, 0, Goal, 1.f);

  // Record i belongs to the i-th listed id: node 2 goes to record 0 and node 0 to record 1. The
  // end mark stops the list, so the 1 after it is not written even though the count passed is 4.
  const int32 Ids[] = {2, 0, ANIM_IK_LIST_END, 1};
  FLOAT Records[4][12];
  // A mark that no solved node produces here, so an untouched record can be told from a written
  // one.
  for (auto& Record : Records) Record[0] = -99.f;
  FJobDesc Desc;
  // The same state is passed as source and as result, so the solve works in place.
  SetupIkSolveJob(Desc, Character, State, Effectors, State, Ids, 4, Records, sizeof(Records));
  RunIkSolveJob(&Desc);
  EXPECT_NEAR(Records[0][0], 5.f, 1e-3f);
  EXPECT_NEAR(Records[0][2], -15.f, 1e-3f);
  EXPECT_EQ(Records[0][3], 1.f);
  EXPECT_EQ(Records[0][7], 1.f);  // rotation w of the end node, which keeps its orientation
  EXPECT_EQ(Records[1][0], 0.f);
  EXPECT_EQ(Records[2][0], -99.f);

  // A list that starts with the end writes nothing.
  const int32 Empty[] = {ANIM_IK_LIST_END};
  Records[0][0] = -99.f;
  SetupIkSolveJob(Desc, Character, State, Effectors, State, Empty, 1, Records, sizeof(Records));
  RunIkSolveJob(&Desc);
  EXPECT_EQ(Records[0][0], -99.f);
  // The effector set and the state were created from the character, so they are released before
  // it.
  HIKDestroyEffectorSetState(Effectors);
  HIKDestroyCharacterState(State);
  HIKDestroyCharacter(Character);
}

// Four planes of a box from -100 to 100 on X and Y, facing out.
FBoundsPlaneGroup SquarePlanes() {
  FBoundsPlaneGroup P;
  const FLOAT Nx[4] = {1.f, -1.f, 0.f, 0.f}, Ny[4] = {0.f, 0.f, 1.f, -1.f};
  for (INT i = 0; i < 4; ++i) {
    P.mNormalX[i] = Nx[i];
    P.mNormalY[i] = Ny[i];
    // Distance from the origin along the outward normal. A box lies outside a plane when its
    // nearest point along that normal is beyond 100: a center at 105 with extent 5 reaches exactly
    // 100 and still counts, while 106 - 5 = 101 does not.
    P.mDistance[i] = 100.f;
  }
  return P;
}

TEST(BoundsDistanceJob, BoxesTouchingFromInsideCountAndBoxesOutsideAnyPlaneDoNot) {
  const FBoundsPlaneGroup Planes = SquarePlanes();
  const struct {
    FVector mCenter;
    FVector mExtent;
    UBOOL mInside;
  } Cases[] = {
      {FVector(0.f, 0.f, 0.f), FVector(10.f, 10.f, 10.f), 1},
      {FVector(105.f, 0.f, 0.f), FVector(5.f, 5.f, 5.f), 1},   // touches the plane at x = 100
      {FVector(106.f, 0.f, 0.f), FVector(5.f, 5.f, 5.f), 0},
      {FVector(0.f, -300.f, 0.f), FVector(50.f, 50.f, 50.f), 0},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(BoxTouchesPlanes(Case.mCenter, Case.mExtent, &Planes, 4), Case.mInside) << Case.mCenter.X;
  }
}

TEST(BoundsDistanceJob, DistancesOverridesAndThePerItemUpdate) {
  struct FSink : FBoundsDistanceSink {
    void UpdateItemDistance(FBoundsDistanceItem& _Item, FLOAT _Distance, UBOOL _bInside) const override {
      // Keeps the calls in the order they come, so the checks by index at the end rely on groups
      // and items being visited in order.
      mSeen.push_back({_Item.mId, _Distance, _bInside});
    }
    struct FSeen {
      uint64 mId;
      FLOAT mDistance;
      UBOOL mInside;
    };
    mutable std::vector<FSeen> mSeen;
  } Sink;
  const FBoundsPlaneGroup Planes = SquarePlanes();
  FBoundsDistanceItem Items[3];
  // Outside the planes, 300 from the view point along X.
  Items[0].mId = 1;
  Items[0].mCenter = FVector(310.f, 0.f, 0.f);
  Items[0].mExtent = FVector(10.f, 10.f, 10.f);
  // An override that widens it into the view: the distance keeps the item's own box.
  Items[1] = Items[0];
  Items[1].mId = 2;
  Items[1].mFlags = BOUNDSITEM_HasOverride;
  // Found, but its flag is 0: tested with the same box.
  Items[2] = Items[1];
  Items[2].mId = 3;
  FBoundsOverrideBox Grow;
  Grow.mMin = FVector(0.f, 0.f, 0.f);
  Grow.mMax = FVector(1.f, 1.f, 1.f);
  Grow.mFlags = 1;
  FBoundsOverrideBox Keep = Grow;
  Keep.mFlags = 0;
  // Parallel to Boxes: the key at index i is the id of the item that the box at index i belongs
  // to.
  const uint64 Keys[2] = {2, 3};
  const FBoundsOverrideBox* Boxes[2] = {&Grow, &Keep};
  FBoundsDistanceParams Params;
  Params.mViewPoint = FVector(0.f, 0.f, 0.f);
  Params.mDistanceScale = 2.f;
  Params.mNumOverrides = 2;
  // Counts single planes, not groups: one group holds four.
  Params.mNumPlanes = 4;
  Params.mSink = &Sink;
  Params.mPlanes = &Planes;
  Params.mOverrideKeys = Keys;
  Params.mOverrideBoxes = Boxes;
  FBoundsItemGroup Groups[2] = {{Items, 2}, {Items + 2, 1}};
  FJobDesc Desc;
  SetupBoundsDistanceJob(Desc, Groups, 2, &Params);
  RunBoundsDistanceJob(&Desc);
  ASSERT_EQ(Sink.mSeen.size(), 3u);
  // The distance is squared and so is the scale. The item's box starts at 310 - 10 = 300, which
  // gives 300 x 300 x 4 = 360000, and all three items share it because overrides affect only the
  // inside test.
  for (const auto& Seen : Sink.mSeen) EXPECT_FLOAT_EQ(Seen.mDistance, 300.f * 300.f * 4.f) << Seen.mId;
  EXPECT_EQ(Sink.mSeen[0].mInside, 0u);
  EXPECT_EQ(Sink.mSeen[1].mInside, 1u);
  EXPECT_EQ(Sink.mSeen[2].mInside, 0u);
}

}  // namespace
