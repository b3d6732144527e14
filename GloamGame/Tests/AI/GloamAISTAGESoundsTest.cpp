// The STAGE's sound pass: which queued sounds reach which listeners (room-scaled loudness, the
// room-linking volumes, the unheard types, an NPC's own sounds) and what the stimuli carry.
#include "WorldLifeTestSupport.h"

#include "TestLevelBuilder.h"

#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamCritterBase.h"
#include "GloamDifficultyManager.h"
#include "GloamAIAlertManager.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamSoundData.h"
#include "GloamSoundManager.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnDistributions.h"
#include "UnObjPackage.h"
#include "UnVolume.h"

#include <vector>

// An NPC that keeps what it is sent.
class ASoundsTestNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ASoundsTestNPC, AGloamPawn_NPC, 0, GloamAISTAGESoundsTest)

public:
  // The tests count deliveries by this vector's size and inspect the stimuli through it. It starts
  // empty for every spawned NPC.
  std::vector<UGloamAIEventStimulus*> Heard;
  // The override records the stimulus and does not call the base class, so nothing further happens
  // to it and one entry stands for exactly one delivery.
  void SendStimulusEvent(UGloamAIEventStimulus* _Event) override { Heard.push_back(_Event); }
};
IMPLEMENT_CLASS(ASoundsTestNPC) {}

class ASoundsTestCritter : public AGloamCritterBase {
  DECLARE_CLASS(ASoundsTestCritter, AGloamCritterBase, 0, GloamAISTAGESoundsTest)

public:
  std::vector<UGloamAIEventStimulus*> Heard;
  // Critters are reached through this method and not through SendStimulusEvent, so they need a
  // recorder of their own.
  void ReactToStimulus(UGloamAIEventStimulus* _Stimulus) override { Heard.push_back(_Stimulus); }
};
IMPLEMENT_CLASS(ASoundsTestCritter) {}

namespace {

// The three ids must stay consecutive: SetUp subtracts RoomA from each to get 0, 1 and 2 and
// places the rooms by that number.
constexpr INT RoomA = 0x01010101;
constexpr INT RoomB = 0x01010102;
constexpr INT RoomC = 0x01010103;

class GloamAISTAGESoundsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Both recording classes are registered before the game starts and before any test spawns a
    // pawn by its StaticClass.
    UObject::StaticRegisterNativePackage(TEXT("GloamAISTAGESoundsTest"), [](FNativePackageContents& P) {
      P.Class<ASoundsTestNPC>();
      P.Class<ASoundsTestCritter>();
    });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage && Manager->GetRoomLookup());
    Stage = Manager->Stage;
    // Loudness strictly above 500 takes a room's loud factor. Loudness of 500 or less takes the
    // quiet one.
    Manager->GetRoomLookup()->mLoudThreshold = 500.f;
    // Three rooms side by side along x, each 8,000 units long.
    for (INT Id : {RoomA, RoomB, RoomC}) {
      // The centres fall at x = 0, 8,000 and 16,000. With the half extent of 4,000 set below, room
      // A ends and room B begins at x = 4,000.
      auto* Room = Level->Spawn<AGloamKynapseRoom>(FVector(8000.f * (Id - RoomA), 0, 100));
      ASSERT_NE(Room, nullptr);
      Room->mRoomId = (DWORD)Id;
      Room->mExtent = FVector(4000, 4000, 500);
      // With these factors a loudness of 400 reaches 400 x 0.5 = 200 units, and one of 1,000
      // reaches 1,000 x 2 = 2,000.
      Room->mQuietFactor = 0.5f;
      Room->mLoudFactor = 2.f;
      // The id is assigned after the spawn, so this proves the lookup finds the room by it. NPCAt
      // uses the lookup's result without checking it.
      ASSERT_EQ(GetRoomByID(Id), Room);
    }
    // Every NPC's hearing strength is the fraction of the reach left where it stands.
    if (!Game->DifficultyManager) Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
    // The two points make a straight line from (0, 0) to (1, 1), so the curve returns its input
    // and the tests can compute a strength by hand.
    auto* Linear = ConstructObject<UDistributionFloatConstantCurve>(Game);
    Linear->Points.AddItem(FCurveKey{0.f, 0.f});
    Linear->Points.AddItem(FCurveKey{1.f, 1.f});
    FGloamNPCCurveEntry Entry;
    // One entry covers types 0 to 29, which takes in every sound type used below, so no case goes
    // without a curve.
    for (BYTE Type = 0; Type < 30; ++Type) Entry.mKinds.AddItem(Type);
    Entry.mCurve = Linear;
    Hearing = ConstructObject<UGloamNPCDataSet>(Game);
    Hearing->mCurves.AddItem(Entry);
  }

  // Spawns a recording NPC and files it in the given room. The room is independent of the
  // position, which lets a test put a member of room A inside room C's box. Returns null when the
  // spawn fails, so callers assert on it.
  ASoundsTestNPC* NPCAt(const FVector& _At, INT _RoomId) {
    auto* NPC = Cast<ASoundsTestNPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, ASoundsTestNPC::StaticClass(), nullptr));
    if (!NPC) return nullptr;
    // Membership is set by hand and decides which room's listeners the NPC counts among. The room
    // must exist at this point.
    GetRoomByID(_RoomId)->AddActor(NPC);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    // All NPCs share the one hearing data set built in SetUp, so differences in strength come only
    // from loudness and distance.
    NPC->mNPCDefinition->mDefaultData = Hearing;
    return NPC;
  }
  // A sound meant for the AI, of the type and loudness, at the location.
  static SoundEventRecord Sound(BYTE _Type, FLOAT _Loudness, const FVector& _At, AActor* _Instigator = nullptr) {
    SoundEventRecord Record;
    // This flag is what marks a sound for the AI. With the flags at 0 the STAGE does not queue the
    // record.
    Record.mFlags = SoundEventRecord::FLAG_DebugDraw;
    // The record's radius holds the unscaled loudness. The room's factor is applied later, when
    // the STAGE handles the queue.
    Record.mRadius = _Loudness;
    Record.mExtraValue = _Type;
    Record.mLocation = _At;
    Record.mInstigator = _Instigator;
    return Record;
  }
  // Broadcasting only queues the sound, and the tick after it delivers. Both happen here, so a
  // caller can check Heard as soon as this returns.
  void Dispatch(const SoundEventRecord& _Sound) {
    Game->SoundManager->BroadcastSoundEvent(_Sound);
    Stage->Tick(0.1f);
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
  UGloamNPCDataSet* Hearing = nullptr;
};

