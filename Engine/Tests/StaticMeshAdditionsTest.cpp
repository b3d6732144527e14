/*
 * Checks what a static mesh component does when its mesh cannot be found, where it takes its LOD
 * policy from, and what a static mesh reports about its triangles and properties. The component
 * remembers its mesh by full name; in the editor RestoreMissingMesh looks that name up, falls back
 * to a placeholder and marks the name until the real mesh is back. The fixture supplies the
 * placeholder's package and leaves the real one undefined, so a test makes the mesh appear by
 * defining it.
 */
#include "LODPolicy.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// In the editor, outside play, with content packages of meshes defined in code.
class StaticMeshAdditionsTest : public testing::Test {
protected:
  // The editor flag is global, so it is saved before it is turned on. Only the placeholder's
  // package is defined here.
  void SetUp() override {
    Actor = Level.Spawn<AStaticMeshActor>(FVector());
    bSavedEditor = GIsEditor;
    GIsEditor = TRUE;
    FContentRegistry::Get().DefinePackage(TEXT("PROG_MISC_Quessel")).AddObject(TEXT("StaticMesh"), TEXT("Wobj"));
  }
  void TearDown() override {
    // Cleanup sits here because a failed ASSERT skips the rest of a test. The crate package is
    // defined by just one test, but if it stayed, the mesh would no longer be missing for the
    // others.
    GIsEditor = bSavedEditor;
    FContentRegistry::Get().RemovePackageDefinition(TEXT("PROG_MISC_Quessel"));
    FContentRegistry::Get().RemovePackageDefinition(TEXT("Props_Crates"));
  }

  FTestLevelBuilder Level;
  AActor* Actor = nullptr;
  UBOOL bSavedEditor = FALSE;
};

TEST_F(StaticMeshAdditionsTest, AMissingMeshIsReplacedByThePlaceholderAndRestoredWhenItIsBack) {
  UStaticMeshComponent* Component = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
  // The name has the form of GetFullName, class first and then the path, which is why it can be
  // compared with a loaded mesh's full name.
  Component->MeshFullName = TEXT("StaticMesh Props_Crates.Crate01");
  Component->RestoreMissingMesh();
  ASSERT_NE(Component->StaticMesh, nullptr);
  EXPECT_EQ(Component->StaticMesh->GetFullName(), FString(TEXT("StaticMesh PROG_MISC_Quessel.Wobj")));
  EXPECT_EQ(Component->MeshFullName, FString(TEXT("**BadRef**StaticMesh Props_Crates.Crate01")));
  // Still missing: marked once only.
  Component->RestoreMissingMesh();
  // A second marker in front of the first would make the remembered name harder to recover, so
  // repeated calls must leave it as it is.
  EXPECT_EQ(Component->MeshFullName, FString(TEXT("**BadRef**StaticMesh Props_Crates.Crate01")));
  // Attaching the placeholder does not overwrite the remembered name.
  ASSERT_NE(Actor, nullptr);
  // Attaching could otherwise record the name of the mesh now worn, which is the placeholder, and
  // the real name would be lost.
  Actor->AttachComponent(Component);
  EXPECT_EQ(Component->MeshFullName, FString(TEXT("**BadRef**StaticMesh Props_Crates.Crate01")));
  // The package is back: the real mesh and its plain name.
  FContentRegistry::Get().DefinePackage(TEXT("Props_Crates")).AddObject(TEXT("StaticMesh"), TEXT("Crate01"));
  // The lookup has to use the name without its marker. Success puts that plain name back, so the
  // next call starts from a normal state.
  Component->RestoreMissingMesh();
  ASSERT_NE(Component->StaticMesh, nullptr);
  EXPECT_EQ(Component->MeshFullName, FString(TEXT("StaticMesh Props_Crates.Crate01")));
  EXPECT_EQ(Component->StaticMesh->GetPathName(), FString(TEXT("Props_Crates.Crate01")));
}

