// NPC, narrative and camera level actions: a hero narration with narration off, duties from the
// links an action has, the world's switch distances and the meshes' indexed parameters (entries
// outside their tables skipped), the focus highlight's bounded list, shadows and the narrative walk.
#include "GloamAINPCObjects.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDialogue.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_MIAVSetSwitchDistance.h"
#include "GloamSeqAct_NPCDuties.h"
#include "GloamSeqAct_NarrativeDialog.h"
#include "GloamSeqAct_NarrativeWalk.h"
#include "GloamSeqAct_PrimitiveParams.h"
#include "UnClock.h"
#include "UnPrimitiveComponent.h"
#include "UnSequenceVariables.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"
#include "WorldLifeTestSupport.h"

namespace {

// The actions live in a sequence that is not added to the level's GameSequences. The tests
// therefore fire inputs and call UpdateOp themselves, then look at the actors, components and
// output links the action has touched.
class NPCNarrativeCameraActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
  }
  // The narration option is global and the first test switches it off in some cases, so it is set
  // to on again before the base class takes the level down.
  void TearDown() override {
    GHeroNarrationOption = TRUE;
    FWorldLifeTest::TearDown();
  }
  template <class T> T* Make() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  // Wraps an object the way a level script passes it: as a variable of the same sequence that an
  // action's variable link can point to. The value may be of a class the action does not accept.
  USeqVar_Object* ObjectVariable(UObject* _Value) {
    auto* Variable = Make<USeqVar_Object>();
    Variable->ObjValue = _Value;
    return Variable;
  }
  // Calls Activated at once instead of waiting for a sequence tick, and leaves the impulse set. A
  // test that fires another input on the same action must clear the old one first, or both count
  // as active.
  static void Fire(USequenceOp* _Op, INT _Input) {
    _Op->InputLinks(_Input).bHasImpulse = 1;
    _Op->Activated();
  }
  // Spawned with a player controller, which the walk test needs for its action map. The place is
  // apart from the one SpawnNPC uses, so both can stand in one level. The cast may give null, so
  // callers check it.
  AGloamPawn_Hero* SpawnHero() {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 300, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  AGloamPawn_NPC* SpawnNPC() {
    return Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                 AController::StaticClass()));
  }
  static FGloamNotification Line(const TCHAR* _Key) {
    FGloamNotification Made;
    Made.mTexts.mKey = _Key;
    Made.mTexts.mSection = TEXT("Narration");
    return Made;
  }

  AGloamGameInfo* Game = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(NPCNarrativeCameraActionsTest, AHeroNarrationWithNarrationOffFinishesAtOnceAndMakesNoDialogue) {
  AGloamPawn_Hero* Hero = SpawnHero();
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_TRUE(Hero && NPC);
  // Narration off finishes the action only when the speaker is the hero. Having no lines, or a
  // single line without a key among good ones, gives neither a dialogue nor a finished output.
  const struct {
    const char* Name;
    AActor* Target;
    UBOOL bNarrationOn;
    TArray<FGloamNotification> Lines;
    UBOOL bDialogue;
    UBOOL bFinishedFired;
  } Cases[] = {
      {"the hero, narration off", Hero, FALSE, {Line(TEXT("A"))}, FALSE, TRUE},
      {"the hero, narration on", Hero, TRUE, {Line(TEXT("A"))}, TRUE, FALSE},
      {"another speaker, narration off", NPC, FALSE, {Line(TEXT("A"))}, TRUE, FALSE},
      {"no lines", NPC, TRUE, {}, FALSE, FALSE},
      {"a line without its key", NPC, TRUE, {Line(TEXT("A")), Line(TEXT(""))}, FALSE, FALSE},
  };
  for (const auto& Case : Cases) {
    // A new action for each case, so no dialogue or impulse is carried over from the one before.
    auto* Action = Make<UGloamSeqAct_NarrativeDialog>();
    // Set in every case, the NPC's too: the third row shows that the flag alone does not silence a
    // speaker who is not the hero.
    Action->mNarrativeFlags |= UGloamSeqAct_NarrativeDialog::NARRATIVEFLAG_HeroNarration;
    Action->mLines = Case.Lines;
    Action->Targets.AddItem(Case.Target);
    GHeroNarrationOption = Case.bNarrationOn;
    Fire(Action, 0);
    EXPECT_EQ(Action->mDialogue != nullptr, Case.bDialogue) << Case.Name;
    EXPECT_EQ(Action->OutputLinks(1).bHasImpulse != 0, Case.bFinishedFired) << Case.Name;
    if (Action->mDialogue) {
      ASSERT_EQ(Action->mDialogue->mLines.Num(), Case.Lines.Num()) << Case.Name;
      EXPECT_EQ(Action->mDialogue->mLines(0).mSpeaker, Case.Target) << Case.Name;
    }
  }
  // While the hero's narration plays he barks only what goes with it; once it is over, all again.
  auto* Action = Make<UGloamSeqAct_NarrativeDialog>();
  Action->mLines.AddItem(Line(TEXT("A")));
  Action->Targets.AddItem(Hero);
  GHeroNarrationOption = TRUE;
  Fire(Action, 0);
  // The hero's flag is checked after an update, not straight after the start, and it is an update
  // again that takes it away below.
  Action->UpdateOp(0.f);
  EXPECT_TRUE(Hero->mHeroFlags & HEROFLAG_OwnBarksOnly);
  // The end is reported by hand, as the audio side would do it. Input 0 still has its impulse from
  // Fire and is cleared next, so the update sees an ended dialogue and no standing request to
  // start.
  Action->OnDialogueEnded(Action->mDialogue, FALSE);
  Action->InputLinks(0).bHasImpulse = 0;
  EXPECT_TRUE(Action->UpdateOp(0.f));
  EXPECT_FALSE(Hero->mHeroFlags & HEROFLAG_OwnBarksOnly);
}

