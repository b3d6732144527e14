// The fight map played as a plain run: a swordsman and an archer chase the hero and fight him in
// their roles. Followed frame by frame: each role's start and end, each strike with its outcome,
// the archer's shots, his step away from the pressing hero, the rail facing the hero where no
// guard can walk, a block and the flush-out. The hero's blow and his hiding are given by the test
// (no level action makes the hero attack or use a smart object).
#include "Behaviors/GloamAIBehaviorFlushOut.h"
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GloamAIHidingSpot.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamInteractionComponent.h"
#include "GloamKynapseRoom.h"
#include "GloamPawnARAttack.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GuardFightLogTestSupport.h"
#include "MapRunTable.h"
#include "Data/GSOInteractionSlot.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr FLOAT FightMapFrameTime = 1.f / 30.f;
INT FrameAt(FLOAT _Seconds) { return appTrunc(_Seconds / FightMapFrameTime); }

// One guard's roles and strikes.
struct FGuardFight : FGuardFightLog {
  AGloamPawn_NPC* Guard = nullptr;
  void Follow(INT _Frame) { FGuardFightLog::Follow(Guard, _Frame); }
};

// An arrow as it left: where, when, which way, and where the hero's neck was.
struct FShot {
  INT Frame;
  FVector From;
  FVector Direction;
  FVector Neck;
  UBOOL bFromArcher;
  FVector ShooterAt;
  // Shot from the rail fight.
  UBOOL bOverRail;
};

FVector NeckOf(APawn* _Pawn) {
  const FVector Bone = _Pawn->Mesh ? _Pawn->Mesh->GetBoneLocation(FName(TEXT("Bone-Neck"))) : FVector();
  return Bone.IsZero() ? _Pawn->Location : Bone;
}

// The whole map played once (its chances as in a run of their own, whatever ran before), what the
// tests read kept as plain records.
struct FFightMapRun {
  FGuardFight Swordsman, Archer;
  BYTE SwordsmanStyle = 0, ArcherStyle = 0;
  std::vector<FShot> Shots;
  std::vector<FString> Lines;
  std::vector<FOutputDeviceMemory::FLine> Recorded;
  INT ChaseStart = -1, ChaseEnd = -1;
  // The archer's step away: when it began, and how far from the hero he was then and a second later.
  INT StepAwayStart = -1;
  FLOAT PressedDistance = 0.f, SteppedDistance = 0.f;
  UBOOL bRailFacesHeroOnGallery = FALSE;
  // When the archer's fight over the rail began, while the hero stood on the gallery.
  INT RailFightStart = -1;
  // The room the hero is in on the gallery, and whether the archer can walk to it.
  INT GalleryRoom = -1;
  UBOOL bArcherReachesGallery = TRUE;
  UBOOL bBlowPendingAtEnd = TRUE;
  // The guards' hiding place is filed by its key once play has begun.
  UBOOL bHidingPlaceFiled = FALSE;
  // When the sent guard began, when he had the hero out (pulling the cupboard's door open), and
  // when he reported the flush-out done.
  INT FlushOutStart = -1, FlushedOutFrame = -1, FlushedFrame = -1;
  // The nearest the sent guard came to his slot before the cupboard while the hero hid in it.
  FLOAT NearestToSlot = 1e9f;
  UBOOL bFlushedTheCupboard = FALSE, bHeldFlushOutSlot = FALSE;
  FName FlushOutInteraction;

