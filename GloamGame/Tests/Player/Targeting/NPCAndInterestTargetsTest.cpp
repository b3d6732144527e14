// The hero's targeting of NPCs (to take down or lock on to), of bodies to drag and of the pick-ups
// he looks at, each chosen every frame from the smart objects and NPCs in view.
#include "NPCPerceptionTestSupport.h"
#include "3C/Gloam3CComponentManager.h"
#include "GameStateMachineBase.h"
#include "GSOPickUpObject.h"
#include "GloamCamera.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "HeroAimTestSupport.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <string>
#include <vector>

// A pick-up that records what the targeting tells it.
class ATestPickUp : public AGSOPickUpObject {
  DECLARE_CLASS(ATestPickUp, AGSOPickUpObject, 0, NPCAndInterestTargetsTest)

 public:
  // The cylinder gives the pick-up a main mesh without collision, so it cannot itself block a
  // trace towards it.
  ATestPickUp() {
    Body = CreateComponent<UCylinderComponent>(TEXT("Body0"));
    Body->CollideActors = 0;
    Components.AddItem(Body);
  }
  UCylinderComponent* Body = nullptr;
  // This points at the fixture's list, so several pick-ups write into one sequence. The callbacks
  // use it without a null test, so it has to be set before the first Tick, as SpawnPickUp does.
  std::vector<std::string>* Heard = nullptr;
  const char* Label = "";

  UPrimitiveComponent* GetMainMesh() override { return Body; }
  UObject* GetImplementor() override { return this; }
  void OnInsideInterestingTargetRange(AGloamPawn_Hero*) override { Heard->push_back(std::string("in ") + Label); }
  void OnOutsideInterestingTargetRange(AGloamPawn_Hero*) override { Heard->push_back(std::string("out ") + Label); }
};
IMPLEMENT_CLASS(ATestPickUp) {}

namespace {

// The fixture supplies the settings for NPCs and bodies and those for pick-ups. Most tests arrange
// actors, run one Tick and look at what it chose; the world clock is set by hand because being
// seen depends on the time since an actor was last drawn.
class NPCAndInterestTargetsTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("NPCAndInterestTargetsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("NPCAndInterestTargetsTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestPickUp>(); });
    }
    FHeroAimFixture::SetUp();
    Targeting = Hero->mTargetingComponent;
    ASSERT_TRUE(Targeting);
    Camera = SpawnPlayerCamera();
    ASSERT_TRUE(Camera);
    Camera->mEyeOffset = FVector(0.f, 0.f, 60.f);
    Drag = ConstructObject<UGloamDragTargetingSettings>(Level.GetPackage());
    Drag->mRange = 400.f;
    Drag->mDistanceWeight = Drag->mAngleWeight = 1.f;
    // The list needs an entry for any NPC to count, since an empty one lets none through.
    Drag->mNPCClasses.AddItem(AGloamPawn_NPC::StaticClass());
    Targeting->mDragTargetingSettings = Drag;
    Interest = ConstructObject<UGloamInterestTargetingSettings>(Level.GetPackage());
    Interest->mRange = 600.f;
    Targeting->mInterestTargetingSettings = Interest;
  }
  // An NPC standing at (x, y), turned to the yaw (rotator units; 0 faces away from the hero).
  AGloamPawn_NPC* SpawnNPC(FLOAT _X, FLOAT _Y, INT _Yaw = 0) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(_X, _Y, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    // A fatal ASSERT can only be used in a function returning void, so the helper reports the
    // failure and returns null, and callers that go on to use the NPC can assert on it.
    EXPECT_TRUE(NPC);
    if (NPC) NPC->SetRotation(FRotator(0, _Yaw, 0));
    return NPC;
  }
  ATestPickUp* SpawnPickUp(FLOAT _X, FLOAT _Y, const char* _Label) {
    ATestPickUp* PickUp = Level.Spawn<ATestPickUp>(FVector(_X, _Y, 100));
    EXPECT_TRUE(PickUp);
    PickUp->Heard = &Heard;
    PickUp->Label = _Label;
    return PickUp;
  }
  // Taking the list also empties it, so each check sees just the calls made since the previous
  // one.
  std::vector<std::string> TakeHeard() { return std::exchange(Heard, {}); }
  void SetTime(FLOAT _Seconds) { GWorld->GetWorldInfo()->TimeSeconds = _Seconds; }

  UGloamTargetingComponent* Targeting = nullptr;
  AGloamCamera* Camera = nullptr;
  UGloamDragTargetingSettings* Drag = nullptr;
  UGloamInterestTargetingSettings* Interest = nullptr;
  std::vector<std::string> Heard;
};

