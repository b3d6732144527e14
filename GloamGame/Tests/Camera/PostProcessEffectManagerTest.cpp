// The post-process effect stack: handles, timelines and blend weights, timed removal, view
// contexts, the layer order, the debug switches and the life of entries and layers.
#include "Camera/GloamPostProcessEffectManager.h"

#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"
#include "GloamPostProcessManagerWrapper.h"
#include "TestLevelBuilder.h"
#include "UnObjBase.h"

#include <gtest/gtest.h>

namespace {

using EState = EGloamPostProcessEffectState;

// The tests here drive one manager through Add, AddBlind and Step, then read its entry map and
// layer arrays directly. Googletest builds a new fixture for each test, so the handle count and
// the lists start afresh. Step updates for View alone; Other exists to own entries that View must
// not see. The assets serve purely as view contexts here.
class PostProcessEffectManagerTest : public testing::Test {
protected:
  void SetUp() override {
    View = ConstructObject<UGloamPostProcessAssetAll>(UObject::GetTransientPackage());
    Other = ConstructObject<UGloamPostProcessAssetAll>(UObject::GetTransientPackage());
  }

  // The handle starts at -1, so a call that issued none would show up as -1 in the caller. With no
  // context given the entry is not tied to a view, which is why the tests using that default still
  // see it through View.
  INT Add(FLOAT _Duration, FLOAT _BlendIn, FLOAT _BlendOut, INT _Priority = 0, UObject* _Context = nullptr) {
    FGloamPostProcessBlendParams Params;
    Params.Duration = _Duration;
    Params.BlendInTime = _BlendIn;
    Params.BlendOutTime = _BlendOut;
    Params.Priority = _Priority;
    INT Handle = -1;
    Manager.AddEffect(Handle, _Context, Params);
    return Handle;
  }
  // A Blind layer at full amount: over the fresh block's amount of 0 it blends to its fade.
  void AddBlind(INT _Handle, FLOAT _Amount = 1.f) {
    FGloamPostProcessBlindParams Blind;
    Blind.Flags = 1;
    Blind.Amount = _Amount;
    CameraEffectStackAddLayer(Manager, _Handle, Blind, nullptr, TEXT("Blind"));
  }
  // The Blind amount a fresh view gets after one update of _DeltaTime.
  FLOAT Step(FLOAT _DeltaTime) {
    // The block is made new before the update. Without that, an amount from the previous step
    // could pass for a result of this one, and an effect that had stopped blending would still
    // seem to show.
    Settings = FPostProcessSettings();
    Manager.Update(_DeltaTime, View, Settings);
    return Settings.Blind.Amount;
  }
  TArray<INT> PanOwners() const {
    TArray<INT> Handles;
    // Array order matters because the update applies layers from front to back, so the owner
    // listed last has the final word.
    for (const auto& Layer : Manager.mPanLayers) Handles.AddItem(Layer.mHandle);
    return Handles;
  }

