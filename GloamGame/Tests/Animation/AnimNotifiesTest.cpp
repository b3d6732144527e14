// The game's animation notifies: whom each reaches through the animating mesh's owner, what it
// asks of the hero, the NPCs and the UI, and that it does nothing when the owner is missing.
#include "GloamAnimNotifies.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamMarksmanComponent.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUILoadingScreen.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <vector>

// Hears the cues and projectiles an NPC's listeners are told of.
class UAnimNotifyTestListener : public UObject {
  // The last argument names the package the class belongs to. It matches the package that the
  // fixture's SetUp registers, which has to happen before a listener is constructed.
  DECLARE_CLASS(UAnimNotifyTestListener, UObject, 0, AnimNotifiesTest)

public:
  // Kinds in the order heard, so a test can check both which cues arrived and that no extra one
  // did.
  std::vector<BYTE> mCueKinds;
  INT mProjectiles = 0;
  SCRIPT_NATIVE(void, HeardCue, (AGloamPawn_NPC * _NPC, FGloamNPCAudioCue _Cue, UObject* _Object))
  SCRIPT_NATIVE(void, HeardProjectile, (AGloamPawn_NPC * _NPC))
};
// NATIVE enters each handler under its own name. The tests bind delegates by that name as an
// FName, so renaming a handler here means changing the FName text in the tests as well.
IMPLEMENT_CLASS(UAnimNotifyTestListener) {
  NATIVE(HeardCue);
  NATIVE(HeardProjectile);
}
void UAnimNotifyTestListener::HeardCue(AGloamPawn_NPC*, FGloamNPCAudioCue _Cue, UObject*) {
  mCueKinds.push_back(_Cue.mKind);
}
void UAnimNotifyTestListener::HeardProjectile(AGloamPawn_NPC*) { ++mProjectiles; }

namespace {

// The NPC's animation machine as the test sees it: the early interrupts and foot poses it heard.
std::vector<FLOAT> GHeardInterrupts;
// These two lists are globals because the machine builds its state through a factory and the test
// never holds a pointer to it. They outlive a test, so whoever reads them clears them first.
std::vector<BYTE> GHeardFootPoses;

// Records the two events the notifies send to a running machine and answers 1 for them. Any other
// event gets 0 and leaves no trace.
class FAnimNotifyTestState : public FGameState {
public:
  using FGameState::FGameState;
  // Never done, so the state keeps hearing events until the test stops the machine itself.
  UBOOL IsDone() const override { return FALSE; }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    if (const auto* Interrupt = GameStateEventCast<FGloamNPCEarlyInterruptEvent>(_Event)) {
      GHeardInterrupts.push_back(Interrupt->mValue);
      return 1;
    }
    if (const auto* Pose = GameStateEventCast<FGloamNPCFootPoseEvent>(_Event)) {
      // The event carries the notify and its record rather than a finished pose. Asking the notify
      // with that record is what applies the mirroring, so a left pose from a mirrored record is
      // stored as the right one.
      GHeardFootPoses.push_back(Pose->mNotify->FootPoseFor(Pose->mRecord));
      return 1;
    }
    return 0;
  }
};

