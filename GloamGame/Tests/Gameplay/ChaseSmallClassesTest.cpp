// The small gameplay classes beside the chase manager: the Matinee ragdoll request, the shortcut
// event and what the shortcut manager does in checkpoint loads.
#include "GloamGameplayManagers.h"
#include "GloamInterpAction_RequestRagdoll.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnInterp.h"
#include "UnSequence.h"
#include "WorldLifeTestSupport.h"

// Counts the ragdoll requests it hears.
class URagdollRequestCounter : public UObject {
  DECLARE_CLASS(URagdollRequestCounter, UObject, 0, ChaseSmallClassesTest)

public:
  // Shared by the listeners bound to this object, so a test sets it back to 0 before each action
  // it measures.
  INT Requests = 0;
  SCRIPT_NATIVE(void, Heard, ())
};
// Registers Heard under its name, which is how the delegate finds it: the test binds an FName, not
// a function pointer.
IMPLEMENT_CLASS(URagdollRequestCounter) { NATIVE(Heard); }
void URagdollRequestCounter::Heard() { ++Requests; }

namespace {

class ChaseSmallClassesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("ChaseSmallClassesTest"),
                                         [](FNativePackageContents& P) { P.Class<URagdollRequestCounter>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    // Gets a plain AController where the hero gets a player controller, so the two pawns differ in
    // class and in who drives them.
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(ChaseSmallClassesTest, TheRagdollActionReachesOnlyAnNPCsListeners) {
  URagdollRequestCounter* Counter = ConstructObject<URagdollRequestCounter>(Game);
  // Both pawns are cast to their common base because the elements of a braced list in a range-for
  // must share one type.
  for (AGloamPawn* Pawn : {static_cast<AGloamPawn*>(NPC), static_cast<AGloamPawn*>(Hero)}) {
    UGloamPawn_NPCRagdollRequestListener* Listener = ConstructObject<UGloamPawn_NPCRagdollRequestListener>(Game);
    Listener->__OnRagdollRequest__Delegate.Bind(Counter, FName(TEXT("Heard")));
    // For the hero the cast gives null: his listener is made and bound but joins no list, so his
    // case below expects 0 requests.
    if (AGloamPawn_NPC* AsNPC = Cast<AGloamPawn_NPC>(Pawn)) AsNPC->mRagdollRequestListeners.AddItem(Listener);
  }
  UGloamInterpAction_RequestRagdoll* Action = ConstructObject<UGloamInterpAction_RequestRagdoll>(Game);
  struct FCase {
    const char* Name;
    AActor* GroupActor;
    INT Expected;
  };
  const FCase Cases[] = {{"the NPC's group", NPC, 1}, {"the hero's group", Hero, 0}, {"a group without actor", nullptr, 0}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Counter->Requests = 0;
    UInterpGroupInst* Group = ConstructObject<UInterpGroupInst>(Game);
    Group->GroupActor = Case.GroupActor;
    // Execute receives the track instance alone, so the group is made its outer; that is the link
    // from the track to GroupActor.
    UInterpTrackInstMove* TrackInst = ConstructObject<UInterpTrackInstMove>(Group);
    Action->Execute(nullptr, TrackInst);
    EXPECT_EQ(Counter->Requests, Case.Expected);
  }
}

TEST_F(ChaseSmallClassesTest, AShortcutFiresItsEventsAndACheckpointLoadForgetsTheTeleport) {
  AGloamShortcut* Shortcut = Level->Spawn<AGloamShortcut>(FVector(500, 0, 100));
  ASSERT_NE(Shortcut, nullptr);
  USequence* Sequence = ConstructObject<USequence>(Level->GetLevel());
  Level->GetLevel()->GameSequences.AddItem(Sequence);
  UGloamSeqEvt_Shortcut* Event = ConstructObject<UGloamSeqEvt_Shortcut>(Sequence);
  Sequence->AddSequenceObject(Event);
  // Set before RegisterEvent, since the event is expected to end up in the GeneratedEvents of this
  // very shortcut.
  Event->Originator = Shortcut;
  Event->RegisterEvent();
  EXPECT_TRUE(Event->bRegistered);
  EXPECT_TRUE(Shortcut->GeneratedEvents.ContainsItem(Event));

  UGloamShortcutManager* Manager = Game->ShortcutManager;
  ASSERT_NE(Manager, nullptr);
  // One call has two results to check: the event attached to the shortcut fires once, and the
  // shortcut becomes the current one.
  Manager->TeleportToShortcut(Shortcut, Hero);
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_EQ(Manager->mCurrentShortcut, Shortcut);

  // A teleport under way is set up by hand, and IsTickable is checked before the load as well, so
  // the later false is a change and not the resting state.
  Manager->mbTeleportInProgress = 1;
  Manager->mPawn = Hero;
  EXPECT_TRUE(Manager->IsTickable());
  // The load is announced to the game by function name, as a script call would be, and not to the
  // manager. The checks after it therefore also cover the game passing it on.
  UFunction* PreLoad = Game->FindFunction(FName(TEXT("PreLoadCheckpoint")));
  ASSERT_NE(PreLoad, nullptr);
  Game->ProcessEvent(PreLoad, nullptr);
  EXPECT_FALSE(Manager->IsTickable());
  EXPECT_EQ(Manager->mPawn, nullptr);
  EXPECT_EQ(Manager->mCurrentShortcut, nullptr);
}

}  // namespace
