// Setting a smart object's integer through its property handle: equal values change nothing,
// changes are queued once and only when told, booleans take the word's low byte, other kinds
// are refused with their kind; an empty handle reads the shared null value; the typed reads answer
// 0 for a value of another kind.
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"

#include <gtest/gtest.h>

namespace {

class GSOPropertyHandleTest : public testing::Test {
 protected:
  void SetUp() override {
    Owner = ConstructObject<UGloamSmartObjectDataSystem>();
    Handle.Owner = Owner;
    Handle.DataSystem = Owner;
  }
  INT Queued() const { return Owner->ChangedValues.Num(); }
  UGloamSmartObjectDataSystem* Owner = nullptr;
  FGSOPropertyHandle Handle;
};

TEST_F(GSOPropertyHandleTest, AnIntegerChangesOnlyForANewValueAndIsListedOnce) {
  FGSOPropertyInt Count(FName(TEXT("Count")), 4);
  Handle.Value = &Count;
  ASSERT_TRUE(Handle.IsValid());

  EXPECT_EQ(Handle.SetIntValue(4, TRUE), 0);
  EXPECT_EQ(Count.Value, 4);
  EXPECT_EQ(Queued(), 0) << "the same value changes nothing";

  Handle.SetIntValue(5, FALSE);
  EXPECT_EQ(Count.Value, 5);
  EXPECT_EQ(Count.LastValue, 4);
  EXPECT_EQ(Queued(), 0) << "without notification nobody is told";

  Handle.SetIntValue(6, TRUE);
  Handle.SetIntValue(7, TRUE);
  EXPECT_EQ(Count.LastValue, 6);
  EXPECT_EQ(Queued(), 1) << "two changes before the report: listed once";
  Owner->NotifyChanges(nullptr, nullptr);
  EXPECT_EQ(Queued(), 0);
}

TEST_F(GSOPropertyHandleTest, ABooleanTakesTheLowByteAndOtherKindsAnswerTheirKind) {
  FGSOPropertyBool Open(FName(TEXT("Open")), 0);
  Handle.Value = &Open;
  EXPECT_EQ(Handle.SetIntValue(1, TRUE), 0);
  EXPECT_EQ(Open.Value, 1);
  Handle.SetIntValue(0, TRUE);
  EXPECT_EQ(Open.Value, 0);
  EXPECT_EQ(Open.LastValue, 1);
  // The whole word is compared with the byte: 256 differs from 0 and stores its low byte.
  Handle.SetIntValue(256, TRUE);
  EXPECT_EQ(Open.Value, 0);

  FGSOPropertyFloat Speed(FName(TEXT("Speed")), 1.5f);
  Handle.Value = &Speed;
  EXPECT_EQ(Handle.SetIntValue(3, TRUE), GSOPROP_Float);
  EXPECT_EQ(Speed.Value, 1.5f);
  FGSOPropertyName Label(FName(TEXT("Label")), NAME_None);
  Handle.Value = &Label;
  EXPECT_EQ(Handle.SetIntValue(3, TRUE), GSOPROP_Name);
}

TEST_F(GSOPropertyHandleTest, AHandleWithoutALiveOwnerOrAValueIsNotValidAndReadsTheNullValue) {
  FGSOPropertyInt Count(FName(TEXT("Count")), 0);
  EXPECT_FALSE(Handle.IsValid()) << "no value";
  Handle.Value = &Count;
  EXPECT_EQ(Handle.GetValue(), &Count);
  Owner->MarkPendingKill();
  EXPECT_FALSE(Handle.IsValid());
  const FGSOPropertyValue* Null = Handle.GetValue();
  ASSERT_NE(Null, nullptr);
  EXPECT_EQ(Null->GetType(), GSOPROP_None);
  EXPECT_FALSE(Null->IsEqual(Null)) << "equal to nothing";

  FGSOPropertyHandle Default;
  EXPECT_FALSE(Default.IsValid());
  EXPECT_EQ(Default.GetValue()->GetType(), GSOPROP_None);
}

TEST_F(GSOPropertyHandleTest, TypedReadsAnswerTheirOwnKindAndZeroForAnyOther) {
  FGSOPropertyInt Count(FName(TEXT("Count")), -7);
  FGSOPropertyBool Open(FName(TEXT("Open")), 1);
  FGSOPropertyByte Level(FName(TEXT("Level")), 200);
  FGSOPropertyFloat Speed(FName(TEXT("Speed")), 3.f);
  FGSOPropertyName Id(FName(TEXT("Id")), FName(TEXT("Seven")));
  struct FCase {
    FGSOPropertyValue* Value;
    INT Int;
    BYTE Byte;
  } const Cases[] = {
      {&Count, -7, 0}, {&Open, 0, 1}, {&Level, 0, 200}, {&Speed, 0, 0}, {&Id, 0, 0}, {nullptr, 0, 0},
  };
  for (const FCase& Case : Cases) {
    Handle.Value = Case.Value;
    EXPECT_EQ(Handle.GetIntPropertyValue(), Case.Int) << (Case.Value ? *Case.Value->Name.ToString() : "no value");
    EXPECT_EQ(Handle.GetBytePropertyValue(), Case.Byte) << (Case.Value ? *Case.Value->Name.ToString() : "no value");
  }
  // An owner on its way out reads nothing, whatever its value holds.
  Handle.Value = &Count;
  Owner->MarkPendingKill();
  EXPECT_EQ(Handle.GetIntPropertyValue(), 0);
}

}  // namespace