TEST_F(GloamAISTAGESoundsTest, TheRoomScalesTheLoudnessIntoTheRadiusTheListenersHearItWithin) {
  struct FCase {
    BYTE Type;
    FLOAT Loudness;
    FLOAT Distance;
    UBOOL bHeard;
    const char* What;
  };
  // The distances sit just inside and just outside each expected reach: 1,990 and 2,010 around
  // 2,000, 190 and 210 around 200, 240 and 260 around 250. Types 9 and 15 get a huge loudness at
  // 10 units, so only their type can silence them.
  const FCase Cases[] = {
      {1, 1000.f, 500.f, TRUE, "above the threshold: x 2"},
      {1, 1000.f, 1990.f, TRUE, "above the threshold: x 2"},
      {1, 1000.f, 2010.f, FALSE, "beyond 2,000"},
      {1, 400.f, 190.f, TRUE, "below the threshold: x 0.5"},
      {1, 400.f, 210.f, FALSE, "beyond 200"},
      {1, 500.f, 240.f, TRUE, "the threshold itself is quiet"},
      {1, 500.f, 260.f, FALSE, "the threshold itself is quiet"},
      {9, 100000.f, 10.f, FALSE, "type 9 is never heard"},
      {15, 100000.f, 10.f, FALSE, "nor is type 15"},
      {7, 1000.f, 10.f, TRUE, "type 7 is"},
  };
  for (const FCase& Case : Cases) {
    ASoundsTestNPC* NPC = NPCAt(FVector(Case.Distance, 0, 100), RoomA);
    ASSERT_NE(NPC, nullptr);
    Dispatch(Sound(Case.Type, Case.Loudness, FVector(0, 0, 100)));
    // This has to be an assertion that stops the test, because the next block reads Heard[0].
    ASSERT_EQ(NPC->Heard.size(), Case.bHeard ? 1u : 0u) << Case.What;
    if (Case.bHeard) {
      const UGloamAIEventStimulus* Stimulus = NPC->Heard[0];
      EXPECT_EQ(Stimulus->mType, Case.Type);
      EXPECT_EQ(Stimulus->mRoomID, RoomA) << "found from where the sound was made";
      EXPECT_EQ(Stimulus->mLocation, FVector(0, 0, 100));
      EXPECT_EQ(Stimulus->GetOuter(), NPC);
      // The path value is the distance rounded to a whole number, not the room-scaled reach.
      EXPECT_EQ(Stimulus->mPathValue, appRound(Case.Distance));
      // Repeats the room's rule with its strict comparison. For loudness 1,000 at 500 units the
      // reach is 2,000 and the strength 1 - 500 / 2,000 = 0.75; for 400 at 190 it is 1 - 190 / 200
      // = 0.05.
      const FLOAT Reach = Case.Loudness * (Case.Loudness > 500.f ? 2.f : 0.5f);
      EXPECT_NEAR(Stimulus->mStrength, 1.f - Case.Distance / Reach, 0.01f) << Case.What;
    }
    // The queue is emptied whether or not anyone heard the sound.
    EXPECT_EQ(Stage->mQueuedSounds.Num(), 0);
    // The listener is removed so that each case runs with a single NPC in the room.
    ASSERT_TRUE(NPC->Destroy());
  }
}

