// The records of the engine's actors and components: mesh components keep their guidance
// overrides and faded parameters, skeletal ones their pose, mesh, physics asset and flags, the
// spawnable kinds their mesh by path, static-mesh actors their component's, and the world
// information its switch distances, reflections and time.
#include "GuidanceData.h"
#include "TestLevelBuilder.h"
#include "UnCallbackEvent.h"
#include "UnPhysicsAsset.h"
#include "UnProp.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Each test changes an actor, takes its record, disturbs the actor and applies the record again,
// or checks the state that such records are made from. The level is built first, because the
// actors are spawned into its world.
class EngineActorRecordsTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(), 1000.f, 1000.f);
    Level.Build();
  }
  USkeletalMesh* MakeMesh(const TCHAR* _Name) {
    // Named and placed in the level's package, because records refer to a mesh by name or path and
    // must be able to find it again. Arm sits 50 above Root.
    USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage(), FName(_Name));
    Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Mesh->AddBone(FName(TEXT("Arm")), FName(TEXT("Root")), FVector(0, 0, 50));
    return Mesh;
  }
  // Writes the world clock directly, so a test can put a fade at an exact moment without ticking
  // the level.
  void SetTime(FLOAT _Seconds) { Level.GetWorldInfo()->TimeSeconds = _Seconds; }

  FTestLevelBuilder Level{TEXT("EngineRecordsMap")};
};

TEST_F(EngineActorRecordsTest, APrimitiveParameterWaitsForItsCommitBeforeTheRendererSeesIt) {
  AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  ASSERT_TRUE(Actor);
  UStaticMeshComponent* Component = Actor->StaticMeshComponent;
  SetPrimitiveParameter(Component, 18, 1.f, 0.f);
  SetPrimitiveParameter(Component, 27, 1.f, 0.f);
  SetPrimitiveParameter(Component, -1, 1.f, 0.f);
  ASSERT_EQ(Component->FadedParameters.Num(), 1) << "indexes outside 0..26 are ignored";
  // Setting a value only stores it and marks the component. The renderer's copy in
  // RenderParameters stays at 0 until the commit copies the value and clears the mark.
  EXPECT_TRUE(Component->bRenderParametersDirty);
  EXPECT_EQ(Component->RenderParameters[18], 0.f) << "not handed over yet";
  CommitPrimitiveParameters(Component);
  EXPECT_FALSE(Component->bRenderParametersDirty);
  EXPECT_EQ(Component->RenderParameters[18], 1.f);
  // The entry of an index is updated, not added again.
  SetPrimitiveParameter(Component, 18, 0.f, 0.f);
  CommitPrimitiveParameters(Component);
  EXPECT_EQ(Component->FadedParameters.Num(), 1);
  EXPECT_EQ(Component->RenderParameters[18], 0.f);
  // Both helpers accept a null component and do nothing.
  SetPrimitiveParameter(nullptr, 18, 1.f, 0.f);
  CommitPrimitiveParameters(nullptr);
}

