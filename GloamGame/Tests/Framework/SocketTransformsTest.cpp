// Socket transforms of skeletal and static meshes, and the FaceFX curve lists.
#include "GloamSocketTransforms.h"
#include "ScopedEngineConfig.h"
#include "TestLevelBuilder.h"
#include "UnConfig.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Places sockets through a component's transform and reads them back, then matches FaceFX curve
// names against wildcard patterns. The skeletal test feeds hand-made records to a mesh and checks
// lookup by name and the full listing; the static test does the same with a socket object on a
// spawned actor. The curve tests try the matcher alone first, then through lists read from a
// temporary editor configuration. That last test swaps global state, so it has to put it back
// before it ends.
FSocketTransformRecord Record(const TCHAR* _Name, const FVector& _Location, const FVector& _Scale = FVector(1, 1, 1),
                              const FRotator& _Rotation = FRotator()) {
  FSocketTransformRecord Out;
  Out.SocketName = FName(_Name);
  Out.Location = _Location;
  Out.Rotation = _Rotation;
  Out.Scale = _Scale;
  return Out;
}

class SocketTransformsTest : public testing::Test {
protected:
  FTestLevelBuilder Level{TEXT("SocketMap")};
};

TEST_F(SocketTransformsTest, SkeletalSocketsComposeWithTheComponent) {
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
  // The Y scale is about 0.00003, close to zero but not zero, so it exercises the degenerate-axis
  // rule rather than an exact zero test.
  Mesh->mSocketTransforms.AddItem(Record(TEXT("Hand"), FVector(10, 0, 0), FVector(2, 1e-4f / 3.f, 1)));
  // Same name at another place: a lookup by name must still give the record at 10, while the full
  // listing keeps both.
  Mesh->mSocketTransforms.AddItem(Record(TEXT("Hand"), FVector(99, 0, 0)));
  Mesh->mSocketTransforms.AddItem(Record(TEXT("Head"), FVector(0, 0, 50), FVector(1, 1, 1), FRotator(0, 16384, 0)));
  USkeletalMeshComponent* Component = ConstructObject<USkeletalMeshComponent>(Level.GetPackage());
  FVector Location, Scale;
  FRotator Rotation;
  EXPECT_FALSE(GetSocketWorldTransform(FName(TEXT("Hand")), Component, Location, Rotation, Scale)) << "no mesh";
  Component->SkeletalMesh = Mesh;
  // A full turn is 65536 units, so 16384 is a yaw of 90 degrees. Hand's offset (10, 0, 0) turns
  // into (0, 10, 0) and lands at (100, 10, 0).
  Component->LocalToWorld = FScaleRotationTranslationMatrix(FVector(1, 1, 1), FRotator(0, 16384, 0), FVector(100, 0, 0));

  ASSERT_TRUE(GetSocketWorldTransform(FName(TEXT("Hand")), Component, Location, Rotation, Scale));
  EXPECT_NEAR(Location.X, 100.f, 1e-3f) << "the first record of the name";
  EXPECT_NEAR(Location.Y, 10.f, 1e-3f);
  EXPECT_NEAR(Scale.X, 2.f, 1e-4f);
  EXPECT_EQ(Scale.Y, 1.f) << "a degenerate axis reports 1";
  EXPECT_EQ(Rotation.Yaw, 16384);
  ASSERT_TRUE(GetSocketWorldTransform(FName(TEXT("Head")), Component, Location, Rotation, Scale));
  // The two quarter turns add up to 32768. The mask accepts -32768 as well, which is the same half
  // turn.
  EXPECT_EQ(Rotation.Yaw & 0xFFFF, 32768);
  EXPECT_FALSE(GetSocketWorldTransform(FName(TEXT("Foot")), Component, Location, Rotation, Scale));
  EXPECT_FALSE(GetSocketWorldTransform(NAME_None, Component, Location, Rotation, Scale));

  TArray<FSocketTransformRecord> All;
  GetAllSocketTransforms(Component, All);
  ASSERT_EQ(All.Num(), 3) << "the second Hand stands elsewhere";
  // The array still holds the first call's three records; plain appending would make six.
  GetAllSocketTransforms(Component, All);
  EXPECT_EQ(All.Num(), 3) << "a second call adds nothing";
}