TEST_F(GloamAISTAGESoundsTest, OnlySoundsMeantForTheAIAreQueued) {
  ASoundsTestNPC* NPC = NPCAt(FVector(100, 0, 100), RoomA);
  ASSERT_NE(NPC, nullptr);
  SoundEventRecord Unmarked = Sound(1, 1000.f, FVector(0, 0, 100));
  // Everything else about the record would make it audible at 100 units, so the missing flag alone
  // keeps it out.
  Unmarked.mFlags = 0;
  Game->SoundManager->BroadcastSoundEvent(Unmarked);
  EXPECT_EQ(Stage->mQueuedSounds.Num(), 0);
  Stage->Tick(0.1f);
  EXPECT_TRUE(NPC->Heard.empty());

  // Script adds sounds the same way.
  UFunction* AddSound = Stage->FindFunction(FName(TEXT("AddSound")));
  ASSERT_NE(AddSound, nullptr);
  // ProcessEvent reads its arguments from a block of memory, so this struct has to match the
  // script function's single parameter.
  struct {
    SoundEventRecord Sound;
  } Parms{Unmarked};
  Stage->ProcessEvent(AddSound, &Parms);
  // The flag is tested on the script path too, not only when the sound manager broadcasts.
  EXPECT_EQ(Stage->mQueuedSounds.Num(), 0);
  Parms.Sound.mFlags = SoundEventRecord::FLAG_DebugDraw;
  Stage->ProcessEvent(AddSound, &Parms);
  ASSERT_EQ(Stage->mQueuedSounds.Num(), 1);
  Stage->Tick(0.1f);
  EXPECT_EQ(NPC->Heard.size(), 1u);
}

