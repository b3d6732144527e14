// The test map's medallion and safe as the player works them, and its three puzzles under the
// debug bit that starts them solved. The hero stands 150 units before each, his targeting offers
// it and the player presses "Interact". The player's action map carries the groups of the game's
// controls: while a puzzle runs the tools menu and the mini map are locked and the puzzles' own
// actions free, at the gameplay level, and its end undoes that. The test ends the hero's hand
// animations as his animation tree would.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamDreskHandsComponent.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "GSOBActionUseComboLockPlayerNode.h"
#include "GSOBActionUseDialPlayerNode.h"
#include "GSOBActionUseMedallionPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GameContent.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectDebugSettings.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Player/3C/Gloam3CHelpers.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnGameInfo.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr FLOAT PuzzleFrame = 1.f / 30.f;
constexpr DWORD GameplayLevel = 1u << 6;

class TestMapPuzzlesTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    // The game's controls: their groups and actions, whose locks the puzzles change.
    Actions->Initialize(nullptr);
    ASSERT_TRUE(Actions->mActionMapSchemeList) << "the game's scheme list";
    Medallion = Level->FindActor<AGloamSmartObject>(TEXT("TestMedallion"));
    Safe = Level->FindActor<AGloamSmartObject>(TEXT("TestSafe"));
    ComboLock = Level->FindActor<AGloamSmartObject>(TEXT("TestComboLock"));
    ASSERT_TRUE(Medallion && Safe && ComboLock);
    EXPECT_EQ(Medallion->Location, FVector(-650, 970, 0));
    EXPECT_EQ(Safe->Location, FVector(-150, 970, 0));
    Player->SpawnPlayerCamera();
    Player->PlayerInput = ConstructObject<UGloamPlayerInput>(Player);
    ASSERT_TRUE(Map.Game->PostProcessManagerWrapper);
    // The HUD's prompts, which nothing of the map's run makes yet.
    ASSERT_TRUE(Map.Game->UIComponentManager);
    Map.Game->UIComponentManager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions);
    Hero->SetPhysics(PHYS_Falling);
    Level->BeginPlay();
    // The smart objects build themselves in the first frame of play.
    Tick();
    ASSERT_TRUE(Medallion->mSystemComponent && Safe->mSystemComponent && ComboLock->mSystemComponent);
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) Level->Tick(PuzzleFrame);
  }
  // One press: held for a frame, let go for a frame.
  void Press(const TCHAR* _Action, INT _Times = 1) {
    for (INT Index = 0; Index < _Times; ++Index) {
      Actions->Analog[FName(_Action)] = 1.f;
      Tick();
      Actions->Analog.erase(FName(_Action));
      Tick();
    }
  }
  void EndHands(AGloamSmartObject* _Object, const TCHAR* _Animation) {
    EndHeroAnimation(_Object, Hero, _Animation);
    Tick();
  }

  // 150 units before the object, facing it: south of the north wall's puzzles, north of the
  // combination lock.
  void StandBefore(AGloamSmartObject* _Object) {
    const UBOOL bSouth = _Object->Location.Y > 0.f;
    const FRotator Facing(0, bSouth ? 16384 : -16384, 0);
    Hero->SetLocation(FVector(_Object->Location.X, _Object->Location.Y + (bSouth ? -150.f : 150.f), Hero->Location.Z));
    Hero->SetRotation(Facing);
    Player->SetRotation(Facing);
  }
  INT MoveKind() const { return Hero->m3CComponentManager->Controller ? Hero->m3CComponentManager->Controller->CurrentMoveKind : -1; }
  // The node's frame while it runs on the hero's flow.
  FComplexInteractionFrame* Running(AGloamSmartObject* _Object, const TCHAR* _Node) const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(_Object->mSystemComponent->mLogicImplementor);
    auto* Node = Cast<UGSOBActionComplexInteractionNodeBase>(UObject::StaticFindObject(nullptr, nullptr, _Node));
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Node && Trees && Trees->FindFlowBySource(Hero, Instance, Stack) ? Node->FindPlayerFrame(Stack) : nullptr;
  }
  // The player walks up, the targeting offers the object's action, and he presses "Interact".
  // A node that may end in its first tick is not waited for.
  void ApproachAndUse(AGloamSmartObject* _Object, const TCHAR* _Action, const TCHAR* _Node, UBOOL _bWaitForNode = TRUE) {
    StandBefore(_Object);
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, _Object, _Action);
    }
    ASSERT_TRUE(bOffered) << _Action << " is offered to the hero";
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    if (!_bWaitForNode) return;
    for (INT Frames = 0; Frames < 15 && !Running(_Object, _Node); ++Frames) Tick();
    ASSERT_TRUE(Running(_Object, _Node)) << "Interact started " << _Node;
    FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(Request && Request->Ticket) << "the interaction state holds the object's slot";
    Ticket = Request->Ticket;
  }

  FGSOPropertyValue* Property(AGloamSmartObject* _Object, const TCHAR* _Name, const TCHAR* _Group) const {
    FGSOPropertyHandle Handle;
    return _Object->mSystemComponent->FindProperty(Handle, FName(_Name), FName(_Group)) && Handle.IsValid() ? Handle.Value : nullptr;
  }
  INT Int(AGloamSmartObject* _Object, const TCHAR* _Name, const TCHAR* _Group) const {
    const FGSOPropertyValue* Value = Property(_Object, _Name, _Group);
    if (Value && Value->GetType() == GSOPROP_Int) return static_cast<const FGSOPropertyInt*>(Value)->Value;
    if (Value && Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value;
    return -999;
  }
  FLOAT Float(AGloamSmartObject* _Object, const TCHAR* _Name, const TCHAR* _Group) const {
    const FGSOPropertyValue* Value = Property(_Object, _Name, _Group);
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -999.f;
  }
  // The mesh parameter's current value; -1 when it was never set.
  static FLOAT MeshParameter(UPrimitiveComponent* _Primitive, INT _Index) {
    const auto* Mesh = Cast<UMeshComponent>(_Primitive);
    for (INT Fade = 0; Mesh && Fade < Mesh->FadedParameters.Num(); ++Fade) {
      if (Mesh->FadedParameters(Fade).ParameterIndex == _Index) return Mesh->FadedParameters(Fade).CurrentValue;
    }
    return -1.f;
  }

  // The gameplay-level lock of every action of the group.
  UBOOL GroupLockedAtGameplay(const TCHAR* _Group) const {
    const TArray<FName>* Group = Actions->mGroupMap.Find(FName(_Group));
    if (!Group || Group->Num() == 0) return FALSE;
    for (const FName& Action : *Group) {
      const FGloamActionMapEntry* Entry = Actions->mActionMap.Find(Action);
      if (!Entry || !(Entry->LockFlags & GameplayLevel)) return FALSE;
    }
    return TRUE;
  }
  void ExpectPuzzleGroups(UBOOL _bRunning, const TCHAR* _When) const {
    EXPECT_EQ(GroupLockedAtGameplay(TEXT("ToolsMenu")), _bRunning) << _When;
    EXPECT_EQ(GroupLockedAtGameplay(TEXT("UIMiniMap")), _bRunning) << _When;
    EXPECT_EQ(GroupLockedAtGameplay(TEXT("Medallion")), !_bRunning) << _When;
  }

  // The HUD's prompt is up.
  static UBOOL PromptShown(const TCHAR* _Prompt) {
    const UGloamUIContextualActionsComponent* Prompts = GetContextualActions();
    return Prompts && Prompts->IsActionRequested(FName(_Prompt));
  }

  void StartSolved() {
    ASSERT_TRUE(Map.Game->SmartObjectDebugSettings);
    Map.Game->SmartObjectDebugSettings->mFlags |= GSODEBUG_PuzzlesStartSolved;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Medallion = nullptr;
  AGloamSmartObject* Safe = nullptr;
  AGloamSmartObject* ComboLock = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
};

const TCHAR* const MedallionNode = TEXT("GloamSmartObjects.MedallionTree.Rings");
const TCHAR* const SafeNode = TEXT("GloamSmartObjects.SafeTree.Dials");
const TCHAR* const ComboLockNode = TEXT("GloamSmartObjects.ComboLockTree.UseLock");

TEST_F(TestMapPuzzlesTest, ThePlayerSetsTheMedallionsRingsAndItsCombinationSolvesIt) {
  // The puzzles' actions as an earlier puzzle left them.
  Actions->LockGroup(FName(TEXT("Medallion")), ACTIONLOCK_Gameplay);
  ASSERT_NO_FATAL_FAILURE(ApproachAndUse(Medallion, TEXT("UseMedallion"), MedallionNode));
  ExpectPuzzleGroups(TRUE, "while the medallion runs");
  EXPECT_TRUE(PromptShown(TEXT("CA_MedallionSwitchRing")) && PromptShown(TEXT("CA_MedallionInsert")));
  EXPECT_FALSE(PromptShown(TEXT("CA_MedallionTurn"))) << "no ring active yet";
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionFirstSetupDone"), TEXT("Medallion")), 1);
  // The level script found the first ring's symbol: it shows at its solution, (1 + 1) / 8.
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionSymbol1Found"), TEXT("Medallion")), 1);
  EXPECT_FLOAT_EQ(MeshParameter(Medallion->GetMesh(FName(TEXT("Medallion"))), 26), 0.25f);
  Tick();
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionActiveRing"), TEXT("Medallion")), MEDALLION_NoActiveRing);

  // Selecting a ring: the button's press, the hands' activation, their end.
  auto SelectUp = [&] {
    Press(TEXT("MedallionSelectUp"));
    EndHands(Medallion, TEXT("MedallionRingActivate"));
    EndHands(Medallion, TEXT("MedallionPushButton"));
    Tick();
  };
  // A turn: a second of the ring's blend, then the hands' end.
  auto Turn = [&](const TCHAR* _Action, const TCHAR* _Animation) {
    Press(_Action);
    Tick(35);
    EndHands(Medallion, _Animation);
    Tick();
  };
  // Rings 1 to 4 solve at 1, 0, 7 and 2; every one starts at 0.
  SelectUp();
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionActiveRing"), TEXT("Medallion")), 0) << "up from no ring is the first";
  EXPECT_TRUE(PromptShown(TEXT("CA_MedallionTurn")));
  Turn(TEXT("MedallionSelectLeft"), TEXT("MedallionTurnButtonDown"));
  EXPECT_FLOAT_EQ(Float(Medallion, TEXT("mMedallionRing1Angle"), TEXT("Medallion")), 45.f);
  SelectUp();
  SelectUp();
  Turn(TEXT("MedallionSelectRight"), TEXT("MedallionTurnButtonUp"));
  EXPECT_FLOAT_EQ(Float(Medallion, TEXT("mMedallionRing3Angle"), TEXT("Medallion")), 315.f) << "right from 0 is 7";
  SelectUp();
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionActiveRing"), TEXT("Medallion")), 3);
  Turn(TEXT("MedallionSelectLeft"), TEXT("MedallionTurnButtonDown"));
  Turn(TEXT("MedallionSelectLeft"), TEXT("MedallionTurnButtonDown"));
  EXPECT_FLOAT_EQ(Float(Medallion, TEXT("mMedallionRing4Angle"), TEXT("Medallion")), 90.f);
  SelectUp();
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionRequestedRing"), TEXT("Medallion")), 0) << "up from ring 3 is ring 0";
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionSucceeded"), TEXT("Medallion")), 0) << "not tried yet";

  // Trying ends the node, solved, and the end gives the groups back.
  Press(TEXT("MedallionTryCombination"));
  Tick(30);
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionSucceeded"), TEXT("Medallion")), 1);
  EXPECT_FALSE(Running(Medallion, MedallionNode));
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  ExpectPuzzleGroups(FALSE, "after the medallion");
  EXPECT_FLOAT_EQ(MeshParameter(Medallion->GetMesh(FName(TEXT("Medallion"))), 26), 0.f) << "the symbols hide again";
  EXPECT_FALSE(PromptShown(TEXT("CA_MedallionTurn")) || PromptShown(TEXT("CA_MedallionSwitchRing")) || PromptShown(TEXT("CA_MedallionInsert")));
}

TEST_F(TestMapPuzzlesTest, ThePlayerTurnsTheSafesDialsToItsCodeAndItOpens) {
  // A dial at 36 degrees of ten numbers shows 9.
  static_cast<FGSOPropertyFloat*>(Property(Safe, TEXT("mDialAngle"), TEXT("Dial1")))->Value = 0.f;
  static_cast<FGSOPropertyFloat*>(Property(Safe, TEXT("mDialAngle"), TEXT("Dial2")))->Value = 36.f;
  ASSERT_NO_FATAL_FAILURE(ApproachAndUse(Safe, TEXT("UseSafe"), SafeNode));
  auto* Frame = static_cast<FGSOSafeDialFrame*>(Running(Safe, SafeNode));
  ASSERT_TRUE(Frame && Frame->GetKind() == GSOFRAME_SafeDial);
  EXPECT_EQ(Frame->mCurrentNumber[0], 0);
  EXPECT_EQ(Frame->mCurrentNumber[1], 9);
  ExpectPuzzleGroups(TRUE, "while the safe runs");
  EXPECT_TRUE(PromptShown(TEXT("CA_DialTurn")) && PromptShown(TEXT("CA_DialSwitch")));
  // The level script found the second dial's digit: it shows as (7 + 1) / 10.
  EXPECT_FLOAT_EQ(MeshParameter(Safe->GetMesh(FName(TEXT("Dial2"))), 23), 0.8f);
  EXPECT_FLOAT_EQ(MeshParameter(Safe->GetMesh(FName(TEXT("Dial1"))), 23), 0.f);
  Tick();

  // The code is 4 7: the first dial up four numbers, a turn and the hand's unwind each.
  auto TurnOut = [&] {
    for (INT Frames = 0; Frames < 60 && Int(Safe, TEXT("mDialRotateInProgress"), TEXT("Safe")); ++Frames) Tick();
    EXPECT_EQ(Int(Safe, TEXT("mDialRotateInProgress"), TEXT("Safe")), 0);
  };
  for (INT Step = 0; Step < 4; ++Step) {
    Press(TEXT("SafeNumberUp"));
    TurnOut();
  }
  EXPECT_NEAR(Float(Safe, TEXT("mDialAngle"), TEXT("Dial1")), 216.f, 0.01f) << "number 4 of 10";
  ASSERT_TRUE(Running(Safe, SafeNode));

  // The hand moves to the second dial: out, across, in.
  Press(TEXT("SafeNextDial"));
  EXPECT_EQ(Int(Safe, TEXT("mRequestedDial"), TEXT("Safe")), 1);
  EndHands(Safe, TEXT("DialActionIKOut"));
  // Across, his hands reach for the second dial's socket, 12 east and 20 south of the safe, 70 up.
  ASSERT_TRUE(Hero->mHandsComponent);
  for (const FGloamHandRecord& Hand : Hero->mHandsComponent->Hands) {
    EXPECT_TRUE(Hand.SmartObjectHandUse.mFlags & FGloamSmartObjectHandUse::HANDUSE_BlendOut);
    EXPECT_EQ(Hand.SmartObjectHandUse.mTargetLocation, FVector(-138.f, 950.f, 70.f));
  }
  EndHands(Safe, TEXT("DialActionIKMove"));
  EndHands(Safe, TEXT("DialActionIKIn"));
  Tick();
  EXPECT_EQ(Int(Safe, TEXT("mActiveDial"), TEXT("Safe")), 1);
  // Down from 9 to 7; the last turn opens the safe once the hand has unwound.
  Press(TEXT("SafeNumberDown"));
  TurnOut();
  ASSERT_TRUE(Running(Safe, SafeNode));
  EXPECT_EQ(Int(Safe, TEXT("mSucceeded"), TEXT("Safe")), 0);
  Press(TEXT("SafeNumberDown"));
  TurnOut();
  Tick(30);
  EXPECT_EQ(Int(Safe, TEXT("mSucceeded"), TEXT("Safe")), 1);
  EXPECT_FALSE(Running(Safe, SafeNode)) << "an open safe completes its node";
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  EXPECT_NEAR(Float(Safe, TEXT("mDialAngle"), TEXT("Dial2")), 108.f, 0.01f) << "number 7 of 10";
  ExpectPuzzleGroups(FALSE, "after the safe");
  EXPECT_FALSE(PromptShown(TEXT("CA_DialTurn")) || PromptShown(TEXT("CA_DialSwitch")));
}

// Under the debug bit the medallion's rings stand at their solutions as it starts; trying ends it
// solved.
TEST_F(TestMapPuzzlesTest, TheDebugBitStartsTheMedallionSolved) {
  StartSolved();
  Actions->LockGroup(FName(TEXT("Medallion")), ACTIONLOCK_Gameplay);
  ASSERT_NO_FATAL_FAILURE(ApproachAndUse(Medallion, TEXT("UseMedallion"), MedallionNode));
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionSucceeded"), TEXT("Medallion")), 1);
  const FLOAT Solution[] = {45.f, 0.f, 315.f, 90.f};
  for (INT Ring = 0; Ring < 4; ++Ring) {
    EXPECT_FLOAT_EQ(Float(Medallion, *FString::Printf(TEXT("mMedallionRing%dAngle"), Ring + 1), TEXT("Medallion")), Solution[Ring]) << Ring;
  }
  Tick(2);
  Press(TEXT("MedallionTryCombination"));
  Tick(30);
  EXPECT_FALSE(Running(Medallion, MedallionNode));
  EXPECT_EQ(Int(Medallion, TEXT("mMedallionSucceeded"), TEXT("Medallion")), 1);
  ExpectPuzzleGroups(FALSE, "after the medallion");
}

// The safe shows its code at once and opens in its first tick, whatever its dials showed.
TEST_F(TestMapPuzzlesTest, TheDebugBitStartsTheSafeOpen) {
  StartSolved();
  Actions->LockGroup(FName(TEXT("Medallion")), ACTIONLOCK_Gameplay);
  ASSERT_NO_FATAL_FAILURE(ApproachAndUse(Safe, TEXT("UseSafe"), SafeNode, FALSE));
  Tick(30);
  EXPECT_FALSE(Running(Safe, SafeNode));
  EXPECT_EQ(Int(Safe, TEXT("mSucceeded"), TEXT("Safe")), 1);
  EXPECT_NEAR(Float(Safe, TEXT("mDialAngle"), TEXT("Dial1")), 216.f, 0.01f);
  EXPECT_NEAR(Float(Safe, TEXT("mDialAngle"), TEXT("Dial2")), 108.f, 0.01f);
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  ExpectPuzzleGroups(FALSE, "after the safe");
}

// The combination lock's wheels show 3 1 4 and it succeeds as it starts.
TEST_F(TestMapPuzzlesTest, TheDebugBitStartsTheCombinationLockSolved) {
  StartSolved();
  Actions->LockGroup(FName(TEXT("Medallion")), ACTIONLOCK_Gameplay);
  ASSERT_NO_FATAL_FAILURE(ApproachAndUse(ComboLock, TEXT("UseComboLock"), ComboLockNode, FALSE));
  Tick(30);
  EXPECT_EQ(Int(ComboLock, TEXT("mSucceeded"), TEXT("ComboLock")), 1);
  const INT Code[] = {3, 1, 4};
  for (INT Slot = 0; Slot < 3; ++Slot) {
    EXPECT_EQ(Int(ComboLock, TEXT("mComboSlotState"), *FString::Printf(TEXT("Wheel%d"), Slot + 1)), Code[Slot]) << Slot;
  }
  EXPECT_FALSE(Running(ComboLock, ComboLockNode));
  ExpectPuzzleGroups(FALSE, "after the combination lock");
}

TEST_F(TestMapPuzzlesTest, TheCombinationLocksSlotsStepWithinTheirRangesAndWaitOutTheOverride) {
  // Its first wheel made a slot of 1 to 4 that wraps, standing at 1; a start slot past the last.
  UGSOConfigDataComboLockSlotInstance* Wheel = nullptr;
  UGSOConfigDataComboLockInstance* Lock = nullptr;
  for (UGSOConfigDataInstance* Instance : ComboLock->mSystemComponent->mConfigDataInstances) {
    if (auto* Slot = Cast<UGSOConfigDataComboLockSlotInstance>(Instance); Slot && Slot->GetGroupName() == FName(TEXT("Wheel1"))) Wheel = Slot;
    if (auto* Entry = Cast<UGSOConfigDataComboLockInstance>(Instance)) Lock = Entry;
  }
  ASSERT_TRUE(Wheel && Lock);
  Wheel->mSlotDefault = 1;
  Wheel->mSlotMin = 1;
  Wheel->mSlotMax = 4;
  Lock->mStartSlot = 7;
  static_cast<FGSOPropertyInt*>(Property(ComboLock, TEXT("mComboSlotState"), TEXT("Wheel1")))->Value = 1;
  Actions->LockGroup(FName(TEXT("Medallion")), ACTIONLOCK_Gameplay);
  ASSERT_NO_FATAL_FAILURE(ApproachAndUse(ComboLock, TEXT("UseComboLock"), ComboLockNode));
  EXPECT_EQ(Int(ComboLock, TEXT("mComboCurrentSlot"), TEXT("ComboLock")), 2) << "a start slot of N or more starts at N - 1";
  ExpectPuzzleGroups(TRUE, "while the lock runs");
  EXPECT_TRUE(PromptShown(TEXT("ComboLockNextSlot")) && PromptShown(TEXT("ComboLockStateUp"))) << "its first and third inputs";

  Press(TEXT("ComboLockPreviousSlot"), 2);
  ASSERT_EQ(Int(ComboLock, TEXT("mComboCurrentSlot"), TEXT("ComboLock")), 0);
  Press(TEXT("ComboLockStateDown"));
  EXPECT_EQ(Int(ComboLock, TEXT("mComboSlotState"), TEXT("Wheel1")), 4) << "down from 1 wraps to 4";
  Press(TEXT("ComboLockStateUp"));
  EXPECT_EQ(Int(ComboLock, TEXT("mComboSlotState"), TEXT("Wheel1")), 1) << "up from 4 wraps to 1";

  // A level script takes control: the press waits, and is carried out once control comes back.
  static_cast<FGSOPropertyBool*>(Property(ComboLock, TEXT("mComboOverrideActive"), TEXT("ComboLock")))->Value = TRUE;
  Press(TEXT("ComboLockStateUp"));
  Tick(3);
  EXPECT_EQ(Int(ComboLock, TEXT("mComboSlotState"), TEXT("Wheel1")), 1);
  static_cast<FGSOPropertyBool*>(Property(ComboLock, TEXT("mComboOverrideActive"), TEXT("ComboLock")))->Value = FALSE;
  Tick();
  EXPECT_EQ(Int(ComboLock, TEXT("mComboSlotState"), TEXT("Wheel1")), 2);

  ComboLock->RequestInteractionCancellation(Ticket, 1, 2);
  Tick(60);
  EXPECT_FALSE(Running(ComboLock, ComboLockNode));
  ExpectPuzzleGroups(FALSE, "after the lock");
  EXPECT_FALSE(PromptShown(TEXT("ComboLockNextSlot")) || PromptShown(TEXT("ComboLockStateUp")));
}

}  // namespace