  void Play() {
    // The AI's time slices follow the engine's frame count: the map plays from frame 0, whatever ran
    // before.
    const QWORD SavedFrame = GFrameCounter;
    GFrameCounter = 0;
    PlayFromFrameZero();
    GFrameCounter = SavedFrame;
  }
  void PlayFromFrameZero() {
    FTestMapWithHero Map(TEXT("GloamFightMap"));
    FScopedLogCapture Log;
    ASSERT_TRUE(Map.IsReady());
    FTestMapScriptRun Run(Map, FightMapFrameTime);
    LoadShippedAIManagerSettings(Map.Game->AIManager);
    ASSERT_TRUE(Run.Begin());
    UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
    auto* GuardSpawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    auto* ArcherSpawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("ArcherSpawner"));
    auto* Cupboard = Map.Level.FindActor<AGloamSmartObject>(TEXT("FightHidingSpot"));
    auto* HidingPlace = Map.Level.FindActor<AGloamAIHidingSpot>(TEXT("FightAIHidingSpot"));
    ASSERT_TRUE(Stage && GuardSpawner && ArcherSpawner && Cupboard && HidingPlace);
    UGloamInteractionComponent* Interaction = Map.Hero->mInteractionComponent;
    ASSERT_NE(Interaction, nullptr);
    // Arrows by name: a spent arrow's memory goes to the next one, so its address names no arrow.
    TArray<FName> Known;
    AGloamPawn_NPC* Flusher = nullptr;
    FVector HeroOutside;
    UBOOL HeroHidden = FALSE, bPullingTheDoor = FALSE;
    // To 56 s, and on while a strike of the swordsman is still under way.
    for (INT Frame = 0; Frame < FrameAt(56.f) || (Frame < FrameAt(59.f) && IsStriking(Swordsman.Guard)); ++Frame) {
      // The hero's blow at the swordsman beside him, as his attack would tell it.
      if (Frame == FrameAt(24.5f) && Swordsman.Guard) {
        AGloamPawn_NPC::FGloamIncomingAttack& Incoming = Swordsman.Guard->mIncomingAttack;
        Incoming.mFlags |= AGloamPawn_NPC::FGloamIncomingAttack::INCOMING_Pending;
        Incoming.mAttackKind = 0;
        Incoming.mRequestFlags |= AGloamPawn_NPC::FGloamIncomingAttack::REQUEST_Block;
      }
      // The hero hides in the cupboard at 27.5 s: seen by the guards as he goes in (a second's
      // approach), inside from 28.5 s. He comes out before it again, in their sight, once the guard
      // sent is pulling its door open (flushed), at 40 s at the latest.
      if (Frame == FrameAt(27.5f)) {
        Interaction->mCurrentObject = Cupboard;
        Interaction->mbActiveQuery = TRUE;
        HeroOutside = Map.Hero->Location;
      }
      if (Frame == FrameAt(28.5f)) {
        HeroHidden = TRUE;
        Map.Hero->SetCollision(FALSE, FALSE, FALSE);
        Map.Hero->SetLocation(Cupboard->Location + FVector(0.f, 0.f, 90.f));
      }
      if (HeroHidden && (bPullingTheDoor || Frame == FrameAt(40.f))) {
        HeroHidden = FALSE;
        FlushedOutFrame = bPullingTheDoor ? Frame : -1;
        Interaction->mCurrentObject = nullptr;
        Interaction->mbActiveQuery = FALSE;
        Map.Hero->SetLocation(HeroOutside);
        Map.Hero->SetCollision(TRUE, TRUE, FALSE);
      }
      Run.Tick();
      if (!Swordsman.Guard && GuardSpawner->mSpawnedNPCs.Num()) Swordsman.Guard = GuardSpawner->mSpawnedNPCs(0);
      if (!Archer.Guard && ArcherSpawner->mSpawnedNPCs.Num()) Archer.Guard = ArcherSpawner->mSpawnedNPCs(0);
      if (!Swordsman.Guard || !Archer.Guard) continue;
      Swordsman.Follow(Frame);
      Archer.Follow(Frame);
      if (Frame == FrameAt(1.f)) bHidingPlaceFiled = Map.Game->AIManager->FindAIActor(HidingPlace->mGuid) == HidingPlace;
      if (Frame == FrameAt(10.f)) {
        SwordsmanStyle = Swordsman.Guard->mCombatStyle;
        ArcherStyle = Archer.Guard->mCombatStyle;
      }
      const UBOOL bChase = FindRunningSituation<UGloamAISTAGESituationChaseRefactor>(Stage) != nullptr;
      if (bChase && ChaseStart < 0) ChaseStart = Frame;
      if (!bChase && ChaseStart >= 0 && ChaseEnd < 0) ChaseEnd = Frame;
      const UBOOL bOverRail = FindStartedBehavior<UGloamAIBehaviorGenericRangedFightOverRail>(Archer.Guard) != nullptr;
      if (bOverRail && RailFightStart < 0 && Frame >= FrameAt(16.f) && Frame < FrameAt(22.f)) RailFightStart = Frame;
      for (FActorIterator It(Map.Level.GetWorld()); It; ++It) {
        auto* Arrow = Cast<AGloamProjectile>(*It);
        if (!Arrow || Known.ContainsItem(Arrow->GetFName())) continue;
        Known.AddItem(Arrow->GetFName());
        Shots.push_back({Frame, Arrow->mStartLocation, Arrow->Velocity.SafeNormal(), NeckOf(Map.Hero), Arrow->Instigator == Archer.Guard,
                         Archer.Guard->Location, bOverRail});
      }
      const FLOAT ArcherToHero = (Archer.Guard->Location - Map.Hero->Location).Size2D();
      auto* Ranged = FindStartedBehavior<UGloamAIBehaviorGenericRangedFight>(Archer.Guard);
      if (Frame > FrameAt(11.f) && Frame < FrameAt(16.f) && StepAwayStart < 0 && Ranged &&
          Ranged->GetState() == UGloamAIBehaviorGenericRangedFight::RANGEDFIGHT_Reposition) {
        StepAwayStart = Frame;
        PressedDistance = ArcherToHero;
      }
      if (StepAwayStart >= 0 && Frame == StepAwayStart + FrameAt(1.f)) SteppedDistance = ArcherToHero;
      // While the hero stands on the gallery (the archer's walks there follow the navigation's timing).
      if (Frame == FrameAt(17.f)) {
        GalleryRoom = Map.Hero->GetCurrentRoomId();
        bArcherReachesGallery = CanReachRoom(Archer.Guard, GalleryRoom);
      }
      if (Frame >= FrameAt(16.5f) && Frame < FrameAt(21.5f) && !bRailFacesHeroOnGallery) {
        bRailFacesHeroOnGallery = UGloamAIBehaviorGenericRangedFightOverRail::HasRailFacingTarget(Archer.Guard);
      }
      for (AGloamPawn_NPC* Guard : {Swordsman.Guard, Archer.Guard}) {
        auto* FlushOut = FindStartedBehavior<UGloamAIBehaviorFlushOut>(Guard);
        if (FlushOut && !Flusher) {
          Flusher = Guard;
          FlushOutStart = Frame;
        }
        if (FlushOut && Guard == Flusher) {
          if (auto* Interact = Cast<UGloamAIBehaviorInteract>(FlushOut->mFlushOutInteraction)) {
            FlushOutInteraction = Interact->mInteractionName;
            bFlushedTheCupboard = Interact->mSmartObject.GetObject() == Cupboard;
          }
          const UGSOInteractionSlotTicket* Ticket = Guard->mInteractionSlotTicket;
          bHeldFlushOutSlot = bHeldFlushOutSlot || (Ticket && Ticket->mActionId == FName(TEXT("FlushOut")));
          if (HeroHidden && Ticket) NearestToSlot = Min(NearestToSlot, (Guard->Location - Ticket->mLocation).Size2D());
          // At the cupboard's door, its "FlushOut" under way.
          const UGloamPawnARInteract* AtTheDoor = Guard->mCurrentInteractionRequest;
          bPullingTheDoor = HeroHidden && AtTheDoor && AtTheDoor->IsActive() && AtTheDoor->mSmartObject == Cupboard &&
                            AtTheDoor->mInteractionName == FName(TEXT("FlushOut"));
        }
      }
      if (Flusher && FlushedFrame < 0 && Flusher->mFlushOutState == UGloamAIBehaviorFlushOut::FlushOutDone) FlushedFrame = Frame;
    }
    bBlowPendingAtEnd = Swordsman.Guard && (Swordsman.Guard->mIncomingAttack.mFlags & AGloamPawn_NPC::FGloamIncomingAttack::INCOMING_Pending);
    Recorded = Log.GetLines();
    for (const auto& Line : Recorded) Lines.push_back(Line.Text);
    // Nothing of the map is read once it is gone.
    Swordsman.Guard = Archer.Guard = nullptr;
  }
  static UBOOL IsStriking(AGloamPawn_NPC* _Guard) {
    if (!_Guard) return FALSE;
    for (UGloamPawnActionRequest* Request : _Guard->mActiveActionRequests) {
      if (Cast<UGloamPawnARAttack>(Request)) return TRUE;
    }
    return FALSE;
  }
  INT CountLines(const TCHAR* _Text) const {
    return (INT)std::count_if(Lines.begin(), Lines.end(), [&](const FString& _Line) { return _Line.InStr(_Text) != INDEX_NONE; });
  }
};

class FightMapTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    FShippedBuilderPairs Pairs;
    Pairs.Load();
    appSrand(1);
    Played = new FFightMapRun;
    Played->Play();
  }
  static void TearDownTestSuite() {
    delete Played;
    Played = nullptr;
  }
  void SetUp() override { ASSERT_NE(Played, nullptr); }
  static FFightMapRun* Played;
};
FFightMapRun* FightMapTest::Played = nullptr;

TEST_F(FightMapTest, TheChaseTakesBothGuardsIntoTheirRolesAndEachStrikeHasItsOutcome) {
  const FFightMapRun& Run = *Played;
  ASSERT_GE(Run.ChaseStart, FrameAt(2.f)) << "no chase";
  EXPECT_EQ(Run.CountLines(TEXT("Chase on")), 1);
  const FGuardFight& Sword = Run.Swordsman;
  EXPECT_EQ(Run.SwordsmanStyle, AGloamPawn_NPC::COMBATSTYLE_Melee);
  EXPECT_EQ(Run.ArcherStyle, AGloamPawn_NPC::COMBATSTYLE_Ranged);
  // The swordsman: melee combat, the primary attacker's role, supporting before his order, the
  // fight loop after it.
  const FGuardFight::FSpan* Melee = Sword.First(UGloamAIBehaviorGenericMeleeCombat::StaticClass());
  const FGuardFight::FSpan* Primary = Sword.First(UGloamAIBehaviorGenericPrimaryAttacker::StaticClass());
  const FGuardFight::FSpan* Support = Sword.First(UGloamAIBehaviorGenericSupport::StaticClass());
  const FGuardFight::FSpan* Loop = Sword.First(UGloamAIBehaviorGenericFight::StaticClass());
  ASSERT_TRUE(Melee && Primary && Support && Loop) << "the swordsman's roles";
  EXPECT_GE(Primary->Start, Melee->Start);
  EXPECT_GE(Loop->Start, Support->Start);
  // The archer: the ranged combat, the primary ranged role and its fight loop, no melee.
  const FGuardFight& Bow = Run.Archer;
  const FGuardFight::FSpan* Ranged = Bow.First(UGloamAIBehaviorGenericRangedCombat::StaticClass());
  const FGuardFight::FSpan* PrimaryRanged = Bow.First(UGloamAIBehaviorGenericPrimaryRanged::StaticClass());
  const FGuardFight::FSpan* RangedLoop = Bow.First(UGloamAIBehaviorGenericRangedFight::StaticClass());
  ASSERT_TRUE(Ranged && PrimaryRanged && RangedLoop) << "the archer's roles";
  EXPECT_EQ(Bow.First(UGloamAIBehaviorGenericMeleeCombat::StaticClass()), nullptr);
  EXPECT_GE(RangedLoop->Start, PrimaryRanged->Start);
  // Every role ends by the chase's end, inside the combat that ran it.
  ASSERT_GE(Run.ChaseEnd, FrameAt(41.f)) << "the chase did not give up once the hero was gone";
  EXPECT_EQ(Run.CountLines(TEXT("Chase off")), 1);
  for (const FGuardFight* Guard : {&Sword, &Bow}) {
    for (const FGuardFight::FSpan& Span : Guard->Spans) {
      if (!Span.Class->IsChildOf(UGloamAIBehaviorGenericRole::StaticClass())) continue;
      EXPECT_GE(Span.End, 0) << *Span.Class->GetName() << " from frame " << Span.Start << " never ended";
      EXPECT_LE(Span.End, Run.ChaseEnd + 1) << *Span.Class->GetName();
    }
  }
  // Each strike of the swordsman: logged as it starts and as it ends or is cut short, and known to
  // have hit, missed or been dodged.
  ASSERT_FALSE(Sword.Strikes.empty()) << "the swordsman never struck";
  EXPECT_EQ(Run.CountLines(TEXT("Attack started")), (INT)Sword.Strikes.size());
  EXPECT_GE(Run.CountLines(TEXT("Attack ended")), 1);
  EXPECT_EQ(Run.CountLines(TEXT("Attack ended")) + Run.CountLines(TEXT("Attack cancelled")), (INT)Sword.Strikes.size());
  for (const FGuardFight::FStrike& Strike : Sword.Strikes) {
    EXPECT_NE(Strike.Attack, nullptr) << "a strike outside an attack, at frame " << Strike.Start;
    EXPECT_NE(Strike.Outcome, FGuardFight::Pending) << "the strike of frame " << Strike.Start << " has no outcome";
    // The hero does not dodge in this run.
    EXPECT_NE(Strike.Outcome, FGuardFight::Dodged);
  }
}