TEST_F(GloamAISTAGESoundsTest, ARoomLinkingVolumeCarriesTheUnscaledLoudnessIntoItsLinkedRoomsOnly) {
  // The sound is made in room C, inside a volume that links A and B.
  auto* Volume = Level->Spawn<AGloamKynapseRoomVolume>(FVector(16000, 0, 100));
  ASSERT_TRUE(Volume && Volume->BrushComponent);
  // The box is relative to the volume, so it covers x from 15,800 to 16,200 and holds the sound at
  // 16,000.
  Volume->BrushComponent->SetBox(FBox(FVector(-200, -200, -200), FVector(200, 200, 200)));
  Volume->Rooms[0] = GetRoomByID(RoomA);
  Volume->Rooms[1] = GetRoomByID(RoomB);
  const FVector At(16000, 0, 100);
  ASSERT_TRUE(Volume->Encompasses(At));
  // The volume must be on the manager's list, or the checks below would test plain room hearing
  // instead of linking.
  ASSERT_TRUE(Manager->mRoomVolumes.ContainsItem(Volume));
  // Room A's box is far from the sound: its listeners are gathered by distance, whatever the room.
  ASoundsTestNPC* InA = NPCAt(At + FVector(900, 0, 0), RoomA);
  ASoundsTestNPC* InB = NPCAt(At + FVector(0, 900, 0), RoomB);
  // At 1,500 units this NPC lies beyond the plain loudness of 1,000 but within the 2,000 the loud
  // factor would give, so it tells the two apart.
  ASoundsTestNPC* FarInB = NPCAt(At + FVector(0, 1500, 0), RoomB);
  // Only 100 units away, so distance cannot be why it hears nothing.
  ASoundsTestNPC* InC = NPCAt(At + FVector(100, 0, 0), RoomC);
  ASSERT_TRUE(InA && InB && FarInB && InC);

  Dispatch(Sound(1, 1000.f, At));
  EXPECT_EQ(InA->Heard.size(), 1u);
  EXPECT_EQ(InB->Heard.size(), 1u);
  EXPECT_TRUE(FarInB->Heard.empty()) << "the loud factor does not apply";
  EXPECT_TRUE(InC->Heard.empty()) << "its own room is not linked";

  // A linked room that is gone is passed over; the others still hear.
  ASSERT_TRUE(GetRoomByID(RoomA)->Destroy());
  Dispatch(Sound(1, 1000.f, At));
  EXPECT_EQ(InA->Heard.size(), 1u);
  EXPECT_EQ(InB->Heard.size(), 2u);
}

TEST_F(GloamAISTAGESoundsTest, AnNPCHearsItsOwnSoundOnlyOfTypesTwoToFourAndNotTheHeroWhenItIgnoresHim) {
  ASoundsTestNPC* Maker = NPCAt(FVector(0, 0, 100), RoomA);
  ASoundsTestNPC* Other = NPCAt(FVector(300, 0, 100), RoomA);
  ASSERT_TRUE(Maker && Other);
  // The maker is at distance 0 and well within reach, so its silence comes from the type and from
  // being the instigator.
  Dispatch(Sound(1, 1000.f, FVector(0, 0, 100), Maker));
  EXPECT_TRUE(Maker->Heard.empty());
  EXPECT_EQ(Other->Heard.size(), 1u);
  Dispatch(Sound(2, 1000.f, FVector(0, 0, 100), Maker));
  ASSERT_EQ(Maker->Heard.size(), 1u);
  EXPECT_EQ(Maker->Heard[0]->mInstigator, Maker);

  // An arrow the NPC shot is its own too.
  auto* Arrow = Level->Spawn<AGloamProjectile>(FVector(100, 0, 100));
  auto* Shard = Level->Spawn<AGloamProjectile>(FVector(100, 0, 100));
  ASSERT_TRUE(Arrow && Shard);
  // The sound's instigator is the shard, whose owner is the arrow, whose owner is the NPC.
  // Ownership has to be followed through both links to recognise the maker.
  Arrow->SetOwner(Maker);
  Shard->SetOwner(Arrow);
  Dispatch(Sound(1, 1000.f, FVector(100, 0, 100), Shard));
  EXPECT_EQ(Maker->Heard.size(), 1u);
  // Three sounds so far, of types 1, 2 and 1, and the other NPC has heard each one.
  EXPECT_EQ(Other->Heard.size(), 3u);

  // A deaf NPC hears nothing; one that ignores the hero still hears the others.
  AGloamPawn_Hero* Hero = Manager->mHero;
  // A hero the manager already has is reused. Otherwise one is spawned and set as the manager's
  // hero, so the sound's instigator is the one the manager knows.
  if (!Hero) {
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(500, 0, 100), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(), nullptr));
    ASSERT_NE(Hero, nullptr);
    Manager->mHero = Hero;
  }
  Other->mbHearsHeroSounds = FALSE;
  // Only the hearing bit is cleared. The NPC's other senses stay as they were.
  Maker->mSenseSwitches &= ~AGloamPawn_NPC::NPCSENSE_Hearing;
  // Both NPCs are within the reach of 2,000, so the switches set above are the only reason for
  // silence.
  Dispatch(Sound(1, 1000.f, FVector(500, 0, 100), Hero));
  EXPECT_EQ(Other->Heard.size(), 3u);
  // The same sound without an instigator tells the two switches apart: the NPC that ignores the
  // hero hears it, the deaf one still does not.
  Dispatch(Sound(1, 1000.f, FVector(500, 0, 100)));
  EXPECT_EQ(Other->Heard.size(), 4u);
  EXPECT_EQ(Maker->Heard.size(), 1u);
}

