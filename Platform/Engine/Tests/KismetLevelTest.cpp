// Level scripts in play: they begin play with their level, the world ticks them, and they leave play
// with the level.
#include "KismetTestClasses.h"

#include "UnMapCheck.h"
#include "UnObjPackage.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

namespace {

using KismetLevelTest = FKismetTest;

// Follows one event and its op through three stages. Before BeginPlay a tick changes nothing: the
// log stays empty and the actor lists no event. BeginPlay initializes the op and enters the event
// in its originator's GeneratedEvents. From then on the event can be raised through that list.
TEST_F(KismetLevelTest, OpsOfALevelsSequenceBeginPlayWithTheLevel) {
  ATestKismetActor* Actor = Level.Spawn<ATestKismetActor>(FVector(0, 0, 100));
  USeqEvent_Test* Event = Add<USeqEvent_Test>(TEXT("Event"));
  Event->Originator = Actor;
  USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(TEXT("Op"));
  Event->LinkOutput(0, Op, 0);
  Level.Tick();
  EXPECT_TRUE(KismetLog().empty()) << "nothing before play";
  EXPECT_FALSE(Main->HasBegunPlay());
  EXPECT_TRUE(Actor->GeneratedEvents.Num() == 0);

  Level.BeginPlay();
  EXPECT_TRUE(Main->HasBegunPlay());
  EXPECT_EQ(KismetLog(), (std::vector<std::string>{"Op:Initialize"}));
  EXPECT_EQ(Actor->GeneratedEvents, (TArray<UObject*>{Event}));
  TArray<USequenceEvent*> Found;
  USequenceEvent::FindActorEvents(Actor, USeqEvent_Test::StaticClass(), Found);
  EXPECT_EQ(Found, (TArray<USequenceEvent*>{Event}));

  // The world ticks it: an event raised through the actor's list runs its ops on the next frame.
  EXPECT_TRUE(USequenceEvent::ActivateActorEvents(Actor, USeqEvent_Test::StaticClass(), nullptr));
  // Raising the event only queues it, so the count moves with the next tick and not with the call.
  EXPECT_EQ(Op->ActivateCount, 0);
  Level.Tick();
  EXPECT_EQ(Op->ActivateCount, 1);
  EXPECT_EQ(Event->Originator, Actor);

  // Not while the world only advances time.
  EXPECT_TRUE(Event->CheckActivate(Actor, nullptr));
  // The event is already queued here. A time-only tick must neither run it nor lose it: the count
  // stays at 1, and the full tick after it brings it to 2.
  Level.Tick(1.f / 30.f, 1, LEVELTICK_TimeOnly);
  EXPECT_EQ(Op->ActivateCount, 1);
  Level.Tick();
  EXPECT_EQ(Op->ActivateCount, 2);
}

TEST_F(KismetLevelTest, TheMapCheckOfAWorldAsksEveryObjectOfItsLevelsScriptsNestedOnesToo) {
  Add<USeqAct_TestAdd>(TEXT("Top"));
  USequence* Nested = Add<USequence>(TEXT("Nested"));
  Add<USeqAct_TestAdd>(TEXT("Inner"), Nested);
  // Drops whatever building the script logged, so the comparison sees the check's own calls.
  KismetLog().clear();
  CheckMapForErrors(Level.GetWorld());
  EXPECT_EQ(KismetLog(), (std::vector<std::string>{"Top:CheckForErrors", "Inner:CheckForErrors"}));
  EXPECT_FALSE(FMapCheck::IsActive()) << "only while it runs";
  FMapCheck::Clear();
}

// Takes one level into the world, out and in again while the world is in play. Each entry has to
// initialize the script's ops, and leaving has to stop an op that is still running.
TEST_F(KismetLevelTest, AStreamedLevelsSequenceBeginsPlayWhenItJoinsAndCleansUpWhenItLeaves) {
  Level.BeginPlay();
  UPackage* Package = UPackage::CreatePackage(TEXT("TestMap_Kismet"));
  ULevel* Streamed = ConstructObject<ULevel>(Package, FName(TEXT("PersistentLevel")));
  USequence* Script = ConstructObject<USequence>(Streamed, FName(TEXT("Main_Sequence")));
  Streamed->GameSequences.AddItem(Script);
  USeqAct_TestWait* Wait = Add<USeqAct_TestWait>(TEXT("Wait"), Script);
  Add<USeqAct_TestAdd>(TEXT("Op"), Script);
  // Ten seconds outlast the few frames ticked here, so the wait is still running when its level is
  // removed.
  Wait->Duration = 10.f;
  KismetLog().clear();

  ASSERT_TRUE(Level.GetWorld()->AddLevel(Streamed));
  EXPECT_TRUE(Script->HasBegunPlay());
  EXPECT_EQ(KismetLog(), (std::vector<std::string>{"Op:Initialize"}));
  EXPECT_EQ(Script->GetWorld(), Level.GetWorld());
  Wait->ForceActivateInput(0);
  // The first frame both activates the wait and updates it, so two frames make two updates.
  Level.Tick(1.f / 30.f, 2);
  EXPECT_EQ(Wait->Updates, 2) << "the world ticks every level's scripts";

  // The wait has logged its activation by now, which would spoil the comparison after the removal.
  KismetLog().clear();
  ASSERT_TRUE(Level.GetWorld()->RemoveLevel(Streamed));
  EXPECT_EQ(KismetLog(), (std::vector<std::string>{"Op:CleanUp"}));
  EXPECT_FALSE(Script->HasBegunPlay());
  EXPECT_FALSE(Wait->bActive);
  EXPECT_EQ(Script->ActiveSequenceOps.Num(), 0);
  Level.Tick();
  EXPECT_EQ(Wait->Updates, 2) << "out of the world, not ticked";

  // Back in: it begins play again.
  KismetLog().clear();
  ASSERT_TRUE(Level.GetWorld()->AddLevel(Streamed));
  EXPECT_EQ(KismetLog(), (std::vector<std::string>{"Op:Initialize"}));
  // Takes the level out again so that the test does not end with it in the world.
  ASSERT_TRUE(Level.GetWorld()->RemoveLevel(Streamed));
}

}  // namespace

