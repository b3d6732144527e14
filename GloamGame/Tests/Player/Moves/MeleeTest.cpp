// The hero's melee: the candidate-list operations, the target selection and the attack states run
// under the hero's 3C machine (swings, combos, charges, hits and the recoil).
#include "3C/Gloam3CComponentManager.h"
#include "MoveRouteTestSupport.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "AnimNotifyEvents.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CMeleeAttack.h"
#include "SmartObjects/GloamSmartObjectCandidates.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnCamera.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <vector>

// An NPC that takes hits, with the three sight bones (pelvis low, neck high).
class ATestMeleeNPC : public AGloamPawn_NPC {
  // The class is declared in the native package MeleeTest, the same name that SetUp registers
  // before the first NPC is spawned.
  DECLARE_CLASS(ATestMeleeNPC, AGloamPawn_NPC, 0, MeleeTest)

public:
  // The answer given for every hit type set. Turning it to FALSE makes target selection pass this
  // NPC over, whatever else speaks for it.
  UBOOL bReacts = TRUE;
  // Each received hit is kept in order of arrival, so that a test can check both how many came and
  // what they carried.
  std::vector<FGloamHitDescription> Hits;
  // The NPC is its own reaction object, which is how a blow on it ends up in Hits.
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    Hits.push_back(_Hit);
    return TRUE;
  }
  UBOOL IsReactingToHitType(const FGloamHitTypeSet&) override { return bReacts; }
};
IMPLEMENT_CLASS(ATestMeleeNPC) {}

namespace {

// Stands in for the recoil's children, which live in their own files.
class FTestRecoilChild : public FGloam3CState {
  // Two otherwise equal states with separate type ids: asking the machine for one id or the other
  // tells which of the two recoil routes was taken.
  DECLARE_3C_STATE(FTestRecoilChild)

public:
  using FGloam3CState::FGloam3CState;
};
class FTestRecoilChildB : public FGloam3CState {
  DECLARE_3C_STATE(FTestRecoilChildB)

public:
  using FGloam3CState::FGloam3CState;
};

}  // namespace