TEST_F(GloamAISTAGESoundsTest, TheHerosSoundIsHeardFromHisRoomAndCarriesItsSourceByte) {
  AGloamPawn_Hero* Hero = Manager->mHero;
  if (!Hero) {
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(8000, 0, 100), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(), nullptr));
    ASSERT_NE(Hero, nullptr);
    Manager->mHero = Hero;
  }
  // Room and room location are set by hand, so they hold these values even when the hero existed
  // before and stands elsewhere.
  Hero->mCurrentRoomId = RoomB;
  Hero->mRoomLocation = FVector(8000, 0, 100);
  // Made on room A's side, but the hero stands in room B.
  ASoundsTestNPC* InA = NPCAt(FVector(3900, 0, 100), RoomA);
  ASoundsTestNPC* InB = NPCAt(FVector(4100, 0, 100), RoomB);
  ASSERT_TRUE(InA && InB);
  SoundEventRecord Step = Sound(1, 600.f, FVector(3950, 0, 100), Hero);
  // A source byte of 2 makes the search start from the hero's room instead of the room the sound
  // lies in.
  Step.mSource = 2;
  Dispatch(Step);
  EXPECT_TRUE(InA->Heard.empty());
  ASSERT_EQ(InB->Heard.size(), 1u);
  EXPECT_EQ(InB->Heard[0]->mRoomID, RoomB);
  // The second location is the hero's stored room location, not the place of the sound at x =
  // 3,950.
  EXPECT_EQ(InB->Heard[0]->mSecondLocation, FVector(8000, 0, 100));
  EXPECT_EQ(InB->Heard[0]->mSourceByte, 2);

  // Without the source byte the sound's own room is searched.
  Step.mSource = 0;
  Dispatch(Step);
  EXPECT_EQ(InA->Heard.size(), 1u);
  EXPECT_EQ(InB->Heard.size(), 1u);
}

TEST_F(GloamAISTAGESoundsTest, AProjectileHittingASmartObjectIsHeardAfterTheStimulusDelay) {
  Manager->mProjectileStimulusDelay = 4;
  ASoundsTestNPC* NPC = NPCAt(FVector(300, 0, 100), RoomA);
  auto* Critter = Level->Spawn<ASoundsTestCritter>(FVector(-300, 0, 100));
  auto* Object = Level->Spawn<AGloamSmartObject>(FVector(0, 0, 50));
  auto* Arrow = Level->Spawn<AGloamProjectile>(FVector(0, 0, 60));
  auto* Missed = Level->Spawn<AGloamProjectile>(FVector(0, 0, 60));
  ASSERT_TRUE(NPC && Critter && Object && Arrow && Missed);
  // NPCAt files its NPCs in a room by itself. The critter is spawned directly and has to be added
  // here to be among the room's listeners.
  GetRoomByID(RoomA)->AddActor(Critter);
  // The touched actor is what marks the projectile as having hit a smart object. The other
  // projectile is left without one.
  Arrow->mLastTouchedActor = Object;
  auto* Data = ConstructObject<UGloamSoundDataDisturbance>(Level->GetPackage());
  // This value travels from the sound's data object into the stimulus as its disturbance id. A
  // sound with no data object carries 0.
  Data->mDisturbanceValue = 17;

  SoundEventRecord Hit = Sound(3, 1000.f, FVector(0, 0, 60), Arrow);
  Hit.mObject = Data;
  Dispatch(Hit);
  ASSERT_EQ(NPC->Heard.size(), 1u);
  EXPECT_EQ(NPC->Heard[0]->mDelayCounter, 4);
  EXPECT_EQ(NPC->Heard[0]->mDisturbanceId, 17);
  ASSERT_EQ(Critter->Heard.size(), 1u) << "critters hear it the same way";
  EXPECT_EQ(Critter->Heard[0]->mDelayCounter, 4);
  EXPECT_EQ(Critter->Heard[0]->mReceiver, Critter);

  Dispatch(Sound(3, 1000.f, FVector(0, 0, 60), Missed));
  ASSERT_EQ(NPC->Heard.size(), 2u);
  EXPECT_EQ(NPC->Heard[1]->mDelayCounter, 0) << "a projectile that hit no smart object is heard at once";
  EXPECT_EQ(NPC->Heard[1]->mDisturbanceId, 0);
}

