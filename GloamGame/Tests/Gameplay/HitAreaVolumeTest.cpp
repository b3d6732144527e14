// Hit areas deal their hit once an interval to whoever stands inside; hit sensors turn element
// changes into hits; hit events fire on the types they list.
#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamHitAreaVolume.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamHitSensorVolume.h"
#include "GloamSeqEvt_Hit.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnSequence.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// A hit receiver that keeps what reached it.
class AHitAreaTestReceiver : public AActor, public IGloamHitReactionSystemInterface {
  // The package name given here must match the one SetUp registers the class under.
  DECLARE_CLASS(AHitAreaTestReceiver, AActor, 0, HitAreaVolumeTest)

public:
  // Keeps copies of the hits, so a test can read them after the call that delivered them.
  TArray<FGloamHitDescription> Hits;
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    Hits.AddItem(_Hit);
    return TRUE;
  }
  // Accepts any type, so a hit that fails to arrive is due to the area's timing or its list, not
  // to the receiver.
  UBOOL IsReactingToHitType(EHitType) override { return TRUE; }
  UBOOL IsReactingToHitType(const FGloamHitTypeSet&) override { return TRUE; }
  UBOOL IsReactingToElementType(BYTE) override { return FALSE; }
};
IMPLEMENT_CLASS(AHitAreaTestReceiver) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

namespace {

// Drives one area by hand: touches and time reach it through direct calls, so the tests decide
// exactly who is listed and how much time has passed.
class HitAreaVolumeTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test, but the package may be registered only once in the process.
    if (!UObject::IsNativePackageRegistered(TEXT("HitAreaVolumeTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("HitAreaVolumeTest"),
                                           [](FNativePackageContents& P) { P.Class<AHitAreaTestReceiver>(); });
    }
    Level.AddFloor(FVector(0, 0, -100), 4000.f, 4000.f);
    Level.Build();
    Area = Level.Spawn<AGloamHitAreaVolume>(FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Area);
    // The tests count on these values: 7 damage, fire as the only type and one second between
    // hits.
    Area->HitTypeSource.Damage = 7.f;
    Area->HitTypeSource.Hits = FGloamHitTypeSet(1u << HT_Fire);
    Area->HitInterval = 1.f;
  }
  // Far from the area: only the test's touches list them.
  AHitAreaTestReceiver* Receiver() { return Level.Spawn<AHitAreaTestReceiver>(FVector(1500.f, 1500.f, 0.f)); }
  // Reports the touch at the actor's own location with an upward normal, which comes back later as
  // the hit's HitNormal.
  void Enter(AActor* _Actor) { Area->OnAreaTouched(_Actor, nullptr, _Actor->Location, FVector(0.f, 0.f, 1.f)); }
  void Tick(FLOAT _Seconds) { Area->Tick(_Seconds, LEVELTICK_All); }

  FTestLevelBuilder Level{TEXT("HitAreaMap")};
  AGloamHitAreaVolume* Area = nullptr;
};

TEST_F(HitAreaVolumeTest, AsAHitSourceTheAreaAnswersItsOwnBlock) {
  Area->HitTypeSource.DamageFactor = 0.5f;
  // Asked through the interface, as code that knows only a hit source would do.
  IGloamHitSourceInterface* Source = InterfaceCast<IGloamHitSourceInterface>(Area);
  ASSERT_TRUE(Source);
  EXPECT_TRUE(Source->IsInflictingHitType(HT_Fire));
  EXPECT_FALSE(Source->IsInflictingHitType(HT_Water));
  EXPECT_EQ(Source->GetInflictingDamage(), 7.f);
  const FGloamHitTypeSource Block = Source->GetHitTypeSource();
  EXPECT_EQ(Block.DamageFactor, 0.5f);
  EXPECT_EQ(Block.Hits.Bits, 1u << HT_Fire);
}