// Each test gets its own level, hero and settings. The pointers below are filled by SetUp and go
// unchecked in the tests, because a failed ASSERT in SetUp keeps the test body from running.
class MeleeTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs once per test while the registration outlasts a single test, so it is made the
    // first time only.
    if (!UObject::IsNativePackageRegistered(TEXT("MeleeTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("MeleeTest"), [](FNativePackageContents& P) { P.Class<ATestMeleeNPC>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // The current game info is a global, so the old value is kept for TearDown to put back;
    // otherwise the next test would see this level's game.
    PreviousGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;
    // The hero stands at the origin looking along +X. The centre at 80.5 with a half-height of 80
    // leaves the feet half a unit above the floor.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings = ConstructObject<UGloam3CSettings_MeleeCombat>(Level.GetPackage());
    // Listing the base class is enough: ATestMeleeNPC derives from it and is accepted too.
    Settings->TargetClasses.AddItem(AGloamPawn_NPC::StaticClass());
    // The tests place their targets within 400 units and move finished NPCs to 1500, 1500 or 1500,
    // -1500, about 2121 units away, to take them out of the search.
    Settings->TargetSearchRadius = 400.f;
    Settings->TargetConeFovScale = 1.f;
    Hero->mHeroSettings->mMeleeCombat3CSettings = Settings;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    Melee = Manager->Controller->GetMeleeMoveRequest();
    ASSERT_TRUE(Melee);
    // The view is the hero's eye, looking ahead.
    if (PC->PlayerCamera) {
      PC->PlayerCamera->CameraCache.POV.Location = Hero->Location + FVector(0, 0, Hero->EyeHeight);
      PC->PlayerCamera->CameraCache.POV.Rotation = FRotator(0, 0, 0);
    }
  }
  void TearDown() override { GCurrentGameInfo = PreviousGame; }

  // An NPC at the point, facing along the yaw, its bones at its location plus the heights.
  ATestMeleeNPC* SpawnNPC(const FVector& _Location, INT _Yaw) {
    // A full turn is 65536 yaw units. An NPC ahead of the hero with yaw 32768 therefore faces him,
    // and one with yaw 0 turns its back on him.
    ATestMeleeNPC* NPC = Cast<ATestMeleeNPC>(
        Level.SpawnPawn(_Location, 30.f, 80.f, NAME_None, ATestMeleeNPC::StaticClass(), AController::StaticClass()));
    if (!NPC) return nullptr;
    NPC->Health = 100;
    NPC->SetRotation(FRotator(0, _Yaw, 0));
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
    // All three sight bones hang directly from the root, so their offsets do not add up. For an
    // NPC at height 80.5 the pelvis is at 70.5, the spine at 120.5 and the neck at 145.5.
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Skeleton->AddBone(FName(TEXT("Bone-Pelvis")), FName(TEXT("Root")), FVector(0, 0, -10));
    Skeleton->AddBone(FName(TEXT("Bone-Spine2")), FName(TEXT("Root")), FVector(0, 0, 40));
    Skeleton->AddBone(FName(TEXT("Bone-Neck")), FName(TEXT("Root")), FVector(0, 0, 65));
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
    Mesh->SetSkeletalMesh(Skeleton);
    NPC->AttachComponent(Mesh);
    NPC->Mesh = Mesh;
    // The mesh is placed by hand from the spawn location. The yaw is left out, which changes
    // nothing for bones that lie on the vertical axis.
    Mesh->LocalToWorld = FTranslationMatrix(_Location);
    return NPC;
  }
  // One frame each, as the engine counts them.
  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) {
      // The counter goes up before the tick, so that each machine update sees a frame number of
      // its own.
      ++GFrameCounter;
      Manager->Tick3C(Frame30Hz);
    }
  }
  UBOOL Action(const TCHAR* _Name) { return Manager->RequestAction(FName(_Name)); }
  void Notify(const TCHAR* _Name, const UObject* _Notify = nullptr) {
    // Without a second argument the event carries no sending notify. The end of an attack depends
    // on this, since the sender's class decides whether an early end counts.
    Manager->HandleEvent(FGloam3CAnimNotifyEvent(_Notify, FName(_Name)));
  }
  UBOOL In(INT _TypeId) const { return Manager->StateMachine->IsInState(_TypeId); }
  // The attack started from the default state, its first swing running.
  void StartAttack(const TCHAR* _Action = TEXT("MeleeAttackCombo")) {
    // The first tick lets the machine settle in its default state before the request, and the
    // second carries out the requested change. A failed ASSERT here leaves only this helper, and
    // the calling test goes on.
    Tick();
    ASSERT_TRUE(Action(_Action));
    Tick();
    ASSERT_TRUE(IsHeroInMeleeAttackState(Hero));
  }

  FTestLevelBuilder Level{TEXT("MeleeMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* PreviousGame = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloam3CSettings_MeleeCombat* Settings = nullptr;
  FGloamMeleeMoveRequest* Melee = nullptr;
};

// -- Candidate lists --------------------------------------------------------------------------------

TEST_F(MeleeTest, CandidateListsNarrowByRadiusAndClassAndFinishNearestFirst) {
  // The farther NPC is created and listed first, so a list that comes out nearest first must
  // really have been sorted.
  ATestMeleeNPC* Far = SpawnNPC(FVector(300, 0, 80.5f), 32768);
  ATestMeleeNPC* Near = SpawnNPC(FVector(100, 0, 80.5f), 32768);
  AActor* Other = Level.Spawn<AGloamGameInfo>(FVector(200, 0, 80.5f));
  ATestMeleeNPC* Gone = SpawnNPC(FVector(50, 0, 80.5f), 32768);
  ASSERT_TRUE(Far && Near && Other && Gone);
  const TArray<FGloamSmartObjectCandidate> All = [&] {
    TArray<FGloamSmartObjectCandidate> List;
    for (AActor* Actor : {(AActor*)Far, (AActor*)Near, Other, (AActor*)Gone}) {
      FGloamSmartObjectCandidate Entry;
      Entry.mActor = Actor;
      // Squared distances are stored: 90000, 10000, 40000 and 2500 for the four actors, in list
      // order.
      Entry.mDistance = (Actor->Location - Hero->Location).SizeSquared();
      List.AddItem(Entry);
    }
    return List;
  }();
  // It is marked only after the list was filled, so every copy of All still holds an entry for a
  // dying actor. Each of the three operations is expected to drop it.
  Gone->MarkPendingKill();
  const auto Names = [](const TArray<FGloamSmartObjectCandidate>& _List) {
    std::vector<AActor*> Out;
    for (const FGloamSmartObjectCandidate& Entry : _List) Out.push_back(Entry.mActor);
    return Out;
  };

  TArray<FGloamSmartObjectCandidate> List = All;
  // Exactly at the radius is still in.
  RemoveEntriesFartherThan(List, FVector(0, 0, 80.5f), 200.f);
  // Far goes for its 300 units, and Gone goes although it is only 50 away. The entries that stay
  // keep their input order.
  EXPECT_EQ(Names(List), (std::vector<AActor*>{Near, Other}));

  // A null class lets every live actor through, while an empty class list lets none through. Kept
  // follows the input order, not the order of the classes.
  const struct {
    std::vector<UClass*> Classes;
    std::vector<AActor*> Kept;
  } ClassCases[] = {
      {{AGloamPawn_NPC::StaticClass()}, {Far, Near}},
      {{AGloamGameInfo::StaticClass(), ATestMeleeNPC::StaticClass()}, {Far, Near, Other}},
      {{nullptr}, {Far, Near, Other}},
      {{}, {}},
  };
  for (const auto& Case : ClassCases) {
    TArray<UClass*> Classes;
    for (UClass* Class : Case.Classes) Classes.AddItem(Class);
    // The operations change the list in place, so every case starts again from the full one.
    List = All;
    RemoveEntriesUnlessClassListed(List, Classes);
    EXPECT_EQ(Names(List), Case.Kept) << Case.Classes.size();
  }

  List = All;
  FinishCandidateList(List);
  EXPECT_EQ(Names(List), (std::vector<AActor*>{Near, Other, Far}));
}

// -- Target selection ---------------------------------------------------------------------------------

TEST_F(MeleeTest, AHealthyNPCBeatsABetterCentredCrippledOne) {
  // The crippled one scored first (nearer), then second (farther).
  const struct {
    // The crippled NPC is dead ahead both times. The healthy one is about 22 degrees off at 162
    // units in the first layout, and about 18 degrees off at 126 units in the second.
    FVector Crippled;
    FVector Healthy;
  } Layouts[] = {{FVector(150, 0, 80.5f), FVector(150, 60, 80.5f)}, {FVector(220, 0, 80.5f), FVector(120, 40, 80.5f)}};
  for (const auto& Layout : Layouts) {
    ATestMeleeNPC* Crippled = SpawnNPC(Layout.Crippled, 32768);
    ATestMeleeNPC* Healthy = SpawnNPC(Layout.Healthy, 32768);
    ASSERT_TRUE(Crippled && Healthy);
    Crippled->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Crippled;
    // A new frame begins for the new pair of NPCs. The later selections of this pass share that
    // frame and must still notice the changed health and flag.
    ++GFrameCounter;
    EXPECT_TRUE(Melee->SelectMeleeTarget());
    EXPECT_EQ(Melee->Target, Healthy) << Layout.Crippled.X;
    // Without a healthy one the crippled one serves.
    Healthy->Health = 0;
    EXPECT_TRUE(Melee->SelectMeleeTarget());
    EXPECT_EQ(Melee->Target, Crippled);
    // With the healthy one at zero health and this one flagged, nobody is left. The failed
    // selection must also clear the target and bone of the previous success.
    Crippled->mbMeleeUntargetable = TRUE;
    EXPECT_FALSE(Melee->SelectMeleeTarget());
    EXPECT_EQ(Melee->Target, nullptr);
    EXPECT_EQ(Melee->TargetBone, INDEX_NONE);
    // Both leave the search radius, so the next layout is decided between its own two NPCs.
    Crippled->SetLocation(FVector(1500, -1500, 80.5f));
    Healthy->SetLocation(FVector(1500, 1500, 80.5f));
  }
}

TEST_F(MeleeTest, ACandidateExactlyOnTheConeQualifiesAndOneJustOutsideDoesNot) {
  // A cone of width 0: only the facing direction itself scores the threshold (1).
  Settings->TargetConeFovScale = 0.f;
  ATestMeleeNPC* Ahead = SpawnNPC(FVector(128, 0, 80.5f), 32768);
  ASSERT_TRUE(Ahead);
  EXPECT_TRUE(Melee->SelectMeleeTarget());
  EXPECT_EQ(Melee->Target, Ahead);
  // Four units sideways at a distance of 128 is about 1.8 degrees. The cosine is about 0.9995,
  // just under the threshold of 1.
  Ahead->SetLocation(FVector(128, 4, 80.5f));
  EXPECT_FALSE(Melee->SelectMeleeTarget());
}

TEST_F(MeleeTest, AnNPCFacingAwayIsATargetOnlyInCombat) {
  ATestMeleeNPC* NPC = SpawnNPC(FVector(150, 0, 80.5f), 0);
  ASSERT_TRUE(NPC);
  EXPECT_FALSE(Melee->SelectMeleeTarget());
  // The flag is read from the game info that SetUp made current. Nothing about the NPC changes, so
  // the combat flag alone turns the refusal into a hit.
  Game->mbCombatSubManagerActive = TRUE;
  EXPECT_TRUE(Melee->SelectMeleeTarget());
  EXPECT_EQ(Melee->Target, NPC);
  // One that does not react to melee hits never is.
  NPC->bReacts = FALSE;
  // Combat is still on, so the refusal comes from the missing reaction and not from the facing.
  EXPECT_FALSE(Melee->SelectMeleeTarget());
}

TEST_F(MeleeTest, AHiddenNeckFallsBackToTheFirstVisibleBone) {
  ATestMeleeNPC* NPC = SpawnNPC(FVector(150, 0, 80.5f), 32768);
  ASSERT_TRUE(NPC);
  EXPECT_TRUE(Melee->SelectMeleeTarget());
  EXPECT_EQ(Melee->TargetBone, NPC->Mesh->MatchRefBone(FName(TEXT("Bone-Neck"))));
  // A beam above the pelvis line hides neck and spine.
  Level.SpawnStaticMeshBox(FBox(FVector(60, -100, 130), FVector(80, 100, 400)));
  // The beam fills X 60 to 80 between the hero and the NPC at 150, with its underside at 130. The
  // sight line to the pelvis at 70.5 passes below it.
  EXPECT_TRUE(Melee->SelectMeleeTarget());
  EXPECT_EQ(Melee->TargetBone, NPC->Mesh->MatchRefBone(FName(TEXT("Bone-Pelvis"))));
}

// -- The attack ---------------------------------------------------------------------------------------

TEST_F(MeleeTest, CombosQueueInTheBufferAndRunAtTheLinkFrameInsideOneSwing) {
  // No NPC is in the level, so the attack opens with a swing on the spot and not with a lunge.
  StartAttack();
  EXPECT_TRUE(In(FGloam3CMeleeSwingState::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId())) << "the default state stays below";
  // Types 0 and 1 are the side swings, 2 and 3 the combo ones, and 4 the charge. Which of a pair
  // comes up is not fixed, so the checks accept both.
  const INT FirstType = Melee->AttackType;
  EXPECT_TRUE(FirstType == 0 || FirstType == 1);

  // Before the buffer opens a press is spent for nothing.
  EXPECT_TRUE(Action(TEXT("MeleeAttackCombo")));
  // The press is reported as handled all the same, so the return value alone does not tell whether
  // a combo was queued.
  EXPECT_FALSE(Melee->HasFlag(FGloamMeleeMoveRequest::MF_ComboQueued));
  Notify(TEXT("BufferFrameStart"));
  EXPECT_TRUE(Action(TEXT("MeleeAttackCombo")));
  EXPECT_TRUE(Melee->HasFlag(FGloamMeleeMoveRequest::MF_ComboQueued));
  Notify(TEXT("LinkFrame"));
  // The queued press is used up inside the notify: the new type is already set before the next
  // tick, and the queue and buffer flags are both cleared.
  EXPECT_TRUE(Melee->AttackType == 2 || Melee->AttackType == 3) << Melee->AttackType;
  EXPECT_FALSE(Melee->HasFlag(FGloamMeleeMoveRequest::MF_ComboQueued | FGloamMeleeMoveRequest::MF_BufferOpen));
  Tick();
  EXPECT_TRUE(In(FGloam3CMeleeSwingState::StaticStateTypeId()));

  // With nothing queued the link frame leaves the next press to act at once: after a combo, a side.
  Notify(TEXT("LinkFrame"));
  // The flag stays up until a press arrives. That press then changes the type within the request
  // itself, without going through the queue.
  EXPECT_TRUE(Melee->HasFlag(FGloamMeleeMoveRequest::MF_LinkReached));
  EXPECT_TRUE(Action(TEXT("MeleeAttackCombo")));
  EXPECT_TRUE(Melee->AttackType == 0 || Melee->AttackType == 1) << Melee->AttackType;
  EXPECT_FALSE(Melee->HasFlag(FGloamMeleeMoveRequest::MF_LinkReached));
}

TEST_F(MeleeTest, AnEndOfAnimationEndBeforeTheLinkFrameIsIgnored) {
  // The event name is the same in both halves of this test; only this sender's class makes an end
  // wait for the link frame.
  UAnimNotify_OnAnimEndEvent* AnimEnd = ConstructObject<UAnimNotify_OnAnimEndEvent>();
  StartAttack();
  Notify(TEXT("MeleeAttackAnimEnd"), AnimEnd);
  Tick();
  EXPECT_TRUE(In(FGloam3CMeleeSwingState::StaticStateTypeId()));
  Notify(TEXT("LinkFrame"));
  Notify(TEXT("MeleeAttackAnimEnd"), AnimEnd);
  Tick();
  EXPECT_FALSE(IsHeroInMeleeAttackState(Hero));
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Melee->Target, nullptr);

  // An end sent by any other notify ends the swing at once.
  StartAttack();
  Notify(TEXT("MeleeAttackAnimEnd"));
  Tick();
  EXPECT_FALSE(IsHeroInMeleeAttackState(Hero));
}