// The alarm spread like a sound: the alert mode picks strategy, propagation or both, the room
// scales its reach, and each listener hears its own stimulus.
TEST_F(GloamAISTAGESoundsTest, AnAlarmPropagatesByAlertModeWithinTheRoomScaledRadiusAsOneStimulusPerListener) {
  UGloamAIAlertManager* Alerts = Manager->AlertManager;
  ASSERT_TRUE(Alerts && Alerts->mStrategy);
  Alerts->mAlertRadii[0] = 600.f;  // above the threshold: the loud factor doubles it
  Alerts->mAlertRadii[1] = 600.f;
  // The four stand at 0, 100, 1,000 and 1,300. With a reach of 1,200 the third is inside and the
  // last outside.
  ASoundsTestNPC* Instigator = NPCAt(FVector(0, 0, 100), RoomA);
  ASoundsTestNPC* Near = NPCAt(FVector(100, 0, 100), RoomA);
  ASoundsTestNPC* Mid = NPCAt(FVector(1000, 0, 100), RoomA);
  ASoundsTestNPC* Out = NPCAt(FVector(1300, 0, 100), RoomA);
  ASSERT_TRUE(Instigator && Near && Mid && Out);
  for (ASoundsTestNPC* NPC : {Instigator, Near, Mid, Out}) NPC->mCurrentRoomId = RoomA;
  EXPECT_FLOAT_EQ(Alerts->AlertRadius(Instigator), 1200.f);
  // Without an instigator there is no room to scale by, so the plain radius of 600 comes back.
  EXPECT_FLOAT_EQ(Alerts->AlertRadius(nullptr), 600.f);

  const struct {
    INT AlertMode;
    bool bStrategy, bPropagation;
  } Cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
  for (const auto& Case : Cases) {
    // The NPCs serve all three modes, so the counts start again from zero for each.
    for (ASoundsTestNPC* NPC : {Instigator, Near, Mid, Out}) NPC->Heard.clear();
    auto* Alarm = ConstructObject<UGloamAIEventStimulus>(Game);
    Alarm->mType = 7;
    Alarm->mLocation = Instigator->Location;
    Alarm->mInstigator = Instigator;
    Alerts->mAlertMode = Case.AlertMode;
    Alerts->Alert(1, Alarm, Instigator);
    EXPECT_TRUE(Instigator->Heard.empty()) << "mode " << Case.AlertMode;
    // The strategy reaches the whole room; propagation only those within the radius, and never
    // one the strategy already alerted.
    for (ASoundsTestNPC* NPC : {Near, Mid, Out}) {
      // Modes 0 and 2 must reach all three, mode 1 only Near and Mid. The count must be exactly 1,
      // so mode 2 also proves that nobody is alerted twice.
      const bool bReached = Case.bStrategy || (NPC != Out);
      ASSERT_EQ(NPC->Heard.size(), bReached ? 1u : 0u) << "mode " << Case.AlertMode;
    }
    // Only mode 1 shows propagation by itself. In mode 2 the strategy has already alerted these
    // NPCs.
    if (Case.bPropagation && !Case.bStrategy) {
      UGloamAIEventStimulus* ToNear = Near->Heard[0];
      UGloamAIEventStimulus* ToMid = Mid->Heard[0];
      EXPECT_NE(ToNear, ToMid) << "each listener keeps its own stimulus";
      EXPECT_NE(ToNear, Alarm);
      EXPECT_GT(ToNear->mStrength, ToMid->mStrength) << "the nearer hears it louder";
      EXPECT_LT(ToNear->mPathValue, ToMid->mPathValue);
      EXPECT_EQ(ToNear->mSeverity, 1) << "an NPC at rest raises a severity-1 alarm";
      EXPECT_EQ(ToMid->mInstigator, Instigator);
      EXPECT_EQ(ToMid->mType, 7) << "a copy of the given alarm";
      EXPECT_EQ(ToMid->mLocation, Instigator->Location);
    }
  }
}

}  // namespace