// Gives each test a running game with a hero, an NPC and a light NPC, so that a notify can be
// fired on the owner it is meant for and on owners it must ignore.
class AnimNotifiesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Must run before the listener is constructed at the end of SetUp, since that needs its class
    // registered.
    UObject::StaticRegisterNativePackage(TEXT("AnimNotifiesTest"),
                                         [](FNativePackageContents& P) { P.Class<UAnimNotifyTestListener>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // Cast gives null for a failed spawn as well as for a wrong class, so the one assertion after
    // the three spawns covers both.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    // The NPC gets a plain controller, which the body position test later uses as a mesh owner to
    // reach the pawn behind it.
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    Lite = Level->Spawn<AGloamNPCLite>(FVector(600, 0, 100));
    ASSERT_TRUE(Hero && NPC && Lite);
    // Stances 0 to 3.
    UGloamNPCMovementDefinition* Table = ConstructObject<UGloamNPCMovementDefinition>(Game);
    // The table decides which stances the NPC accepts: the stance test relies on 3 being present
    // and on 9 being absent.
    for (BYTE Stance = 0; Stance < 4; ++Stance) {
      FGloamNPCStanceEntry Entry;
      Entry.mStance = Stance;
      Table->mEntries.AddItem(Entry);
    }
    NPC->SetStanceTableOverride(Table);
    Listener = ConstructObject<UAnimNotifyTestListener>(Game);
  }

  // A record of a mesh that the actor owns (none: a mesh without an owner).
  FAnimNotifyEventRecord On(AActor* _Owner) {
    // Each call builds a new mesh, so two records made for the same actor differ in their mesh.
    // The test with the hero's body and arms depends on that. Without an owner the game is the
    // outer and the mesh is attached to no actor.
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(_Owner ? (UObject*)_Owner : (UObject*)Game);
    if (_Owner) _Owner->AttachComponent(Mesh);
    FAnimNotifyEventRecord Record;
    Record.MeshComponent = Mesh;
    return Record;
  }
  // Uses the game as outer, so it can be called only once SetUp has started the game.
  template <class T> T* New() { return ConstructObject<T>(Game); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  AGloamNPCLite* Lite = nullptr;
  UAnimNotifyTestListener* Listener = nullptr;
};

TEST_F(AnimNotifiesTest, NPCNotifiesChangeTheNPCAndNothingElse) {
  UGloamAnimNotify_EnableDamage* Enable = New<UGloamAnimNotify_EnableDamage>();
  // Leftovers of an earlier attack: enabling damage has to clear both the count and the list of
  // actors hit, and starting from empty values would not show it.
  NPC->mHitCount = 3;
  NPC->mActorsHit.AddItem(Hero);
  Enable->Notify(On(NPC));
  EXPECT_TRUE(NPC->mbDamageActive);
  EXPECT_EQ(NPC->mHitCount, 0);
  EXPECT_EQ(NPC->mActorsHit.Num(), 0);
  New<UGloamAnimNotify_DisableDamage>()->Notify(On(NPC));
  EXPECT_FALSE(NPC->mbDamageActive);

  // The same notifies on the hero, on a mesh without owner and on a light NPC change no NPC.
  NPC->mHitCount = 2;
  // Damage is off and the count is 2 at this point, so an enable that wrongly reached the NPC
  // would show as TRUE and 0.
  for (AActor* Other : {(AActor*)Hero, (AActor*)nullptr, (AActor*)Lite}) {
    Enable->Notify(On(Other));
    New<UGloamAnimNotify_BodyPosition>()->Notify(On(Other));
  }
  EXPECT_FALSE(NPC->mbDamageActive);
  EXPECT_EQ(NPC->mHitCount, 2);

  // The body position goes through the owner's pawn: the NPC's controller reaches it too.
  UGloamAnimNotify_BodyPosition* Position = New<UGloamAnimNotify_BodyPosition>();
  Position->mBodyPosition = 5;
  // Here the mesh belongs to the controller, not to the pawn, and the notify must still find the
  // NPC through it.
  Position->Notify(On(NPC->Controller));
  EXPECT_EQ(NPC->mBodyPosition, 5);
}

TEST_F(AnimNotifiesTest, TakedownSetsTheStateTheTypesAndTheStateFlag) {
  // A type is a bit number in the mask. Types 1 and 4 make 0x12; enabling them on 0x1 gives 0x13.
  // Without the enable flag the listed bits are cleared: types 0 and 4 make 0x11, and 0x13 without
  // them is 0x2.
  const struct {
    DWORD mFlags;
    std::vector<BYTE> mTypes;
    DWORD mTypesBefore;
    DWORD mTypesAfter;
    UBOOL mbStateFlag;
  } Cases[] = {
      {TAKEDOWNNOTIFY_EnableTypes | TAKEDOWNNOTIFY_StateFlag, {1, 4}, 0x1, 0x13, TRUE},
      {0, {0, 4}, 0x13, 0x2, FALSE},
      // An empty list still sets the state and the flag.
      {TAKEDOWNNOTIFY_StateFlag, {}, 0x5, 0x5, TRUE},
  };
  for (const auto& Case : Cases) {
    UGloamAnimNotify_Takedown* Takedown = New<UGloamAnimNotify_Takedown>();
    Takedown->mTakedownState = 4;
    Takedown->mFlags = Case.mFlags;
    for (BYTE Type : Case.mTypes) Takedown->mTakedownTypes.AddItem(Type);
    NPC->mTakedownState = 0;
    NPC->mTakedownEnableMask = Case.mTypesBefore;
    // The flag starts as the opposite of what is expected, so a notify that left it alone would
    // fail in every case.
    NPC->mStateFlags = Case.mbStateFlag ? 0u : (DWORD)AGloamPawn_NPC::NPCSTATE_TakedownNotifyFlag;
    Takedown->Notify(On(NPC));
    EXPECT_EQ(NPC->GetTakedownState(), 4);
    EXPECT_EQ(NPC->mTakedownEnableMask, Case.mTypesAfter);
    EXPECT_EQ((NPC->mStateFlags & AGloamPawn_NPC::NPCSTATE_TakedownNotifyFlag) != 0, Case.mbStateFlag);
  }
  // An NPC on its way out is not taken down.
  UGloamAnimNotify_Takedown* Takedown = New<UGloamAnimNotify_Takedown>();
  // The state is still 4 from the last case, so 7 would show that the deleted NPC had been
  // changed.
  Takedown->mTakedownState = 7;
  NPC->bDeleteMe = 1;
  Takedown->Notify(On(NPC));
  NPC->bDeleteMe = 0;
  EXPECT_EQ(NPC->GetTakedownState(), 4);
}

TEST_F(AnimNotifiesTest, ChangeStanceTakesItsOwnStanceOrRestoresTheRequested) {
  // The component is wired up by hand: the notify starts from the NPC, and the stance to restore
  // is kept in the component's request.
  UGloamNPCAnimComponent* Holder = ConstructObject<UGloamNPCAnimComponent>(NPC);
  Holder->mOwnerPawn = NPC;
  NPC->mAnimComponent = Holder;
  // The requested stance that a restore goes back to. It differs from the notify's own 3, so the
  // two sources can be told apart.
  NPCAnimGetStanceRequest(Holder)->mStance = 2;
  UGloamAnimNotify_ChangeStance* Stance = New<UGloamAnimNotify_ChangeStance>();
  Stance->mStance = 3;
  Stance->Notify(On(NPC));
  EXPECT_EQ(NPC->mRequestedStance, 3);
  // Restoring ignores its own stance byte.
  Stance->mFlags = CHANGESTANCE_Restore;
  Stance->Notify(On(NPC));
  EXPECT_EQ(NPC->mRequestedStance, 2);
  // Neither applies the stance, and a stance missing from the NPC's table is refused.
  EXPECT_EQ(NPC->mStance, 0);
  // The notify changes the NPC's request alone; the stance in force and the component's copy of it
  // both stay 0.
  EXPECT_EQ(Holder->mStanceByte, 0);
  Stance->mFlags = 0;
  // The table holds 0 to 3, so 9 is refused and the request keeps the 2 that the restore left.
  Stance->mStance = 9;
  Stance->Notify(On(NPC));
  EXPECT_EQ(NPC->mRequestedStance, 2);
}

TEST_F(AnimNotifiesTest, AudioCuesReachNPCListenersOrPlayOnALightNPC) {
  UGloamPawn_AudioCueListener* CueListener = ConstructObject<UGloamPawn_AudioCueListener>(Game);
  // The delegate finds its target by object and function name, so the name must be one the
  // listener class registered as a native.
  CueListener->__OnAudioCue__Delegate.Bind(Listener, FName(TEXT("HeardCue")));
  NPC->mAudioCueListeners.AddItem(CueListener);
  UGloamAnimNotify_AudioCue* Cue = New<UGloamAnimNotify_AudioCue>();
  // The kind a newly made notify starts with, checked before the test overwrites it.
  EXPECT_EQ(Cue->mCue.mKind, 2);
  Cue->mCue.mKind = 7;
  Cue->Notify(On(NPC));
  EXPECT_EQ(Listener->mCueKinds, (std::vector<BYTE>{7}));

  // A light NPC plays it only when it names a cue that has a sound, one at a time.
  Cue->Notify(On(Lite));
  // The cue has a kind but no index or sound yet, which is enough for the NPC's listeners and not
  // for a light NPC.
  EXPECT_FALSE(Lite->mbCueRequestRunning);
  Cue->mCue.mCueIndex = 1;
  // The check needs an object in the sound field and nothing more, so the listener serves.
  Cue->mCue.mSound = Listener;
  Cue->Notify(On(Lite));
  EXPECT_TRUE(Lite->mbCueRequestRunning);
  EXPECT_EQ(Lite->mCueRequest.mKind, 7);
  // The first request is still running, so kind 8 is dropped and does not replace kind 7.
  Cue->mCue.mKind = 8;
  Cue->Notify(On(Lite));
  EXPECT_EQ(Lite->mCueRequest.mKind, 7);

  // An actor that is neither hears nothing.
  Cue->Notify(On(Hero));
  // Still the single cue from the NPC: neither the light NPC's firings nor the hero's reached the
  // listener.
  EXPECT_EQ(Listener->mCueKinds.size(), 1u);
}

TEST_F(AnimNotifiesTest, ProjectilesAndWeaponBindingsReachTheNPC) {
  UGloamPawn_NPCAttackListener* Projectiles = ConstructObject<UGloamPawn_NPCAttackListener>(Game);
  Projectiles->__OnProjectileActivated__Delegate.Bind(Listener, FName(TEXT("HeardProjectile")));
  NPC->AddAttackListener(Projectiles);
  New<UGloamAnimNotify_ActivateProjectile>()->Notify(On(NPC));
  EXPECT_EQ(Listener->mProjectiles, 1);

  // The queue is global and may hold entries from earlier work, which would upset the counts
  // below.
  GetPendingWeaponBinds().Empty();
  UGloamAnimNotify_BindWeapon* Bind = New<UGloamAnimNotify_BindWeapon>();
  Bind->mBindMode = 2;
  // Wider than 32 bits on purpose: cut to a DWORD it would arrive as 0x34567890.
  Bind->mBindValue = 0x1234567890ull;
  Bind->Notify(On(NPC));
  ASSERT_EQ(GetPendingWeaponBinds().Num(), 1);
  EXPECT_EQ(GetPendingWeaponBinds()(0).NPC, NPC);
  EXPECT_EQ(GetPendingWeaponBinds()(0).Mode, 2);
  EXPECT_EQ(GetPendingWeaponBinds()(0).Value, 0x1234567890ull);
  // A destroyed NPC leaves no binding behind that would point at it.
  Level->GetWorld()->DestroyActor(NPC);
  // The binding is looked for after the collection, when an entry still naming the NPC would point
  // at a freed object.
  UObject::CollectGarbage();
  EXPECT_EQ(GetPendingWeaponBinds().Num(), 0);
  // The collection may have freed the NPC, so the fixture's pointer is cleared rather than left
  // dangling.
  NPC = nullptr;
}

TEST_F(AnimNotifiesTest, WeaponBindingsApplyAtTheNPCsNextUpdateOldestFirstAndOnlyItsOwn) {
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 300, 100), 30.f, 80.f, NAME_None,
                                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_TRUE(Other);
  // Modes are queued in the order listed and applied in that order, so {0, 1} draws the weapon and
  // then puts it away, ending at 0, while {1, 0} ends at 1.
  const struct {
    std::vector<INT> mModes;
    BYTE mEquippedBefore;
    BYTE mEquippedAfter;
  } Cases[] = {
      {{0}, 0, 1},     // to the hand: drawn
      {{1}, 1, 0},     // to the sheath: put away
      {{0, 1}, 0, 0},  // the later binding wins
      {{1, 0}, 1, 1},
      {{2}, 1, 1},     // by value: no weapon takes it
  };
  for (const auto& Case : Cases) {
    // The other NPC's binding outlives every case, so without this the next case would start with
    // one entry too many.
    GetPendingWeaponBinds().Empty();
    NPC->mMainWeaponEquipped = Case.mEquippedBefore;
    Other->mMainWeaponEquipped = 0;
    UGloamAnimNotify_BindWeapon* Bind = New<UGloamAnimNotify_BindWeapon>();
    for (INT Mode : Case.mModes) {
      Bind->mBindMode = Mode;
      Bind->Notify(On(NPC));
    }
    // Queued after the NPC's own bindings and with the mode that draws, so applying it during the
    // wrong NPC's update would turn the other's 0 into 1.
    Bind->mBindMode = 0;
    Bind->Notify(On(Other));
    EXPECT_EQ(NPC->mMainWeaponEquipped, Case.mEquippedBefore) << "queued, not applied at the notify";
    NPC->TickSpecial(1.f / 30.f);
    EXPECT_EQ(NPC->mMainWeaponEquipped, Case.mEquippedAfter) << Case.mModes.size() << " bindings from mode " << Case.mModes[0];
    // The other NPC's binding waits for its own update.
    EXPECT_EQ(Other->mMainWeaponEquipped, 0);
    // One entry left proves two things: the NPC's own bindings were taken off the queue, mode 2
    // included, and the other's was not.
    ASSERT_EQ(GetPendingWeaponBinds().Num(), 1);
    EXPECT_EQ(GetPendingWeaponBinds()(0).NPC, Other);
  }
  // The binding from the last case is still queued, and the other NPC's own update now applies it
  // and empties the queue.
  Other->TickSpecial(1.f / 30.f);
  EXPECT_EQ(Other->mMainWeaponEquipped, 1);
  EXPECT_EQ(GetPendingWeaponBinds().Num(), 0);
}