TEST_F(MeleeTest, AChargeReleasedEarlyIsAnOrdinarySwingAndLateIsTheChargedOne) {
  Settings->MinChargeTime = 0.5f;
  // At 30 frames a second these are 0.1 s and 1 s, well to either side of the 0.5 s threshold, so
  // a frame more or less does not matter.
  for (const INT Frames : {3, 30}) {
    StartAttack(TEXT("MeleeAttackCharge"));
    EXPECT_TRUE(IsHeroInMeleeChargeState(Hero));
    EXPECT_EQ(Melee->AttackType, 4);
    Tick(Frames);
    // The charge is released with the ordinary combo action; what it does depends on how long the
    // charge state has run.
    EXPECT_TRUE(Action(TEXT("MeleeAttackCombo")));
    Tick();
    if (Frames * Frame30Hz < Settings->MinChargeTime) {
      EXPECT_TRUE(In(FGloam3CMeleeSwingState::StaticStateTypeId()));
      EXPECT_TRUE(Melee->AttackType == 0 || Melee->AttackType == 1) << Melee->AttackType;
    } else {
      EXPECT_TRUE(In(FGloam3CMeleeChargeReleaseState::StaticStateTypeId()));
      EXPECT_EQ(Melee->AttackType, 4);
    }
    // The end has no sender, so it needs no link frame and closes either kind of swing. The second
    // pass can then start from the default state.
    Notify(TEXT("MeleeAttackAnimEnd"));
    Tick();
    EXPECT_FALSE(IsHeroInMeleeAttackState(Hero)) << Frames;
  }
}

