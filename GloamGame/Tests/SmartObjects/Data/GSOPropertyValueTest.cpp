// Smart-object property values: the setters' change rule, the payload bytes of each kind, the
// framed form of a list (a value that no longer matches is passed over, short or damaged bytes
// load nothing false), the debug lines and the list's limits.
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamInventorySystem.h"
#include "GloamRecordArchives.h"
#include "TestLevelBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "SmartObjectDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks smart-object property values from the single setter up to whole lists. Setters change a
// value and answer whether someone is to be told. Saving turns a value into bytes through a record
// writer, and loading reads them back through a record reader into a value that already exists, so
// names, kinds and contents can be compared on both sides. A list does the same for its members
// and adds its own rules on names, count and debug output. The debug test also needs a level with
// an initialised game, because the switch for the lines sits on the game's manager.
TArray<BYTE> SaveOf(FGSOPropertyValue& _Value) {
  TArray<BYTE> Bytes;
  FRecordArchiveWriter Writer(Bytes);
  _Value.Save(Writer);
  return Bytes;
}

TEST(GSOPropertyValueTest, SettersChangeOnlyForANewValueAndKeepTheOldOneAsTheLastValue) {
  FGSOPropertyFloat Speed(N(TEXT("Speed")), 1.f);
  EXPECT_FALSE(SetFloatValue(Speed, 1.f, TRUE)) << "its own value";
  // A NaN differs from every number under the != operator, so a plain inequality test would store
  // it. The setter must leave 1 in place.
  EXPECT_FALSE(SetFloatValue(Speed, std::numeric_limits<FLOAT>::quiet_NaN(), TRUE)) << "a NaN counts as equal";
  EXPECT_EQ(Speed.Value, 1.f);
  // The result means "changed and to be told", so FALSE here does not mean that the value stayed.
  EXPECT_FALSE(SetFloatValue(Speed, 2.f, FALSE)) << "changed, but nobody is to be told";
  EXPECT_EQ(Speed.Value, 2.f);
  EXPECT_TRUE(SetFloatValue(Speed, 3.f, TRUE));
  // The values run 1, 2, 3. The silent step to 2 still counts as a change, so the last value is 2
  // and not 1.
  EXPECT_EQ(Speed.LastValue, 2.f) << "the value before the second change";

  FGSOPropertyBool Open(N(TEXT("Open")), 0);
  EXPECT_FALSE(SetBoolValue(Open, FALSE, TRUE));
  EXPECT_TRUE(SetBoolValue(Open, TRUE, TRUE));
  EXPECT_EQ(Open.LastValue, 0);
  FGSOPropertyName State(N(TEXT("State")), N(TEXT("Closed")));
  EXPECT_FALSE(SetNameValue(State, N(TEXT("Closed")), TRUE));
  EXPECT_TRUE(SetNameValue(State, N(TEXT("Opened")), TRUE));
  EXPECT_EQ(State.LastValue, N(TEXT("Closed")));
  UObject* Thing = ConstructObject<UGloamInventorySystem>();
  FGSOPropertyObject Held(N(TEXT("Held")), nullptr);
  EXPECT_TRUE(SetObjectValue(Held, Thing, TRUE));
  EXPECT_FALSE(SetObjectValue(Held, Thing, TRUE));

  // Equality compares kind and value only.
  FGSOPropertyFloat Other(N(TEXT("Other")), 3.f);
  // Both hold 3, though their names differ and Speed's last value is 2.
  EXPECT_TRUE(Speed.IsEqual(&Other));
  EXPECT_FALSE(Speed.IsEqual(&Open));
  FGSOPropertyReference First(N(TEXT("A"))), Second(N(TEXT("B")));
  EXPECT_TRUE(First.IsEqual(&Second));
}