TEST_F(EngineActorRecordsTest, AMeshComponentKeepsWhereItsFadesGoAndAnEmptyListKeepsItsParameters) {
  AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  ASSERT_TRUE(Actor);
  UStaticMeshComponent* Component = Actor->StaticMeshComponent;
  EXPECT_FALSE(Actor->ShouldSaveForPersistency()) << "nothing faded: nothing to keep";
  SetTime(10.f);
  Component->SetFadedParameter(3, 0.25f, 0.f);
  // Starts at time 10 and takes two seconds, so it should end at 12. Index 3 has no fade time and
  // takes its value at once.
  Component->SetFadedParameter(7, 0.8f, 2.f);
  Component->SetFadedParameter(27, 1.f, 0.f);  // past the last index: ignored
  ASSERT_EQ(Component->FadedParameters.Num(), 2);
  EXPECT_TRUE(Actor->ShouldSaveForCheckpoint());
  SetTime(11.f);
  Component->UpdateParameterFades();
  // One of two seconds has passed, so the value is 0 + 0.8 * 0.5 = 0.4.
  EXPECT_NEAR(Component->RenderParameters[7], 0.4f, 1e-5f) << "half way through its fade";

  FMeshComponentPersistentRecord Record;
  Actor->CreatePersistentRecord(Record);
  ASSERT_EQ(Record.ParameterValues.Num(), 2);
  EXPECT_EQ(Record.ParameterValues(0).ParameterIndex, 3);
  EXPECT_EQ(Record.ParameterValues(0).Value, 0.25f) << "a set value: its value";
  EXPECT_EQ(Record.ParameterValues(1).ParameterIndex, 7);
  // The renderer shows 0.4 at this moment, but the record stores the target, so a restored
  // component starts at the end of the fade and not in the middle.
  EXPECT_EQ(Record.ParameterValues(1).Value, 0.8f) << "a running fade: where it goes";

  // The fade runs out: the value snaps to its target and the fade ends.
  SetTime(12.5f);
  Component->UpdateParameterFades();
  EXPECT_EQ(Component->FadedParameters(1).CurrentValue, 0.8f);
  // A fade time of 0 marks the fade as finished, so the entry now reads like a value that was set
  // directly.
  EXPECT_EQ(Component->FadedParameters(1).FadeTime, 0.f);

  // Emptied so that the entries checked next can only have come from the record.
  Component->FadedParameters.Empty();
  Actor->ApplyCheckpointRecord(Record);
  ASSERT_EQ(Component->FadedParameters.Num(), 2);
  EXPECT_EQ(Component->FadedParameters(1).CurrentValue, 0.8f);
  EXPECT_EQ(Component->RenderParameters[3], 0.25f) << "handed to the renderer at once";
  FMeshComponentPersistentRecord Empty;
  Actor->ApplyPersistentRecord(Empty);
  EXPECT_EQ(Component->FadedParameters.Num(), 2) << "an empty list leaves the parameters as they are";
}

// The component's own tick runs the fades; once they have run out it hands over a value stored
// later, and a fade started later runs again.
TEST_F(EngineActorRecordsTest, TheTickRunsFadesToTheirEndAndStillHandsOverWhatIsStoredLater) {
  AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  ASSERT_TRUE(Actor);
  UStaticMeshComponent* Component = Actor->StaticMeshComponent;
  SetTime(10.f);
  // Only stores the parameter; handing it to the renderer is left to the tick.
  Component->StoreFadedParameter(7, 0.8f, 2.f);
  // Each step sets the clock, may store a value, ticks, and then checks one index. A null Store
  // means that only time passes. The fade stored at 14 starts from the 0.8 then shown, is half way
  // at 14.5 with 0.4, and has ended at 0 by 16. The last step shows that index 3 kept its value
  // throughout.
  const struct {
    FLOAT Time;
    void (*Store)(UMeshComponent*);
    INT Index;
    FLOAT Shown;
  } Steps[] = {
      {11.f, nullptr, 7, 0.4f},
      {12.5f, nullptr, 7, 0.8f},
      {13.f, nullptr, 7, 0.8f},
      {13.5f, [](UMeshComponent* _Mesh) { _Mesh->StoreFadedParameter(3, 0.25f, 0.f); }, 3, 0.25f},
      {14.f, [](UMeshComponent* _Mesh) { _Mesh->StoreFadedParameter(7, 0.f, 1.f); }, 7, 0.8f},
      {14.5f, nullptr, 7, 0.4f},
      {16.f, nullptr, 7, 0.f},
      {17.f, nullptr, 3, 0.25f},
  };
  for (const auto& Step : Steps) {
    SetTime(Step.Time);
    if (Step.Store) Step.Store(Component);
    // The step passed here does not drive the fade, the world clock does: at time 11 the fade is
    // half done although only 0.5 has been ticked.
    Component->Tick(0.5f);
    EXPECT_NEAR(Component->RenderParameters[Step.Index], Step.Shown, 1e-5f) << "at " << Step.Time;
    // The tick must also commit, or the values would stay on the component with the mark set.
    EXPECT_FALSE(Component->bRenderParametersDirty) << "at " << Step.Time;
  }
}

