// The send-stimulus action (a stimulus of kind 53 from the hero to each live target NPC, the hero's
// flag held while the level's listener has the news) and the reflection action (each value by its
// bit); on the built-in map: the level script's stimulus reaches TestWalker and the pillar loop's
// guard ten seconds after his spawn and logs, the level's reflections are set as it loads, and the
// room volume at the start is the hero's while he stands there, his shout reaching its room.
#include "TestMapScriptRun.h"
#include "GloamAIEvent.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_SendStimulus.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"
#include "UnScript.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <vector>

// What an NPC's AI-event listeners are told of its stimuli, copied as they come (the events
// themselves go with the next collection).
class USendStimulusTestRecorder : public UObject {
  // The package name must be the one that ListenTo registers.
  DECLARE_CLASS(USendStimulusTestRecorder, UObject, 0, SendStimulusTest)

public:
  struct FHeard {
    BYTE Type;
    AActor* Source;
  };
  // Takes in stimuli of every kind, so the tests filter by type before they count.
  std::vector<FHeard> mHeard;

  // Declared as a script function because the listener's delegate finds it by name, not through a
  // C++ pointer.
  SCRIPT_NATIVE(void, OnStimulus, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(USendStimulusTestRecorder) { NATIVE(OnStimulus); }
void USendStimulusTestRecorder::OnStimulus(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  // An object that is not an AI event is passed over without an entry.
  if (auto* Event = Cast<UGloamAIEvent>(_Event)) mHeard.push_back({Event->mType, Event->mSource});
}

namespace {

// Hears only what reaches the NPC after this call, so a test attaches it just before the part it
// wants to count.
USendStimulusTestRecorder* ListenTo(AGloamPawn_NPC* _NPC) {
  UObject::StaticRegisterNativePackage(TEXT("SendStimulusTest"),
                                       [](FNativePackageContents& P) { P.Class<USendStimulusTestRecorder>(); });
  auto* Recorder = ConstructObject<USendStimulusTestRecorder>(_NPC);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(_NPC);
  // The name must match the function registered with NATIVE above, or the delegate has nothing to
  // call.
  Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("OnStimulus")));
  _NPC->AddAIEventListener(Listener);
  return Recorder;
}

// The stimuli of that kind made for the receiver.
TArray<UGloamAIEventStimulus*> StimuliFor(const AActor* _Receiver, BYTE _Kind) {
  TArray<UGloamAIEventStimulus*> Found;
  for (TObjectIterator<UGloamAIEventStimulus> It; It; ++It) {
    // The iterator walks all objects of the class, including those of other levels, so the
    // receiver is checked too. Objects already marked for collection are left out.
    if (It->mType == _Kind && It->mReceiver == _Receiver && !It->HasAnyFlags(RF_Unreachable)) Found.AddItem(*It);
  }
  return Found;
}

class GloamSeqAct_SendStimulusTest : public testing::Test {
protected:
  // Done in SetUp and not in a constructor because ASSERT returns from the function, which a
  // constructor does not allow.
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Sequence = ConstructObject<USequence>(Level.GetLevel());
    Action = ConstructObject<UGloamSeqAct_SendStimulus>(Sequence);
    ASSERT_TRUE(Sequence->AddSequenceObject(Action));
    for (INT Index = 0; Index < 2; ++Index) {
      // The two stand at x = 400 and x = 800, clear of each other and of the hero's place at -300.
      auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(400.f * (Index + 1), 0, 100), 30.f, 80.f, NAME_None,
                                                       AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
      ASSERT_TRUE(NPC);
      auto* Var = ConstructObject<USeqVar_Object>(Sequence);
      Var->ObjValue = NPC;
      // Each NPC gets a variable of his own on the same link, so the action sees two targets.
      ASSERT_TRUE(Sequence->AddSequenceObject(Var) && Action->LinkVariable(TEXT("Target"), Var));
      NPCs.AddItem(NPC);
    }
  }
  // Not part of SetUp, because one test needs the level without a hero.
  AGloamPawn_Hero* SpawnHero() {
    return Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(-300, 50, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
  }

  FTestLevelBuilder Level;
  USequence* Sequence = nullptr;
  UGloamSeqAct_SendStimulus* Action = nullptr;
  TArray<AGloamPawn_NPC*> NPCs;
};

TEST_F(GloamSeqAct_SendStimulusTest, WithoutAHeroItNeverFinishesAndSendsNothing) {
  Action->Activated();
  // One second in ten updates: the action neither gives up nor ends by itself while there is no
  // hero.
  for (INT Frame = 0; Frame < 10; ++Frame) EXPECT_FALSE(Action->UpdateOp(0.1f));
  EXPECT_EQ(StimuliFor(NPCs(0), UGloamSeqAct_SendStimulus::StimulusKind).Num(), 0);
}

TEST_F(GloamSeqAct_SendStimulusTest, WithoutTheListeningSmartObjectItSendsOnceAndFinishesInItsFirstUpdate) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // Differs from his spawn point in height only, 20 against 100, so the check shows that the two
  // locations are not mixed up.
  Hero->mRoomLocation = FVector(-300, 50, 20);
  // The second target is dead, so one run shows both a receiver and a target that is passed over.
  NPCs(1)->Health = 0;
  Action->Activated();
  EXPECT_TRUE(Action->UpdateOp(0.1f));
  // With nobody listening in the level the flag is not held, which is why the action can finish in
  // this same update.
  EXPECT_EQ(Hero->mPawnFlags & GLOAMPAWN_StimulusSent, 0u);
  const TArray<UGloamAIEventStimulus*> Sent = StimuliFor(NPCs(0), UGloamSeqAct_SendStimulus::StimulusKind);
  // Exactly one, and needed before Sent(0) is read.
  ASSERT_EQ(Sent.Num(), 1);
  EXPECT_EQ(Sent(0)->mSource, Hero);
  EXPECT_EQ(Sent(0)->mLocation, Hero->Location);
  EXPECT_EQ(Sent(0)->mSecondLocation, Hero->mRoomLocation);
  EXPECT_EQ(Sent(0)->mSeverity, 2);
  EXPECT_EQ(StimuliFor(NPCs(1), UGloamSeqAct_SendStimulus::StimulusKind).Num(), 0) << "a dead target";
}