  FGloamPostProcessEffectManager Manager;
  FPostProcessSettings Settings;
  UObject* View = nullptr;
  UObject* Other = nullptr;
};

// The counter moves on even when the newest handle is freed: after 1, 2, 3 and the removal of 3
// the next is 4. A caller still holding 3 therefore cannot reach somebody else's effect.
TEST_F(PostProcessEffectManagerTest, HandlesCountFromOneAndAreNeverIssuedAgain) {
  EXPECT_EQ(Add(0.f, 0.f, 0.f), 1);
  EXPECT_EQ(Add(0.f, 0.f, 0.f), 2);
  EXPECT_EQ(Add(0.f, 0.f, 0.f), 3);
  // A blend-out time of 0 takes the entry out within the call, with no update needed.
  Manager.RemoveEffect(3, 0.f);
  EXPECT_EQ(Add(0.f, 0.f, 0.f), 4);
  EXPECT_FALSE(Manager.HasEffect(3));
  EXPECT_TRUE(Manager.IsEffectInactive(3));
  EXPECT_FALSE(Manager.IsEffectBlending(3));
  EXPECT_EQ(Manager.GetEffectContext(3), nullptr);
  // Nothing happens to a handle the map does not hold.
  Manager.SetEffectEnabled(3, 0);
  Manager.RemoveEffect(-1, 1.f);
  // Handles 1, 2 and 4 are left; the calls on 3 and -1 neither added nor removed an entry.
  EXPECT_EQ(Manager.mEffects.Num(), 3);
}

TEST_F(PostProcessEffectManagerTest, AnEffectBlendsInHoldsBlendsOutAndGoesPastItsDuration) {
  const INT Handle = Add(2.f, 0.1f, 1.5f, 640);
  AddBlind(Handle);
  struct FStep {
    FLOAT DeltaTime;
    FLOAT Weight;
    EState State;
  };
  // The clock reads 0.05, 0.5, 1.25 and 2.0. Blending in gives 0.05 / 0.1 = 0.5. The fade out
  // begins at 2 - 1.5 = 0.5, and exactly there the weight is still full. At 1.25 the rest is 0.75
  // / 1.5 = 0.5, and at 2.0 it is 0 while the entry still exists.
  const FStep Steps[] = {{0.05f, 0.5f, EState::BlendingIn}, {0.45f, 1.f, EState::Full},
                         {0.75f, 0.5f, EState::BlendingOut}, {0.75f, 0.f, EState::BlendingOut}};
  FLOAT Clock = 0.f;
  for (const FStep& Each : Steps) {
    Clock += Each.DeltaTime;
    const FLOAT Amount = Step(Each.DeltaTime);
    ASSERT_TRUE(Manager.HasEffect(Handle)) << "at " << Clock;
    EXPECT_EQ(Manager.FindEffect(Handle)->mState, Each.State) << "at " << Clock;
    // The clock is a sum of float steps, so the weight is compared with a tolerance.
    EXPECT_NEAR(FGloamPostProcessEffectManager::GetBlendWeight(*Manager.FindEffect(Handle)), Each.Weight, 1e-5f);
    // A weight of 0 does not count: the view keeps its own (disabled) record.
    EXPECT_NEAR(Amount, Each.Weight, 1e-5f) << "at " << Clock;
  }
  // The clock reaches 2.01, past the duration of 2, and the same update drops the entry together
  // with its layer.
  Step(0.01f);
  EXPECT_FALSE(Manager.HasEffect(Handle)) << "removed in the first update past its duration";
  EXPECT_EQ(Manager.mBlindLayers.Num(), 0);
}

// A duration of 0 means no end: after three updates of 100 seconds the weight is still 1.
TEST_F(PostProcessEffectManagerTest, AnEffectWithoutDurationOrBlendsStaysFullUntilRemovedAtOnce) {
  const INT Handle = Add(0.f, 0.f, 0.f);
  AddBlind(Handle);
  // With no blend-in the entry is full as soon as it is added, before an update has run.
  EXPECT_EQ(Manager.FindEffect(Handle)->mState, EState::Full);
  for (INT Frame = 0; Frame < 3; ++Frame) EXPECT_FLOAT_EQ(Step(100.f), 1.f);
  Manager.RemoveEffect(Handle, 0.f);
  EXPECT_FALSE(Manager.HasEffect(Handle));
  EXPECT_EQ(Manager.mBlindLayers.Num(), 0);
}

// Removing an effect halfway through its blend-in must not make the picture jump. The manager
// moves the entry's clock to the point of the fade out that has the same weight, and the fade runs
// on from there.
TEST_F(PostProcessEffectManagerTest, ATimedRemovalDuringTheBlendInFadesOutFromTheWeightReached) {
  const INT Handle = Add(0.f, 0.4f, 0.f);
  AddBlind(Handle);
  // 0.2 of the 0.4 second blend-in gives a weight of 0.5.
  EXPECT_NEAR(Step(0.2f), 0.5f, 1e-5f);
  Manager.RemoveEffect(Handle, 1.f);
  // The pointer is kept across the next calls, which leave the entry in the map. It must not be
  // used after the last step, which removes the entry.
  const FGloamPostProcessEffectEntry* Entry = Manager.FindEffect(Handle);
  // The fade out lasts 1 second, so a weight of 0.5 lies half a second before its end, at clock
  // 0.5.
  EXPECT_NEAR(Entry->mTime, 0.5f, 1e-5f);
  // An update of zero length leaves the clock and the weight where they are, so what is checked
  // next comes from the removal and not from time passing.
  EXPECT_NEAR(Step(0.f), 0.5f, 1e-5f);
  EXPECT_EQ(Entry->mState, EState::BlendingOut);
  EXPECT_TRUE(Manager.IsEffectInactive(Handle)) << "a fresh effect may go under the same handle variable";
  // A second timed removal changes nothing.
  Manager.RemoveEffect(Handle, 5.f);
  EXPECT_FLOAT_EQ(Entry->mBlendOutTime, 1.f);
  // The clock is now 0.75, leaving 0.25 of the 1 second fade. The next step takes it to 1.05, past
  // the end.
  EXPECT_NEAR(Step(0.25f), 0.25f, 1e-5f);
  Step(0.3f);
  EXPECT_FALSE(Manager.HasEffect(Handle));
}

TEST_F(PostProcessEffectManagerTest, ANullViewContextChangesNothingNotEvenClocks) {
  const INT Handle = Add(1.f, 0.5f, 0.f);
  AddBlind(Handle);
  const INT Gone = Add(0.f, 0.f, 0.f);
  AddBlind(Gone);
  // Taking the entry straight out of the map bypasses RemoveEffect, which would have taken the
  // layer too. This leaves a layer whose handle has no entry.
  Manager.mEffects.Remove(Gone);
  FPostProcessSettings Untouched;
  // Ten seconds is far past the duration of 1, so a clock that ran here would have used up the
  // first entry.
  Manager.Update(10.f, nullptr, Untouched);
  EXPECT_FLOAT_EQ(Manager.FindEffect(Handle)->mTime, 0.f);
  EXPECT_EQ(Untouched.Blind.Flags, 0u);
  EXPECT_EQ(Manager.mBlindLayers.Num(), 2) << "the stale layer waits for a real update";
  // With a real context even a zero step sweeps out the layer without an entry, while the first
  // entry keeps its own.
  Step(0.f);
  EXPECT_EQ(Manager.mBlindLayers.Num(), 1);
}

TEST_F(PostProcessEffectManagerTest, AnEntryOfAnotherContextNeitherShowsNorLosesItsLayersButItsClockRuns) {
  const INT Handle = Add(0.f, 0.f, 0.f, 0, Other);
  AddBlind(Handle);
  EXPECT_FLOAT_EQ(Step(0.5f), 0.f);
  EXPECT_EQ(Settings.Blind.Flags, 0u);
  EXPECT_FLOAT_EQ(Manager.FindEffect(Handle)->mTime, 0.5f);
  EXPECT_EQ(Manager.mBlindLayers.Num(), 1);
  const INT Mine = Add(0.f, 0.f, 0.f, 0, View);
  AddBlind(Mine, 0.25f);
  // The newer of two equal priorities goes in front, so the layer tied to Other stands behind this
  // one. Were it not skipped for View, it would be applied last at full weight; 0.25 shows that it
  // was skipped.
  EXPECT_FLOAT_EQ(Step(0.f), 0.25f);
  EXPECT_EQ(Manager.GetEffectContext(Mine), View);
}

// The contexts are marked as pending kill but not yet freed. One is noticed by an update and the
// other by the reference pass, and both ways must clear the entry map and the layer arrays alike.
TEST_F(PostProcessEffectManagerTest, ADeadContextTakesItsEntryAndLayersWithIt) {
  const INT Handle = Add(0.f, 0.f, 0.f, 0, Other);
  AddBlind(Handle);
  const INT Kept = Add(0.f, 0.f, 0.f, 0, View);
  AddBlind(Kept);
  Other->MarkPendingKill();
  Step(0.f);
  EXPECT_FALSE(Manager.HasEffect(Handle));
  EXPECT_TRUE(Manager.HasEffect(Kept));
  EXPECT_EQ(Manager.mBlindLayers.Num(), 1);
  // The collector's purge does the same between updates.
  View->MarkPendingKill();
  TArray<UObject*> Referenced;
  Manager.AddReferencedObjects(Referenced);
  EXPECT_EQ(Manager.mEffects.Num(), 0);
  EXPECT_EQ(Manager.mBlindLayers.Num(), 0);
}

TEST_F(PostProcessEffectManagerTest, LayersGoInByPriorityTheNewestOfEqualsFirstPastLayersOfGoneEntries) {
  FGloamPostProcessPanParams Pan;
  Pan.Flags = 1;
  const INT Five = Add(0.f, 0.f, 0.f, 5);
  const INT OneA = Add(0.f, 0.f, 0.f, 1);
  const INT OneB = Add(0.f, 0.f, 0.f, 1);
  for (INT Handle : {Five, OneA, OneB}) CameraEffectStackAddLayer(Manager, Handle, Pan, nullptr, TEXT("Pan"));
  // Lower priorities stand in front and are applied first. OneB has the same priority as OneA and
  // goes before it, and Five stays at the end.
  EXPECT_EQ(PanOwners(), (TArray<INT>{OneB, OneA, Five}));
  // The gone entries' layers no longer stop the scan.
  Manager.mEffects.Remove(OneA);
  Manager.mEffects.Remove(OneB);
  const INT Three = Add(0.f, 0.f, 0.f, 3);
  CameraEffectStackAddLayer(Manager, Three, Pan, nullptr, TEXT("Pan"));
  // Three is placed just before Five, the first layer with a living entry of at least its
  // priority. The two layers without entries remain because no update has run to sweep them.
  EXPECT_EQ(PanOwners(), (TArray<INT>{OneB, OneA, Three, Five}));
  // A handle without an entry adds nothing.
  CameraEffectStackAddLayer(Manager, OneA, Pan, nullptr, TEXT("Pan"));
  EXPECT_EQ(Manager.mPanLayers.Num(), 4);
}

// B goes in front of A, so the order of application is 0.75 and then 0.25, and the older effect
// wins.
TEST_F(PostProcessEffectManagerTest, TheEarlierOfTwoEqualPrioritiesIsAppliedLast) {
  FGloamPostProcessPanParams First, Second;
  First.Flags = Second.Flags = 1;
  First.Scale = 0.25f;
  Second.Scale = 0.75f;
  const INT A = Add(0.f, 0.f, 0.f, 7);
  CameraEffectStackAddLayer(Manager, A, First, nullptr, TEXT("Pan"));
  const INT B = Add(0.f, 0.f, 0.f, 7);
  CameraEffectStackAddLayer(Manager, B, Second, nullptr, TEXT("Pan"));
  Step(0.f);
  EXPECT_FLOAT_EQ(Settings.Pan.Scale, 0.25f) << "the pan takes its last layer whole";
}

TEST_F(PostProcessEffectManagerTest, TheDebugMenuHidesEffectsByKindNameIgnoringCase) {
  FTestLevelBuilder Level;
  Level.Build();
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  // A failed assertion returns from the test at once, so this stands before the global is
  // replaced; otherwise the global would keep pointing at this test's game.
  ASSERT_TRUE(Game);
  AGloamGameInfo* Saved = GCurrentGameInfo;
  GCurrentGameInfo = Game;
  Game->CheatMenu = ConstructObject<UGloamCheatMenuBase>(Game);
  // The menu is given the addresses of these two locals, so they have to live for as long as
  // layers are being added.
  UBOOL bHideRadialBlur = TRUE, bHideDOF = FALSE;
  Game->CheatMenu->RegisterBoolOption(TEXT("General.PostProcessEffects"), TEXT("Hide RadialBlur"), &bHideRadialBlur, nullptr, NAME_None);
  Game->CheatMenu->RegisterBoolOption(TEXT("General.PostProcessEffects"), TEXT("Hide DOF"), &bHideDOF, nullptr, NAME_None);

  FGloamPostProcessRadialblurParams Blur;
  Blur.Flags = 1;
  const INT Hidden = Add(1.f, 0.f, 0.f);
  // The switch takes effect while the layer is added, matched by the name passed here: Radialblur
  // finds Hide RadialBlur despite the different case. The entry is disabled, yet it is still
  // created and keeps its layer.
  CameraEffectStackAddLayer(Manager, Hidden, Blur, nullptr, TEXT("Radialblur"));
  EXPECT_FALSE(Manager.FindEffect(Hidden)->mEnabled);
  FGloamPostProcessDOFParams Dof;
  Dof.Flags = 1;
  const INT Shown = Add(0.f, 0.f, 0.f);
  CameraEffectStackAddLayer(Manager, Shown, Dof, nullptr, TEXT("DOF"));
  EXPECT_TRUE(Manager.FindEffect(Shown)->mEnabled);
  // The global goes back before the updates. What hides the effect from here on is the flag stored
  // in its entry.
  GCurrentGameInfo = Saved;

  Step(0.5f);
  EXPECT_EQ(Settings.Radialblur.Flags, 0u) << "a disabled entry does not blend";
  EXPECT_FLOAT_EQ(Manager.FindEffect(Hidden)->mTime, 0.5f) << "its clock runs";
  // The clock reaches 1.1, past the duration of 1.
  Step(0.6f);
  EXPECT_FALSE(Manager.HasEffect(Hidden)) << "and expiry still removes it";

  TArray<INT> Found;
  Manager.FindEffectsByName(FString(TEXT("dof")), Found);
  EXPECT_EQ(Found, (TArray<INT>{Shown}));
  Manager.FindEffectsByName(FString(), Found);
  EXPECT_EQ(Found.Num(), 1);
}

TEST_F(PostProcessEffectManagerTest, TheStackNamesItsEntryByItsLastGroupAndAddsOnlyTheGroupsSwitchedOn) {
  FPostProcessSettings Block;
  // The depth of field is on with any bit of its flags word; the others with bit 0.
  Block.DOF.Flags = 0x100;
  // This value lacks bit 0, so Bloom counts as switched off, although the same value switches the
  // depth of field on.
  Block.Bloom.Flags = 0x100;
  Block.Fog.Flags = 1;
  Block.CloakDamage.Flags = 1;
  Block.CloakDamage.ArrayA.AddItem(2.5f);
  const INT Handle = Add(0.f, 0.f, 0.f);
  // TRUE limits the stack to the groups that are switched on. Each added layer renames the entry,
  // so the name left over is that of the last group added, here Fog.
  BuildCameraEffectStack(Manager, Handle, Block, TRUE);
  // The fresh block's EyeFadeDistance is switched on too.
  EXPECT_EQ(Manager.mCloakDamageLayers.Num(), 1);
  EXPECT_EQ(Manager.mDOFLayers.Num(), 1);
  EXPECT_EQ(Manager.mEyeFadeDistanceLayers.Num(), 1);
  EXPECT_EQ(Manager.mFogLayers.Num(), 1);
  EXPECT_EQ(Manager.mBloomLayers.Num(), 0);
  EXPECT_EQ(Manager.mBlindLayers.Num(), 0);
  EXPECT_EQ(Manager.mCloakDamageLayers(0).mParams.ArrayA, (TArray<FLOAT>{2.5f}));
  EXPECT_STREQ(*Manager.FindEffect(Handle)->mName, "Fog");

  const INT All = Add(0.f, 0.f, 0.f);
  // With FALSE the switches are not asked, so Blind gets a layer too. Bloom comes after Fog in the
  // order and gives the name.
  BuildCameraEffectStack(Manager, All, Block, FALSE);
  EXPECT_STREQ(*Manager.FindEffect(All)->mName, "Bloom");
  EXPECT_EQ(Manager.mBlindLayers.Num(), 1);
}

TEST_F(PostProcessEffectManagerTest, ALayerAssetAnimatesAndFadesItsRecordUntilItIsDestroyed) {
  auto* Asset = ConstructObject<UGloamPostProcessAssetPan>(UObject::GetTransientPackage());
  FGloamPostProcessPanParams Pan;
  Pan.Flags = 1;
  Pan.Weight = 0.8f;
  // The blend-in lasts 1 second, so the fade equals the clock: 0.25, 0.5 and 0.75 after the three
  // steps.
  const INT Handle = Add(0.f, 1.f, 0.f);
  CameraEffectStackAddLayer(Manager, Handle, Pan, Asset, TEXT("Pan"));
  TArray<UObject*> Referenced;
  Manager.AddReferencedObjects(Referenced);
  EXPECT_EQ(Referenced, (TArray<UObject*>{Asset})) << "a layer keeps its asset alive";

  // The pan asset replaces the weight by the fade; Scale then takes it.
  Step(0.25f);
  EXPECT_FLOAT_EQ(Settings.Pan.Scale, 0.25f);
  // Being destroyed: dropped from the layer, though this frame still fades through it...
  Asset->MarkPendingKill();
  Step(0.25f);
  EXPECT_EQ(Manager.mPanLayers(0).mOwner, nullptr);
  EXPECT_FLOAT_EQ(Settings.Pan.Scale, 0.5f);
  // ...and the kind's own fade, the same for the pan, goes on from there.
  Step(0.25f);
  EXPECT_FLOAT_EQ(Settings.Pan.Scale, 0.75f);
  EXPECT_EQ(Manager.mPanLayers(0).mParams.Weight, 0.8f) << "only the copy fades";
}

// The class default object gets no manager of its own, while a constructed wrapper has one whose
// first handle will be 1. Starting destruction by hand shows the pointer cleared without waiting
// for the collector.
TEST(PostProcessManagerWrapperTest, TheWrapperOwnsAManagerUnlessItIsTheClassDefault) {
  const auto* Default = UGloamPostProcessManagerWrapper::StaticClass()->GetDefaultObject<UGloamPostProcessManagerWrapper>();
  EXPECT_EQ(Default->mEffectManager, nullptr);
  auto* Wrapper = ConstructObject<UGloamPostProcessManagerWrapper>(UObject::GetTransientPackage());
  ASSERT_NE(Wrapper->mEffectManager, nullptr);
  EXPECT_EQ(Wrapper->mEffectManager->mNextHandle, 1);
  Wrapper->ConditionalBeginDestroy();
  EXPECT_EQ(Wrapper->mEffectManager, nullptr);
}

}  // namespace