TEST(GSOPropertyValueTest, EachKindSavesItsLastValueThenItsValue) {
  FGSOPropertyBool Bool(N(TEXT("B")), 0);
  // The setters make the last value differ from the current one, so the bytes show their order: 0
  // before the change, then 1.
  SetBoolValue(Bool, TRUE, FALSE);
  EXPECT_EQ(SaveOf(Bool), (TArray<BYTE>{0, 1}));
  FGSOPropertyByte Byte(N(TEXT("Y")), 7);
  SetByteValue(Byte, 9, FALSE);
  EXPECT_EQ(SaveOf(Byte), (TArray<BYTE>{7, 9}));
  FGSOPropertyInt Int(N(TEXT("I")), 1);
  SetIntValue(Int, 0x01020304, FALSE);
  // Each integer takes four bytes, lowest first: 1 becomes 1, 0, 0, 0 and 0x01020304 becomes 4, 3,
  // 2, 1.
  EXPECT_EQ(SaveOf(Int), (TArray<BYTE>{1, 0, 0, 0, 4, 3, 2, 1}));
  FGSOPropertyFloat Float(N(TEXT("F")), 0.f);
  EXPECT_EQ(SaveOf(Float).Num(), 8);
  FGSOPropertyVector Vector(N(TEXT("V")), FVector(1, 2, 3));
  // Two vectors of three four-byte floats: 2 x 3 x 4 = 24.
  EXPECT_EQ(SaveOf(Vector).Num(), 24);

  // A float that does not read back finite is refused: the value keeps what it had.
  TArray<BYTE> Bytes;
  {
    FRecordArchiveWriter Writer(Bytes);
    // These bytes are written by hand in the saved order. The last value is finite and only the
    // current one is infinite.
    FLOAT Last = 1.f, Value = std::numeric_limits<FLOAT>::infinity();
    Writer << Last << Value;
  }
  FRecordArchiveReader Reader(Bytes);
  Float.Load(Reader);
  EXPECT_EQ(Float.Value, 0.f);
}

TEST(GSOPropertyValueTest, AListFramesItsSavedValuesAndLoadsThoseThatStillMatch) {
  FGSOPropertyList Saved(N(TEXT("Lock")));
  Saved.AddValue(new FGSOPropertyInt(N(TEXT("Seed")), 42));
  auto* Slot = new FGSOPropertyName(N(TEXT("Action")), N(TEXT("Pick")));
  Slot->DontSave = 1;
  Saved.AddValue(Slot);
  Saved.AddValue(new FGSOPropertyBool(N(TEXT("Open")), 1));
  Saved.AddValue(new FGSOPropertyFloat(N(TEXT("Time")), 2.5f));
  const TArray<BYTE> Bytes = SaveOf(Saved);

  // A definition edited since: a value dropped, one of another kind, one added, another order.
  FGSOPropertyList Loaded(N(TEXT("Lock")));
  // The order differs from the saved Seed, Open, Time, so values have to be matched by name and
  // not by position.
  Loaded.AddValue(new FGSOPropertyFloat(N(TEXT("Time")), 0.f));
  // The saved "Open" is a boolean and comes before "Time" in the bytes. The loader must step over
  // exactly its bytes, or the 2.5 behind it would be misread.
  Loaded.AddValue(new FGSOPropertyFloat(N(TEXT("Open")), 7.f));
  Loaded.AddValue(new FGSOPropertyInt(N(TEXT("Fresh")), 5));
  Loaded.AddValue(new FGSOPropertyInt(N(TEXT("Seed")), 0));
  FRecordArchiveReader Reader(Bytes);
  Loaded.Load(Reader);
  EXPECT_EQ(Loaded.Find<FGSOPropertyInt>(N(TEXT("Seed")))->Value, 42);
  EXPECT_EQ(Loaded.Find<FGSOPropertyFloat>(N(TEXT("Time")))->Value, 2.5f);
  EXPECT_EQ(Loaded.Find<FGSOPropertyFloat>(N(TEXT("Open")))->Value, 7.f) << "another kind now: passed over";
  EXPECT_EQ(Loaded.Find<FGSOPropertyInt>(N(TEXT("Fresh")))->Value, 5);

  // The value marked not to be saved is absent: the same list without it writes the same bytes.
  FGSOPropertyList Without(N(TEXT("Lock")));
  Without.AddValue(new FGSOPropertyInt(N(TEXT("Seed")), 42));
  Without.AddValue(new FGSOPropertyBool(N(TEXT("Open")), 1));
  Without.AddValue(new FGSOPropertyFloat(N(TEXT("Time")), 2.5f));
  EXPECT_EQ(SaveOf(Without), Bytes);

  // Cut short anywhere, a load reads no value beyond what the bytes hold, and never crashes.
  for (INT Cut = 0; Cut < Bytes.Num(); ++Cut) {
    TArray<BYTE> Short = Bytes;
    Short.Remove(Cut, Bytes.Num() - Cut);
    FGSOPropertyList Target(N(TEXT("Lock")));
    Target.AddValue(new FGSOPropertyFloat(N(TEXT("Time")), -1.f));
    FRecordArchiveReader ShortReader(Short);
    Target.Load(ShortReader);
    EXPECT_EQ(Target.Find<FGSOPropertyFloat>(N(TEXT("Time")))->Value, -1.f) << Cut;
  }
}