TEST_F(GloamSeqAct_SendStimulusTest, WhileTheFlagIsHeldItCountsDownAndFinishesWhenItRunsOut) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // As after an update that the listening smart object answered.
  Hero->mPawnFlags |= GLOAMPAWN_StimulusSent;
  // The timer is static and so shared by all actions of the class; it is set here so that what an
  // earlier run left in it does not matter.
  UGloamSeqAct_SendStimulus::StimulusTimer = UGloamSeqAct_SendStimulus::FlagHoldTime;
  Action->Activated();
  // The first update takes 0.1 s off and time remains. The next brings the total to 0.25 s, which
  // uses up the hold time, so the flag is cleared and the action ends.
  EXPECT_FALSE(Action->UpdateOp(0.1f));
  EXPECT_NE(Hero->mPawnFlags & GLOAMPAWN_StimulusSent, 0u);
  EXPECT_TRUE(Action->UpdateOp(0.15f));
  EXPECT_EQ(Hero->mPawnFlags & GLOAMPAWN_StimulusSent, 0u);
  EXPECT_EQ(StimuliFor(NPCs(0), UGloamSeqAct_SendStimulus::StimulusKind).Num(), 0) << "sent only by the update that set it";
  // Ending clears it too.
  Hero->mPawnFlags |= GLOAMPAWN_StimulusSent;
  Action->DeActivated();
  EXPECT_EQ(Hero->mPawnFlags & GLOAMPAWN_StimulusSent, 0u);
}

TEST(GloamSeqAct_SetReflectionIntensityTest, EachBitSetsItsValueAndNeitherChangesNothing) {
  struct FCase {
    DWORD Flags;
    FLOAT First, Second;
  };
  // Bit 1 selects the first value and bit 2 the second: flags 3 turn 1 and 2 into 0.25 and 0.5.
  // Flags 4 have neither bit and must leave both as they were.
  const FCase Cases[] = {{0, 1.f, 2.f}, {1, 0.25f, 2.f}, {2, 1.f, 0.5f}, {3, 0.25f, 0.5f}, {4, 1.f, 2.f}};
  for (const FCase& Case : Cases) {
    FTestLevelBuilder Level;
    AWorldInfo* Info = Level.GetWorldInfo();
    // Three different starting values, none equal to a new one, so a write to the wrong place
    // would show. All are exact in binary and can be compared for equality.
    Info->ReflectionValues[0] = 1.f;
    Info->ReflectionValues[1] = 2.f;
    Info->ReflectionValues[2] = 3.f;
    auto* Sequence = ConstructObject<USequence>(Level.GetLevel());
    auto* Action = ConstructObject<UGloamSeqAct_SetReflectionIntensity>(Sequence);
    ASSERT_TRUE(Sequence->AddSequenceObject(Action));
    Action->bSetIntensity = (Case.Flags & 1) != 0;
    Action->bSetSecondIntensity = (Case.Flags & 2) != 0;
    Action->mIntensity = 0.25f;
    Action->mSecondIntensity = 0.5f;
    // The values are set on activation; no update is needed.
    Action->Activated();
    EXPECT_EQ(Info->ReflectionValues[0], Case.First) << Case.Flags;
    EXPECT_EQ(Info->ReflectionValues[1], Case.Second) << Case.Flags;
    EXPECT_EQ(Info->ReflectionValues[2], 3.f);
  }
}

