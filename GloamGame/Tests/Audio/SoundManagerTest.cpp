// Sound event broadcasting: listeners in order, unregistering, and the debug drawing.
#include "GloamSoundManager.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

// The records are static and shared by all instances, because the order between listeners can only
// be seen in one common list.
class USoundTestListener : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(USoundTestListener, UObject, 0, SoundManagerTest)

public:
  // Every listener's records, in the order they arrived, tagged with the listener's number.
  static inline TArray<INT> Arrivals;
  // Runs parallel to Arrivals: the record at an index was heard by the listener whose number
  // stands at the same index there.
  static inline TArray<SoundEventRecord> Records;
  INT Number = 0;
  void OnSoundEvent(SoundEventRecord _Record) override {
    Arrivals.AddItem(Number);
    Records.AddItem(_Record);
  }
};
IMPLEMENT_CLASS(USoundTestListener) { IMPLEMENTS(IGloamSoundListener); }

namespace {

class SoundManagerTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("SoundManagerTest"), [](FNativePackageContents& P) {
      P.Class<USoundTestListener>();
    });
    // The statics outlive a test, so what an earlier test recorded would otherwise be counted in
    // this one.
    USoundTestListener::Arrivals.Empty();
    USoundTestListener::Records.Empty();
    Manager = ConstructObject<UGloamSoundManager>(Level.GetPackage());
  }
  USoundTestListener* MakeListener(INT _Number) {
    USoundTestListener* Listener = ConstructObject<USoundTestListener>(Level.GetPackage());
    Listener->Number = _Number;
    return Listener;
  }
  // Leaves mIndex and mSecondLocation alone, so they reach the listeners with the values a new
  // record has.
  static SoundEventRecord Record(FLOAT _Radius, DWORD _Flags = SoundEventRecord::FLAG_DebugDraw, FLOAT _Duration = 2.f) {
    SoundEventRecord Event;
    Event.mFlags = _Flags;
    Event.mRadius = _Radius;
    Event.mDrawDuration = _Duration;
    Event.mLocation = FVector(100, 200, 50);
    Event.mExtraValue = 7;
    return Event;
  }
  FTestLevelBuilder Level{TEXT("SoundManagerMap")};
  UGloamSoundManager* Manager = nullptr;
};

TEST_F(SoundManagerTest, EveryListenerGetsTheRecordInRegistrationOrder) {
  USoundTestListener* First = MakeListener(1);
  USoundTestListener* Second = MakeListener(2);
  Manager->RegisterSoundListener(First);
  Manager->RegisterSoundListener(Second);
  Manager->BroadcastSoundEvent(Record(300.f));
  EXPECT_EQ(USoundTestListener::Arrivals, TArray<INT>({1, 2}));
  ASSERT_EQ(USoundTestListener::Records.Num(), 2);
  for (const SoundEventRecord& Got : USoundTestListener::Records) {
    EXPECT_EQ(Got.mRadius, 300.f);
    EXPECT_EQ(Got.mExtraValue, 7);
    EXPECT_EQ(Got.mLocation, FVector(100, 200, 50));
    // Neither this nor the second location was set by Record. They arrive as -1 and the lowest
    // float, a new record's own values.
    EXPECT_EQ(Got.mIndex, -1);
    EXPECT_EQ(Got.mSecondLocation.X, -3.4028235e38f);
  }
}

TEST_F(SoundManagerTest, UnregisteringRemovesEveryEntryOfTheListener) {
  USoundTestListener* Twice = MakeListener(1);
  USoundTestListener* Once = MakeListener(2);
  Manager->RegisterSoundListener(Twice);
  Manager->RegisterSoundListener(Once);
  // Registering twice is not filtered out: the listener gets a second entry at the end and hears
  // each event twice, which gives the order 1, 2, 1.
  Manager->RegisterSoundListener(Twice);
  Manager->BroadcastSoundEvent(Record(10.f));
  EXPECT_EQ(USoundTestListener::Arrivals, TArray<INT>({1, 2, 1}));
  // Takes out the first and the third entry in one call and keeps the one between them.
  Manager->UnregisterSoundListener(Twice);
  ASSERT_EQ(Manager->mListeners.Num(), 1);
  USoundTestListener::Arrivals.Empty();
  Manager->BroadcastSoundEvent(Record(10.f));
  EXPECT_EQ(USoundTestListener::Arrivals, TArray<INT>({2}));
}

TEST_F(SoundManagerTest, TheDebugSwitchDrawsEventsThatAskWithARadius) {
  FDebugDrawRecorder& Persistent = Level.GetWorld()->DebugDraw.PersistentLineBatcher;
  FDebugDrawRecorder& Frame = Level.GetWorld()->DebugDraw.LineBatcher;
  // Lines need the switch, the flag, a radius above 0 and a duration that is not negative, all at
  // once. The first two rows meet this with a lasting and a one-frame drawing; each of the others
  // breaks a single condition.
  struct FCase {
    UBOOL bSwitch;
    FLOAT Radius;
    DWORD Flags;
    FLOAT Duration;
    INT Lines;  // in the batcher the duration picks
  };
  // A sphere is three circles of 16 lines, the horizontal circle 16 more.
  const FCase Cases[] = {
      {TRUE, 300.f, SoundEventRecord::FLAG_DebugDraw, 2.f, 64},
      {TRUE, 300.f, SoundEventRecord::FLAG_DebugDraw, 0.f, 64},
      {TRUE, 0.f, SoundEventRecord::FLAG_DebugDraw, 2.f, 0},
      {TRUE, 300.f, 0, 2.f, 0},
      {TRUE, 300.f, SoundEventRecord::FLAG_DebugDraw, -1.f, 0},
      {FALSE, 300.f, SoundEventRecord::FLAG_DebugDraw, 2.f, 0},
  };
  for (const FCase& Case : Cases) {
    // Lines stay in a batcher until they are flushed, so both are emptied or a case would count
    // the lines of the one before.
    Persistent.Flush();
    Frame.Flush();
    Manager->mbDebugDraw = Case.bSwitch;
    Manager->BroadcastSoundEvent(Record(Case.Radius, Case.Flags, Case.Duration));
    // Adds up both batchers, so that lines in the wrong one are noticed even where none are
    // expected.
    const INT Drawn = Persistent.GetLines().Num() + Frame.GetLines().Num();
    EXPECT_EQ(Drawn, Case.Lines) << Case.Radius << " " << Case.Flags << " " << Case.Duration;
    // Without lines there is no first or last one to look at below.
    if (Case.Lines == 0) continue;
    // Lasting ones stay their time, the others one frame.
    EXPECT_EQ(Persistent.GetLines().Num(), Case.Duration > 0.f ? Case.Lines : 0);
    // The sphere is drawn before the circle, so the first line belongs to the sphere and the last
    // to the circle.
    const FBatchedLine& Sphere = (Case.Duration > 0.f ? Persistent : Frame).GetLines()[0];
    EXPECT_EQ(FColor(Sphere.Color).DWColor(), 0xFF00FF00u);
    const FBatchedLine& Circle = (Case.Duration > 0.f ? Persistent : Frame).GetLines().Last();
    // Alpha is the top byte: the circle is the same green as the sphere at about half the opacity,
    // 0x80 against 0xFF.
    EXPECT_EQ(FColor(Circle.Color).DWColor(), 0x8000FF00u);
  }
}

}  // namespace
