// The game info's verozada manager on the hero's death path: a catch or a "Death" input sets the
// death verozada up with the death kind's event and starts it, its end kills the hero, and a
// checkpoint load reaches the game's managers through the game info.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "GloamChaseManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"
#include "WorldLifeTestSupport.h"

// An NPC whose catch the test allows or refuses.
class ADeathPathTestNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ADeathPathTestNPC, AGloamPawn_NPC, 0, VerozadaDeathPathTest)

public:
  UBOOL bAccepts = TRUE;
  // The script's answer by name, beside the pawn's own C++ one, which it leaves alone on purpose.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  SCRIPT_NATIVE(UBOOL, AcceptsCatch, (FVector _NPCLocation, FVector _HeroLocation))
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
};
IMPLEMENT_CLASS(ADeathPathTestNPC) { NATIVE(AcceptsCatch); }
UBOOL ADeathPathTestNPC::AcceptsCatch(FVector /*_NPCLocation*/, FVector /*_HeroLocation*/) { return bAccepts; }

namespace {

class VerozadaDeathPathTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("VerozadaDeathPathTest"),
                                         [](FNativePackageContents& P) { P.Class<ADeathPathTestNPC>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    NPC = Cast<ADeathPathTestNPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                   ADeathPathTestNPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
    ASSERT_NE(Game->VerozadaManager, nullptr);
    Death = Cast<UGloamDeathVerozadaComponent>(Game->VerozadaManager->GetKind(VEROZADAKIND_Death));
    ASSERT_NE(Death, nullptr);
    Death->mDefaultEventName = FName(TEXT("Death_Default"));
    Death->mDeathKindEventNames[0] = FName(TEXT("Death_Standing"));
    Death->mDeathKindEventNames[5] = FName(TEXT("Death_Caught"));
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    Level->GetLevel()->GameSequences.AddItem(Sequence);
  }