TEST_F(AnimNotifiesTest, FootPosesMirrorAndNameThemselves) {
  // Mirroring swaps left and right within a pair: 0 with 1, and 2 with 3. A value outside the
  // pairs, such as 4, comes back unchanged and gets the fallback text.
  const struct {
    BYTE mPose;
    BYTE mMirrored;
    const char* mComment;
  } Cases[] = {{0, 1, "LFoot Contact"}, {1, 0, "RFoot Contact"}, {2, 3, "LFoot Passing"},
               {3, 2, "RFoot Passing"}, {4, 4, "UnHandled Case"}};
  UGloamAnimNotify_FootPose* Pose = New<UGloamAnimNotify_FootPose>();
  // The record has no mesh: the pose depends on its mirrored flag alone.
  FAnimNotifyEventRecord Mirrored;
  Mirrored.Flags = ANIMNOTIFYF_Mirrored;
  for (const auto& Case : Cases) {
    Pose->mFootPose = Case.mPose;
    EXPECT_EQ(Pose->FootPoseFor(FAnimNotifyEventRecord()), Case.mPose);
    EXPECT_EQ(Pose->FootPoseFor(Mirrored), Case.mMirrored);
    EXPECT_EQ(Pose->GetEditorComment().GetStdString(), Case.mComment);
  }
  EXPECT_EQ(Pose->GetEditorColor(), FColor(0, 255, 0, 255));
  EXPECT_EQ(New<UGloamAnimNotify_HoldLightSourceAtPosition>()->GetEditorComment().GetStdString(), "LSource Pos");
  EXPECT_EQ(New<UGloamAnimNotify_MugNPC>()->GetEditorColor(), UAnimNotify::DefaultNotifyColor);
}

