// The test map's pin lock: the cabinet starts play built and locked, and its close view, made from
// the prefab its set-up names, carries the body, three tumblers and the row's end with the bones
// and sockets the pin lock reads; placed and attached as the node does it, the pins' first step
// puts every key pin on the collision line.
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOPropertyValue.h"
#include "GSOGameplaySettings.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOPickLockPins.h"
#include "GSOPicklockFrame.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestMapSupport.h"
#include "UnPrefab.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

// Takes the placed cabinet from its start state to a working close view. It reads the lock and
// set-up data in the cabinet's PinLock group, follows the set-up's prefab to its archetype, spawns
// a view from that and checks each bone and socket by name or index. The tumblers must be placed
// and attached before the last part, which fills a frame by hand and runs one pin step, because
// the heights are measured on the placed meshes.
TEST(TestPinLockContentTest, TheCabinetStartsLockedAndItsCloseViewHoldsWhatThePinLockReads) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Cabinet = Map.Level.FindActor<AGloamSmartObject>(TEXT("TestPinLock"));
  ASSERT_TRUE(Cabinet);
  EXPECT_EQ(Cabinet->Location, FVector(400, -980, 0));
  ASSERT_TRUE(Cabinet->IsReadyForInitialization());
  EXPECT_TRUE(Cabinet->IsConstructionValid());
  const FName Group(TEXT("PinLock"));
  FGSOPropertyHandle Unlocked;
  ASSERT_TRUE(Cabinet->FindProperty(Unlocked, FName(TEXT("mIsUnlocked")), Group));
  // The handle carries the value as its base type and static_cast checks nothing, so the type is
  // asserted before the value is read as a bool.
  ASSERT_EQ(Unlocked.Value->GetType(), GSOPROP_Bool);
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Unlocked.Value)->Value, 0);

  UGloamSmartObjectSystemComponent* System = Cabinet->mSystemComponent;
  ASSERT_TRUE(System);
  auto* Lock = Cast<UGSOConfigDataPickingLockInstance>(System->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), Group, TRUE));
  auto* Setup = Cast<UGSOConfigDataSetupAlternateGameplayInstance>(
      System->FindConfigData(UGSOConfigDataSetupAlternateGameplay::StaticClass(), Group, TRUE));
  ASSERT_TRUE(Lock && Setup);
  FGSOPicklockSetting Setting;
  ASSERT_TRUE(Lock->GetSetting(Setting));
  EXPECT_EQ(Setting.mTumblerCount, 3);
  const UPrefab* Prefab = Cast<UPrefab>(Setup->mPrefab);
  // Exactly one archetype, so entry 0 read below is the whole prefab.
  ASSERT_TRUE(Prefab && Prefab->PrefabArchetypes.Num() == 1);
  auto* Archetype = Cast<AGSOPickLockGameplayActor>(Prefab->PrefabArchetypes[0]);
  ASSERT_TRUE(Archetype);

  // Spawned as the set-up spawns it.
  auto* View = Cast<AGSOPickLockGameplayActor>(
      Map.Level.GetWorld()->SpawnActor(Archetype->GetClass(), NAME_None, FVector(), FRotator(), Archetype, TRUE));
  ASSERT_TRUE(View && View->mMainMesh && View->mMainMesh->SkeletalMesh);
  USkeletalMeshComponent* Main = View->mMainMesh;
  FVector At;
  // At is only an output here; these loops test that the lookup succeeds, not where the bone
  // stands.
  for (const TCHAR* Bone : {TEXT("Bone_PickColision"), TEXT("Bone_Pick_Extremity")}) {
    EXPECT_TRUE(AGSOPickLockGameplayActor::GetBoneLocationInLock(Main, FName(Bone), At)) << Bone;
  }
  for (const TCHAR* Socket : {TEXT("Pick_Root"), TEXT("Collision_Line"), TEXT("Collision_Line_Max")}) {
    EXPECT_TRUE(AGSOPickLockGameplayActor::GetSocketLocationInLock(Main, FName(Socket), At)) << Socket;
  }
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) {
    USkeletalMeshComponent* Mesh = View->GetTumblerMesh(Tumbler);
    ASSERT_TRUE(Mesh) << Tumbler;
    // Tumblers count from 0 and their sockets from 1: tumbler 0 goes to Sherline_1 and tumbler 2
    // to Sherline_3. The mesh is placed first and attached after.
    EXPECT_TRUE(View->PlaceAtMainMeshSocket(Mesh, FName(*FString::Printf(TEXT("Sherline_%d"), Tumbler + 1)))) << Tumbler;
    View->AttachComponent(Mesh);
    // The view is spawned from the archetype as its template. If it shared the archetype's mesh
    // components, moving this view's pins would move the template's too.
    EXPECT_NE(Mesh, Archetype->mTumblerMeshes[Tumbler]) << "the view's own";
    // The range includes both ends, so these enum values must stay consecutive for the loop to
    // cover the pin bones.
    for (INT Bone = PICKLOCKBONE_DriverPin; Bone <= PICKLOCKBONE_MainReference; ++Bone) {
      EXPECT_TRUE(AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, Bone, At)) << Tumbler << " bone " << Bone;
    }
    for (const TCHAR* Socket : {TEXT("Tumbler_Width"), TEXT("Tumbler_Max_Value"), TEXT("Tumbler_Locked_Value")}) {
      EXPECT_TRUE(AGSOPickLockGameplayActor::GetSocketLocationInLock(Mesh, FName(Socket), At)) << Socket;
    }
    for (const TCHAR* Bone : {TEXT("Bone_Sherline_ScaleDown"), TEXT("Bone_Sherline_Scale")}) {
      EXPECT_TRUE(AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, FName(Bone), At)) << Bone;
    }
  }
  // With three tumblers the last index is 2; index 3 must give null instead of reading past them.
  EXPECT_EQ(View->GetTumblerMesh(3), nullptr);
  // The row's end takes the socket after the last tumbler's, so three tumblers put it on
  // Sherline_4.
  EXPECT_TRUE(View->PlaceAtMainMeshSocket(View->mEndMesh, FName(TEXT("Sherline_4"))));

  // The frame is filled by hand with what the step is given here: the lock, the view, three slots
  // all marked locked, and the two reference points.
  FPicklockFrame Frame;
  Frame.mLockInstance = Lock;
  Frame.mVisualActor = View;
  Frame.mPinSlots = 3;
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) Frame.mTumblerLocked[Tumbler] = 1;
  ASSERT_TRUE(AGSOPickLockGameplayActor::GetSocketLocationInLock(Main, FName(TEXT("Collision_Line")), Frame.mCollisionLine));
  // Read from tumbler 0 only; this one value serves all three tumblers in the step.
  ASSERT_TRUE(AGSOPickLockGameplayActor::GetSocketLocationInLock(View->GetTumblerMesh(0), FName(TEXT("Tumbler_Locked_Value")),
                                                                 Frame.mTumblerLockedValue));
  // Zero seconds pass, so the pins must reach the line through the first step itself and not
  // through movement over time.
  GSOPickLockPinStep(Frame, TRUE, 0.f);
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) {
    ASSERT_TRUE(AGSOPickLockGameplayActor::GetBoneLocationInLock(View->GetTumblerMesh(Tumbler), PICKLOCKBONE_KeyPinTip, At));
    // Only the height is compared, since the tumblers stand side by side along the row.
    EXPECT_NEAR(At.Z, Frame.mCollisionLine.Z, 1e-4f) << Tumbler;
    // The bone check above sees only the mesh; this one sees that the frame holds a height for the
    // pin too.
    EXPECT_NE(Frame.mKeyPinHeights[Tumbler], 0.f) << Tumbler;
  }
}

}  // namespace