  USeqEvent_RemoteEvent* AddEvent(const TCHAR* _Name) {
    USeqEvent_RemoteEvent* Event = ConstructObject<USeqEvent_RemoteEvent>(Sequence);
    Event->EventName = FName(_Name);
    Event->bEnabled = TRUE;
    Sequence->AddSequenceObject(Event);
    return Event;
  }
  // As the checkpoint code calls the game's events.
  void CallGameEvent(const TCHAR* _Name) {
    UFunction* Function = Game->FindFunction(FName(_Name));
    ASSERT_NE(Function, nullptr) << _Name;
    Game->ProcessEvent(Function, nullptr);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  ADeathPathTestNPC* NPC = nullptr;
  UGloamDeathVerozadaComponent* Death = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(VerozadaDeathPathTest, TheGameInfoOwnsTheManagerWithItsFixedKinds) {
  UGloamVerozadaManager* Manager = Game->VerozadaManager;
  EXPECT_TRUE(Game->Managers.ContainsItem(Manager));
  EXPECT_TRUE(Game->Managers.ContainsItem(Game->ChaseManager));
  EXPECT_NE(Cast<UGloamTakedownVerozadaComponent>(Manager->GetKind(VEROZADAKIND_Takedown)), nullptr);
  EXPECT_NE(Cast<UGloamFocusCombatVerozadaComponent>(Manager->GetKind(VEROZADAKIND_FocusCombat)), nullptr);
  EXPECT_NE(Cast<UGloamPickpocketVerozadaComponent>(Manager->GetKind(VEROZADAKIND_Pickpocket)), nullptr);
  // A manager that goes leaves the list.
  UGloamChaseManager* Extra = ConstructObject<UGloamChaseManager>(Game);
  EXPECT_TRUE(Game->Managers.ContainsItem(Extra));
  Extra->ConditionalBeginDestroy();
  EXPECT_FALSE(Game->Managers.ContainsItem(Extra));
}

TEST_F(VerozadaDeathPathTest, ACatchPlaysTheCaughtDeathAndItsEndKillsTheHero) {
  USeqEvent_RemoteEvent* Caught = AddEvent(TEXT("Death_Caught"));
  USeqEvent_RemoteEvent* Standing = AddEvent(TEXT("Death_Standing"));
  ASSERT_TRUE(Hero->OnCaughtByNPC(NPC));
  EXPECT_EQ(Hero->m3CComponentManager->Controller->DeathKind, 5);
  EXPECT_TRUE(Hero->mHeroFlags & HEROFLAG_DeathStarted);
  EXPECT_EQ(Death->mKiller, NPC);
  EXPECT_EQ(Death->mVictim, Hero);
  EXPECT_EQ(Caught->TriggerCount, 1);
  EXPECT_TRUE(IsGameVerozadaActive());
  EXPECT_EQ(Game->VerozadaManager->mCurrent, Death);

  // A second death while the first plays is refused by the death kind: nothing else fires.
  ASSERT_TRUE(Hero->m3CComponentManager->RequestAction(FName(TEXT("Death"))));
  EXPECT_EQ(Standing->TriggerCount, 0);
  EXPECT_EQ(Death->mVerozadaName, FName(TEXT("Death_Caught")));

  Game->VerozadaManager->EndCurrentVerozada();
  EXPECT_FALSE(IsGameVerozadaActive());
  EXPECT_EQ(Death->mVerozadaName, NAME_None);
  EXPECT_FALSE(Hero->mHeroFlags & HEROFLAG_DeathStarted);
  EXPECT_FALSE(Hero->IsAliveAndWell());
}

TEST_F(VerozadaDeathPathTest, DeathKindsPickTheirEventsAndARefusedCatchChangesNothing) {
  struct FCase {
    const char* Name;
    UBOOL bCaught;
    UBOOL bAccepts;
    const TCHAR* Expected;  // null: no verozada
  };
  const FCase Cases[] = {
      {"caught", TRUE, TRUE, TEXT("Death_Caught")},
      {"the catch refused", TRUE, FALSE, nullptr},
      {"the Death input, standing", FALSE, TRUE, TEXT("Death_Standing")},
  };
  AddEvent(TEXT("Death_Caught"));
  AddEvent(TEXT("Death_Standing"));
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    NPC->bAccepts = Case.bAccepts;
    Death->mKiller = nullptr;
    if (Case.bCaught) {
      EXPECT_EQ(Hero->OnCaughtByNPC(NPC), Case.bAccepts);
    } else {
      Hero->m3CComponentManager->RequestAction(FName(TEXT("Death")));
    }
    UGloamVerozadaComponent* Current = Game->VerozadaManager->mCurrent;
    if (!Case.Expected) {
      EXPECT_EQ(Current, nullptr);
      EXPECT_EQ(Death->mKiller, nullptr);
      continue;
    }
    ASSERT_EQ(Current, Death);
    EXPECT_EQ(Death->mVerozadaName, FName(Case.Expected));
    // Ends without killing: the next case needs a live hero.
    Death->mVictim = nullptr;
    Game->VerozadaManager->EndCurrentVerozada();
  }
}

TEST_F(VerozadaDeathPathTest, ACheckpointLoadReachesTheGamesManagers) {
  AddEvent(TEXT("Death_Caught"));
  Game->ChaseManager->StartChase(FVector(0, 0, 0));
  ASSERT_TRUE(Hero->OnCaughtByNPC(NPC));
  ASSERT_TRUE(IsGameVerozadaActive());
  // The running death ends before the kinds forget: the hero is killed by its end.
  CallGameEvent(TEXT("PreLoadCheckpoint"));
  EXPECT_FALSE(IsGameVerozadaActive());
  EXPECT_EQ(Death->mVictim, nullptr);
  EXPECT_EQ(Death->mKiller, nullptr);
  EXPECT_FALSE(Game->ChaseManager->IsChaseModeActive());
  EXPECT_FALSE(Hero->IsAliveAndWell());
}

}  // namespace