TEST_F(AnimNotifiesTest, InterruptsAndFootPosesReachARunningAnimationMachine) {
  // The lists are shared by the whole program, so a repeated run would otherwise find its earlier
  // entries.
  GHeardInterrupts.clear();
  GHeardFootPoses.clear();
  UGloamNPCAnimComponent* Holder = ConstructObject<UGloamNPCAnimComponent>(NPC);
  NPC->mAnimComponent = Holder;
  FGameStateMachine Machine;
  // The component only points at this local machine, so the pointer has to be cleared before the
  // machine goes out of scope.
  Holder->mStateMachine = &Machine;
  UGloamAnimNotify_EarlyInterrupt* Interrupt = New<UGloamAnimNotify_EarlyInterrupt>();
  // The offset is the value the event carries, which lets the test recognise this notify in the
  // recorded list.
  Interrupt->NotifyOffset = 0.25f;
  UGloamAnimNotify_FootPose* Pose = New<UGloamAnimNotify_FootPose>();
  Pose->mFootPose = FOOTPOSE_LeftPassing;
  FAnimNotifyEventRecord Record = On(NPC);
  Record.Flags = ANIMNOTIFYF_Mirrored;
  Interrupt->Notify(Record);  // not started: nobody hears
  FGameStateMachineDesc Desc;
  // The machine creates the state through this function at its start; until then there is no state
  // to hear an event.
  Desc.Factory = &ConstructGameState<FAnimNotifyTestState>;
  Machine.Start(Desc, nullptr, 1024);
  Interrupt->Notify(Record);
  Pose->Notify(Record);
  // One entry, not two: the interrupt sent before the start was dropped rather than kept for
  // later.
  EXPECT_EQ(GHeardInterrupts, (std::vector<FLOAT>{0.25f}));
  EXPECT_EQ(GHeardFootPoses, (std::vector<BYTE>{FOOTPOSE_RightPassing}));
  Machine.Stop(FALSE);
  Holder->mStateMachine = nullptr;
}

