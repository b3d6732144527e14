// Verozada matinees and their actions: the draw of a variation, a scene that does not fit and one
// played anyway at its reference, the variation action's priorities and cycle, and the set-up
// action's last-verozada link.
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_SetupVerozada.h"
#include "GloamSeqAct_VerozadaAnimVariation.h"
#include "GloamSeqAct_VerozadaMatinee.h"
#include "GloamVerozada.h"
#include "UnProp.h"
#include "UnRandom.h"
#include "UnSequenceVariables.h"
#include "UnStaticMeshComponent.h"
#include "WorldLifeTestSupport.h"

namespace {

// Holds a game with its verozada manager and a sequence to make actions in. The tests play the
// part of the sequence themselves: Fire activates an action, UpdateOp advances it and DeActivated
// ends it, so each step happens exactly where the test calls it.
class VerozadaActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->VerozadaManager);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
  }
  // The object gets the sequence as its outer and is added to it; the result of the add is not
  // checked.
  template <class T> T* Make() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  // Every variation starts with the same box of half extent 10, so a test that cares about size
  // changes only the one that should differ.
  static FGloamVerozadaVariation Variation(const TCHAR* _Group, INT _Weight) {
    FGloamVerozadaVariation Made;
    Made.mGroup = FName(_Group);
    Made.mWeight = _Weight;
    Made.mHalfExtent = FVector(10.f, 10.f, 10.f);
    return Made;
  }
  // A matinee with the hero's AI group and one camera group.
  UGloamSeqAct_VerozadaMatinee* MakeMatinee(AGloamPawn_Hero* _Hero) {
    auto* Data = ConstructObject<UInterpData>(Sequence);
    // One second of length keeps the play-out loop short: about ten updates of 0.1 s.
    Data->InterpLength = 1.f;
    auto* HeroGroup = ConstructObject<UInterpGroupAI>(Data);
    HeroGroup->GroupName = FName(TEXT("Hero"));
    auto* Camera = ConstructObject<UInterpGroup>(Data);
    Camera->GroupName = FName(TEXT("Cam"));
    Data->InterpGroups = {HeroGroup, Camera};
    auto* Matinee = Make<UGloamSeqAct_VerozadaMatinee>();
    Matinee->InterpData = Data;
    // A half extent of 40 makes the scene's box 80 wide. The blocked test relies on that being
    // more than the 60 between its walls, while the variation's own box is only 20 wide.
    Matinee->mDefaultHalfExtent = FVector(40.f, 40.f, 40.f);
    Matinee->mVariations.AddItem(Variation(TEXT("Cam"), 1));
    Matinee->mCurrentVariation = 0;
    auto* Variable = Make<USeqVar_Object>();
    Variable->ObjValue = _Hero;
    // The variable link carries the same name as the AI group, which is how a matinee finds the
    // actor that a group moves.
    Matinee->AddVariableLink(TEXT("Hero"), USeqVar_Object::StaticClass());
    Matinee->LinkVariable(TEXT("Hero"), Variable);
    return Matinee;
  }
  // Returns null if the spawn fails, so the tests assert the result before they use it. The hero
  // comes with a player controller.
  AGloamPawn_Hero* SpawnHero() {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  // Runs one activation by hand. All old impulses are cleared first, so Activated sees just the
  // requested input and Fired afterwards reads only what this call produced. An input index
  // outside the list sets no impulse, yet Activated is still called.
  static void Fire(USequenceOp* _Op, INT _Input) {
    for (FSeqOpInputLink& Link : _Op->InputLinks) Link.bHasImpulse = 0;
    if (_Op->InputLinks.IsValidIndex(_Input)) _Op->InputLinks(_Input).bHasImpulse = 1;
    for (FSeqOpOutputLink& Link : _Op->OutputLinks) Link.bHasImpulse = 0;
    _Op->Activated();
  }
  // An output that does not exist reads as not fired. A negative check therefore proves something
  // only if the name is right, as the positive check on "Doesn't Fit" shows for the matinee.
  UBOOL Fired(const USequenceOp* _Op, const TCHAR* _Output) const {
    const INT Index = _Op->FindOutputLinkIndex(_Output);
    return Index != INDEX_NONE && _Op->OutputLinks(Index).bHasImpulse;
  }

  AGloamGameInfo* Game = nullptr;
  USequence* Sequence = nullptr;
};