TEST_F(NPCNarrativeCameraActionsTest, SetDutyWithTwoVariableLinksFillsDutyEntry0AndKeepsTheStoredOthers) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  NPC->mDutyContainer = ConstructObject<UGloamAIDutyContainer>(NPC);
  AWaypoint* Calm = Level->Spawn<AWaypoint>(FVector(100, 0, 0));
  AWaypoint* Stored1 = Level->Spawn<AWaypoint>(FVector(200, 0, 0));
  AWaypoint* Stored2 = Level->Spawn<AWaypoint>(FVector(300, 0, 0));
  AWaypoint* Old = Level->Spawn<AWaypoint>(FVector(400, 0, 0));
  ASSERT_TRUE(Calm && Stored1 && Stored2 && Old);
  // Every slot starts with Old, so a slot the action fails to write is told apart from one it
  // fills.
  for (INT Slot = 0; Slot < FGloamDutySet::NumDuties; ++Slot) NPC->mDutyContainer->SetDuty(Slot, Old);

  auto* Action = Make<UGloamSeqAct_SetDuty>();
  ASSERT_EQ(Action->VariableLinks.Num(), 4);
  // Takes away links 2 and 3, leaving the NPC's link and the one for duty 0. Duties 1 and 2 then
  // have no link to read and must come from the entries stored in the action.
  Action->VariableLinks.Remove(2, 2);
  // Entry 0 gets a stored waypoint too, so that finding Calm in slot 0 proves that the link goes
  // before the stored value.
  Action->mDuties.mDuties[0].mDutyWaypoint = Stored2;
  Action->mDuties.mDuties[1].mDutyWaypoint = Stored1;
  Action->mDuties.mDuties[2].mDutyWaypoint = Stored2;
  Action->mDuties.mDuties[2].mDutyName = FName(TEXT("Kept"));
  ASSERT_TRUE(Action->LinkVariable(0, ObjectVariable(NPC)));
  // The last linked waypoint counts; a variable of something else is passed over.
  ASSERT_TRUE(Action->LinkVariable(1, ObjectVariable(Old)));
  ASSERT_TRUE(Action->LinkVariable(1, ObjectVariable(Calm)));
  ASSERT_TRUE(Action->LinkVariable(1, ObjectVariable(NPC)));
  // The action is never fired here: a single update does the whole job and reports that it is
  // done.
  EXPECT_TRUE(Action->UpdateOp(0.f));
  EXPECT_EQ(NPC->mDutyContainer->GetDuty(0), Calm);
  EXPECT_EQ(NPC->mDutyContainer->GetDuty(1), Stored1);
  EXPECT_EQ(NPC->mDutyContainer->GetDuty(2), Stored2);
  EXPECT_EQ(NPC->mDutyContainer->GetDutyName(2), FName(TEXT("Kept")));
}