TEST_F(HitAreaVolumeTest, TheFirstToEnterIsHitAtTheNextTickAndLaterOnesWaitForTheInterval) {
  AHitAreaTestReceiver* A = Receiver();
  AHitAreaTestReceiver* B = Receiver();
  Enter(A);
  // A tenth of a second is enough although the interval is a full second: the first one in does
  // not wait.
  Tick(0.1f);
  ASSERT_EQ(A->Hits.Num(), 1);
  EXPECT_EQ(A->Hits(0).Source, Area);
  EXPECT_EQ(A->Hits(0).GetDamage(), 7.f);
  EXPECT_EQ(A->Hits(0).GetHitTypes(), 1u << HT_Fire);
  EXPECT_EQ(A->Hits(0).HitNormal, FVector(0.f, 0.f, 1.f));
  Tick(0.5f);
  Enter(B);
  // 0.5 + 0.4 makes 0.9 seconds since the first hit, still short of the interval, so B gets
  // nothing.
  Tick(0.4f);
  EXPECT_EQ(B->Hits.Num(), 0) << "the running interval is not over";
  // Now 1.1 seconds have passed, and one round hits both: A for the second time, B for the first,
  // although B entered only 0.6 seconds ago.
  Tick(0.2f);
  EXPECT_EQ(A->Hits.Num(), 2);
  EXPECT_EQ(B->Hits.Num(), 1);
  // Not a receiver: not listed.
  Enter(Level.Spawn<AGloamHitAreaVolume>(FVector(-1500.f, 1500.f, 0.f)));
  // The volume that entered is an actor but no hit receiver, so the list still holds just A and B.
  EXPECT_EQ(Area->Touching.Num(), 2);
}

TEST_F(HitAreaVolumeTest, AZeroIntervalHitsEveryReceiverEveryTickAndAnEmptyAreaKeepsNoTime) {
  // With no interval each tick is a round of its own, so three ticks give each of the 300
  // receivers three hits.
  Area->HitInterval = 0.f;
  TArray<AHitAreaTestReceiver*> Many;
  for (INT Index = 0; Index < 300; ++Index) {
    Many.AddItem(Receiver());
    Enter(Many.Last());
  }
  for (INT Frame = 0; Frame < 3; ++Frame) Tick(1.f / 30.f);
  for (AHitAreaTestReceiver* One : Many) ASSERT_EQ(One->Hits.Num(), 3);

  for (AHitAreaTestReceiver* One : Many) Area->OnAreaUntouched(One);
  // Set to zero by hand, so the check after the tick sees only what the empty area did.
  Area->TimeSinceHits = 0.f;
  Area->HitInterval = 1.f;
  // Five seconds would fill the interval several times over; the clock must still read 0 because
  // nobody is listed.
  Tick(5.f);
  EXPECT_EQ(Area->TimeSinceHits, 0.f);
}

TEST_F(HitAreaVolumeTest, LeavingTakesTheLastEntryOfTheActorAndTheLastEntryFillsItsPlace) {
  AHitAreaTestReceiver* A = Receiver();
  AHitAreaTestReceiver* B = Receiver();
  AHitAreaTestReceiver* C = Receiver();
  Enter(A);
  Enter(B);
  // With two entries the last one moves into the freed first slot, so B is now at index 0.
  Area->OnAreaUntouched(A);
  ASSERT_EQ(Area->Touching.Num(), 1);
  EXPECT_EQ(Area->Touching(0).Actor, B);
  Area->OnAreaUntouched(B);

  Enter(A);
  Enter(B);
  Enter(C);
  // The list [A, B, C] becomes [C, B]: the last entry fills the gap, so the order of entry is not
  // kept and an index is no lasting handle to an actor.
  Area->OnAreaUntouched(A);
  ASSERT_EQ(Area->Touching.Num(), 2);
  EXPECT_EQ(Area->Touching(0).Actor, C);
  EXPECT_EQ(Area->Touching(1).Actor, B);
  Area->OnAreaUntouched(A);
  EXPECT_EQ(Area->Touching.Num(), 2) << "an unlisted actor changes nothing";
}

TEST_F(HitAreaVolumeTest, SwitchingTheAreaKeepsItsListAndItsCollisionFollows) {
  Enter(Receiver());
  // Turning the area off ends its collision but sends no untouch, so the receiver is still listed
  // when it is turned on again.
  Area->SetHitAreaEnabled(FALSE);
  EXPECT_FALSE(Area->bCollideActors);
  EXPECT_EQ(Area->Touching.Num(), 1);
  Area->SetHitAreaEnabled(TRUE);
  EXPECT_TRUE(Area->bCollideActors);
}