TEST(GSOPropertyValueTest, AnInventoryValueKeepsItsInventoryAndReloadsItsContents) {
  auto* Shop = ConstructObject<UGloamInventorySystem_Shop>();
  Shop->mItemCounts.Set(N(TEXT("Arrow")), Shop->GetItemCount(N(TEXT("Arrow"))) + 3);
  FGSOPropertyInventory Saved(N(TEXT("mInventory")), Shop);
  const TArray<BYTE> Bytes = SaveOf(Saved);

  auto* Other = ConstructObject<UGloamInventorySystem_Shop>();
  FGSOPropertyInventory Loaded(N(TEXT("mInventory")), Other);
  FRecordArchiveReader Reader(Bytes);
  Loaded.Load(Reader);
  // Loading fills the inventory already held; it does not swap the pointer for the saved Shop.
  EXPECT_EQ(Loaded.Value, Other) << "the inventory it holds";
  EXPECT_EQ(Other->GetItemCount(N(TEXT("Arrow"))), 3);

  // A plain object value takes only an object of its class.
  FGSOPropertyObject Typed(N(TEXT("Rope")), nullptr, AActor::StaticClass());
  const TArray<BYTE> Inventory = SaveOf(Saved);
  FRecordArchiveReader Again(Inventory);
  Typed.Load(Again);
  EXPECT_EQ(Typed.Value, nullptr) << "an inventory is no actor";
}

TEST(GSOPropertyValueTest, AListHoldsAtMost255ValuesOfDistinctNames) {
  FGSOPropertyList List(N(TEXT("Many")));
  EXPECT_TRUE(List.AddValue(new FGSOPropertyInt(N(TEXT("Same")), 1)));
  EXPECT_FALSE(List.AddValue(new FGSOPropertyInt(N(TEXT("Same")), 2)));
  EXPECT_EQ(List.GetCount(), 1);
  EXPECT_EQ(List.Find<FGSOPropertyInt>(N(TEXT("Same")))->Value, 1) << "the first stays";
  // The names share the text "V" and differ by their number alone. Indices 1 to 254 add 254 values
  // to the one already there, which makes 255.
  for (INT Index = 1; Index < 255; ++Index) EXPECT_TRUE(List.AddValue(new FGSOPropertyInt(FName(TEXT("V"), Index), Index)));
  EXPECT_EQ(List.GetCount(), 255);
  EXPECT_FALSE(List.AddValue(new FGSOPropertyInt(N(TEXT("Extra")), 0))) << "the 256th is refused";
  EXPECT_EQ(List.GetCount(), 255);
  EXPECT_EQ(List.GetAt(-1), nullptr);
  // The last valid index is 254, so 255 is the first one past the end.
  EXPECT_EQ(List.GetAt(255), nullptr);
}

TEST(GSOPropertyValueTest, TheDebugLinesNameEachValuePaddedAndOnlyWhileTheirSwitchIsOn) {
  FTestLevelBuilder Level(TEXT("PropertyDumpMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  // The world info has to point at the game, and Init has to run before the game's manager is used
  // below.
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  Game->Init();
  auto* Draw = ConstructObject<UGloamDebugDrawComponent>(Game);
  FGSOPropertyList List(N(TEXT("Lock")));
  auto* Open = new FGSOPropertyBool(N(TEXT("mIsUnlocked")), 0);
  Open->DontSave = 1;
  List.AddValue(Open);
  List.AddValue(new FGSOPropertyFloat(N(TEXT("mTimeSpent")), 1.5f));
  List.DrawDebug(Draw);
  EXPECT_EQ(Draw->mDebugStrings.Num(), 0) << "switch off";

  Game->SmartObjectManager->DebugFlags = GSODEBUG_Properties;
  List.DrawDebug(Draw);
  // One heading, one line for each of the two values and an empty closing line.
  ASSERT_EQ(Draw->mDebugStrings.Num(), 4);
  EXPECT_STREQ(*Draw->mDebugStrings(0).mText, "  Array Name : \"Lock\"");
  EXPECT_STREQ(*Draw->mDebugStrings(1).mText,
               "  Name: \"mIsUnlocked\",                       LastValue: \"False\",     Value: \"False\",     Saved: False");
  // The name is one letter shorter than the one above and gets one more space, so the columns line
  // up. "Saved" shows the opposite of DontSave.
  EXPECT_STREQ(*Draw->mDebugStrings(2).mText,
               "  Name: \"mTimeSpent\",                        LastValue: \"1.500\",     Value: \"1.500\",     Saved: True");
  EXPECT_STREQ(*Draw->mDebugStrings(3).mText, "");
  EXPECT_EQ(Draw->mDebugStrings(1).mColor, FColor(255, 255, 0, 255));
  EXPECT_EQ(Draw->mDebugStrings(3).mColor, FColor(255, 255, 255, 255));
  // The second pass finds the lines of the first by their keys, so the count stays at 4.
  List.DrawDebug(Draw);
  EXPECT_EQ(Draw->mDebugStrings.Num(), 4) << "keyed lines are refreshed, not added";
}

}  // namespace