TEST_F(FightMapTest, TheArcherShootsAtTheHerosNeckStepsAwayFromHimAndHasARailFacingHimOnTheGallery) {
  const FFightMapRun& Run = *Played;
  ASSERT_FALSE(Run.Shots.empty()) << "the archer never shot";
  // Half the shot's spread (10 degrees), in rotator units, with a unit of rounding.
  const INT HalfSpread = appTrunc(5.f * 182.04445f) + 1;
  INT Aimed = 0;
  for (const FShot& Shot : Run.Shots) {
    EXPECT_TRUE(Shot.bFromArcher) << "an arrow of someone else's at frame " << Shot.Frame;
    // From the muzzle beside his hand.
    EXPECT_LT((Shot.From - Shot.ShooterAt).Size(), 150.f) << "frame " << Shot.Frame;
    // Towards the neck; a forced miss turns it by at most half the spread in pitch and in yaw.
    const FRotator Flown = Shot.Direction.Rotation();
    const FRotator Aim = (Shot.Neck - Shot.From).Rotation();
    const INT Pitch = Abs((SWORD)(Flown.Pitch - Aim.Pitch)), Yaw = Abs((SWORD)(Flown.Yaw - Aim.Yaw));
    EXPECT_LE(Pitch, HalfSpread) << "the arrow of frame " << Shot.Frame;
    EXPECT_LE(Yaw, HalfSpread) << "the arrow of frame " << Shot.Frame;
    Aimed += Pitch <= 2 && Yaw <= 2;
  }
  EXPECT_GT(Aimed, 0) << "every arrow missed";
  // Pressed within 500 units he steps away, and is farther from the hero a second later.
  ASSERT_GE(Run.StepAwayStart, FrameAt(11.f)) << "the archer did not step away from the pressing hero";
  EXPECT_LT(Run.PressedDistance, 500.f);
  EXPECT_GT(Run.SteppedDistance, Run.PressedDistance + 50.f);
  // On the gallery, a room of its own that no guard can walk to, the balustrade faces him from
  // where the archer stands.
  EXPECT_NE(Run.GalleryRoom, -1);
  EXPECT_NE(Run.GalleryRoom, 16843009) << "the gallery is the main room's";
  EXPECT_FALSE(Run.bArcherReachesGallery);
  EXPECT_TRUE(Run.bRailFacesHeroOnGallery);
  // There he takes to the rail and shoots over it (the shots' aim is checked with the others above).
  ASSERT_GE(Run.RailFightStart, 0) << "the archer never fought from the rail";
  const UBOOL bShotOverRail = std::any_of(Run.Shots.begin(), Run.Shots.end(), [&](const FShot& _Shot) {
    return _Shot.bOverRail && _Shot.bFromArcher && _Shot.Frame >= Run.RailFightStart && _Shot.Frame < FrameAt(22.f);
  });
  EXPECT_TRUE(bShotOverRail) << "no arrow over the rail while the hero stood on the gallery";
}