TEST_F(EngineActorRecordsTest, GuidanceOverridesGoByFullNameAndANameThatFindsNothingIsDropped) {
  AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  ASSERT_TRUE(Actor);
  UStaticMeshComponent* Component = Actor->StaticMeshComponent;
  FGuidanceDataRecord Key;
  // The component now points to a local variable, so the pointer has to be cleared before this
  // test returns.
  Component->GuidanceKey = &Key;
  UGuidanceMaterial* Ledge = ConstructObject<UGuidanceMaterial>(Level.GetPackage(), FName(TEXT("RecordsLedge")));
  UGuidanceMaterial* Pipe = ConstructObject<UGuidanceMaterial>(Level.GetPackage(), FName(TEXT("RecordsPipe")));
  FGuidanceMaterialRegistry& Registry = FGuidanceMaterialRegistry::Get();
  // The overrides live in a shared registry under the key's address, not in the component. Because
  // the test fills the registry directly, it also sets the flag that marks the key as having
  // entries.
  Registry.FindOrAdd(&Key, GUIDANCE_Edge).AddItem(Ledge);
  Registry.FindOrAdd(&Key, GUIDANCE_Surface).AddItem(Pipe);
  Key.RecordFlags |= FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;

  FMeshComponentPersistentRecord Record;
  Component->CreateMeshComponentPersistentRecord(Record);
  // Each kind of override has its own list: the edge material goes to the second, the surface
  // material to the third, and the first has nothing to hold.
  EXPECT_EQ(Record.GuidanceOverrides0.Num(), 0);
  ASSERT_EQ(Record.GuidanceOverrides1.Num(), 1);
  EXPECT_EQ(Record.GuidanceOverrides1(0), Ledge->GetPathName());
  ASSERT_EQ(Record.GuidanceOverrides2.Num(), 1);
  EXPECT_EQ(Record.GuidanceOverrides2(0), Pipe->GetPathName());

  // With the registry entries gone, whatever is found after applying was rebuilt from the record's
  // paths.
  Registry.Remove(&Key);
  Record.GuidanceOverrides2.Empty();
  // The bad path comes before the good one, so the test also shows that a failed lookup does not
  // end the list.
  Record.GuidanceOverrides2.AddItem(TEXT("Nowhere.NoSuchMaterial"));
  Record.GuidanceOverrides2.AddItem(Pipe->GetPathName());
  Component->ApplyMeshComponentPersistentRecord(Record);
  ASSERT_NE(Registry.Find(&Key, GUIDANCE_Surface), nullptr);
  ASSERT_EQ(Registry.Find(&Key, GUIDANCE_Surface)->Num(), 1);
  EXPECT_EQ((*Registry.Find(&Key, GUIDANCE_Surface))(0), Pipe);
  EXPECT_EQ((*Registry.Find(&Key, GUIDANCE_Edge))(0), Ledge);

  // Three empty lists take the key's overrides away, and its marker.
  FMeshComponentPersistentRecord Empty;
  // Empty lists mean something different here than for faded parameters: they clear the overrides
  // and do not leave them alone.
  Component->ApplyMeshComponentPersistentRecord(Empty);
  EXPECT_FALSE(Key.RecordFlags & FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials);
  EXPECT_EQ(Registry.Find(&Key, GUIDANCE_Edge), nullptr);
  // Key is about to go out of scope while the component lives on in the level.
  Component->GuidanceKey = nullptr;
}