TEST_F(NPCAndInterestTargetsTest, TheClassListDecidesWhichNPCsCount) {
  AGloamPawn_NPC* NPC = SpawnNPC(200.f, 0.f);
  ASSERT_TRUE(NPC);
  struct FCase {
    const char* Name;
    std::vector<UClass*> Classes;
    UBOOL bTargeted;
  } const Cases[] = {
      {"the NPC class", {AGloamPawn_NPC::StaticClass()}, TRUE},
      {"an empty list lets none through", {}, FALSE},
      {"an empty entry lets every class through", {AGloamPawn_Freak::StaticClass(), nullptr}, TRUE},
      {"another class only", {AGloamPawn_Freak::StaticClass()}, FALSE},
  };
  // The expected results alternate between taken and not taken while the NPC stays put, so Tick
  // has to drop the target and find it again from the class list alone.
  for (const FCase& Case : Cases) {
    Drag->mNPCClasses.Empty();
    for (UClass* Class : Case.Classes) Drag->mNPCClasses.AddItem(Class);
    Targeting->Tick(0.03f);
    EXPECT_EQ(Targeting->mNPCTargetActor == NPC, Case.bTargeted) << Case.Name;
  }
}

TEST_F(NPCAndInterestTargetsTest, AnNPCIsTargetedFromBehindWhileSeenAndOnlyASimpleTakedownWhileUnaware) {
  AGloamPawn_NPC* NPC = SpawnNPC(200.f, 0.f);
  ASSERT_TRUE(NPC);
  // Yaw is in units of 65536 to the turn: 14563 is 80 degrees, 18204 is 100 and 32768 is 180. The
  // limit for a full takedown thus lies between 80 and 100 degrees away from having its back to
  // the hero. A simple takedown ignores the direction but ends once the NPC is aware.
  struct FCase {
    const char* Name;
    INT Yaw;
    BYTE Simple;
    UBOOL bAware;
    FLOAT LastRendered;
    UBOOL bTargeted;
  } const Cases[] = {
      {"its back to the hero", 0, 0, FALSE, 10.f, TRUE},
      {"turned 80 degrees", 14563, 0, FALSE, 10.f, TRUE},
      {"turned 100 degrees", 18204, 0, FALSE, 10.f, FALSE},
      {"facing the hero", 32768, 0, FALSE, 10.f, FALSE},
      {"not drawn for more than a second", 0, 0, FALSE, 8.9f, FALSE},
      {"drawn within the last second", 0, 0, FALSE, 9.1f, TRUE},
      {"a simple takedown facing the hero", 32768, 1, FALSE, 10.f, TRUE},
      {"a simple takedown once aware", 0, 1, TRUE, 10.f, FALSE},
  };
  // With the clock at 10, a render time of 8.9 is 1.1 seconds old and 9.1 is 0.9 seconds old, one
  // on each side of the one-second limit.
  SetTime(10.f);
  for (const FCase& Case : Cases) {
    // All four inputs are written for each case, so a case does not depend on the one before it.
    NPC->SetRotation(FRotator(0, Case.Yaw, 0));
    NPC->mUseSimpleTakedown = Case.Simple;
    SetNPCAware(NPC, Case.bAware);
    NPC->LastRenderTime = Case.LastRendered;
    Targeting->Tick(0.03f);
    EXPECT_EQ(Targeting->mNPCTargetActor == NPC, Case.bTargeted) << Case.Name;
    // Only an NPC for the full takedown has its record kept.
    EXPECT_EQ(Targeting->mNPCTarget.mTargetActor == NPC, Case.bTargeted && !Case.Simple) << Case.Name;
  }
}

