// Verozadas: one at a time, the remote event that plays one, listeners, and putting hero and
// partner back when the sequence left them stuck.
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"
#include "WorldLifeTestSupport.h"

#include <string>
#include <vector>

// Records what the manager tells it.
class UVerozadaTestListener : public UObject {
  DECLARE_CLASS(UVerozadaTestListener, UObject, 0, VerozadaTest)

public:
  // One entry a call, in the order of the calls, so a single comparison checks order, count and
  // component name together.
  std::vector<std::string> Calls;
  SCRIPT_NATIVE(void, Started, (UObject * _Component))
  SCRIPT_NATIVE(void, Ended, (UObject * _Component))
};
// SetUp binds its delegates by the names Started and Ended, so these entries and those names have
// to change together.
IMPLEMENT_CLASS(UVerozadaTestListener) {
  NATIVE(Started);
  NATIVE(Ended);
}
void UVerozadaTestListener::Started(UObject* _Component) { Calls.push_back("started " + std::string(*_Component->GetName())); }
void UVerozadaTestListener::Ended(UObject* _Component) { Calls.push_back("ended " + std::string(*_Component->GetName())); }

namespace {

class VerozadaTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Registered before anything is constructed, because the listener below is an object of this
    // package's class.
    UObject::StaticRegisterNativePackage(TEXT("VerozadaTest"),
                                         [](FNativePackageContents& P) { P.Class<UVerozadaTestListener>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // The hero's and the NPC's spawn points are also the places the tests expect them to be put
    // back to: x 0 and x 300, both at height 100.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
    Manager = ConstructObject<UGloamVerozadaManager>(Game);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    // The sequence has to hang on the level, since a verozada looks for its remote event by name
    // and is not handed the sequence.
    Level->GetLevel()->GameSequences.AddItem(Sequence);
    Listener = ConstructObject<UVerozadaTestListener>(Game);
    // The manager takes a listener object with two delegates; this one passes both calls on to the
    // recording listener.
    UGloamVerozadaListener* Forward = ConstructObject<UGloamVerozadaListener>(Game);
    Forward->__OnVerozadaStarted__Delegate.Bind(Listener, FName(TEXT("Started")));
    Forward->__OnVerozadaEnded__Delegate.Bind(Listener, FName(TEXT("Ended")));
    Manager->AddListener(Forward);
  }

  // Events keep the order in which they are added, and that order decides which of several with
  // one name is played.
  USeqEvent_RemoteEvent* AddEvent(const TCHAR* _Name, UBOOL _bEnabled = TRUE) {
    USeqEvent_RemoteEvent* Event = ConstructObject<USeqEvent_RemoteEvent>(Sequence);
    Event->EventName = FName(_Name);
    Event->bEnabled = _bEnabled;
    Sequence->AddSequenceObject(Event);
    return Event;
  }
  // Returns a takedown that is ready but not started, so a test can still change its parameters or
  // flags. The NPC becomes the partner whose place is restored at the end.
  UGloamTakedownVerozadaComponent* Takedown(const TCHAR* _Event) {
    UGloamTakedownVerozadaComponent* Kind = Cast<UGloamTakedownVerozadaComponent>(
        Manager->CreateKind(VEROZADAKIND_Takedown, UGloamTakedownVerozadaComponent::StaticClass()));
    Kind->mNPC = NPC;
    Kind->mVerozadaName = FName(_Event);
    return Kind;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamVerozadaManager* Manager = nullptr;
  USequence* Sequence = nullptr;
  UVerozadaTestListener* Listener = nullptr;
};

TEST_F(VerozadaTest, TheFirstEnabledEventOfTheNameFiresAndASecondStartIsIgnored) {
  // The disabled event comes first, so a search that ignored bEnabled would pick it; the third
  // shows that the search stops at the first match.
  USeqEvent_RemoteEvent* Disabled = AddEvent(TEXT("TD_Neck"), FALSE);
  USeqEvent_RemoteEvent* Enabled = AddEvent(TEXT("TD_Neck"));
  USeqEvent_RemoteEvent* Later = AddEvent(TEXT("TD_Neck"));
  UGloamTakedownVerozadaComponent* First = Takedown(TEXT("TD_Neck"));
  First->StartVerozada();
  EXPECT_EQ(Manager->mCurrent, First);
  EXPECT_EQ(First->mState, VEROZADA_Running);
  EXPECT_EQ(Disabled->TriggerCount, 0);
  EXPECT_EQ(Enabled->TriggerCount, 1);
  EXPECT_EQ(Later->TriggerCount, 0);

  // A component of another class with the same event name: had its start been let through, the
  // enabled event's count would be 2.
  UGloamRevealVerozadaComponent* Second = Cast<UGloamRevealVerozadaComponent>(
      Manager->CreateKind(3, UGloamRevealVerozadaComponent::StaticClass()));
  Second->mVerozadaName = FName(TEXT("TD_Neck"));
  Second->StartVerozada();
  EXPECT_EQ(Manager->mCurrent, First);
  EXPECT_EQ(Second->mState, VEROZADA_Idle);
  EXPECT_EQ(Enabled->TriggerCount, 1);

  Manager->EndCurrentVerozada();
  EXPECT_FALSE(Manager->IsVerozadaActive());
  EXPECT_EQ(First->mState, VEROZADA_Idle);
  // Two entries and no more: the refused start was not reported to the listener either.
  EXPECT_EQ(Listener->Calls, (std::vector<std::string>{"started " + std::string(*First->GetName()),
                                                       "ended " + std::string(*First->GetName())}));
}

TEST_F(VerozadaTest, TheParamsHandedOverAreTheComponentsOwnCopy) {
  UGloamTakedownVerozadaComponent* Kind = Takedown(TEXT("TD_Params"));
  FVerozadaParams Given;
  // Gives 97, 197, 297 and so on; since the words all differ, a copy that is shifted or stops
  // early shows up.
  for (INT Word = 0; Word < VEROZADA_ParameterCount; ++Word) Given.Values[Word] = 100 * (Word + 1) - 3;
  Kind->SetVerozadaParams(Given);
  FVerozadaParams* Own = Kind->GetVerozadaParams();
  // The getter returns the address of the component's own record, so a write through it changes
  // the component, as the -5 below shows.
  ASSERT_EQ(Own, &Kind->mParams);
  for (INT Word = 0; Word < VEROZADA_ParameterCount; ++Word) EXPECT_EQ(Own->Values[Word], Given.Values[Word]) << Word;
  Given.Values[0] = 1;
  EXPECT_EQ(Kind->mParams.Values[0], 97) << "a copy, not the caller's record";
  Own->Values[6] = -5;
  EXPECT_EQ(Kind->GetVerozadaParams()->Values[6], -5);
}

TEST_F(VerozadaTest, AVerozadaWithoutItsEventEndsAtOnce) {
  // An event under another name keeps the sequence from being empty, so it is the name that fails
  // to match.
  AddEvent(TEXT("Other"));
  UGloamTakedownVerozadaComponent* Kind = Takedown(TEXT("TD_Missing"));
  // A value other than zero, so that the check after the end proves the parameters were cleared.
  Kind->mParams.Values[2] = 7;
  Kind->StartVerozada();
  EXPECT_FALSE(Manager->IsVerozadaActive());
  EXPECT_EQ(Kind->mState, VEROZADA_Idle);
  EXPECT_EQ(Kind->mParams.Values[2], 0);
  const std::string Name(*Kind->GetName());
  // Listeners hear both calls even when nothing could be played, so whatever they do on a start is
  // matched by an end.
  EXPECT_EQ(Listener->Calls, (std::vector<std::string>{"started " + Name, "ended " + Name}));
}

TEST_F(VerozadaTest, TheEndPutsBackOnlyWhoIsStuck) {
  // The End fields are where the sequence leaves the pawns, the Expected ones where they stand
  // once it is over. Yaw counts 65536 to a full turn: 32768 is half a turn, 16384 a quarter. The
  // hero put back to the origin with his partner at (0, 200) looks along +Y, hence 16384.
  struct FCase {
    const char* Name;
    FVector HeroEnd;
    FVector NPCEnd;
    UBOOL bDrag;
    FVector HeroExpected;
    FVector NPCExpected;
    INT HeroYaw;
  };
  // A crate at x 590..610; the hero starts at the origin, the NPC at x 300, and both end turned
  // half round. A hero put back faces the partner.
  const FCase Cases[] = {
      {"both free", FVector(100, 0, 100), FVector(200, 0, 100), FALSE, FVector(100, 0, 100), FVector(200, 0, 100), 32768},
      {"hero in the crate", FVector(600, 0, 100), FVector(0, 200, 100), FALSE, FVector(0, 0, 100), FVector(0, 200, 100),
       16384},
      {"NPC in the crate", FVector(100, 0, 100), FVector(600, 0, 100), FALSE, FVector(100, 0, 100), FVector(300, 0, 100),
       32768},
      {"hero against the dragged NPC", FVector(100, 0, 100), FVector(140, 0, 100), TRUE, FVector(100, 0, 100),
       FVector(140, 0, 100), 32768},
      // The NPC is put back first, which frees the hero.
      {"hero against the NPC, no drag", FVector(100, 0, 100), FVector(140, 0, 100), FALSE, FVector(100, 0, 100),
       FVector(300, 0, 100), 32768},
  };
  // A pawn left at x 600 stands in the middle of this box and so counts as stuck.
  Level->AddBox(FBox(FVector(590, -100, 0), FVector(610, 100, 300)));
  Level->Build();
  AddEvent(TEXT("TD_Neck"));
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Both pawns are placed before the start, because the start saves where they stand. The case
    // before may have left them elsewhere.
    ASSERT_TRUE(Hero->TeleportTo(FVector(0, 0, 100), FRotator(0, 0, 0), TRUE));
    ASSERT_TRUE(NPC->TeleportTo(FVector(300, 0, 100), FRotator(0, 0, 0), TRUE));
    UGloamTakedownVerozadaComponent* Kind = Takedown(TEXT("TD_Neck"));
    Kind->StartVerozada();
    ASSERT_TRUE(Manager->IsVerozadaActive());
    // Both bits are needed for the drag type. With one of them missing, the NPC at x 140 would
    // count as stuck against the hero and go back to x 300, as in the last case.
    if (Case.bDrag) Kind->mFlags = TAKEDOWNVZ_DragRequested | TAKEDOWNVZ_DragAllowed;
    // The hero ends at yaw 32768, so the cases in which he stays put also show that his facing is
    // left alone.
    ASSERT_TRUE(Hero->TeleportTo(Case.HeroEnd, FRotator(0, 32768, 0), TRUE));
    ASSERT_TRUE(NPC->TeleportTo(Case.NPCEnd, FRotator(0, 0, 0), TRUE));
    Manager->EndCurrentVerozada();
    EXPECT_EQ(Hero->Location, Case.HeroExpected);
    EXPECT_EQ(NPC->Location, Case.NPCExpected);
    EXPECT_EQ(Hero->Rotation.Yaw, Case.HeroYaw);
  }
}

TEST_F(VerozadaTest, APickpocketingSavesAtItsFirstStepAndRestoresAfterItsLast) {
  for (const TCHAR* Name : {TEXT("PP_1"), TEXT("PP_2"), TEXT("PP_3")}) AddEvent(Name);
  Level->AddBox(FBox(FVector(590, -100, 0), FVector(610, 100, 300)));
  Level->Build();
  UGloamPickpocketVerozadaComponent* Kind = Cast<UGloamPickpocketVerozadaComponent>(
      Manager->CreateKind(VEROZADAKIND_Pickpocket, UGloamPickpocketVerozadaComponent::StaticClass()));
  // Three steps with the same partner, each with an event of its own, so the name being played
  // tells which step is running.
  TArray<FPickpocketStep> Steps;
  for (const TCHAR* Name : {TEXT("PP_1"), TEXT("PP_2"), TEXT("PP_3")}) {
    FPickpocketStep Step;
    Step.NPC = NPC;
    Step.EventName = FName(Name);
    Steps.AddItem(Step);
  }
  // Starts the first step at once, and with it the placement is saved.
  Kind->StartSteps(Steps);
  EXPECT_EQ(Kind->mCurrentStep, 0);
  // Ending a step that has a successor starts that successor within the same call, so the manager
  // stays active. Step is the index expected after the end: the first pass ends step 0 and finds
  // step 1 running.
  for (INT Step = 1; Step <= 2; ++Step) {
    // Stuck between the steps: nothing is put back, nothing saved anew.
    ASSERT_TRUE(Hero->TeleportTo(FVector(600, 0, 100), FRotator(0, 0, 0), TRUE));
    Manager->EndCurrentVerozada();
    EXPECT_EQ(Kind->mCurrentStep, Step);
    EXPECT_EQ(Kind->mVerozadaName, Steps(Step).EventName);
    EXPECT_TRUE(Manager->IsVerozadaActive());
    EXPECT_EQ(Hero->Location, FVector(600, 0, 100));
    // Still the place from before step 0. Had a later step saved again, this would be (600, 0,
    // 100), inside the crate, and the final restore would leave the hero stuck.
    EXPECT_EQ(Manager->mSavedPlacement.HeroLocation, FVector(0, 0, 100));
  }
  // The third end finds no further step, so now the hero is taken from x 600 back to the origin.
  Manager->EndCurrentVerozada();
  EXPECT_FALSE(Manager->IsVerozadaActive());
  EXPECT_EQ(Kind->mState, VEROZADA_Idle);
  EXPECT_EQ(Hero->Location, FVector(0, 0, 100));
}

TEST_F(VerozadaTest, ACheckpointLoadEndsTheRunningVerozadaAndTheDeathKindForgetsItsPawns) {
  AddEvent(TEXT("Death_Fall"));
  UGloamDeathVerozadaComponent* Death = Cast<UGloamDeathVerozadaComponent>(
      Manager->CreateKind(VEROZADAKIND_Death, UGloamDeathVerozadaComponent::StaticClass()));
  // The takedown is the one that runs; it borrows the event's name so that the start finds
  // something to play.
  UGloamTakedownVerozadaComponent* Kind = Takedown(TEXT("Death_Fall"));
  Kind->StartVerozada();
  // Set-up is refused while another verozada runs.
  Death->SetUp(Hero, FName(TEXT("Death_Fall")));
  EXPECT_EQ(Death->mVictim, nullptr);
  Death->SetKiller(NPC);
  // The load does two things: it ends the running takedown, and it makes the death component drop
  // its pawns although that one was never started.
  Manager->PreLoadCheckpoint();
  EXPECT_FALSE(Manager->IsVerozadaActive());
  EXPECT_EQ(Kind->mState, VEROZADA_Idle);
  EXPECT_EQ(Death->mKiller, nullptr);
}

TEST_F(VerozadaTest, TheTakedownKindAnswersDragNpcOnlyWhenAskedAndAllowed) {
  UGloamTakedownVerozadaComponent* Kind = Takedown(TEXT("TD"));
  // The takedown exists but was not started, so the manager has no current verozada to ask and
  // answers the default.
  EXPECT_EQ(Manager->GetCurrentVerozadaType(), VerozadaTypeDefault());
  // No bit, then one bit at a time: neither asking nor allowing is enough alone.
  for (DWORD Flags : {0u, TAKEDOWNVZ_DragRequested, TAKEDOWNVZ_DragAllowed}) {
    Kind->mFlags = Flags;
    EXPECT_EQ(Kind->GetVerozadaType(), VerozadaTypeDefault()) << Flags;
  }
  Kind->mFlags = TAKEDOWNVZ_DragAllowed;
  // Adds the request bit to the allowed bit already set. The component answers from its flags, so
  // it need not be running.
  Kind->RequestDrag();
  EXPECT_EQ(Kind->GetVerozadaType(), VerozadaTypeDragNpc());
}

}  // namespace