TEST_F(NPCNarrativeCameraActionsTest, OccupationReadsTheNPCsOrTheSpawnersFirstNPCsDutiesAndFiresOutput0Regardless) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  auto* Spawner = Level->Spawn<AWaypointNPCSpawner>(FVector(0, 500, 0));
  AWaypoint* Duty = Level->Spawn<AWaypoint>(FVector(100, 0, 0));
  ASSERT_TRUE(NPC && Spawner && Duty);
  NPC->mDutyContainer = ConstructObject<UGloamAIDutyContainer>(NPC);
  // Only slot 1 is filled, so the null expected in slot 0 shows that duties keep their index when
  // they are read.
  NPC->mDutyContainer->SetDuty(1, Duty);
  const struct {
    const char* Name;
    UObject* Linked;
    UBOOL bSpawned;
    AActor* Expected1;
  } Cases[] = {
      {"the NPC", NPC, FALSE, Duty},
      {"a spawner that spawned nothing", Spawner, FALSE, nullptr},
      {"a spawner's first NPC", Spawner, TRUE, Duty},
  };
  for (const auto& Case : Cases) {
    // Emptied on each pass, so the spawner without NPCs does not depend on the order of the rows.
    Spawner->mSpawnedNPCs.Empty();
    if (Case.bSpawned) Spawner->mSpawnedNPCs.AddItem(NPC);
    auto* Action = Make<UGloamSeqAct_GetNPCOccupation>();
    ASSERT_TRUE(Action->LinkVariable(0, ObjectVariable(Case.Linked)));
    EXPECT_TRUE(Action->UpdateOp(0.f)) << Case.Name;
    EXPECT_EQ(Action->mDutyWaypoints[1], Case.Expected1) << Case.Name;
    EXPECT_EQ(Action->mDutyWaypoints[0], nullptr) << Case.Name;
    // The output also fires for the spawner that has nothing to read, so a script goes on either
    // way.
    EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse) << Case.Name;
  }
}

TEST_F(NPCNarrativeCameraActionsTest, SwitchDistanceEntriesGoToTheirSlotsAndASlotPastTheTableIsSkipped) {
  AWorldInfo* Info = Level->GetWorld()->GetWorldInfo();
  ASSERT_NE(Info, nullptr);
  FLOAT* Table = Info->GetSwitchDistanceTable();
  // The world info has two tables and uses one of them. Other is the one not in use, and the test
  // works whichever was picked.
  FLOAT* Other = Table == Info->SwitchDistances ? Info->SwitchDistancesHighEnd : Info->SwitchDistances;
  // 7 marks what was not written: it is not a value of any entry, so every change shows.
  for (INT Slot = 0; Slot < AWorldInfo::NumSwitchDistances; ++Slot) Table[Slot] = Other[Slot] = 7.f;
  Info->ReflectionValues[0] = 7.f;
  auto* Action = Make<UGloamSeqAct_MIAVSetSwitchDistance>();
  // Picks the action's list that belongs to the table in use, by the same comparison as above; the
  // other list gets an entry that must have no effect.
  TArray<FGloamSwitchDistanceEntry>& Entries =
      Table == Info->SwitchDistancesHighEnd ? Action->mHighEndSwitchDistances : Action->mSwitchDistances;
  TArray<FGloamSwitchDistanceEntry>& Unused = &Entries == &Action->mSwitchDistances ? Action->mHighEndSwitchDistances : Action->mSwitchDistances;
  // Slots 0 and 2 are written, the negative distance unchanged. The entries between them must
  // neither stop the later one nor write beyond the table.
  Entries = {{0, 1000}, {3, 5}, {255, 5}, {2, -300}};
  Unused = {{1, 42}};
  Fire(Action, 0);
  EXPECT_EQ(Table[0], 1000.f);
  EXPECT_EQ(Table[1], 7.f) << "the other renderers' list is not read";
  EXPECT_EQ(Table[2], -300.f);
  for (INT Slot = 0; Slot < AWorldInfo::NumSwitchDistances; ++Slot) EXPECT_EQ(Other[Slot], 7.f) << Slot;
  EXPECT_EQ(Info->ReflectionValues[0], 7.f);
}