TEST_F(StaticMeshAdditionsTest, TemplatesAndTheGameNeverLoadByName) {
  // This object is the template for new components, so its name is saved and put back; otherwise
  // later components would start out with the crate's name.
  UStaticMeshComponent* Default = GetDefault<UStaticMeshComponent>();
  const FString Saved = Default->MeshFullName;
  Default->MeshFullName = TEXT("StaticMesh Props_Crates.Crate01");
  Default->RestoreMissingMesh();
  // The editor flag is still on here, so being a template is the only thing that stops the load.
  EXPECT_EQ(Default->StaticMesh, nullptr);
  Default->MeshFullName = Saved;
  // Now the component is an ordinary one and the editor flag alone decides. The name also stays
  // unmarked, since no lookup took place.
  GIsEditor = FALSE;
  UStaticMeshComponent* Component = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
  Component->MeshFullName = TEXT("StaticMesh Props_Crates.Crate01");
  Component->RestoreMissingMesh();
  EXPECT_EQ(Component->StaticMesh, nullptr);
  EXPECT_EQ(Component->MeshFullName, FString(TEXT("StaticMesh Props_Crates.Crate01")));
}

TEST_F(StaticMeshAdditionsTest, TheLODPolicyComesFromTheComponentTheMeshOrTheEngine) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
  UStaticMeshComponent* Component = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
  Component->StaticMesh = Mesh;
  ULODPolicy* Own = ConstructObject<ULODPolicy>();
  ULODPolicy* OfMesh = ConstructObject<ULODPolicy>();
  ULODPolicy* Default = ConstructObject<ULODPolicy>();
  // GEngine is global and is put back on the last line. The checks in between are EXPECTs, which
  // carry on after a failure; an ASSERT could return with the test's engine still in place.
  UEngine* const SavedEngine = GEngine;
  UGameEngine* Engine = ConstructObject<UGameEngine>();
  Engine->DefaultLODPolicy = Default;
  GEngine = Engine;
  // Neither the component nor the mesh has a policy yet, so the engine's default is used.
  EXPECT_EQ(Component->GetLODPolicy(), Default);
  // This category shuts out the engine's default only: a policy set on the mesh still applies, as
  // the next step shows.
  Mesh->Category = SMCAT_LevelImpostor;
  EXPECT_EQ(Component->GetLODPolicy(), nullptr);
  Mesh->LODPolicy = OfMesh;
  EXPECT_EQ(Component->GetLODPolicy(), OfMesh);
  // The component's own policy wins over the mesh's, although both are set.
  Component->mLODPolicy = Own;
  EXPECT_EQ(Component->GetLODPolicy(), Own);
  GEngine = SavedEngine;
}

TEST_F(StaticMeshAdditionsTest, TriangleCountsAndToolTips) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
  // Collision triangles are not drawn: only the render levels count.
  Mesh->AddBox(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)));
  FStaticMeshLODModel Detailed, Coarse;
  // Three indices make a triangle, so 120 indices count as 40 and the 18 of the coarse level as 6.
  Detailed.Indices.AddZeroed(3 * 40);
  Coarse.Indices.AddZeroed(3 * 6);
  Mesh->LODModels.AddItem(Detailed);
  Mesh->LODModels.AddItem(Coarse);
  EXPECT_EQ(Mesh->GetLOD0TriangleCount(), 40);
  EXPECT_EQ(Mesh->GetLOD1TriangleCount(), 6);
  // The mesh has two levels only. Asking for a level that does not exist gives 0 and must not
  // index past the array.
  EXPECT_EQ(Mesh->GetLOD2TriangleCount(), 0);
  EXPECT_EQ(Mesh->GetLOD3TriangleCount(), 0);
  // These names are looked up through reflection, so renaming or unregistering one of the
  // properties fails here by name.
  for (const TCHAR* Name : {TEXT("kDOPLODLevel"), TEXT("kDOPLODIndex"), TEXT("LightmapBudgetScale"),
                            TEXT("TraceCollisionMeshUsage"), TEXT("LODPolicy"), TEXT("Category")}) {
    EXPECT_NE(UStaticMesh::StaticClass()->FindPropertyByName(FName(Name)), nullptr) << Name;
  }
  EXPECT_EQ(UStaticMesh::GetPropertyToolTip(TEXT("Category")),
            FString(TEXT("The category affects collision and memory location (main or video).")));
  // A property without a tooltip gives an empty string.
  EXPECT_EQ(UStaticMesh::GetPropertyToolTip(TEXT("BodySetup")), FString());
}

}  // namespace