namespace {

// Two streaming levels are listed with the world, but the action names one. The other keeps the
// value it was constructed with, which shows that the action matches by package name.
TEST_F(KismetLevelTest, TheLevelTickabilityActionSetsItsStreamingLevelsWishByInput) {
  AWorldInfo* Info = Level.GetWorld()->GetWorldInfo();
  ULevelStreamingKismet* Named = ConstructObject<ULevelStreamingKismet>(Info);
  Named->PackageName = FName(TEXT("KismetTickable"));
  ULevelStreamingKismet* Other = ConstructObject<ULevelStreamingKismet>(Info);
  Other->PackageName = FName(TEXT("KismetOther"));
  Info->StreamingLevels.AddItem(Named);
  Info->StreamingLevels.AddItem(Other);
  USeqAct_LevelTickability* Action = Add<USeqAct_LevelTickability>(TEXT("Tickability"));
  Action->Levels.AddItem(FName(TEXT("KismetTickable")));
  Level.BeginPlay();
  // The inputs are forced by number below, so this first pins 1 to "Untickable". Input 0 then has
  // to undo what input 1 did.
  ASSERT_EQ(Action->FindInputLinkIndex(TEXT("Untickable")), 1);
  Action->ForceActivateInput(1);
  Level.Tick();
  EXPECT_FALSE(Named->bShouldBeTickable);
  EXPECT_TRUE(Other->bShouldBeTickable) << "only the levels named";
  Action->ForceActivateInput(0);
  Level.Tick();
  EXPECT_TRUE(Named->bShouldBeTickable);
}

}  // namespace