// DrawVariation returns an index into mVariations, or -1 when there is nothing to draw from. Draws
// are random, so the cases with just one possible answer are repeated twenty times.
TEST_F(VerozadaActionsTest, AVariationIsDrawnByWeightAndWeightsOfNothingGiveNoDraw) {
  auto* Matinee = Make<UGloamSeqAct_VerozadaMatinee>();
  EXPECT_EQ(Matinee->DrawVariation(), -1) << "no variations";
  Matinee->mVariations = {Variation(TEXT("A"), 1)};
  for (INT Draw = 0; Draw < 20; ++Draw) EXPECT_EQ(Matinee->DrawVariation(), 0);
  Matinee->mVariations = {Variation(TEXT("A"), 0), Variation(TEXT("B"), 0)};
  EXPECT_EQ(Matinee->DrawVariation(), -1) << "a sum of 0 is no draw, not a division by zero";
  Matinee->mVariations = {Variation(TEXT("A"), 0), Variation(TEXT("B"), 3)};
  for (INT Draw = 0; Draw < 20; ++Draw) EXPECT_EQ(Matinee->DrawVariation(), 1) << "weight 0 is never drawn";

  // The smallest box starts, the first on ties.
  Matinee->mVariations = {Variation(TEXT("A"), 1), Variation(TEXT("B"), 1), Variation(TEXT("C"), 1)};
  Matinee->mVariations(0).mHalfExtent = FVector(20.f, 20.f, 20.f);
  // The half extents are 20, 10 and 10. Entry 0 is too large, and entries 1 and 2 tie, so the
  // answer is 1.
  EXPECT_EQ(Matinee->ChooseInitialVariation(), 1);
}

TEST_F(VerozadaActionsTest, BlockedEverywhereItDoesNotFitUnlessItMayPlayAnywayAtItsReference) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // Two long walls of the level either side of him, closer than the scene's box is wide.
  Level->AddWall(FVector(-30, -20000, 0), FVector(-30, 20000, 0), 400.f);
  // The walls stand at -30 and 30, which leaves 60 for a box 80 wide. Each is 40000 long, so a
  // search along the corridor does not soon come out at an open end.
  Level->AddWall(FVector(30, -20000, 0), FVector(30, 20000, 0), 400.f);
  // Both walls have to be in place before the build, and the build has to come before the first
  // Fire, for the fit to be tested against them.
  Level->Build();
  const FVector Before = Hero->Location;
  UGloamVerozadaManager* Manager = Game->VerozadaManager;

  auto* Refused = MakeMatinee(Hero);
  Fire(Refused, 0);
  EXPECT_TRUE(Fired(Refused, TEXT("Doesn't Fit")));
  EXPECT_FALSE(Refused->bIsPlaying);
  EXPECT_EQ(Hero->Location, Before) << "no actor moves";
  EXPECT_EQ(Manager->mCurrentMatinee, nullptr);
  // TRUE means the action is finished. A refused matinee must say so at once, or it would stay
  // active without ever playing.
  EXPECT_TRUE(Refused->UpdateOp(0.1f));

  // A second matinee with the same hero and walls differs from the refused one only in its flag,
  // so the different outcome comes from the flag alone.
  auto* Anyway = MakeMatinee(Hero);
  Anyway->mVerozadaFlags = UGloamSeqAct_VerozadaMatinee::VZM_PlayAnyway;
  Fire(Anyway, 0);
  EXPECT_FALSE(Fired(Anyway, TEXT("Doesn't Fit")));
  EXPECT_TRUE(Anyway->bIsPlaying);
  EXPECT_EQ(Manager->mCurrentMatinee, Anyway);
  EXPECT_EQ(Manager->mPlacementLocation, Before) << "placed at the reference, unsearched";
  EXPECT_EQ(Manager->mPlacementRotation, Hero->Rotation);
  // Once over it lets the manager go.
  while (!Anyway->UpdateOp(0.1f)) {}
  // No sequence ticks this action, so the deactivation that normally follows a finished update is
  // called by hand. The manager is checked only after it.
  Anyway->DeActivated();
  EXPECT_EQ(Manager->mCurrentMatinee, nullptr);
}