TEST_F(AnimNotifiesTest, TheLightSourcePositionGoesToTheHolder) {
  UGloamAnimNotify_HoldLightSourceAtPosition* Hold = New<UGloamAnimNotify_HoldLightSourceAtPosition>();
  Hold->mLightSourcePosition = 3;
  FAnimNotifyEventRecord Record = On(NPC);
  // The first value of the record ends up as the holder's light source node, while the position
  // comes from the notify itself.
  Record.Values[0] = 12;
  Hold->Notify(Record);  // without a holder: nothing
  UGloamNPCAnimComponent* Holder = ConstructObject<UGloamNPCAnimComponent>(NPC);
  NPC->mAnimComponent = Holder;
  Hold->Notify(Record);
  EXPECT_EQ(Holder->mLightSourcePosition, 3);
  EXPECT_EQ(Holder->mLightSourceNode, 12);
  // Nothing in the test sets this 0.5; it arrives with the notify.
  EXPECT_EQ(Holder->mLightSourceBlend, 0.5f);
}

// Adds held items and a bow to the hero, so that hiding the equipment has something to act on.
class AnimNotifiesHeroItemsTest : public AnimNotifiesTest {
protected:
  void SetUp() override {
    AnimNotifiesTest::SetUp();
    // Starts at 1, so slot 0 is left as the hero made it. The loops over the items in the tests
    // skip it too.
    for (INT Kind = 1; Kind < HELDITEM_Count; ++Kind) Hero->mHeldItems[Kind] = ConstructObject<UStaticMeshComponent>(Hero);
    Marksman = ConstructObject<UGloamMarksmanComponent>(Hero);
    Hero->mMarksmanComponent = Marksman;
    // The light NPC serves as the bow actor. What the tests watch is the bow's mesh, which is a
    // separate component.
    Marksman->mBow = Lite;
    Marksman->mBowMesh = ConstructObject<UStaticMeshComponent>(Hero);
  }
  UMeshComponent* Item(INT _Kind) const { return Hero->mHeldItems[_Kind]; }
  UGloamMarksmanComponent* Marksman = nullptr;
};