TEST_F(MeleeTest, ASwingOnATargetHitsItAndRecoilsAndAGuardedOneTakesNoFollowUp) {
  // The recoil picks its child through these two routes, so both must be filled before a hit
  // lands. The scoped objects hold them for the whole test.
  const FGloam3CRoute Freeze{Gloam3CFactory<FTestRecoilChild>(), FTestRecoilChild::StaticStateTypeId()};
  const FGloam3CRoute Colour{Gloam3CFactory<FTestRecoilChildB>(), FTestRecoilChildB::StaticStateTypeId()};
  FScopedRoute FreezeRoute(ROUTE_MeleeFreezeFrame, Freeze);
  FScopedRoute ColourRoute(ROUTE_MeleeHitColor, Colour);
  // The blackjack's tip, inside the NPC.
  USkeletalMesh* Blackjack = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Blackjack->AddBone(FName(TEXT("Handle")), NAME_None, FVector());
  // The tip has no offset from the handle, so its world position is simply the translation given
  // to the mesh further down.
  Blackjack->AddBone(FName(TEXT("Tip")), FName(TEXT("Handle")), FVector(0, 0, 0));
  Settings->BladeTipBoneName = FName(TEXT("Tip"));
  USkeletalMeshComponent* BlackjackMesh = ConstructObject<USkeletalMeshComponent>(Hero);
  BlackjackMesh->SetSkeletalMesh(Blackjack);
  Hero->mHeldItems[HELDITEM_Blackjack] = BlackjackMesh;
  // 10 damage against 100 health: the NPC survives the blow, and its state can be checked
  // afterwards.
  Settings->MeleeHit.Damage = 10.f;
  Settings->GuardedHitEffect = ConstructObject<UGloamHitReactionSettings>(Level.GetPackage());

  const struct {
    // A plain hit without hold time leads to the colour child and allows a follow-up. A guarded
    // one with 0.2 s leads to the freeze child and refuses it.
    UBOOL bGuarding;
    FLOAT FreezeHold;
    INT ChildId;
    UBOOL bFollowUp;
  } Cases[] = {
      {FALSE, 0.f, FTestRecoilChildB::StaticStateTypeId(), TRUE},
      {TRUE, 0.2f, FTestRecoilChild::StaticStateTypeId(), FALSE},
  };
  for (const auto& Case : Cases) {
    // A fresh NPC for each case, so the hit counts start at zero.
    ATestMeleeNPC* NPC = SpawnNPC(FVector(120, 0, 80.5f), 32768);
    ASSERT_TRUE(NPC);
    NPC->mbGuarding = Case.bGuarding;
    Settings->FreezeHoldTime = Case.FreezeHold;
    StartAttack();
    ASSERT_EQ(Melee->Target, NPC);
    EXPECT_TRUE(In(FGloam3CMeleeLungeState::StaticStateTypeId()));
    // The NPC's body reaches from 0.5 to 160.5 in height, so the tip at 120 is inside it. It must
    // be there before the hit frame opens.
    BlackjackMesh->LocalToWorld = FTranslationMatrix(FVector(120, 0, 120));
    // The type is taken down before the hit, to be compared with the one the NPC records.
    const INT Side = Melee->AttackType;
    Notify(TEXT("HitFrameStart"));
    Tick();
    EXPECT_EQ(NPC->mMeleeHitsTaken, 1);
    EXPECT_EQ(NPC->mLastMeleeAttackType, Side);
    ASSERT_EQ(NPC->Hits.size(), 1u);
    EXPECT_EQ(NPC->Hits[0].mInstigator, Hero);
    EXPECT_EQ(NPC->Hits[0].mHitFlags, GLOAM_MeleeHitKind);
    EXPECT_TRUE(In(FGloam3CMeleeRecoilState::StaticStateTypeId())) << Case.bGuarding;
    EXPECT_FALSE(In(FGloam3CMeleeLungeState::StaticStateTypeId())) << "the resolved hit ends the lunge";
    EXPECT_TRUE(In(Case.ChildId)) << Case.bGuarding;
    EXPECT_EQ(Melee->HasFlag(FGloamMeleeMoveRequest::MF_HitGuarded), Case.bGuarding);
    // A guarded blow sparks the guarded-hit effect before the camera, owned by the NPC.
    std::vector<AGloamFXEvent*> Effects;
    // The whole level is searched, not just the surroundings of this NPC. The unguarded case has
    // to come first, as it expects no effect at all.
    for (FActorIterator It(Level.GetWorld()); It; ++It) {
      if (AGloamFXEvent* Effect = Cast<AGloamFXEvent>(*It)) Effects.push_back(Effect);
    }
    if (Case.bGuarding) {
      ASSERT_EQ(Effects.size(), 1u);
      EXPECT_EQ(Effects[0]->Owner, NPC);
      EXPECT_EQ(Effects[0]->mTemplate, Settings->GuardedHitEffect);
      EXPECT_TRUE(Effects[0]->mbStarted);
      // The view was put at X 0 in SetUp, so 30 is the distance of the effect in front of it.
      EXPECT_NEAR(Effects[0]->Location.X, 30.f, 0.01f);
      EXPECT_NEAR(Effects[0]->Location.Z, Hero->Location.Z + Hero->EyeHeight, 0.01f);
    } else {
      EXPECT_TRUE(Effects.empty());
    }

    // The press is accepted during either recoil. Only after the animation end does it show
    // whether it became a new swing.
    EXPECT_TRUE(Action(TEXT("MeleeAttackCombo")));
    Notify(TEXT("MeleeAttackAnimEnd"));
    Tick();
    EXPECT_EQ(In(FGloam3CMeleeSwingState::StaticStateTypeId()), Case.bFollowUp) << Case.bGuarding;
    EXPECT_EQ(IsHeroInMeleeAttackState(Hero), Case.bFollowUp) << Case.bGuarding;
    // The unguarded case is still in its follow-up swing here. The restart takes the machine out
    // of it, because StartAttack counts on beginning from the default state.
    Manager->Restart3CMachine(TRUE);
    NPC->SetLocation(FVector(1500, 1500, 80.5f));
  }
}