TEST_F(FightMapTest, TheSwordsmanBlocksTheHerosBlowAndTheHiddenHeroIsFlushedOut) {
  const FFightMapRun& Run = *Played;
  const FGuardFight::FSpan* Block = Run.Swordsman.First(UGloamAIBehaviorCombatBlockAttack::StaticClass(), FrameAt(24.5f));
  ASSERT_NE(Block, nullptr) << "the swordsman did not block the hero's blow";
  // Before the hero hides: at once, or once what the swordsman was at as the blow came has ended (a
  // strike, or the clearing he was given while the hero stood out of reach, his taunt's bark having
  // held him in his support a while).
  EXPECT_LT(Block->Start, FrameAt(28.5f));
  EXPECT_EQ(Run.CountLines(TEXT("Block")), 1) << "one blow, one block";
  EXPECT_FALSE(Run.bBlowPendingAtEnd) << "the block leaves the blow's record cleared";
  EXPECT_TRUE(Run.bHidingPlaceFiled) << "the guards' hiding place is not filed by its key";
  // Hidden in the cupboard in their sight: one guard is sent to run its "FlushOut" on it, holding
  // its slot, and reports the flush-out done once the hero is out.
  ASSERT_GE(Run.FlushOutStart, 0) << "nobody was sent to flush the hero out";
  EXPECT_GE(Run.FlushOutStart, FrameAt(27.5f));
  EXPECT_LT(Run.FlushOutStart, FrameAt(29.f));
  EXPECT_EQ(Run.FlushOutInteraction, FName(TEXT("FlushOut")));
  EXPECT_TRUE(Run.bFlushedTheCupboard);
  EXPECT_TRUE(Run.bHeldFlushOutSlot);
  // His walk goes straight to the slot (not by the places his fight had sent him before) and
  // arrives there while the hero is still inside.
  EXPECT_LE(Run.NearestToSlot, UGloamPawnARGoto::ArrivalRadius) << "the guard sent never reached the cupboard";
  // There he ends his walk facing the door and pulls it open: the hero comes out through him, not at
  // the scene's 40 s.
  EXPECT_GE(Run.FlushedOutFrame, Run.FlushOutStart) << "the guard sent never pulled the cupboard's door open";
  ASSERT_GE(Run.FlushedFrame, Run.FlushOutStart) << "the flush-out never finished";
  EXPECT_LE(Run.FlushedFrame, FrameAt(41.f));
}

TEST_F(FightMapTest, LogsEveryLineOfItsReadmeTableInTheOrderOfItsTimes) { ExpectRunFollowsReadme(TEXT("GloamFightMap"), Played->Recorded); }

}  // namespace