TEST_F(AnimNotifiesHeroItemsTest, HideAllEquipmentShowsAtItsEndOnlyWhatItHid) {
  UGloamAnimNotify_HideAllEquipment* Hide = New<UGloamAnimNotify_HideAllEquipment>();
  Hide->mFlags = HIDEEQUIPMENT_ShowAtEnd;
  // Hidden before the notify fires, so the notify did not hide it and must not show it at its end.
  Item(3)->SetHiddenGame(TRUE);
  const FAnimNotifyEventRecord Record = On(Hero);
  Hide->Notify(Record);
  for (INT Kind = 1; Kind < HELDITEM_Count; ++Kind) EXPECT_TRUE(Item(Kind)->HiddenGame) << Kind;
  EXPECT_TRUE(Marksman->mBowMesh->HiddenGame);
  // The same record goes to the start and the end, because what was hidden is remembered for the
  // mesh in the record.
  Hide->NotifyEnd(Record, 0.f);
  for (INT Kind = 1; Kind < HELDITEM_Count; ++Kind) EXPECT_EQ(Item(Kind)->HiddenGame, Kind == 3) << Kind;
  EXPECT_FALSE(Marksman->mBowMesh->HiddenGame);

  // Without ShowAtEnd everything stays hidden.
  Hide->mFlags = 0;
  Hide->Notify(Record);
  Hide->NotifyEnd(Record, 0.f);
  EXPECT_TRUE(Item(1)->HiddenGame);
  EXPECT_TRUE(Marksman->mBowMesh->HiddenGame);
}