TEST_F(HitAreaVolumeTest, AHitEventFiresItsFirstOutputOnlyForTheTypesItLists) {
  AGloamHitSensorVolume* Sensor = Level.Spawn<AGloamHitSensorVolume>(FVector(300.f, 0.f, 0.f));
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  UGloamSeqEvt_Hit* Event = ConstructObject<UGloamSeqEvt_Hit>(Sequence);
  Sequence->SequenceObjects.AddItem(Event);
  Event->ParentSequence = Sequence;
  // Set before RegisterEvent, which needs the originator to tie the event to the sensor.
  Event->Originator = Sensor;
  Event->HitTypes = 1u << 3;
  // Zeroed links start without an impulse, so a set one can only come from the event firing.
  Event->OutputLinks.AddZeroed(2);
  Event->RegisterEvent();

  FGloamHitDescription Hit;
  Hit.Source = Area;
  // Bit 17 is not among the event's types, which hold just bit 3, so nothing fires.
  Hit.SetHitTypes(1u << 17);
  Sensor->OnHitReceived(Hit);
  EXPECT_EQ(Event->TriggerCount, 0);
  // One shared type is enough: bit 3 matches, and the extra bit 17 does not hold the event back.
  Hit.SetHitTypes((1u << 3) | (1u << 17));
  Sensor->OnHitReceived(Hit);
  EXPECT_EQ(Event->TriggerCount, 1);
  // The instigator is the source named in the hit, not the sensor that received it.
  EXPECT_EQ(Event->Instigator, Area);
  EXPECT_TRUE(Event->OutputLinks(0).bHasImpulse);
  EXPECT_FALSE(Event->OutputLinks(1).bHasImpulse);
}

TEST_F(HitAreaVolumeTest, ASensorIsHitByAnElementOnlyWhenItsHitTypesChange) {
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  ASSERT_TRUE(Game);
  if (!Game->ElementInteractionManager) Game->ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(Game);
  UGloamElementInteractionManager* Elements = Game->ElementInteractionManager;
  ASSERT_TRUE(Elements->mSettings);
  // Gives the sensor a way to the element settings through its world; undone at the end of the
  // test.
  Level.GetWorldInfo()->Game = Game;
  // Fire (element 5) deals types {3}; water (1) and "nothing" (15) deal none, whatever settings a
  // loaded map gave the class.
  Elements->mSettings->mEntries[5].Hits.Bits = 1u << HT_Fire;
  // Water and the invalid element must deal the same set of types, as the first step relies on
  // there being no difference between them.
  Elements->mSettings->mEntries[1].Hits.Bits = 0;
  Elements->mSettings->mEntries[15].Hits.Bits = 0;
  Elements->mSettings->mEntries[5].Damage = 5.f;

  AGloamHitSensorVolume* Sensor = Level.Spawn<AGloamHitSensorVolume>(FVector(300.f, 0.f, 0.f));
  // Needed for the steps below: a sensor reacts to elements only while it is static.
  Sensor->bStatic = 1;
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  UGloamSeqEvt_Hit* Event = ConstructObject<UGloamSeqEvt_Hit>(Sequence);
  Sequence->SequenceObjects.AddItem(Event);
  Event->ParentSequence = Sequence;
  Event->Originator = Sensor;
  Event->HitTypes = 1u << HT_Fire;
  Event->RegisterEvent();

  const FGloamElementState Water = FGloamElementState::Make(1u << 1);
  // The element changes but the dealt types go from none to none, so there is no hit and the
  // sensor does not take over the new element.
  Sensor->OnProbeStateChange(0, FGloamElementState(), Water);
  EXPECT_EQ(Event->mHitCount, 0) << "same hit types as the invalid element's";
  EXPECT_FALSE(Sensor->CurrentElement.IsValid());

  const FGloamElementState Fire = FGloamElementState::Make(1u << 5);
  // Now the types go from none to fire: the sensor is hit and remembers the element.
  Sensor->OnProbeStateChange(0, Water, Fire);
  EXPECT_EQ(Event->mHitCount, 1);
  // An element hit has no other actor behind it, so the sensor itself is the instigator, unlike
  // the hit event test above.
  EXPECT_EQ(Event->Instigator, Sensor);
  EXPECT_TRUE(Sensor->CurrentElement == Fire);
  Sensor->OnProbeStateChange(0, Fire, Fire);
  EXPECT_EQ(Event->mHitCount, 1);

  // A sensor that is not static ignores elements.
  Sensor->bStatic = 0;
  Sensor->OnProbeStateChange(0, Fire, Water);
  EXPECT_EQ(Event->mHitCount, 1);
  Level.GetWorldInfo()->Game = nullptr;
}

}  // namespace