TEST_F(VerozadaActionsTest, InOpenSpaceTheSearchFindsRoomAndTheDrawnVariationPlays) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* Matinee = MakeMatinee(Hero);
  // The hero, the box and the input are those of the blocked test, without walls and without the
  // play-anyway flag. Playing therefore means that a place was found.
  Fire(Matinee, 0);
  EXPECT_FALSE(Fired(Matinee, TEXT("Doesn't Fit")));
  EXPECT_TRUE(Matinee->bIsPlaying);
  EXPECT_EQ(Matinee->mCurrentVariation, 0);
}

TEST_F(VerozadaActionsTest, HighEntriesAllGoBeforeAnyMediumAndTheLastOfACyclePlaysAnyway) {
  auto* Choice = Make<UGloamSeqAct_VerozadaAnimVariation>();
  // Sets only priority and weight, so a fresh entry keeps its default used mark.
  auto Entry = [](BYTE _Priority, INT _Weight) {
    FAnimVariationWeight Made;
    Made.mPriority = _Priority;
    Made.mWeight = _Weight;
    return Made;
  };
  // The Medium entry comes first and has the largest single weight, 5 against 1, 2 and 3. Neither
  // its position nor its weight may bring it forward: index 0 has to be the fourth pick.
  Choice->AnimationsWeight = {Entry(ANIMVARIATION_Medium, 5), Entry(ANIMVARIATION_High, 1), Entry(ANIMVARIATION_High, 2),
                              Entry(ANIMVARIATION_High, 3)};
  // Several seeds make it unlikely that the order holds by luck.
  for (INT Seed : {1, 7, 99}) {
    appSrand(Seed);
    // A cycle's state is kept in two places, the mark on each entry and the count in the action.
    // Both are reset, or the next seed would start with entries already used.
    for (FAnimVariationWeight& Made : Choice->AnimationsWeight) Made.bUsed = 0;
    Choice->mUsedCount = 0;
    TArray<INT> Order;
    for (INT Pick = 0; Pick < 4; ++Pick) Order.AddItem(Choice->ChooseEntry());
    EXPECT_EQ(Order(3), 0) << "Medium only once every High was used (seed " << Seed << ")";
    EXPECT_EQ(Choice->ChooseEntry(), INDEX_NONE) << "nothing once all are used";
  }
  // High entries whose weights are all 0 still give one: the last of them.
  Choice->AnimationsWeight = {Entry(ANIMVARIATION_High, 0), Entry(ANIMVARIATION_High, 0)};
  // The new entries carry no used marks, so only the count is left to reset.
  Choice->mUsedCount = 0;
  EXPECT_EQ(Choice->ChooseEntry(), 1);

  // Three entries, each leading to a matinee: the third of a cycle plays anyway, the next cycle's
  // first does not.
  Choice->AnimationsWeight = {Entry(ANIMVARIATION_High, 1), Entry(ANIMVARIATION_High, 1), Entry(ANIMVARIATION_High, 1)};
  FPropertyChangedEvent Edit;
  Edit.Property = FindField<UProperty>(Choice->GetClass(), TEXT("AnimationsWeight"));
  ASSERT_TRUE(Edit.Property);
  // The edit notification is what rebuilds the outputs from the entries. Without it the three
  // links used below would not match the new list. Each label shows the entry's share of the
  // weight: 1 of 3 is 33.33%.
  Choice->PostEditChangeProperty(Edit);
  ASSERT_EQ(Choice->OutputLinks.Num(), 3);
  EXPECT_EQ(Choice->OutputLinks(0).LinkDesc, FString(TEXT("Priority High (33.33%)")));
  TArray<UGloamSeqAct_VerozadaMatinee*> Matinees;
  for (INT Index = 0; Index < 3; ++Index) {
    Matinees.AddItem(Make<UGloamSeqAct_VerozadaMatinee>());
    Choice->LinkOutput(Index, Matinees.Last(), 0);
  }
  // Output and matinee share an index, so the output with an impulse names the chosen matinee;
  // null means that the action chose nothing.
  auto ChosenMatinee = [&]() -> UGloamSeqAct_VerozadaMatinee* {
    for (INT Index = 0; Index < 3; ++Index) {
      if (Choice->OutputLinks(Index).bHasImpulse) return Matinees(Index);
    }
    return nullptr;
  };
  const DWORD Anyway = UGloamSeqAct_VerozadaMatinee::VZM_PlayAnyway;
  // Input 0 begins a new cycle and input 1 draws the next entry of the running one. The three
  // calls together use up all three entries, in any order.
  Fire(Choice, 0);
  ASSERT_TRUE(ChosenMatinee());
  EXPECT_FALSE(ChosenMatinee()->mVerozadaFlags & Anyway);
  Fire(Choice, 1);
  ASSERT_TRUE(ChosenMatinee());
  EXPECT_FALSE(ChosenMatinee()->mVerozadaFlags & Anyway);
  Fire(Choice, 1);
  UGloamSeqAct_VerozadaMatinee* Third = ChosenMatinee();
  ASSERT_TRUE(Third);
  EXPECT_TRUE(Third->mVerozadaFlags & Anyway);
  // A new cycle: whichever is first, its flag is cleared (the third's too, if drawn again).
  Fire(Choice, 0);
  ASSERT_TRUE(ChosenMatinee());
  EXPECT_FALSE(ChosenMatinee()->mVerozadaFlags & Anyway);
  // The first draw of the new cycle is already counted, so the count is 1 and not 0.
  EXPECT_EQ(Choice->mUsedCount, 1);
}