TEST_F(AnimNotifiesHeroItemsTest, MeshesSharingTheNotifyKeepTheirOwnHiddenItems) {
  // The hero's body and its first-person arms play the same sequence: the second firing finds
  // the items hidden already, and its end must not forget what the first one hid.
  UGloamAnimNotify_HideAllEquipment* Hide = New<UGloamAnimNotify_HideAllEquipment>();
  // With this flag the end of the arms' firing has a chance to show items, which is the mistake
  // the test guards against.
  Hide->mFlags = HIDEEQUIPMENT_ShowAtEnd;
  const FAnimNotifyEventRecord Body = On(Hero);
  const FAnimNotifyEventRecord Arms = On(Hero);
  Hide->Notify(Body);
  Hide->Notify(Arms);
  // The arms end first. They found everything hidden and so recorded nothing, and nothing may
  // appear until the body's own firing ends.
  Hide->NotifyEnd(Arms, 0.f);
  EXPECT_TRUE(Item(1)->HiddenGame) << "the arms hid nothing";
  Hide->NotifyEnd(Body, 0.f);
  for (INT Kind = 1; Kind < HELDITEM_Count; ++Kind) EXPECT_FALSE(Item(Kind)->HiddenGame) << Kind;
  EXPECT_FALSE(Marksman->mBowMesh->HiddenGame);
}

TEST_F(AnimNotifiesTest, SpawnArrowAsksTheBowMoveToNockAnArrow) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->Controller);
  // The requests have to be created before one can be looked up in the next statement.
  Manager->Controller->CreateMoveRequests();
  auto* Bow = dynamic_cast<FGloamMarksmanMoveRequest*>(Manager->Controller->GetMoveRequest(MOVEREQ_Marksman));
  ASSERT_NE(Bow, nullptr);
  UGloamAnimNotify_SpawnArrow* Spawn = New<UGloamAnimNotify_SpawnArrow>();
  // Fired on the NPC first, while the count is 0, so a request raised for the wrong owner would be
  // seen.
  Spawn->Notify(On(NPC));
  EXPECT_EQ(Bow->NockRequested, 0);
  Spawn->Notify(On(Hero));
  EXPECT_EQ(Bow->NockRequested, 1);
}

TEST_F(AnimNotifiesTest, FadeToBlackHoldsTheScreenForItsReasonWithoutAnOwner) {
  UGloamUIComponentManager* Manager = ConstructObject<UGloamUIComponentManager>(Game);
  Game->UIComponentManager = Manager;
  UGloamAnimNotify_FadeToBlack* Fade = New<UGloamAnimNotify_FadeToBlack>();
  Fade->mFlags = FADETOBLACK_ToBlack;
  // A negative duration asks for the screen's own default time, which is what the remaining time
  // is compared with below.
  Fade->mDuration = -1.f;
  Fade->Notify(On(nullptr));  // no transition screen yet: nothing
  auto* Screen = Cast<UGloamUITransitionScreenComponent>(
      Manager->RegisterComponent(UGloamUITransitionScreenComponent::StaticClass(), GLOAMUI_TransitionScreen));
  ASSERT_NE(Screen, nullptr);
  Fade->Notify(On(nullptr));
  // The reasons are a bit mask with one bit for each holder of the black screen. The notify has
  // set its own bit and no other.
  EXPECT_EQ(Screen->ShowReasons, 1u << BLACKSCREEN_AnimNotify);
  EXPECT_EQ(GetBlendedFloatTarget(Screen->Opacity), 1.f);
  EXPECT_FLOAT_EQ(BlendedFloatGetRemainingTime(Screen->Opacity), Screen->DefaultShowTime);

  // Another reason keeps the screen black when the notify lets go.
  Screen->FadeOut(0.f, 2);
  Fade->mFlags = 0;
  Fade->mDuration = 0.25f;
  // With no flags the notify clears its own bit. The bit for reason 2 remains, so the target
  // opacity stays 1 and the 0.25 has no visible effect yet.
  Fade->Notify(On(Hero));
  EXPECT_EQ(Screen->ShowReasons, 1u << 2);
  EXPECT_EQ(GetBlendedFloatTarget(Screen->Opacity), 1.f);
  // Letting go of the last reason leaves the mask empty, and now the screen fades towards 0 over
  // the time given here.
  Screen->FadeIn(0.25f, 2);
  EXPECT_EQ(GetBlendedFloatTarget(Screen->Opacity), 0.f);
  EXPECT_FLOAT_EQ(BlendedFloatGetRemainingTime(Screen->Opacity), 0.25f);
}

}  // namespace

