// The test map's magnesium flare as the player uses it: the hero, who starts with three flares,
// stands before it, his targeting offers its "TakeFlare", and the player presses "Interact". The
// flare's tree hands it to him: held, readied ("InteractThrowReady"), its throw kept open by the
// fully pressed trigger, thrown ("InteractThrow"). Each step changes the actions the player may
// press; the throw's end lights the flare's effect at the hero, takes one flare from him and ends
// the interaction.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOBActionMagnesiumFlarePlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnCamera.h"
#include "UnDynamicLightEnvironment.h"
#include "UnGameInfo.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT FlareMapFrame = 1.f / 30.f;

class TestMapFlareTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Flare = Level->FindActor<AGloamSmartObject>(TEXT("TestFlare"));
    ASSERT_TRUE(Flare);
    EXPECT_EQ(Flare->Location, FVector(700, -200, 90));
    // 150 units west of the shelf, facing it (east).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, 550.f, -200.f, FRotator(0, 0, 0)));
    Level->BeginPlay();
    ASSERT_TRUE(Hero->m3CComponentManager);
    ASSERT_TRUE(Hero->mInventory);
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, FlareMapFrame, _Frames); }
  // One press of the action: held for a frame, then let go.
  void Press(const TCHAR* _Action) {
    Actions->Analog[FName(_Action)] = 1.f;
    Tick();
    Actions->Analog.erase(FName(_Action));
    Tick();
  }
  UGSOBActionMagnesiumFlarePlayerNode* Node() const {
    return Cast<UGSOBActionMagnesiumFlarePlayerNode>(UObject::StaticFindObject(UGSOBActionMagnesiumFlarePlayerNode::StaticClass(), nullptr,
                                                                               TEXT("GloamSmartObjects.FlareTree.Throw")));
  }
  FGSOBehaviorThrowFrame* Holding() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Flare->mSystemComponent->mLogicImplementor);
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    if (!Trees || !Trees->FindFlowBySource(Hero, Instance, Stack) || !Node()) return nullptr;
    return static_cast<FGSOBehaviorThrowFrame*>(Node()->FindPlayerFrame(Stack));
  }
  // What the player may press now: the actions the hero's 3C states accept.
  UBOOL Accepts(const TCHAR* _Action) const {
    TArray<FName> Names;
    Player->GatherRequestedActions(Names);
    return Names.ContainsItem(FName(_Action));
  }
  INT Flares() const { return Hero->mInventory->GetItemCount(FName(TEXT("MagnesiumFlare"))); }
  INT MoveKind() const { return Hero->m3CComponentManager->Controller ? Hero->m3CComponentManager->Controller->CurrentMoveKind : -1; }
  TArray<AGloamFXEvent*> FlareEffects() const {
    TArray<AGloamFXEvent*> Out;
    for (FActorIterator It(Level->GetWorld()); It; ++It) {
      if (auto* Effect = Cast<AGloamFXEvent>(*It); Effect && !Effect->IsPendingKill() && Effect->Owner == Flare) Out.AddItem(Effect);
    }
    return Out;
  }
  UBOOL Thrown() const {
    FGSOPropertyHandle Handle;
    return Flare->FindProperty(Handle, FName(TEXT("mThrown")), FName(TEXT("Default"))) && Handle.Value->GetType() == GSOPROP_Bool &&
           static_cast<FGSOPropertyBool*>(Handle.Value)->Value;
  }
  UBOOL Offered() {
    return IsOfferedToHero(Hero, Flare, TEXT("TakeFlare"));
  }

  // The targeting offers the flare; the player presses "Interact"; the tree puts it in his hand.
  void TakeFlare() {
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = Offered();
    }
    ASSERT_TRUE(bOffered) << "the flare is offered to the hero";
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 30 && !Holding(); ++Frames) Tick();
    ASSERT_TRUE(Holding()) << "the hero holds the flare";
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Flare = nullptr;
};

