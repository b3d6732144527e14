// Placed sound emitters: the spline emitter's placement as the listener moves, its geometry, the
// grouped emitter's positions, and joining and leaving a group.
#include "AkSoundAssets.h"
#include "GloamAudioComponent.h"
#include "GloamAudioDevice.h"
#include "GloamSoundEmitter.h"
#include "HitsTestSupport.h"
#include "UnAkComponent.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnSplineComponent.h"
#include "UnTexture.h"

#include <gtest/gtest.h>

namespace {

class SoundEmitterTest : public FHitsTest {
protected:
  // Gives null when nothing of the class was spawned, so the tests check the result before they
  // use it.
  template <class T> T* Spawn(const FVector& _At) { return Cast<T>(Level->Spawn(T::StaticClass(), _At)); }
};

TEST_F(SoundEmitterTest, TheSplineSoundMovesOnlyWhenTheListenerMovedFiftyOnSomeAxis) {
  auto* River = Spawn<AGloamSplineSoundEmitter>(FVector(0, 0, 0));
  ASSERT_TRUE(River && River->mSpline && River->mAudioComponent);
  River->mAudioComponent->PlayEvent = ConstructObject<UAkEvent>(River);
  River->mAudioComponent->PlayEvent->mEventName = TEXT("Play_River");
  // A straight river along X, from the actor to 1000 units east.
  River->UpdateSplineGeometry();
  // UpdateSplineGeometry has seen to the key at the actor, so this is the second key. The tangents
  // are worked out from the neighbouring keys and must therefore come after it.
  River->mSpline->SplineInfo.AddPoint(1.f, FVector(1000, 0, 0));
  River->mSpline->SplineInfo.AutoSetTangents(0.f);
  River->mAudioComponent->Play();
  UAkComponent* Sound = River->mAudioComponent->FindEmitter(River);
  ASSERT_TRUE(Sound);

  Device->mListenerLocation = FVector(300, 400, 0);
  River->Tick(0.1f, LEVELTICK_All);
  ASSERT_TRUE(Sound->mComponentFlags & UAkComponent::AKCOMP_FixedPlacement);
  // The point on the river nearest to (300, 400, 0) is (300, 0, 0). X is found along the curve and
  // gets a tolerance of 1, while Y is 0 anywhere on the river.
  EXPECT_NEAR(Sound->mFixedLocation.X, 300.f, 1.f);
  EXPECT_NEAR(Sound->mFixedLocation.Y, 0.f, 1e-3f);
  const FVector Placed = Sound->mFixedLocation;

  // The listener moves about 85 units in a straight line, yet only 49 on each axis, so a check on
  // distance would move the sound and the check per axis does not.
  Device->mListenerLocation = FVector(349, 449, 49);
  River->Tick(0.1f, LEVELTICK_All);
  EXPECT_EQ(Sound->mFixedLocation, Placed) << "49 on every axis";
  // The move is measured from the last position acted on, (300, 400, 0), which gives exactly 50 on
  // Z. Measured from the skipped (349, 449, 49) it would be 49, 49 and 1, and nothing would
  // happen.
  Device->mListenerLocation = FVector(300, 400, 50);
  River->Tick(0.1f, LEVELTICK_All);
  // The nearest point is still at X 300, so only the stored listener position shows that this tick
  // acted.
  EXPECT_EQ(River->mLastListenerPosition, FVector(300, 400, 50)) << "50 on one axis";
  Device->mListenerLocation = FVector(600, 400, 50);
  River->Tick(0.1f, LEVELTICK_All);
  EXPECT_NEAR(Sound->mFixedLocation.X, 600.f, 1.f);
  // Asked from elsewhere, the nearest point is told without moving anything.
  EXPECT_NEAR(River->GetSoundPosition(FVector(-500, 0, 0)).X, 0.f, 1e-3f);
  EXPECT_EQ(River->mLastListenerPosition, FVector(600, 400, 50));
}

// Its tick places the sound and still ticks its audio component, so an auto-play stream starts.
TEST_F(SoundEmitterTest, AnAutoPlayingStreamStartsAsItTicks) {
  auto* River = Spawn<AGloamSplineSoundEmitter>(FVector(0, 0, 0));
  ASSERT_TRUE(River && River->mAudioComponent);
  River->mAudioComponent->PlayEvent = ConstructObject<UAkEvent>(River);
  River->mAudioComponent->PlayEvent->mEventName = TEXT("Play_River");
  // Play is not called here. The flag alone starts nothing, so the change from false to true pins
  // the start to the tick.
  River->mAudioComponent->bAutoPlay = 1;
  EXPECT_FALSE(River->IsSoundPlaying());
  River->Tick(0.1f, LEVELTICK_All);
  EXPECT_TRUE(River->IsSoundPlaying());
}

TEST_F(SoundEmitterTest, AnEmptySplineGainsAKeyAtTheActor) {
  auto* River = Spawn<AGloamSplineSoundEmitter>(FVector(10, 20, 30));
  ASSERT_TRUE(River && River->mSpline);
  // Emptied by hand, so that the one key counted below can only come from UpdateSplineGeometry.
  River->mSpline->SplineInfo.Points.Empty();
  River->UpdateSplineGeometry();
  ASSERT_EQ(River->mSpline->SplineInfo.Points.Num(), 1);
  EXPECT_EQ(River->mSpline->SplineInfo.Points(0).InVal, 0.f);
  EXPECT_EQ(River->mSpline->SplineInfo.Points(0).OutVal, FVector(10, 20, 30));
  // Its first key follows the actor.
  River->mSpline->SplineInfo.AddPoint(1.f, FVector(500, 0, 0));
  River->Location = FVector(0, 0, 0);
  // UpdateSpline rewrites the first key from Location and leaves the second where it is.
  River->UpdateSpline();
  EXPECT_EQ(River->mSpline->SplineInfo.Points(0).OutVal, FVector(0, 0, 0));
  // From (0, 0, 0) to (500, 0, 0) is 500. With the first key left at (10, 20, 30) the straight
  // distance would be about 491, outside the tolerance.
  EXPECT_NEAR(River->mSpline->SplineLength, 500.f, 1.f);
}

TEST_F(SoundEmitterTest, AGroupTakesItsChildrensPlacesOnceAndAnEmptyGroupHasNone) {
  auto* Group = Spawn<AGloamGroupedSoundEmitter>(FVector(0, 0, 0));
  ASSERT_TRUE(Group);
  EXPECT_FALSE(Group->PositionsInitialized());
  Group->InitializePositions();
  // The flag turns true for a group without children as well, so an empty list alone does not tell
  // whether the positions were taken.
  EXPECT_TRUE(Group->PositionsInitialized());
  EXPECT_EQ(Group->GetChildrenPositions().Num(), 0);
  EXPECT_EQ(Group->GetChildrenOrientations().Num(), 0);

  auto* A = Spawn<AGloamSoundEmitter>(FVector(100, 0, 0));
  auto* B = Spawn<AGloamSoundEmitter>(FVector(0, 200, 0));
  // A full turn is 65536 units, so a yaw of 16384 is a quarter turn and B faces along +Y.
  B->Rotation = FRotator(0, 16384, 0);
  Group->mChildren.AddItem(A);
  Group->mChildren.AddItem(nullptr);
  Group->mChildren.AddItem(B);
  // A second call gathers the places again although the group already counts as initialized.
  // Positions and orientations share their indexes, and the null slot leaves no gap: B is third in
  // mChildren but has index 1 in both lists.
  Group->InitializePositions();
  ASSERT_EQ(Group->GetChildrenPositions().Num(), 2) << "the empty slot is skipped";
  EXPECT_EQ(Group->GetChildrenPositions()(1), FVector(0, 200, 0));
  EXPECT_NEAR(Group->GetChildrenOrientations()(1).Y, 1.f, 1e-4f);
  // Not followed afterwards.
  A->Location = FVector(900, 0, 0);
  // The list holds the places as they were at the last InitializePositions, so a child that moves
  // later needs another call.
  EXPECT_EQ(Group->GetChildrenPositions()(0), FVector(100, 0, 0));
}

TEST_F(SoundEmitterTest, JoiningAGroupDropsTheEventsAndLeavingTakesTheGroups) {
  auto* Group = Spawn<AGloamGroupedSoundEmitter>(FVector(0, 0, 0));
  auto* Child = Spawn<AGloamSoundEmitter>(FVector(100, 0, 0));
  ASSERT_TRUE(Group && Child);
  auto* Play = ConstructObject<UAkEvent>(Group);
  Group->mAudioComponent->PlayEvent = Play;
  Child->mAudioComponent->PlayEvent = ConstructObject<UAkEvent>(Child);
  // The group is given by name, and the child keeps that name in mGroupName for when it leaves.
  Child->SetGroup(Group->GetName(), TRUE);
  EXPECT_TRUE(Child->bGroupChild);
  EXPECT_EQ(Child->mGroupName, Group->GetName());
  EXPECT_EQ(Child->mAudioComponent->PlayEvent, nullptr);
  Group->mChildren.AddItem(Child);
  // Listed twice, so a removal that stopped at the first match would leave one entry behind.
  Group->mChildren.AddItem(Child);
  // No name is passed when leaving; the group is found through the stored mGroupName. The child
  // then shares the group's own event object, not a copy of it.
  Child->SetGroup(FString(), FALSE);
  EXPECT_FALSE(Child->bGroupChild);
  EXPECT_EQ(Group->mChildren.Num(), 0) << "every occurrence";
  EXPECT_EQ(Child->mAudioComponent->PlayEvent, Play);
  // A name that finds no group only skips the copying.
  Child->mGroupName = TEXT("NoSuchGroup");
  Child->SetGroup(FString(), FALSE);
  // The child already held Play, so this shows that a failed lookup leaves the event alone instead
  // of clearing it.
  EXPECT_EQ(Child->mAudioComponent->PlayEvent, Play);
}

TEST_F(SoundEmitterTest, BeginPlayHandsTheEmittersOptionsToItsComponent) {
  auto* Emitter = Spawn<AGloamSoundEmitter>(FVector(0, 0, 0));
  ASSERT_TRUE(Emitter);
  Emitter->mAttenuationScale = 2.5f;
  Emitter->bIgnoreObstruction = 1;
  Emitter->bThirdComponentOption = 1;
  Emitter->PreBeginPlay();
  EXPECT_EQ(Emitter->mAudioComponent->AttenuationScale, 2.5f);
  // None of the options set above feeds this flag, so it would turn true if the options were
  // handed to the wrong fields.
  EXPECT_FALSE(Emitter->mAudioComponent->bEmitterDiscardPaths);
  EXPECT_TRUE(Emitter->mAudioComponent->bEmitterNeverOccluded);
  EXPECT_TRUE(Emitter->mAudioComponent->bSplineOption);
}

TEST_F(SoundEmitterTest, ABrokenEventShowsTheMissingSoundPictureInTheEditorUntilItIsFixed) {
  // CheckMissingSound finds the picture by this package and object name, so the texture has to
  // exist under exactly these before the check runs in the editor.
  UTexture* Missing = ConstructObject<UTexture>(UPackage::CreatePackage(TEXT("PROG_MISC_Quessel")), FName(TEXT("MissingSound")));
  auto* Emitter = Spawn<AGloamSoundEmitter>(FVector(0, 0, 0));
  ASSERT_TRUE(Emitter && Emitter->mSprite);
  UTexture* Speaker = ConstructObject<UTexture>(Emitter);
  Emitter->mSprite->Sprite = Speaker;
  UGloamAudioComponent* Sound = Emitter->mAudioComponent;
  Sound->PlayEvent = nullptr;
  Sound->PlayEventName = TEXT("**badref**Play_Gone");
  Emitter->CheckMissingSound();
  EXPECT_FALSE(Emitter->bShowsMissingSound) << "only in the editor";
  // The global is put back by hand further down. Only EXPECTs stand in between, because a failing
  // ASSERT would return early and leave the editor flag set for later tests.
  const UBOOL SavedEditor = GIsEditor;
  GIsEditor = TRUE;
  Emitter->CheckMissingSound();
  EXPECT_TRUE(Emitter->bShowsMissingSound);
  EXPECT_EQ(Emitter->mSprite->Sprite, Missing);
  // The replaced picture is kept here, and it is what the sprite gets back once the event is
  // fixed.
  EXPECT_EQ(Emitter->mSavedSprite, Speaker);
  // PlayEvent is still null, so it is the **badref** mark in the name that makes an event count as
  // broken, not the missing object.
  Sound->PlayEventName = TEXT("Play_Back");
  Emitter->CheckMissingSound();
  GIsEditor = SavedEditor;
  EXPECT_FALSE(Emitter->bShowsMissingSound);
  EXPECT_EQ(Emitter->mSprite->Sprite, Speaker);
}

}  // namespace