// The step of the map runs, which turns the seconds below into numbers of frames.
constexpr FLOAT MapFrame = 1.f / 30.f;

// Looks only in the sequence named Main_Sequence. Gives null when nothing there has the name or
// when the object found is not an op, so callers check the result.
USequenceOp* FindMainOp(FTestMapWithHero& _Map, const TCHAR* _Name) {
  for (USequence* Sequence : _Map.Level.GetLevel()->GameSequences) {
    if (!Sequence || Sequence->GetName() != TEXT("Main_Sequence")) continue;
    for (USequenceObject* Object : Sequence->SequenceObjects) {
      if (Object && Object->GetName() == _Name) return Cast<USequenceOp>(Object);
    }
  }
  return nullptr;
}

TEST(TestMapStimulusTest, TheLevelScriptsStimulusReachesTestWalkerAndItsEndIsLogged) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, MapFrame);
  // Opened before the script begins, so lines logged from its very start are counted too.
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  auto* Walker = Map.Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  auto* Send = Cast<UGloamSeqAct_SendStimulus>(FindMainOp(Map, TEXT("Stimulus_Send")));
  ASSERT_TRUE(Walker && Send);
  TArray<UObject*> Targets;
  Send->GetObjectVars(Targets, TEXT("Target"));
  // The pillar guard's place stays empty until he spawns.
  EXPECT_EQ(Targets, TArray<UObject*>({Walker, nullptr}));

  for (INT Frame = 0; Frame < appTrunc(1.f / MapFrame); ++Frame) Run.Tick();
  // The level's reflections, set as it loaded.
  const AWorldInfo* Info = Map.Level.GetWorldInfo();
  EXPECT_EQ(Info->ReflectionValues[0], 0.75f);
  EXPECT_EQ(Info->ReflectionValues[1], 0.5f);
  EXPECT_TRUE(Walker->IsAliveAndWell());
  // Attached after about a second of play; what the walker perceived before that is not in the
  // count.
  USendStimulusTestRecorder* Recorder = ListenTo(Walker);
  for (INT Frame = 0; Frame < 10; ++Frame) Run.Tick();
  auto Sent = [&] {
    std::vector<USendStimulusTestRecorder::FHeard> Found;
    for (const auto& Heard : Recorder->mHeard) {
      if (Heard.Type == UGloamSeqAct_SendStimulus::StimulusKind) Found.push_back(Heard);
    }
    return Found;
  };
  EXPECT_EQ(Sent().size(), 0u) << "nothing fires it in a plain run";
  // Fires the action by hand, since the plain run just above showed that the script does not do
  // it.
  ASSERT_TRUE(Send->ActivateInput(nullptr, 0));
  auto Logged = [&] {
    INT Count = 0;
    // Each matching line adds 1, so a second "Stimulus sent" would be seen and not just the first.
    for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) Count += Line.Text.InStr(TEXT("Stimulus sent")) != INDEX_NONE;
    return Count;
  };
  // Allows up to two seconds but stops at the first log line, so the checks below look at the
  // moment the action ended.
  for (INT Frame = 0; Frame < 60 && Logged() == 0; ++Frame) Run.Tick();
  EXPECT_FALSE(Send->bActive);
  EXPECT_EQ(Logged(), 1);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].Source, Map.Hero);
  EXPECT_EQ(Map.Hero->mPawnFlags & GLOAMPAWN_StimulusSent, 0u);
  // A few more frames, to show that the finished action does not send again.
  for (INT Frame = 0; Frame < 10; ++Frame) Run.Tick();
  EXPECT_EQ(Sent().size(), 1u) << "once";
}

