// The debug broadcast receiver's configuration and its lines: the keys it reads, the colour's
// defaults, the id range, and formats it will not hand a value to.
#include "GloamDebugBroadcastReceiver.h"

#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// The transient package is the outer, so these tests need no world and no running game: a receiver
// is built, filled in by hand and asked directly.
UGloamDebugBroadcastReceiver* MakeReceiver() { return ConstructObject<UGloamDebugBroadcastReceiver>(UObject::GetTransientPackage()); }

TEST(DebugBroadcastReceiverTest, TheConfigurationSetsTheKeysItHasAndAlwaysFixesTheIdRange) {
  UGloamDebugBroadcastReceiver* Receiver = MakeReceiver();
  EXPECT_EQ(Receiver->ConfigureFromJson(TEXT("")), 0);
  EXPECT_EQ(Receiver->MaxMessages, 1) << "an empty text still raises the count to 1";
  // LastID comes out as ID + MaxMessages - 1, the end of an inclusive range: here 0 + 1 - 1 = 0,
  // further down 100 + 4 - 1 = 103 and 7 + 4 - 1 = 10.
  EXPECT_EQ(Receiver->LastID, 0);
  EXPECT_EQ(Receiver->ConfigureFromJson(TEXT("{\"ID\": 100, \"MaxMessages\": 4, \"Time\": 2.5, \"Format\": \"Id %d\", \"Color\": {\"R\": 255}}")), 100);
  EXPECT_EQ(Receiver->LastID, 103);
  EXPECT_FLOAT_EQ(Receiver->Time, 2.5f);
  EXPECT_EQ(Receiver->Color, FColor(255, 0, 0, 255)) << "R alone is opaque red";
  Receiver->ConfigureFromJson(TEXT("{\"ID\": 7, \"Color\": {\"R\": 257, \"G\": 2, \"B\": 3, \"A\": 4}}"));
  EXPECT_EQ(Receiver->MaxMessages, 4) << "no MaxMessages keeps the one it had";
  EXPECT_EQ(Receiver->LastID, 10);
  EXPECT_EQ(Receiver->Color, FColor(1, 2, 3, 4)) << "channels are taken modulo 256";
  // A negative count is put in by hand to show that the floor of 1 and the new LastID are applied
  // even when the parse fails: 7 + 1 - 1 = 7.
  Receiver->MaxMessages = -3;
  Receiver->ConfigureFromJson(TEXT("{not json"));
  EXPECT_EQ(Receiver->ID, 7) << "a text that does not parse changes nothing";
  EXPECT_EQ(Receiver->MaxMessages, 1);
  EXPECT_EQ(Receiver->LastID, 7);
}

TEST(DebugBroadcastReceiverTest, ALineIsTheFormatWithTheValueUnlessTheFormatReadsMoreThanOneInteger) {
  UGloamDebugBroadcastReceiver* Receiver = MakeReceiver();
  Receiver->Color = FColor(1, 2, 3, 4);
  FColor Colour;
  EXPECT_EQ(Receiver->FormatDebugMessage(5, Colour), FString()) << "an empty format";
  EXPECT_EQ(Colour, FColor(1, 2, 3, 4));
  // 42 is 0x2a, so %05x pads it to 0002a and %% shrinks to one percent sign. A string, a long, a
  // starred width, %n or a second integer would read something other than the one INT on offer, so
  // those formats come back untouched.
  struct FCase {
    const TCHAR* Format;
    const TCHAR* Line;
  } Cases[] = {
      {TEXT("Message %d"), TEXT("Message 42")},     {TEXT("%05x%%"), TEXT("0002a%")},
      {TEXT("%s"), TEXT("%s")},                     {TEXT("%d and %d"), TEXT("%d and %d")},
      {TEXT("%ld"), TEXT("%ld")},                   {TEXT("%*d"), TEXT("%*d")},
      {TEXT("%n"), TEXT("%n")},                     {TEXT("no value"), TEXT("no value")},
      {TEXT("trailing %"), TEXT("trailing %")},
  };
  for (const FCase& Case : Cases) {
    Receiver->Format = Case.Format;
    EXPECT_EQ(Receiver->FormatDebugMessage(42, Colour), FString(Case.Line)) << Case.Format;
  }
}

}  // namespace
