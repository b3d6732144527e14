/*
 * Saves math types into a byte vector through a small in-memory archive and loads them back, to
 * fix both the byte layout and the round trip. Values pass through the stream operators, which end
 * in Serialize; that appends when saving and copies out from a moving position when loading.
 * Nothing in the bytes names a type, so values must be read in the order they were written and
 * with the same byte-swapping setting.
 */
#include "UnArchive.h"
#include "UnMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Appends on save; reads the bytes back on load.
class FMemoryArchive : public FArchive {
public:
  std::vector<BYTE> Bytes;
  // The next byte to read. It moves only on load, so afterwards it tells how much was consumed.
  size_t Pos = 0;
  explicit FMemoryArchive(bool bLoading) {
    // The direction is fixed here for the archive's whole life, so a round trip takes two
    // archives.
    ArIsLoading = bLoading;
    ArIsSaving = !bLoading;
  }
  void Serialize(void* V, SQWORD Length) override {
    BYTE* P = static_cast<BYTE*>(V);
    if (IsLoading()) {
      // A read past the end fails the test and returns at once, leaving the target and Pos
      // untouched. ASSERT can be used here because the function returns void.
      ASSERT_LE(Pos + Length, Bytes.size());
      memcpy(P, Bytes.data() + Pos, Length);
      Pos += Length;
    } else {
      Bytes.insert(Bytes.end(), P, P + Length);
    }
  }
};

// Gives the in-memory image of a value to compare with saved bytes. T must be trivially copyable
// for memcpy to be valid.
template <class T> std::vector<BYTE> BytesOf(const T& Value) {
  std::vector<BYTE> Result(sizeof(T));
  memcpy(Result.data(), &Value, sizeof(T));
  return Result;
}

}  // namespace

TEST(MathArchive, ValuesGoComponentByComponentAndComeBack) {
  FVector V(1.f, -2.f, 3.5f);
  // A full turn, 65536, is stored as it is, so wrapping the angle on the way would show.
  FRotator R(-1, 65536, 12345);
  FQuat Q(0.1f, 0.2f, 0.3f, 0.9f);
  FPlane P(0.f, 0.f, 1.f, 7.f);
  FBox Box(FVector(-1.f, -2.f, -3.f), FVector(4.f, 5.f, 6.f));
  FMatrix M = FRotationTranslationMatrix(FRotator(100, 200, 300), FVector(7.f, 8.f, 9.f));
  FColor C(0x11, 0x22, 0x33, 0x44);
  FLinearColor L(0.25f, 0.5f, 0.75f, 1.f);
  FIntRect Rect(1, 2, 3, 4);
  FSphere S(FVector(1.f, 1.f, 1.f), 2.f);
  FVector2D V2(9.f, 10.f);

  FMemoryArchive Writer(false);
  Writer << V << R << Q << P << Box << M << C << L << Rect << S << V2;
  // Floats and ints in memory order, the box's valid flag as one byte, the colour as its DWORD.
  EXPECT_EQ(Writer.Bytes.size(), 12u + 12 + 16 + 16 + 25 + 64 + 4 + 16 + 16 + 16 + 8);
  // The sizes above add up to 205. The vector fills bytes 0 to 11 and the rotator 12 to 23.
  EXPECT_EQ(std::vector<BYTE>(Writer.Bytes.begin(), Writer.Bytes.begin() + 12), BytesOf(V));
  EXPECT_EQ(std::vector<BYTE>(Writer.Bytes.begin() + 12, Writer.Bytes.begin() + 24), BytesOf(R));

  FMemoryArchive Reader(true);
  Reader.Bytes = Writer.Bytes;
  FVector V_; FRotator R_; FQuat Q_; FPlane P_; FBox Box_; FMatrix M_; FColor C_; FLinearColor L_;
  FIntRect Rect_; FSphere S_; FVector2D V2_;
  Reader << V_ << R_ << Q_ << P_ << Box_ << M_ << C_ << L_ << Rect_ << S_ << V2_;
  // Reading must end exactly at the end; otherwise some type reads a different number of bytes
  // than it writes.
  EXPECT_EQ(Reader.Pos, Writer.Bytes.size());
  EXPECT_EQ(V_, V);
  EXPECT_EQ(R_, R);
  EXPECT_EQ(Q_, Q);
  EXPECT_EQ(P_, P);
  EXPECT_EQ(Box_, Box);
  EXPECT_EQ(M_, M);
  EXPECT_EQ(C_, C);
  EXPECT_EQ(L_, L);
  EXPECT_EQ(Rect_, Rect);
  EXPECT_EQ(S_.Center, S.Center);
  EXPECT_EQ(S_.W, S.W);
  EXPECT_EQ(V2_, V2);
}

TEST(MathArchive, ByteSwappedArchivesSwapEachComponent) {
  FMemoryArchive Writer(false);
  // Has to be set before the first write, since it affects how the components go out.
  Writer.SetByteSwapping(true);
  FVector V(1.f, 2.f, 3.f);
  FColor C(0x11, 0x22, 0x33, 0x44);
  Writer << V << C;
  // 1.0f is 0x3F800000: swapped it starts with 0x3F.
  EXPECT_EQ(Writer.Bytes[0], 0x3F);
  EXPECT_EQ(Writer.Bytes[3], 0x00);
  // The colour travels as 0xAARRGGBB, so swapped it reads A, R, G, B.
  EXPECT_EQ(std::vector<BYTE>(Writer.Bytes.begin() + 12, Writer.Bytes.end()), (std::vector<BYTE>{0x44, 0x11, 0x22, 0x33}));

  FMemoryArchive Reader(true);
  // The reader needs the same setting, or each component would come back with its bytes reversed.
  Reader.SetByteSwapping(true);
  Reader.Bytes = Writer.Bytes;
  FVector V_;
  FColor C_;
  Reader << V_ << C_;
  EXPECT_EQ(V_, V);
  EXPECT_EQ(C_, C);
}