TEST_F(EngineActorRecordsTest, ASkeletalMeshActorKeepsItsComponentsPoseMeshAndFlags) {
  ASkeletalMeshActor* Actor = Level.Spawn<ASkeletalMeshActor>(FVector(0, 0, 100));
  ASSERT_TRUE(Actor);
  USkeletalMeshComponent* Component = Actor->SkeletalMeshComponent;
  USkeletalMesh* Body = MakeMesh(TEXT("RecordsBody"));
  USkeletalMesh* Other = MakeMesh(TEXT("RecordsOtherBody"));
  UPhysicsAsset* Bodies = ConstructObject<UPhysicsAsset>(Level.GetPackage(), FName(TEXT("RecordsBodies")));
  Component->SetSkeletalMesh(Body);
  Component->PhysicsAsset = Bodies;
  Component->bPauseAnims = 1;
  Component->bUpdateSkelWhenNotRendered = 0;
  // Index 1 is Arm, relative to Root. It is moved off its built position of (0, 0, 50) so that the
  // mesh's default pose cannot pass for the recorded one.
  Component->LocalAtoms(1).Translation = FVector(0, 20, 50);
  Component->RefreshBoneTransforms();

  FSkeletalMeshActorPersistentRecord Record;
  Actor->CreatePersistentRecord(Record);
  const FSkeletalMeshComponentPersistentRecord& Part = Record.SkeletalMeshComponentRecord;
  EXPECT_EQ(Part.SkeletalMeshName, FName(TEXT("RecordsBody")));
  EXPECT_EQ(Part.PhysicsAssetName, FName(TEXT("RecordsBodies")));
  // The paused flag is the only bit expected, because updating while not rendered was switched off
  // above.
  EXPECT_EQ(Part.Flags, FSkeletalMeshComponentPersistentRecord::Flag_PauseAnims);
  ASSERT_EQ(Part.LocalBoneTransforms.Num(), 2);
  EXPECT_EQ(Part.LocalBoneTransforms(1).Translation, FVector(0, 20, 50));
  // The first word of the extra block carries the first part of the actor's persistence guid.
  EXPECT_EQ(Record.ExtraBlock0[0], Actor->GetPersistenceGuid()->A);

  // Every recorded property is given a different value, so each check below depends on the record
  // being applied.
  Component->SetSkeletalMesh(Other);
  Component->PhysicsAsset = nullptr;
  Component->bPauseAnims = 0;
  Component->bUpdateSkelWhenNotRendered = 1;
  Actor->ApplyPersistentRecord(Record);
  EXPECT_EQ(Component->SkeletalMesh, Body);
  EXPECT_EQ(Component->PhysicsAsset, Bodies);
  EXPECT_TRUE(Component->bPauseAnims);
  EXPECT_FALSE(Component->bUpdateSkelWhenNotRendered);
  // The actor stands at height 100 and Arm is 20 along Y and 50 up from Root, which gives (0, 20,
  // 150).
  EXPECT_TRUE(Component->GetBoneLocation(FName(TEXT("Arm"))).Equals(FVector(0, 20, 150), 1e-3f)) << "the pose rebuilt";
}