TEST_F(NPCAndInterestTargetsTest, AWallBetweenHidesTheNPCAndNoSettingsMeanNoTarget) {
  AGloamPawn_NPC* NPC = SpawnNPC(200.f, 0.f);
  ASSERT_TRUE(NPC);
  Targeting->Tick(0.03f);
  // The NPC has to be the target first, otherwise the two losses below would prove nothing.
  ASSERT_EQ(Targeting->mNPCTargetActor, NPC);
  Targeting->mDragTargetingSettings = nullptr;
  Targeting->Tick(0.03f);
  EXPECT_EQ(Targeting->mNPCTargetActor, nullptr) << "no settings, no target";
  // The settings come back before the wall goes up, so the last loss is due to the wall. It stands
  // at X 100, between the hero and the NPC at 200.
  Targeting->mDragTargetingSettings = Drag;
  Level.AddWall(FVector(100, -200, 0), FVector(100, 200, 0), 300.f);
  Level.Build();
  Targeting->Tick(0.03f);
  EXPECT_EQ(Targeting->mNPCTargetActor, nullptr);
}

TEST_F(NPCAndInterestTargetsTest, TheStickyBonusKeepsThePreviousNPCAndVanishingWeightsTakeTheNearest) {
  AGloamPawn_NPC* Far = SpawnNPC(300.f, 0.f);
  // Far is chosen while it is alone, which makes it the previous target that the bonus favours on
  // the next tick.
  Targeting->Tick(0.03f);
  ASSERT_EQ(Targeting->mNPCTargetActor, Far);
  // From the origin, Near is about 282 away against 300, but some 6 degrees off the axis where Far
  // is straight ahead.
  AGloamPawn_NPC* Near = SpawnNPC(280.f, 30.f);
  Drag->mStickyBonus = 0.5f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(Targeting->mNPCTargetActor, Far) << "kept by the bonus";
  Drag->mStickyBonus = 0.f;
  // With weights this small the NPC choice falls back to the first candidate. Interaction targets
  // behave differently: the same weights leave them with no target at all.
  Drag->mDistanceWeight = Drag->mAngleWeight = 0.00004f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(Targeting->mNPCTargetActor, Near) << "the first in the candidates' order, nearest first";
}

TEST_F(NPCAndInterestTargetsTest, InFreeMovementTheNearestBodyIsTheOneToDragAndNeverTheNPCTarget) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager);
  // The restarted machine is ticked once to bring the hero into the movement state asserted below.
  // Outside it no body is offered for dragging, as the end of the test shows.
  Manager->Restart3CMachine(TRUE);
  Manager->Tick3C(1.f / 30.f);
  ASSERT_TRUE(Hero->IsInMoveStateA());
  AGloamPawn_NPC* FarBody = SpawnNPC(250.f, 0.f);
  AGloamPawn_NPC* NearBody = SpawnNPC(150.f, 40.f);
  // Bodies of a draggable kind that have settled.
  for (AGloamPawn_NPC* Body : {FarBody, NearBody}) {
    // A body needs the takedown state, the draggable flag in its definition and the settled body
    // state. The flag is added with an OR so that other flags of an existing definition survive.
    Body->mTakedownState = 1;
    if (!Body->mNPCDefinition) Body->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Body);
    Body->mNPCDefinition->mFlags |= UGloamNPCDefinition::NPCDEF_Draggable;
    Body->mBodyState = AGloamPawn_NPC::BODYSTATE_Draggable;
  }
  Targeting->Tick(0.03f);
  // NearBody is about 155 away and 15 degrees off the axis, FarBody 250 away and straight ahead,
  // so distance outweighs direction here.
  EXPECT_EQ(Targeting->mDragBody, NearBody);
  EXPECT_EQ(Targeting->mNPCTargetActor, nullptr);

  // The bodies stay exactly as they were; stopping the state machine is enough to drop the one
  // already chosen.
  Manager->StateMachine->Stop(TRUE);
  Targeting->Tick(0.03f);
  EXPECT_EQ(Targeting->mDragBody, nullptr) << "bodies are dragged from free movement only";
}