TEST_F(TestMapFlareTest, HoldReadyAndThrowChangeTheActionsAndTheThrowLightsTheFlareAtTheHero) {
  Tick();
  EXPECT_EQ(Flares(), 3) << "the hero starts with his archetype's flares";
  TArray<FName> Before;
  Player->GatherRequestedActions(Before);
  ASSERT_NO_FATAL_FAILURE(TakeFlare());
  EXPECT_EQ(MoveKind(), GLOAM_PlayerInteractionMoveKind);
  EXPECT_EQ(Hero->mInventory->mSelectedItem, FName(TEXT("MagnesiumFlare"))) << "the flare is the tool in hand";
  Tick();
  for (const TCHAR* Action : {TEXT("InteractThrowReady"), TEXT("InteractThrow"), TEXT("Cancel")}) {
    EXPECT_TRUE(Accepts(Action)) << Action;
  }
  EXPECT_FALSE(Accepts(TEXT("InteractThrowEnter")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowCancel")));

  // Readied: the cancel of the throw replaces the interaction's cancel and the ready.
  Press(TEXT("InteractThrowReady"));
  ASSERT_TRUE(Holding());
  EXPECT_TRUE(Holding()->ThrowFlags & GSOFLARE_Ready);
  EXPECT_TRUE(Accepts(TEXT("InteractThrowCancel")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowReady")));
  EXPECT_FALSE(Accepts(TEXT("Cancel")));

  // The trigger held fully keeps the throw open; let go for longer than the flare's 0.2 s, the
  // release takes its place, and pressed again the throw comes back.
  const FName Trigger(TEXT("InteractThrowAnalog"));
  Actions->Analog[Trigger] = 0.99995f;
  Tick(10);
  EXPECT_TRUE(Accepts(TEXT("InteractThrow")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowRelease")));
  Actions->Analog[Trigger] = 0.9998f;
  Tick(9);
  EXPECT_TRUE(Accepts(TEXT("InteractThrowRelease"))) << "0.9998 is not fully pressed";
  EXPECT_FALSE(Accepts(TEXT("InteractThrow")));
  Actions->Analog[Trigger] = 1.f;
  Tick();
  EXPECT_TRUE(Accepts(TEXT("InteractThrow")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowRelease")));

  // Thrown: every action of the flare closes.
  Press(TEXT("InteractThrow"));
  Actions->Analog.erase(Trigger);
  ASSERT_TRUE(Holding()) << "the flare flies once the throw animation ends";
  EXPECT_FALSE(Holding()->ThrowFlags & GSOFLARE_Ready);
  for (const TCHAR* Action : {TEXT("InteractThrowReady"), TEXT("InteractThrow"), TEXT("InteractThrowCancel"), TEXT("InteractThrowRelease"),
                              TEXT("InteractShortHold"), TEXT("InteractNegativeFeedback")}) {
    EXPECT_FALSE(Accepts(Action)) << Action;
  }
  EXPECT_EQ(FlareEffects().Num(), 0);
  EXPECT_EQ(Flares(), 3);

  // The throw's end: the effect at the hero's middle, one flare fewer, the flare off his hand.
  UPrimitiveComponent* Body = Flare->GetMainMesh();
  ASSERT_TRUE(Body);
  Body->SetShadowParent(Hero->Mesh);
  const FVector Middle = Hero->GetFeetLocation() + FVector(0.f, 0.f, Hero->GetCylinderExtent().Z * 0.5f);
  EndHeroAnimation(Flare, Hero, TEXT("ThrowMagnesiumFlare"));
  const TArray<AGloamFXEvent*> Effects = FlareEffects();
  ASSERT_EQ(Effects.Num(), 1) << "the flare's one \"Ignite\" effect";
  EXPECT_TRUE(Effects(0)->Location.Equals(Middle, 0.01f))
      << Effects(0)->Location.X << " " << Effects(0)->Location.Y << " " << Effects(0)->Location.Z;
  EXPECT_EQ(Effects(0)->Rotation, Flare->Rotation);
  EXPECT_EQ(Flares(), 2);
  auto* Archetype = Cast<UGloamInventorySystem>(
      UObject::StaticFindObject(UGloamInventorySystem::StaticClass(), nullptr, TEXT("Dresk_Pawn.HeroInventory")));
  ASSERT_TRUE(Archetype);
  EXPECT_NE(Hero->mInventory, Archetype) << "the hero carries a copy of his own";
  EXPECT_EQ(Archetype->GetItemCount(FName(TEXT("MagnesiumFlare"))), 3);
  EXPECT_EQ(Body->ShadowParent, nullptr);
  EXPECT_EQ(Body->LightEnvironment, Flare->mLightEnvironment);

  // A second end changes nothing; the flow marks the flare spent and gives the hero back.
  EndHeroAnimation(Flare, Hero, TEXT("ThrowMagnesiumFlare"));
  EXPECT_EQ(FlareEffects().Num(), 1);
  EXPECT_EQ(Flares(), 2);
  for (INT Frames = 0; Frames < 60 && (Holding() || MoveKind() != 0); ++Frames) Tick();
  EXPECT_FALSE(Holding());
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  EXPECT_TRUE(Thrown());
  // Spent, it is never offered again.
  INT OfferedFrames = 0;
  for (INT Frames = 0; Frames < 45; ++Frames) {
    Tick();
    OfferedFrames += Offered() ? 1 : 0;
  }
  EXPECT_EQ(OfferedFrames, 0);
  TArray<FName> After;
  Player->GatherRequestedActions(After);
  EXPECT_EQ(After, Before) << "back in his locomotion, the player may press what he could before";
}

TEST_F(TestMapFlareTest, LeavingWithTheFlareReadyClosesItsActionsAndKeepsTheFlare) {
  ASSERT_NO_FATAL_FAILURE(TakeFlare());
  Press(TEXT("InteractThrowReady"));
  ASSERT_TRUE(Holding());
  ASSERT_TRUE(Accepts(TEXT("InteractThrowCancel")));
  // He leaves: his interaction asks the flare to cancel it and gives its slot back.
  FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
  ASSERT_TRUE(Request && Request->Ticket);
  UGSOInteractionSlotTicket* Ticket = Request->Ticket;
  Flare->RequestInteractionCancellation(Ticket, 1, 2);
  Tick(3);
  // The flare is put away: it closed every action it opened.
  EXPECT_FALSE(Holding());
  for (const TCHAR* Action : {TEXT("InteractThrowReady"), TEXT("InteractThrow"), TEXT("InteractThrowCancel"), TEXT("InteractThrowRelease"),
                              TEXT("InteractShortHold"), TEXT("InteractNegativeFeedback")}) {
    EXPECT_FALSE(Accepts(Action)) << Action;
  }
  Flare->ReleaseInteractionSlot(Hero, Ticket);
  for (INT Frames = 0; Frames < 60 && MoveKind() != 0; ++Frames) Tick();
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  EXPECT_EQ(Flares(), 3) << "nothing thrown, nothing taken";
  EXPECT_EQ(FlareEffects().Num(), 0);
  EXPECT_FALSE(Thrown());
  UBOOL bOffered = FALSE;
  for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
    Tick();
    bOffered = Offered();
  }
  EXPECT_TRUE(bOffered) << "the unthrown flare is offered again";
}

}  // namespace