// Let spawn early, the pillar loop's guard hears the hero's stimulus ten seconds after his spawn.
TEST(TestMapStimulusTest, ThePillarGuardPerceivesTheHeroTenSecondsAfterHisSpawn) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, MapFrame);
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("PillarGuardSpawner"));
  USequenceOp* Spawn = FindMainOp(Map, TEXT("PillarLoop_Spawn"));
  ASSERT_TRUE(Spawner && Spawn);
  // Triggers the spawn early by hand, so the test need not play up to the point where the script
  // would do it.
  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  for (INT Frame = 0; Frame < 30 && Spawner->mSpawnedNPCs.Num() == 0; ++Frame) Run.Tick();
  ASSERT_EQ(Spawner->mSpawnedNPCs.Num(), 1);
  AGloamPawn_NPC* Guard = Spawner->mSpawnedNPCs(0);
  // Attached as soon as the guard is there, long before the stimulus is due.
  USendStimulusTestRecorder* Recorder = ListenTo(Guard);
  // Checks the source as well as the kind, so a stimulus from someone else does not count.
  auto Heard = [&] {
    INT Count = 0;
    for (const auto& Each : Recorder->mHeard) Count += Each.Type == UGloamSeqAct_SendStimulus::StimulusKind && Each.Source == Map.Hero;
    return Count;
  };
  // Declared outside the loop because the number of frames played is the measured wait.
  INT Frame = 0;
  for (; Frame < appTrunc(11.f / MapFrame) && !Log.Contains(TEXT("Stimulus sent")); ++Frame) Run.Tick();
  EXPECT_TRUE(Log.Contains(TEXT("Stimulus sent")));
  // A little under ten seconds, because counting begins only once the test has seen the guard,
  // which can be some frames after the wait started. The loop's limit of 11 s bounds it from
  // above.
  EXPECT_GE(Frame * MapFrame, 9.5f) << "not before its wait is over";
  EXPECT_EQ(Heard(), 1);
}

TEST(TestMapRoomVolumeTest, TheStartsRoomVolumeIsTheHerosWhileHeStandsThereAndHisShoutReachesItsRoom) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, MapFrame);
  ASSERT_TRUE(Run.Begin());
  auto* Volume = Map.Level.FindActor<AGloamKynapseRoomVolume>(TEXT("StartRoomVolume"));
  ASSERT_TRUE(Volume && Volume->Rooms[0]);
  EXPECT_EQ(Volume->Rooms[0]->mRoomId, 0x01010101u);
  UGloamAIManager* Manager = Map.Game->AIManager;
  ASSERT_TRUE(Manager);
  // Behind the pillar from the start, back at the player start from 3.5 s.
  for (INT Frame = 0; Frame < appTrunc(2.f / MapFrame); ++Frame) Run.Tick();
  EXPECT_EQ(Manager->HeroRoomVolume, nullptr);
  for (INT Frame = 0; Frame < appTrunc(2.f / MapFrame); ++Frame) Run.Tick();
  EXPECT_EQ(Manager->HeroRoomVolume, Volume);

  // The guards of the main room within his voice hear it through the volume.
  TArray<FGloamRoomListener> Near;
  // Gathers by class, distance and room: NPCs within 2000 units of the hero in the room whose id
  // was checked above.
  Manager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Near, Map.Hero->Location, 2000.f, 0x01010101);
  ASSERT_GT(Near.Num(), 0);
  auto* Listener = Cast<AGloamPawn_NPC>(Near(0).mListener);
  ASSERT_TRUE(Listener);
  // Earlier shouts may already have made stimuli for this guard, so only the increase is compared.
  const INT Before = StimuliFor(Listener, AISTIMULUS_HeroShout).Num();
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  EXPECT_TRUE(Player->ShoutIntoRoomVolume(Map.Hero, 2000.f));
  // The shout adds one stimulus for a guard who can hear and none for one who cannot, so the test
  // holds in both states.
  EXPECT_EQ(StimuliFor(Listener, AISTIMULUS_HeroShout).Num(), Before + (Listener->CanHear() ? 1 : 0));

  // The shortcut takes him away at 6.0.
  for (INT Frame = 0; Frame < appTrunc(2.5f / MapFrame); ++Frame) Run.Tick();
  EXPECT_EQ(Manager->HeroRoomVolume, nullptr);
  // Outside a room volume the call returns FALSE, even with the same range as before.
  EXPECT_FALSE(Player->ShoutIntoRoomVolume(Map.Hero, 2000.f));
}

}  // namespace
