// The NPC pawn's takedown answers (which types it allows, their level-script events, its body for
// the drag and the lock-on), its carried items (their sockets, their destruction and what a theft
// leaves behind) and its carried props.
#include "GloamCustomHardestModeManager.h"
#include "WorldLifeTestSupport.h"

#include "AI/GloamAIManager.h"
#include "GloamAIContainerManager.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_NpcDead.h"
#include "GloamSeqEvt_NpcLooted.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnController.h"
#include "UnSequenceVariables.h"

// A player whose notice test answers as the test says.
class ANPCLootTestPlayer : public AGloamPlayerController {
  // The package named here is the one the fixture's SetUp registers, which lets GiveHero spawn
  // this class as a controller.
  DECLARE_CLASS(ANPCLootTestPlayer, AGloamPlayerController, 0, NPCTakedownLootTest)

public:
  UBOOL bNoticed = FALSE;
  // Replaces the real test, so that a theft's outcome depends on bNoticed alone and not on
  // distance, view or chance.
  UBOOL IsPickpocketNoticed() override { return bNoticed; }
};
IMPLEMENT_CLASS(ANPCLootTestPlayer) {}

namespace {

// Builds the chain the pawn reads its data through: pawn, definition, default data set. Tests
// change Data and see the effect in the pawn's answers.
class NPCTakedownLootTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs again for every test, the derived prop tests included, while the package
    // registration lasts for the whole process. The check keeps it to one registration.
    if (!UObject::IsNativePackageRegistered(TEXT("NPCTakedownLootTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("NPCTakedownLootTest"), [](FNativePackageContents& P) { P.Class<ANPCLootTestPlayer>(); });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // Made only if the game did not bring its own. Tests write to both managers directly, so
    // neither may be null.
    if (!Game->CustomHardestModeManager) Game->CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(Game);
    if (!Game->AIManager) Game->AIManager = ConstructObject<UGloamAIManager>(Game);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    // The manager is made by hand, so its link back to the pawn has to be set by hand too.
    NPC->mContainerManager->mOwner = NPC;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    Data = ConstructObject<UGloamNPCDataSet>(NPC);
    NPC->mNPCDefinition->mDefaultData = Data;
  }
  void SetAware(UBOOL _bAware) {
    // The container and the flag are changed together, so the pawn gives the same answer whichever
    // of the two it consults.
    NPC->mContainerManager->mCurrentContainer = _bAware ? 5 : 1;
    if (_bAware) {
      NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_Aware;
    } else {
      NPC->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_Aware;
    }
  }
  // A carried item in the slot, hanging on the NPC.
  AActor* Carry(INT _Slot) {
    // Items are stacked 20 units apart by slot: slot 0 is 20 above the pawn's location, slot 3 is
    // 80 above.
    AActor* Item = Level->Spawn<AGloamSmartObject>(NPC->Location + FVector(0.f, 0.f, 20.f * (_Slot + 1)));
    if (!Item) return nullptr;
    // The item gets a real base here; otherwise the later checks that Base is null would pass
    // without any detaching.
    Item->SetBase(NPC, FVector(0.f, 0.f, 1.f), TRUE);
    // The slot is not checked, so callers must pass 0 to 6.
    NPC->mCarriedItems[_Slot] = Item;
    return Item;
  }
  // A hero with a player controller (the theft's notice test), known to the NPC.
  ANPCLootTestPlayer* GiveHero() {
    auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(300.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                         AGloamPawn_Hero::StaticClass(), ANPCLootTestPlayer::StaticClass()));
    if (!Hero) return nullptr;
    // The pawn looks for the thief through mHero, so a hero who is only spawned would not be
    // found.
    NPC->mHero = Hero;
    return Cast<ANPCLootTestPlayer>(Hero->Controller);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCDataSet* Data = nullptr;
};

TEST_F(NPCTakedownLootTest, AnAwareGuardThatIsNotVulnerableRefusesEveryTakedownType) {
  // All eight bits are set, so a refusal below can only come from awareness and not from the mask.
  NPC->mTakedownEnableMask = 0xFF;
  SetAware(TRUE);
  for (INT Type = 0; Type < 8; ++Type) EXPECT_FALSE(NPC->IsTakedownTypeEnabled((BYTE)Type)) << Type;
  NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_Vulnerable;
  for (INT Type = 0; Type < 8; ++Type) EXPECT_TRUE(NPC->IsTakedownTypeEnabled((BYTE)Type)) << "vulnerable " << Type;
  NPC->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_Vulnerable;
  SetAware(FALSE);
  // 0x05 is binary 101, so types 0 and 2 are enabled and type 1 is not.
  NPC->mTakedownEnableMask = 0x05;
  EXPECT_TRUE(NPC->IsTakedownTypeEnabled(0));
  EXPECT_FALSE(NPC->IsTakedownTypeEnabled(1));
  EXPECT_TRUE(NPC->IsTakedownTypeEnabled(2));
  // The mask is one byte, with bits 0 to 7. Type 9 has no bit and must be refused, not wrapped
  // round to bit 1.
  EXPECT_FALSE(NPC->IsTakedownTypeEnabled(9)) << "past the mask";
}

TEST_F(NPCTakedownLootTest, TheRestrictedTakedownOptionKeepsTypesOneAndTwoAndLeavesRegularOnesToKindEight) {
  // With every type enabled in the mask, the option alone decides the cases below.
  NPC->mTakedownEnableMask = 0xFF;
  Game->CustomHardestModeManager->SetSwitch(CHM_NoTakedown, TRUE);
  const struct {
    BYTE Kind;
    BYTE Type;
    UBOOL bEnabled;
  } Cases[] = {{0, 0, FALSE}, {8, 0, TRUE}, {8, 1, FALSE}, {8, 2, FALSE}, {0, 3, TRUE}};
  // With the option on, type 0 is refused to kind 0 but allowed to kind 8, types 1 and 2 are
  // refused even to kind 8, and type 3 is untouched.
  for (const auto& Case : Cases) {
    NPC->mNPCKind = Case.Kind;
    EXPECT_EQ(NPC->IsTakedownTypeEnabled(Case.Type), Case.bEnabled) << "kind " << (INT)Case.Kind << " type " << (INT)Case.Type;
  }
}

TEST_F(NPCTakedownLootTest, TheTakedownTableNamesTheEventsAndTypeFiveIsNeverConfigured) {
  EXPECT_FALSE(NPC->IsTakedownConfigValid(0)) << "an empty table";
  // The position in the table is the takedown type, so the entries run from TD_0 for type 0 to
  // TD_5 for type 5.
  for (INT Type = 0; Type < 6; ++Type) Data->mTakedownEvents.AddItem(FName(*FString::Printf(TEXT("TD_%d"), Type)));
  // An entry that exists but names no event has to count as not configured, just like one past the
  // end.
  Data->mTakedownEvents[2] = NAME_None;
  EXPECT_TRUE(NPC->IsTakedownConfigValid(0));
  EXPECT_FALSE(NPC->IsTakedownConfigValid(2)) << "no event";
  // TD_5 was added above, so this refusal is a rule about type 5 itself and not a gap in the
  // table.
  EXPECT_FALSE(NPC->IsTakedownConfigValid(5)) << "whatever the table holds";
  EXPECT_EQ(NPC->GetTakedownKismetEventName(3), FName(TEXT("TD_3")));
  EXPECT_EQ(NPC->GetTakedownKismetEventName(6), NAME_None) << "past the table";
  EXPECT_FALSE(NPC->IsTakedownConfigValid(200));

  // The takedown code asks by script.
  UFunction* Function = NPC->FindFunction(FName(TEXT("GetTakedownKismetEventName")));
  ASSERT_NE(Function, nullptr);
  // ProcessEvent reads and writes this memory by the script function's parameter layout, so the
  // arguments come first, in order, with the return value last. ReturnValue starts as NAME_None,
  // so TD_4 can only have come from the call.
  struct {
    BYTE Kind;
    FName ReturnValue;
  } Parms{4, NAME_None};
  NPC->ProcessEvent(Function, &Parms);
  EXPECT_EQ(Parms.ReturnValue, FName(TEXT("TD_4")));
}

TEST_F(NPCTakedownLootTest, OnlyAStandingNPCThatNoVerozadaHoldsCanBeTakenDown) {
  const struct {
    const char* Name;
    INT Health;
    BYTE Lying;
    DWORD Flags3;
    UBOOL bCan;
  } Cases[] = {
      {"standing", 100, 0, 0, TRUE},
      {"down on the ground", 100, 1, 0, FALSE},
      {"held by a verozada", 100, 0, 1u << 6, FALSE},
      {"dead", 0, 0, 0, FALSE},
  };
  for (const auto& Case : Cases) {
    // Each case writes all three fields, so nothing carries over from the case before.
    NPC->Health = Case.Health;
    NPC->mLyingState = Case.Lying;
    NPC->mNPCFlags3 = Case.Flags3;
    EXPECT_EQ(NPC->CanBeTakenDown(), Case.bCan) << Case.Name;
  }
  // The hero's takedown search asks by name.
  NPC->Health = 100;
  // The last case left the health at zero; all three fields go back to the standing case before
  // the script call.
  NPC->mLyingState = 0;
  NPC->mNPCFlags3 = 0;
  UFunction* Function = NPC->FindFunction(FName(TEXT("CanBeTakenDown")));
  ASSERT_NE(Function, nullptr);
  // There are no arguments, so the return value is the whole parameter block. It starts FALSE, so
  // only the call can make it TRUE.
  struct {
    UBOOL ReturnValue;
  } Parms{FALSE};
  NPC->ProcessEvent(Function, &Parms);
  EXPECT_TRUE(Parms.ReturnValue);
}

TEST_F(NPCTakedownLootTest, TheStateBoundTypeFollowsTheNPCAndBlockFlagsWrapAtThirtyTwo) {
  NPC->UpdateTakedownAvailableType();
  // 0x08 is bit 3, so type 3 is the one bound to the NPC's state. It is offered while the NPC is
  // unaware and withdrawn once it is aware.
  EXPECT_EQ(NPC->mTakedownEnableMask, 0x08);
  SetAware(TRUE);
  NPC->UpdateTakedownAvailableType();
  EXPECT_EQ(NPC->mTakedownEnableMask, 0x00);
  NPC->mTakedownEnableMask = 0;
  NPC->SetBlockFlag(33);
  // 33 modulo 32 is 1, and 1 shifted left by 1 is 0x02.
  EXPECT_EQ(NPC->mTakedownEnableMask, 0x02) << "33 wraps to 1";
  NPC->SetBlockFlag(12);
  // 1 shifted left by 12 is 0x1000, which has no bits in the low byte, so the mask keeps its
  // value.
  EXPECT_EQ(NPC->mTakedownEnableMask, 0x02) << "past the byte";
  NPC->ClearBlockFlag(1);
  EXPECT_EQ(NPC->mTakedownEnableMask, 0x00);
}

TEST_F(NPCTakedownLootTest, OnlyASettledBodyOfADraggableKindIsDraggedAndLockOnFollowsTheOverrideState) {
  // The conditions for dragging are added one at a time: death, then the settled body state, then
  // the definition's flag. Only the last step turns the answer to yes.
  NPC->Health = 0;
  EXPECT_FALSE(NPC->IsDraggable()) << "dead but not settled";
  NPC->mBodyState = AGloamPawn_NPC::BODYSTATE_Draggable;
  EXPECT_FALSE(NPC->IsDraggable()) << "its kind is not draggable";
  NPC->mNPCDefinition->mFlags |= UGloamNPCDefinition::NPCDEF_Draggable;
  EXPECT_TRUE(NPC->IsDraggable());
  EXPECT_TRUE(NPC->IsLying());
  NPC->Health = 100;
  // The body state is still set to draggable, so it does not make a living NPC count as lying. For
  // the living, mLyingState decides, as the next step shows.
  EXPECT_FALSE(NPC->IsLying());
  NPC->mLyingState = 1;
  EXPECT_TRUE(NPC->IsLying());

  for (BYTE State = 0; State < 10; ++State) {
    // Only the override state changes in this loop. States 0, 2, 3 and 5 allow the lock-on; the
    // other six up to 9 refuse it.
    NPC->mOverrideState = State;
    const UBOOL bLockable = State == 0 || State == 2 || State == 3 || State == 5;
    EXPECT_EQ(NPC->IsLockable(), bLockable) << (INT)State;
  }
}

TEST_F(NPCTakedownLootTest, LootOutsideTheSevenSlotsAnswersNoneAndDestroyingDetachesTheItem) {
  AActor* Item = Carry(3);
  ASSERT_NE(Item, nullptr);
  NPC->mCarriedItemSockets[3] = FName(TEXT("LootBelt"));
  EXPECT_EQ(NPC->GetLootInstance(3), Item);
  EXPECT_EQ(NPC->GetLootSocketName(3), FName(TEXT("LootBelt")));
  // The valid slots are 0 to 6, so 7 is the first one outside.
  for (INT Slot : {-1, 7, 100}) {
    EXPECT_EQ(NPC->GetLootInstance(Slot), nullptr) << Slot;
    EXPECT_EQ(NPC->GetLootSocketName(Slot), NAME_None) << Slot;
    NPC->DestroyLoot(Slot);
  }
  // Slot 4 is valid but empty. The item in slot 3 serves as witness for this call and for the ones
  // outside the range.
  NPC->DestroyLoot(4);
  EXPECT_EQ(NPC->mCarriedItems[3], Item) << "an empty or outside slot changes nothing";
  NPC->DestroyLoot(3);
  EXPECT_EQ(NPC->mCarriedItems[3], nullptr);
  EXPECT_EQ(Item->Base, nullptr);
  // Either mark is accepted as proof of destruction. The item is read after being destroyed, so it
  // must not have been collected yet.
  EXPECT_TRUE(Item->IsPendingKillActor() || Item->bDeleteMe);
}

TEST_F(NPCTakedownLootTest, ATheftDetachesTheItemFiresTheLootedEventAndLeavesAStimulusWithTheSwitchOn) {
  ANPCLootTestPlayer* Player = GiveHero();
  ASSERT_NE(Player, nullptr);
  auto* Looted = ConstructObject<UGloamSeqEvt_NpcLooted>(NPC);
  // The pawn finds its looted events through GeneratedEvents; an event missing from that list
  // would not be told of the theft.
  NPC->GeneratedEvents.AddItem(Looted);
  NPC->mPickpocketNoticeDelay = 2.5f;
  AActor* Stranger = Level->Spawn<AGloamSmartObject>(FVector(500.f, 0.f, 0.f));
  AActor* Item = Carry(5);
  ASSERT_TRUE(Item && Stranger);

  // The pickup is matched against the seven slots by the actor itself, so one that hangs in none
  // of them changes nothing.
  NPC->OnChildPickedUp(Stranger, nullptr, NAME_None, NAME_None);
  EXPECT_EQ(NPC->mCarriedItems[5], Item) << "not one of its items";
  NPC->OnChildPickedUp(Item, nullptr, NAME_None, NAME_None);
  EXPECT_EQ(NPC->mCarriedItems[5], nullptr);
  EXPECT_EQ(Item->Base, nullptr);
  EXPECT_EQ(Looted->mLootSlot, 5);
  EXPECT_EQ(NPC->mPendingStimulusType, 0) << "the notice switch is off";

  // Turns on the switch that was off for the first theft. From here on a theft can leave a
  // stimulus: 41 when the player is noticed and 42 when not.
  Game->AIManager->mStateFlags |= UGloamAIManager::STATE_PickpocketNotice;
  Player->bNoticed = TRUE;
  NPC->OnChildPickedUp(Carry(1), nullptr, NAME_None, NAME_None);
  EXPECT_EQ(NPC->mPendingStimulusType, 41);
  // The delay is the one set on the pawn at the top of the test, taken over as the stimulus
  // starts.
  EXPECT_FLOAT_EQ(NPC->mPendingStimulusDelay, 2.5f);

  // Counting down already: the delay is kept.
  NPC->mPendingStimulusType = 42;
  // bNoticed is still TRUE, so a newly started stimulus would read 41 with a delay of 2.5. Finding
  // 42 and 0.75 afterwards shows that the running one was left alone.
  NPC->mPendingStimulusDelay = 0.75f;
  NPC->OnChildPickedUp(Carry(2), nullptr, NAME_None, NAME_None);
  EXPECT_EQ(NPC->mPendingStimulusType, 42) << "42 stays 42";
  EXPECT_FLOAT_EQ(NPC->mPendingStimulusDelay, 0.75f);

  Player->bNoticed = FALSE;
  // Cleared to zero so that the next theft starts a new stimulus; a pending one would be kept and
  // hide the result.
  NPC->mPendingStimulusType = 0;
  NPC->mPendingStimulusDelay = 0.f;
  NPC->OnChildPickedUp(Carry(4), nullptr, NAME_None, NAME_None);
  EXPECT_EQ(NPC->mPendingStimulusType, 42);

  NPC->mPendingStimulusType = 0;
  // Health zero makes the NPC a body. The notice switch is still on, so its death is what must
  // hold the stimulus back.
  NPC->Health = 0;
  // The item's property listener reaches it by name.
  UFunction* Function = NPC->FindFunction(FName(TEXT("OnChildPickedUp")));
  ASSERT_NE(Function, nullptr);
  // Four arguments in the order of the script function's parameters, with no return value. The
  // item goes into the first of them, as in the direct calls above.
  struct {
    AActor* Owner;
    UObject* Instigator;
    FName ArrayName;
    FName PropertyName;
  } Parms{Carry(6), nullptr, NAME_None, FName(TEXT("mIsPickedUp"))};
  NPC->ProcessEvent(Function, &Parms);
  EXPECT_EQ(NPC->mCarriedItems[6], nullptr) << "a body is still robbed";
  EXPECT_EQ(NPC->mPendingStimulusType, 0) << "but notices nothing";
}

TEST_F(NPCTakedownLootTest, ALootedEventFiresTheOutputOfTheSlotWithTheItemTakenAndTheHero) {
  ANPCLootTestPlayer* Player = GiveHero();
  ASSERT_NE(Player, nullptr);
  auto* Sequence = ConstructObject<USequence>(UObject::GetTransientPackage());
  // An event needs three links: its parent sequence, its entry in that sequence's object list, and
  // its entry in the pawn's GeneratedEvents, through which the pawn reaches it.
  auto Place = [&](USequenceEvent* _Event) {
    _Event->ParentSequence = Sequence;
    Sequence->SequenceObjects.AddItem(_Event);
    NPC->GeneratedEvents.AddItem(_Event);
  };
  auto* Looted = ConstructObject<UGloamSeqEvt_NpcLooted>(Sequence);
  auto* Dead = ConstructObject<UGloamSeqEvt_NpcDead>(Sequence);
  Place(Looted);
  Place(Dead);
  auto* Loot = ConstructObject<USeqVar_Object>(Sequence);
  // Linked before the theft, because the variable is filled as the event fires.
  ASSERT_TRUE(Looted->LinkVariable(TEXT("Loot"), Loot));
  ASSERT_EQ(Looted->OutputLinks.Num(), GLOAM_NPCLootSlotCount) << "one output per slot";

  AActor* Item = Carry(4);
  NPC->OnChildPickedUp(Item, nullptr, NAME_None, NAME_None);
  EXPECT_EQ(Looted->TriggerCount, 1);
  EXPECT_EQ(Looted->Originator, NPC);
  EXPECT_EQ(Looted->Instigator, NPC->mHero);
  EXPECT_EQ(Looted->mLoot, Item);
  EXPECT_EQ(Loot->ObjValue, Item) << "the loot reaches what the event starts";
  // Item was taken from slot 4, so output 4 alone may carry an impulse. The other six must stay
  // quiet.
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    EXPECT_EQ(Looted->OutputLinks(Slot).bHasImpulse != 0, Slot == 4) << Slot;
  }
  EXPECT_EQ(Dead->TriggerCount, 0) << "only looted events";

  // A slot outside the seven has no output: nothing fires.
  NPC->NotifyLooted(GLOAM_NPCLootSlotCount);
  NPC->NotifyLooted(-1);
  EXPECT_EQ(Looted->TriggerCount, 1);
}

// Props on a mesh with a hand socket only.
class NPCPropsTest : public NPCTakedownLootTest {
protected:
  void SetUp() override {
    NPCTakedownLootTest::SetUp();
    auto* Asset = ConstructObject<USkeletalMesh>(NPC);
    auto* Hand = ConstructObject<USkeletalMeshSocket>(Asset);
    Hand->SocketName = FName(TEXT("Hand"));
    Asset->Sockets.AddItem(Hand);
    auto* Body = ConstructObject<USkeletalMeshComponent>(NPC);
    Body->SkeletalMesh = Asset;
    // The pawn's mesh is replaced, so that socket lookups run against an asset whose content is
    // known: one socket, Hand.
    NPC->Mesh = Body;
    Item = ConstructObject<UGloamNPCPropItem>(NPC);
    Item->mStaticMesh = ConstructObject<UStaticMesh>(NPC);
    Item->mHandSocketName = FName(TEXT("Hand"));
    // The asset has no socket called Back, so stowing fails until a test points this name at Hand.
    Item->mStowedSocketName = FName(TEXT("Back"));
  }
  UGloamNPCPropItem* Item = nullptr;
};

TEST_F(NPCPropsTest, AStowWithoutTheStowedSocketKeepsThePropInHandAndSlotsPastThreeChangeNothing) {
  // Setting a prop tries to stow it at once. In mPropInHand 0 means stowed, 1 in hand and 2
  // dropped.
  NPC->SetPropItem(Item, 0);
  ASSERT_NE(NPC->mPropComponents[0], nullptr) << "a static mesh gets its component";
  EXPECT_EQ(NPC->mPropInHand[0], 1) << "the mesh has no \"Back\": the stow falls back to the hand";
  // Both names now lead to the same socket, so only mPropInHand tells a stowed prop from a held
  // one.
  Item->mStowedSocketName = FName(TEXT("Hand"));
  NPC->StowProp(0);
  EXPECT_EQ(NPC->mPropInHand[0], 0);
  NPC->HoldProp(0);
  EXPECT_EQ(NPC->mPropInHand[0], 1);

  // A pawn has three prop slots, 0 to 2, so 3 is the first one outside. The prop in slot 0 must
  // come through all these calls unchanged.
  for (INT Slot : {-1, 3, 40}) {
    NPC->SetPropItem(Item, Slot);
    NPC->StowProp(Slot);
    NPC->DropProp(Slot);
    EXPECT_EQ(NPC->GetPropItem(Slot), nullptr) << Slot;
  }
  EXPECT_EQ(NPC->GetPropItem(0), Item);
  EXPECT_EQ(NPC->mPropItems[1], nullptr);
}

TEST_F(NPCPropsTest, ADropLeavesTheSlotDroppedOnceAndAStowedPropStaysUnlessItsCarryModeSaysSo) {
  NPC->SetPropItem(Item, 1);
  // Changed only after SetPropItem, so the prop starts in the hand and the stow that follows is
  // the step that puts it away.
  Item->mStowedSocketName = FName(TEXT("Hand"));
  NPC->StowProp(1);
  NPC->DropProp(1);
  EXPECT_EQ(NPC->mPropInHand[1], 0) << "stowed, carry mode 0";
  Item->mCarryMode = UGloamNPCPropItem::CARRYMODE_DropWhenStowed;
  // Kept in a local, since the drop clears the slot and the component could not be reached through
  // the pawn afterwards.
  UPrimitiveComponent* Component = NPC->mPropComponents[1];
  NPC->DropProp(1);
  EXPECT_EQ(NPC->mPropInHand[1], 2);
  EXPECT_EQ(NPC->mPropComponents[1], nullptr);
  EXPECT_TRUE(Component->HiddenGame);
  // The slot has no component any more, so a second drop must stop at the dropped state without
  // touching one.
  NPC->DropProp(1);
  EXPECT_EQ(NPC->mPropInHand[1], 2) << "dropped already";
}

TEST_F(NPCPropsTest, AMeshIsAttachedAtASocketOncePerRecord) {
  FGloamNPCSocketAttachment Record;
  Record.mSocketName = FName(TEXT("Hand"));
  Record.mMesh = ConstructObject<USkeletalMesh>(NPC);
  NPC->AttachMeshAtSocket(Record);
  // The same record again: it matches the stored one, so no second component is made.
  NPC->AttachMeshAtSocket(Record);
  ASSERT_EQ(NPC->mSocketAttachments.Num(), 1);
  EXPECT_NE(NPC->mSocketAttachments[0].mComponent, nullptr);
  // Differs from Record in mValue alone, which shows that mValue is part of what makes two records
  // the same.
  FGloamNPCSocketAttachment Other = Record;
  Other.mValue = 1;
  NPC->AttachMeshAtSocket(Other);
  EXPECT_EQ(NPC->mSocketAttachments.Num(), 2) << "another second word";
  FGloamNPCSocketAttachment NoSocket = Record;
  NoSocket.mSocketName = NAME_None;
  NPC->AttachMeshAtSocket(NoSocket);
  EXPECT_EQ(NPC->mSocketAttachments.Num(), 2);
  NPC->DetachMeshAtSocket(Record);
  ASSERT_EQ(NPC->mSocketAttachments.Num(), 1);
  // Detaching removed the entry with the matching value and left the one with 1, although both
  // name the same socket and mesh.
  EXPECT_EQ(NPC->mSocketAttachments[0].mValue, 1);
}

TEST_F(NPCPropsTest, RecordedPropActionsOfThisNPCAreReplayedAndForgotten) {
  NPC->SetPropItem(Item, 0);
  Item->mStowedSocketName = FName(TEXT("Hand"));
  TArray<FGloamNPCPropAction>& Actions = GetRecordedPropActions();
  // The list is shared by all NPCs and outlives the test. It is emptied here to drop earlier
  // entries, and again at the end so that no pointer to this level's pawns stays in it.
  Actions.Empty();
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(400.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                               AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(Other, nullptr);
  // One action for each pawn. Replaying for NPC must take out its own entry and leave the one for
  // Other in place.
  Actions.AddItem({NPC, FGloamNPCPropAction::PROPACTION_Stow, NAME_None});
  Actions.AddItem({Other, FGloamNPCPropAction::PROPACTION_Hold, NAME_None});
  NPC->ReplayPropActions();
  // The prop was in the hand after SetPropItem, because Back did not resolve, so 0 shows that the
  // recorded stow was really carried out.
  EXPECT_EQ(NPC->mPropInHand[0], 0);
  ASSERT_EQ(Actions.Num(), 1);
  EXPECT_EQ(Actions[0].mNPC, Other);
  Actions.Empty();
}

TEST_F(NPCPropsTest, FocusImpactPointsGoOnABoneOfEachDescriptorDrawnByTheGamesRandomNumbers) {
  USkeletalMesh* Asset = Cast<USkeletalMeshComponent>(NPC->Mesh)->SkeletalMesh;
  // The order gives the bone indices: Root is 0, then head 1, neck 2 and spine 3. With Root in
  // front, an index into the descriptor's names differs from the bone index.
  for (const TCHAR* Bone : {TEXT("Root"), TEXT("Bone-Head"), TEXT("Bone-Neck"), TEXT("Bone-Spine")}) {
    FMeshBone Entry;
    Entry.Name = FName(Bone);
    Asset->RefSkeleton.AddItem(Entry);
  }
  // Only descriptor 1 gets bones. Descriptor 0 stays empty and must be skipped, which leaves one
  // point in all.
  Data->mFocusImpactDescriptors[1].mBoneNames = {FName(TEXT("Bone-Head")), FName(TEXT("Bone-Neck")), FName(TEXT("Bone-Spine"))};
  Data->mFocusImpactDescriptors[1].mBaseScale = 0.5f;
  // The charge entry is found by bone name, so a curve is made only when the draw lands on the
  // neck.
  FGloamNPCFocusImpactEntry Charge;
  Charge.mBoneName = FName(TEXT("Bone-Neck"));
  Charge.mChargeDuration = 3.f;
  Data->mFocusImpactEntries.AddItem(Charge);
  for (INT Seed : {1, 7, 12345}) {
    // The generator is seeded twice with the same number: once to work out the draw here, once so
    // that the pawn makes the same draw. A draw of 7 gives 1 + 7 % 3 = 2, the neck. An extra
    // random call ahead of the pawn's choice would break the match.
    appSrand(Seed);
    const INT Expected = 1 + appRand() % 3;
    appSrand(Seed);
    // Emptied for each seed, so that index 0 below is the point just built and not one from an
    // earlier round.
    NPC->mFocusImpactPoints.Empty();
    ASSERT_EQ(NPC->BuildFocusImpactPoints(), 1) << "the first descriptor names no bones";
    const UGloamFocusImpactPoint* Point = NPC->mFocusImpactPoints(0);
    EXPECT_EQ(Point->mBoneIndex, Expected) << Seed;
    // The kind is the index of the descriptor the point came from, not its place in the list of
    // points, which is 0.
    EXPECT_EQ(Point->mKind, 1);
    EXPECT_EQ(Point->mNPC, NPC);
    EXPECT_EQ(Point->mBaseScale, 0.5f);
    EXPECT_EQ(Point->mChargeCurve != nullptr, Expected == 2) << "only the neck has a curve";
  }
}

}  // namespace