TEST_F(MeleeTest, TheLungeMovesTowardTheTargetWithinItsSpeedLimitAndStandsStillOnAZeroStep) {
  Settings->LungeTimeSide = Settings->LungeTimeOther = 0.05f;
  // The target is 350 units away and the lunge stops 50 short, which leaves 300 to cover. In 0.05
  // s that would take 6000 units a second.
  Settings->LungeStopDistance = 50.f;
  ATestMeleeNPC* NPC = SpawnNPC(FVector(350, 0, 80.5f), 32768);
  ASSERT_TRUE(NPC);
  StartAttack();
  ASSERT_TRUE(In(FGloam3CMeleeLungeState::StaticStateTypeId()));
  FGloam3CController& Controller = *Manager->Controller;
  // The manager is called directly because Tick always passes a full frame. A speed worked out as
  // distance over time would divide by zero here.
  Manager->Tick3C(0.f);
  EXPECT_TRUE(Controller.DesiredVelocity.IsZero()) << "no time step, no speed (and no NaN)";
  Tick();
  const FVector Velocity = Controller.DesiredVelocity;
  EXPECT_GT(Velocity.X, 0.f);
  EXPECT_LE(Velocity.Size(), GLOAM_MeleeLungeMaxSpeed + 0.5f);
  // Together with the upper bound this shows that the speed is cut to the limit, and not merely
  // somewhere below it.
  EXPECT_NEAR(Velocity.Size(), GLOAM_MeleeLungeMaxSpeed, 0.5f) << "300 units in 0.05 s is over the limit";
}