TEST_F(NPCNarrativeCameraActionsTest, PrimitiveParametersSetTheMeshesInOrderAndSkipIndexesPast26) {
  // Blending goes by the clock, so a fake one is in place before any value is set and the test
  // decides how much time passes.
  FScopedFakeClock Clock;
  AActor* Actor = Level->Spawn<ATargetPoint>(FVector(0, 0, 0));
  ASSERT_NE(Actor, nullptr);
  auto* Mesh = ConstructObject<UStaticMeshComponent>(Actor);
  Actor->AttachComponent(Mesh);
  auto* Action = Make<UGloamSeqAct_SetPrimitiveParam>();
  Action->Targets.AddItem(Actor);
  // 26 is the last valid index, so 27 tests the edge and 200 a value far past it. Index 5 comes
  // twice, with a skipped entry between, to show that the list is applied in order.
  Action->mParams = {{5, 0.25f}, {26, 2.f}, {27, 9.f}, {200, 9.f}, {5, 0.5f}};
  Fire(Action, 0);
  EXPECT_EQ(Mesh->GetGameParameter(5), 0.5f) << "the later entry wins";
  EXPECT_EQ(Mesh->GetGameParameter(26), 2.f);
  EXPECT_EQ(Mesh->GetGameParameter(27), 0.f);
  EXPECT_TRUE(Mesh->NeedsReattach()) << "its render state is refreshed";
  // With a blend time a value comes in over it; 0 goes at once.
  Action->mParams = {{5, 1.f}, {26, 0.f}};
  // Index 5 starts from the 0.5 set above. After 1 of 2 seconds it is 0.5 + 0.5 * 0.5 = 0.75;
  // after 2.5 seconds it holds at 1 and does not run past its goal.
  Action->mBlendTime = 2.f;
  Fire(Action, 0);
  EXPECT_EQ(Mesh->GetGameParameter(26), 0.f);
  Clock.Advance(1.0);
  EXPECT_NEAR(Mesh->GetGameParameter(5), 0.75f, 1e-5f);
  Clock.Advance(1.5);
  EXPECT_EQ(Mesh->GetGameParameter(5), 1.f);
}

TEST_F(NPCNarrativeCameraActionsTest, TheFocusHighlightReplacesItsOwnFourEntriesEachTimeAndKeepsTheDesignersOnes) {
  AActor* Actor = Level->Spawn<ATargetPoint>(FVector(0, 0, 0));
  ASSERT_NE(Actor, nullptr);
  auto* Mesh = ConstructObject<UStaticMeshComponent>(Actor);
  Actor->AttachComponent(Mesh);
  auto* Action = Make<UGloamSeqAct_ChangeFocusHighlight>();
  Action->Targets.AddItem(Actor);
  // The designer's own entry, outside the indexes 8 to 11 that the highlight uses. It must survive
  // each firing.
  Action->mParams = {{3, 0.5f}};
  const struct {
    INT Input;
    // Indexes 8, 9 and 10 take the colour and 11 the visibility. Input 0 gives the red highlight,
    // input 1 stays visible with a black colour, and input 2 turns it off. Input 0 comes again
    // last to show that it recovers.
    FLOAT Visible, R, G, B;
  } Steps[] = {{0, 1.f, 0.6f, 0.01f, 0.01f}, {1, 1.f, 0.f, 0.f, 0.f}, {2, 0.f, 0.f, 0.f, 0.f}, {0, 1.f, 0.6f, 0.01f, 0.01f}};
  for (const auto& Step : Steps) {
    // Fire leaves its impulse set, so the inputs of the earlier steps are cleared to leave just
    // one active.
    for (FSeqOpInputLink& Link : Action->InputLinks) Link.bHasImpulse = 0;
    Fire(Action, Step.Input);
    // One designer entry and four of the highlight's own. Were the old four not removed, the
    // second step would already have 9.
    EXPECT_EQ(Action->mParams.Num(), 5) << Step.Input;
    EXPECT_EQ(Mesh->GetGameParameter(3), 0.5f);
    EXPECT_EQ(Mesh->GetGameParameter(11), Step.Visible) << Step.Input;
    EXPECT_EQ(Mesh->GetGameParameter(8), Step.R) << Step.Input;
    EXPECT_EQ(Mesh->GetGameParameter(9), Step.G) << Step.Input;
    EXPECT_EQ(Mesh->GetGameParameter(10), Step.B) << Step.Input;
  }
}