TEST_F(VerozadaActionsTest, TheSequenceTypeAddsTheLastVerozadaLinkAndOtherTypesTakeItAway) {
  auto* Setup = Make<UGloamSeqAct_SetupVerozada>();
  // Three links are there from the start, which is why an added one is found at index 3.
  ASSERT_EQ(Setup->VariableLinks.Num(), 3);
  FPropertyChangedEvent Edit;
  Edit.Property = FindField<UProperty>(Setup->GetClass(), TEXT("mVerozadaType"));
  ASSERT_TRUE(Edit.Property);
  Setup->mVerozadaType = 6;
  Setup->PostEditChangeProperty(Edit);
  ASSERT_EQ(Setup->VariableLinks.Num(), 4);
  EXPECT_EQ(Setup->VariableLinks(3).LinkDesc, FString(TEXT("Last Verozada of Sequence")));
  EXPECT_FALSE(Setup->mSetupFlags & UGloamSeqAct_SetupVerozada::SETUPVZ_PairedType);
  Setup->mVerozadaType = 5;
  // Going from 6 to 5 tests two things at once: the link is not added a second time, and the
  // paired flag depends on the type and not on the link being there.
  Setup->PostEditChangeProperty(Edit);
  EXPECT_EQ(Setup->VariableLinks.Num(), 4) << "type 5 keeps it";
  EXPECT_TRUE(Setup->mSetupFlags & UGloamSeqAct_SetupVerozada::SETUPVZ_PairedType);
  Setup->mVerozadaType = 1;
  // Type 1 follows a type that had both the link and the flag, so this shows that both are removed
  // and not merely left unset.
  Setup->PostEditChangeProperty(Edit);
  EXPECT_EQ(Setup->VariableLinks.Num(), 3);
  EXPECT_FALSE(Setup->mSetupFlags & UGloamSeqAct_SetupVerozada::SETUPVZ_PairedType);
}

}  // namespace