TEST_F(SocketTransformsTest, AStaticMeshSocketNeedsAnAttachedComponent) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
  UStaticMeshSocket* Socket = ConstructObject<UStaticMeshSocket>(Mesh);
  Socket->SocketName = FName(TEXT("Spout"));
  Socket->RelativeLocation = FVector(0, 0, 30);
  Mesh->Sockets.AddItem(Socket);
  AStaticMeshActor* Actor = Level.Spawn<AStaticMeshActor>(FVector(5, 6, 7));
  ASSERT_NE(Actor, nullptr);
  UStaticMeshComponent* Loose = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
  Loose->StaticMesh = Mesh;
  FVector Location, Scale;
  FRotator Rotation;
  // The mesh and its socket are in place here, so only the missing attachment can make the lookup
  // fail.
  EXPECT_FALSE(GetSocketWorldTransform(FName(TEXT("Spout")), Loose, Location, Rotation, Scale));

  Actor->StaticMeshComponent->SetStaticMesh(Mesh);
  Actor->ForceUpdateComponents(FALSE);
  ASSERT_TRUE(GetSocketWorldTransform(FName(TEXT("Spout")), Actor->StaticMeshComponent, Location, Rotation, Scale));
  // The actor's height 7 plus the socket's offset 30.
  EXPECT_NEAR(Location.Z, 37.f, 1e-3f);
  EXPECT_NEAR(Location.X, 5.f, 1e-3f);
  TArray<FSocketTransformRecord> All;
  GetAllSocketTransforms(Actor->StaticMeshComponent, All);
  ASSERT_EQ(All.Num(), 1);
  EXPECT_EQ(All(0).SocketName, FName(TEXT("Spout")));
}

TEST(FaceFxCurveListsTest, PatternsMatchWithWildcardsAndCase) {
  // A star takes any run of characters, even none, and a question mark takes exactly one. "A*B*C"
  // fails on "AxxBxx" because no C is left to end on.
  const struct {
    const char* Pattern;
    const char* Name;
    bool bMatch;
  } Cases[] = {
      {"Brow*", "Brow", true},      {"Brow*", "BrowLeft", true}, {"Brow?", "BrowL", true},
      {"Brow?", "Brow", false},     {"Brow?", "BrowLe", false},  {"brow*", "BrowLeft", false},
      {"*Blink", "EyeBlink", true}, {"*", "", true},             {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxBxx", false},   {"Jaw", "Jaw", true},        {"", "Jaw", false},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(MatchFaceFxCurvePattern(Case.Pattern, Case.Name), Case.bMatch) << Case.Pattern << " / " << Case.Name;
  }
}

TEST(FaceFxCurveListsTest, ListsComeFromTheEditorConfigurationAndAreReadAgainWhileEmpty) {
  FScopedEngineConfig Config;
  TCHAR SavedEditorIni[MAX_INI_FILENAME];
  appStrncpy(SavedEditorIni, GEditorIni, MAX_INI_FILENAME);
  appStrncpy(GEditorIni, TEXT("FaceFxTestEditor.ini"), MAX_INI_FILENAME);
  FConfigFile File;
  // Keeps the made-up configuration in memory, so the test leaves no ini file behind.
  File.NoSave = TRUE;
  GConfig->SetFile(GEditorIni, std::move(File));
  // Lists filled earlier in the same process would otherwise answer in place of this
  // configuration.
  ResetFaceFxCurveLists();

  EXPECT_FALSE(IsIgnorableFaceFxCurve("Tongue_Up")) << "an empty list matches nothing";
  // The query above already found the list empty. No reset follows, so the next query passes only
  // if an empty list is looked up again.
  GConfig->SetArray(TEXT("FaceFX"), TEXT("IgnorableFaceFxCurveNames"), {TEXT("Tongue_*")}, GEditorIni);
  GConfig->SetArray(TEXT("FaceFX"), TEXT("NextGenOnlyCurveNames"), {TEXT("Wrinkle?"), TEXT("Pore*")}, GEditorIni);
  EXPECT_TRUE(IsIgnorableFaceFxCurve("Tongue_Up")) << "read again while empty";
  EXPECT_FALSE(IsIgnorableFaceFxCurve("Wrinkle1"));
  EXPECT_TRUE(IsNextGenOnlyFaceFxCurve("Wrinkle1"));
  EXPECT_TRUE(IsNextGenOnlyFaceFxCurve("PoreDetail"));
  EXPECT_FALSE(IsNextGenOnlyFaceFxCurve(nullptr));

  // Drops the test's patterns so later queries can't see them. The checks above are all EXPECT, so
  // a failed one still reaches this cleanup.
  ResetFaceFxCurveLists();
  appStrncpy(GEditorIni, SavedEditorIni, MAX_INI_FILENAME);
}

}  // namespace