TEST_F(NPCAndInterestTargetsTest, TheFacedNPCIsTheOneMostInFrontOfTheHeroAndAlive) {
  // Aside is nearer, about 233 against 300, but some 31 degrees off the axis where Ahead is within
  // 2. Direction therefore beats distance in this search, unlike in the choice of a body to drag.
  AGloamPawn_NPC* Aside = SpawnNPC(200.f, 120.f);
  AGloamPawn_NPC* Ahead = SpawnNPC(300.f, 10.f);
  AGloamPawn_NPC* Faced = nullptr;
  // The search is called directly with the settings to use, so it needs no Tick and leaves the
  // choice to its output argument.
  ASSERT_TRUE(Targeting->FindFacedNPC(Faced, Drag));
  EXPECT_EQ(Faced, Ahead);
  Ahead->Health = 0;
  ASSERT_TRUE(Targeting->FindFacedNPC(Faced, Drag));
  EXPECT_EQ(Faced, Aside) << "the dead do not count";
  Aside->Health = 0;
  EXPECT_FALSE(Targeting->FindFacedNPC(Faced, Drag));
  // Faced still held Aside from the previous call, so a failed search is seen to reset its output
  // to null.
  EXPECT_EQ(Faced, nullptr);
}

TEST_F(NPCAndInterestTargetsTest, APickUpHearsOnceWhenItEntersTheViewAndOnceWhenItLeaves) {
  SetTime(10.f);
  ATestPickUp* Loot = SpawnPickUp(300.f, 0.f, "loot");
  Loot->LastRenderTime = 10.f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"in loot"}));
  Targeting->Tick(0.03f);
  EXPECT_TRUE(TakeHeard().empty()) << "nothing while it stays";
  EXPECT_EQ(Targeting->mInterestTargets.Num(), 1);

  // An age of exactly 0.5 seconds already counts as unseen, a much shorter allowance than the one
  // second given to NPCs.
  Loot->LastRenderTime = 9.5f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"out loot"})) << "not drawn for half a second";
  Loot->LastRenderTime = 10.f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"in loot"}));
  // This place is about 541 away, still inside the range of 600, but 56 degrees off the axis, so
  // it is the cone that excludes it.
  Loot->SetLocation(FVector(300.f, 450.f, 100.f));
  Targeting->Tick(0.03f);
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"out loot"})) << "out of the cone";
  // The pick-up is brought back between the ways of leaving, because one that is not in the list
  // has no leaving call to make.
  Loot->SetLocation(FVector(300.f, 0.f, 100.f));
  Targeting->Tick(0.03f);
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"in loot"}));
  // Here it is straight ahead, so the distance of 750 against the range of 600 is the sole reason
  // to leave.
  Loot->SetLocation(FVector(750.f, 0.f, 100.f));
  Targeting->Tick(0.03f);
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"out loot"})) << "beyond the range";
}

TEST_F(NPCAndInterestTargetsTest, ADestroyedPickUpIsNotToldAndOtherSmartObjectsNeverEnter) {
  SetTime(10.f);
  ATestPickUp* Loot = SpawnPickUp(300.f, 0.f, "loot");
  Loot->LastRenderTime = 10.f;
  // The door is nearer than the pick-up, almost on the axis and just drawn, so what keeps it out
  // is its kind.
  AGloamSmartObject* Door = Level.Spawn<AGloamSmartObject>(FVector(250.f, 20.f, 100.f));
  ASSERT_TRUE(Door);
  Door->LastRenderTime = 10.f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"in loot"}));
  ASSERT_EQ(Targeting->mInterestTargets.Num(), 1);
  EXPECT_EQ(Targeting->mInterestTargets(0).mTargetActor, Loot);
  // The record goes without a leaving call, which would otherwise run on an actor that has been
  // destroyed.
  GWorld->DestroyActor(Loot);
  Targeting->Tick(0.03f);
  EXPECT_TRUE(TakeHeard().empty());
  EXPECT_EQ(Targeting->mInterestTargets.Num(), 0);
}

}  // namespace