TEST_F(AnimNotifiesTest, AShakeNotifyStartsThePlayersShakeOfItsKind) {
  UGloamShakeSystemComponent* Shakes = Hero->mShakeSystem;
  ASSERT_NE(Shakes, nullptr);
  UGloamShakeEvent* Thud = New<UGloamShakeEvent>();
  Thud->Duration = 1.f;
  // One kind gets a shake, so kind 4 has none to start and kind 3 does.
  Shakes->mShakeKinds[3] = Thud;
  UGloamAnimNotify_ShakeEvent* Notify = New<UGloamAnimNotify_ShakeEvent>();
  Notify->mShakeKind = 4;  // a kind without a shake
  Notify->Notify(On(Hero));
  EXPECT_EQ(Shakes->mEntries.Num(), 0);
  Notify->mShakeKind = 3;
  Notify->Notify(On(NPC));
  EXPECT_EQ(Shakes->mEntries.Num(), 0) << "only the hero's animations shake the player";
  Notify->Notify(On(Hero));
  // Asserted before the entry is read, since indexing an empty list would be invalid.
  ASSERT_EQ(Shakes->mEntries.Num(), 1);
  EXPECT_EQ(Shakes->mEntries(0).Event, Thud);
}

namespace {

TEST_F(AnimNotifiesTest, AHandsBlendReachesOnlyTheHeroOfARunningGame) {
  auto* Blend = New<UGloamAnimNotify_HandsBlending>();
  Blend->mBlendTime = 0.4f;
  Blend->mHandsState = 3;
  Blend->Notify(On(NPC));
  EXPECT_FALSE(Hero->mbHandsBlendPending);
  // An editor preview: no game runs.
  AGameInfo* Running = Level->GetWorldInfo()->Game;
  // The game is taken away only for this one firing and put back afterwards, because the last part
  // needs it and so does the fixture.
  Level->GetWorldInfo()->Game = nullptr;
  Blend->Notify(On(Hero));
  EXPECT_FALSE(Hero->mbHandsBlendPending);
  Level->GetWorldInfo()->Game = Running;
  Blend->Notify(On(Hero));
  EXPECT_TRUE(Hero->mbHandsBlendPending);
  // The notify leaves a pending request with its time and state on the hero; the blend itself is
  // not run here.
  EXPECT_FLOAT_EQ(Hero->mHandsBlendTime, 0.4f);
  EXPECT_EQ(Hero->mHandsBlendState, 3);
}

}  // namespace

namespace {

TEST_F(AnimNotifiesTest, TwoSpawnAmmoNotifiesLeaveOneArrowInTheHandAndLayingItOnTheBowTakesIt) {
  auto* Spawn = New<UGloamAnimNotify_NPCSpawnAmmo>();
  auto* Lay = New<UGloamAnimNotify_NPCAttachAmmoToWeapon>();
  Lay->Notify(On(NPC));  // nothing held: nothing happens
  EXPECT_EQ(NPC->mHeldAmmo, nullptr);
  Spawn->Notify(On(NPC));
  AGloamProjectile* First = NPC->mHeldAmmo;
  ASSERT_TRUE(First);
  EXPECT_EQ(First->Owner, NPC);
  // Spawning while an arrow is held replaces it: the old one is destroyed and a new one takes its
  // place, so the NPC never holds two.
  Spawn->Notify(On(NPC));
  ASSERT_TRUE(NPC->mHeldAmmo);
  EXPECT_NE(NPC->mHeldAmmo, First);
  EXPECT_TRUE(First->IsPendingKillActor()) << "the first one was laid away";
  // Kept aside because laying the arrow clears the NPC's pointer, and the test still has to ask
  // what became of it.
  AGloamProjectile* Second = NPC->mHeldAmmo;
  Lay->Notify(On(NPC));
  EXPECT_EQ(NPC->mHeldAmmo, nullptr);
  EXPECT_TRUE(Second->IsPendingKillActor());
  // The hero's mesh and a prop's spawn nothing.
  Spawn->Notify(On(Hero));
  Spawn->Notify(On(nullptr));
  EXPECT_EQ(NPC->mHeldAmmo, nullptr);
}

}  // namespace