TEST_F(NPCNarrativeCameraActionsTest, ActorShadowChangesOnlyTheSwitchesItIsToSetAndReattachesWhatChanged) {
  AActor* Actor = Level->Spawn<ATargetPoint>(FVector(0, 0, 0));
  ASSERT_NE(Actor, nullptr);
  auto* Mesh = ConstructObject<UStaticMeshComponent>(Actor);
  Actor->AttachComponent(Mesh);
  auto* Action = Make<UGloamSeqAct_ActorShadow>();
  ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), ObjectVariable(Actor)));
  // Each switch has a value and a bit that says whether to apply it. Both values are off
  // throughout, so only the set bits decide what changes.
  Action->bSetCastShadow = 1;
  Action->bCastShadow = 0;
  Action->bSetSecondShadowFlag = 0;
  Action->bSecondShadowFlag = 0;
  Fire(Action, 0);
  EXPECT_FALSE(Mesh->CastShadow);
  EXPECT_TRUE(Mesh->bCastDynamicShadow) << "its set bit is off";
  // The set bits trade places: the first switch must stay as the first firing left it, while the
  // second now goes off.
  Action->bSetCastShadow = 0;
  Action->bSetSecondShadowFlag = 1;
  Fire(Action, 0);
  EXPECT_FALSE(Mesh->CastShadow);
  EXPECT_FALSE(Mesh->bCastDynamicShadow);
}

TEST_F(NPCNarrativeCameraActionsTest, TheNarrativeWalkHoldsTheHeroToItsValueWithDashAndRushLockedUntilInput1) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_NE(Hero, nullptr);
  AGloamPlayerController* Player = Hero->GetGloamPlayerController();
  ASSERT_NE(Player, nullptr);
  // Only builds the input system if the spawned controller has no action map yet, so an existing
  // one is not replaced.
  if (!Player->mActionMapManager) Player->InitInputSystem();
  ASSERT_NE(Player->mActionMapManager, nullptr);
  auto* Action = Make<UGloamSeqAct_NarrativeWalk>();
  Action->mWalkValue = 0.4f;
  ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), ObjectVariable(Hero)));
  const TArray<FName> Locked = {FName(TEXT("Dash")), FName(TEXT("Rush_Enter")), FName(TEXT("Rush_Hold")), FName(TEXT("Rush_Exit"))};
  UGloamActionMapManager* Actions = Player->mActionMapManager;
  // The actions are entered into the map by hand, so that there is something to lock whatever the
  // map holds by default. Jump is added as one the walk must leave alone.
  for (const FName& Name : Locked) Actions->mActionMap.Set(Name, FGloamActionMapEntry());
  Actions->mActionMap.Set(FName(TEXT("Jump")), FGloamActionMapEntry());
  // Makes sure the lock found after firing comes from the action and was not there before.
  ASSERT_FALSE(Actions->IsActionsLocked(Locked));
  Fire(Action, 0);
  EXPECT_EQ(Hero->mNarrativeWalkValue, 0.4f);
  EXPECT_TRUE(Actions->IsActionsLocked(Locked));
  EXPECT_FALSE(Actions->IsActionLocked(FName(TEXT("Jump"))));
  // Without this both inputs would be active at the next firing, and the walk would be asked to
  // start and end at once.
  Action->InputLinks(0).bHasImpulse = 0;
  Fire(Action, 1);
  // -1 stands for no held value, which sets it apart from a walk value of 0.
  EXPECT_EQ(Hero->mNarrativeWalkValue, -1.f);
  // Asked one by one, so that no single action can stay locked behind an answer for the whole
  // list.
  for (const FName& Name : Locked) EXPECT_FALSE(Actions->IsActionLocked(Name)) << *Name.ToString();
}

}  // namespace