TEST_F(EngineActorRecordsTest, ASpawnedBodyComesBackWithTheMeshItsPathFindsAndItsPose) {
  ASkeletalMeshActorSpawnable* Actor = Level.Spawn<ASkeletalMeshActorSpawnable>(FVector());
  ASSERT_TRUE(Actor);
  USkeletalMeshComponent* Component = Actor->SkeletalMeshComponent;
  USkeletalMesh* Body = MakeMesh(TEXT("RecordsSpawnedBody"));
  Component->SetSkeletalMesh(Body);
  // Asks for the pose to be recorded too; the record then has the bone transform flag beside the
  // mesh path flag.
  Actor->bKeepSpawnedPose = 1;
  Component->LocalAtoms(1).Translation = FVector(10, 0, 50);

  FSkeletalMeshActorPersistentRecord Record;
  Actor->CreatePersistentRecord(Record);
  EXPECT_EQ(Record.SkeletalMeshPath, Body->GetPathName());
  EXPECT_EQ(Record.SpawnFlags, FSkeletalMeshActorPersistentRecord::Spawn_MeshPath |
                                   FSkeletalMeshActorPersistentRecord::Spawn_BoneTransforms);

  // The mesh is taken away, so applying has to find it by path first and set the pose on its bones
  // afterwards.
  Component->SetSkeletalMesh(nullptr);
  Actor->ApplyPersistentRecord(Record);
  ASSERT_EQ(Component->SkeletalMesh, Body);
  EXPECT_EQ(Component->LocalAtoms(1).Translation, FVector(10, 0, 50));

  // A path that finds nothing leaves the body without a mesh.
  Record.SkeletalMeshPath = TEXT("Nowhere.NoSuchBody");
  Actor->ApplyPersistentRecord(Record);
  // The component held Body from the apply before, so the failed lookup clears the mesh and does
  // not keep the old one.
  EXPECT_EQ(Component->SkeletalMesh, nullptr);
}

TEST_F(EngineActorRecordsTest, TheWorldInformationKeepsItsTimeSwitchDistancesAndReflections) {
  AWorldInfo* Info = Level.GetWorldInfo();
  EXPECT_TRUE(Info->ShouldSaveForCheckpoint()) << "in the persistent level";
  Info->TimeSeconds = 12.5f;
  Info->SwitchDistances[0] = 1000.f;
  Info->SwitchDistances[2] = 3000.f;
  Info->ReflectionValues[1] = 0.5f;
  FWorldInfoPersistentRecord Record;
  Info->CreateCheckpointRecord(Record);
  EXPECT_EQ(Record.TimeSeconds, 12.5f);
  EXPECT_EQ(Record.SwitchDistances[2], 3000.f);

  // Changed again so that the recorded values have to overwrite something. The clock goes back
  // from 20 to 12.5.
  Info->TimeSeconds = 20.f;
  Info->SwitchDistances[0] = Info->SwitchDistances[2] = 0.f;
  Info->ReflectionValues[1] = 0.f;
  Info->ApplyCheckpointRecord(Record);
  EXPECT_EQ(Info->TimeSeconds, 12.5f);
  EXPECT_EQ(Info->SwitchDistances[0], 1000.f);
  EXPECT_EQ(Info->SwitchDistances[2], 3000.f);
  EXPECT_EQ(Info->ReflectionValues[1], 0.5f);
}

TEST_F(EngineActorRecordsTest, TheStaticMeshActorCountsItsEdits) {
  AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  ASSERT_TRUE(Actor);
  INT MovesFinished = 0;
  // The callback captures locals by reference, so it must not run once this test has returned.
  FHookRegistration Listen = GCallbackEvent.Add([&](INT _Type, DWORD, UObject* _Object) {
    if (_Type == 73 && _Object == Actor) ++MovesFinished;
  });
  Actor->PostEditMove(FALSE);
  Actor->PostEditMove(TRUE);
  EXPECT_EQ(Actor->EditCounter, 2);
  // Both moves count as edits, but only the one passed TRUE, the end of the move, sends the
  // callback.
  EXPECT_EQ(MovesFinished, 1);
  // Its Property is left unset, so the change does not count and the counter stays at 2.
  FPropertyChangedEvent Unnamed;
  Actor->PostEditChangeProperty(Unnamed);
  EXPECT_EQ(Actor->EditCounter, 2) << "a change that names no property";
  FPropertyChangedEvent Named;
  Named.Property = AStaticMeshActor::StaticClass()->FindPropertyByName(FName(TEXT("StaticMeshComponent")));
  ASSERT_NE(Named.Property, nullptr);
  Actor->PostEditChangeProperty(Named);
  EXPECT_EQ(Actor->EditCounter, 3);
}

}  // namespace
