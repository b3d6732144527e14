// Prefab functions: the sequence's dummy actor and variable, the owner link on load; the editor's
// template names and placeholders of prefab instances; the instance's maps by package version.
#include "KismetAdditionsTestClasses.h"
#include "PrefabFunctions.h"

#include "UnLevel.h"
#include "UnObjArchive.h"
#include "UnObjPackage.h"
#include "UnStaticMeshComponent.h"

namespace {

// Fixture for prefab instances and their sequences, with helpers that spawn an instance, make a
// template and collect placeholder actors from the level.
class PrefabFunctionTest : public FKismetAdditionsTest {
protected:
  // Packages are found by name, so ones left over from a test could be picked up by the next. A
  // surviving placeholder mesh would break the check that expects none.
  ~PrefabFunctionTest() override {
    for (TObjectIterator<UPackage> It; It; ++It) {
      if (It->GetName() == TEXT("PrefabLib") || It->GetName() == TEXT("PROG_MISC_Quessel")) It->MarkPendingKill();
    }
  }
  APrefabInstance* SpawnInstance(UPrefab* Template = nullptr) {
    // Location and rotation are deliberately not zero, so a transform that was copied can be told
    // from one left at its default.
    APrefabInstance* Instance = Level.Spawn<APrefabInstance>(FVector(10, 20, 30), FRotator(100, 200, 300));
    Instance->TemplatePrefab = Template;
    return Instance;
  }
  UPrefab* MakePrefab(const TCHAR* Name) {
    // Templates share one package, so their full names read "Prefab PrefabLib." followed by the
    // given name.
    return ConstructObject<UPrefab>(UPackage::CreatePackage(TEXT("PrefabLib")), FName(Name));
  }
  // Returns the static mesh actors in the order of the level's actor list, so a placeholder made
  // later comes later in the result.
  std::vector<AStaticMeshActor*> Placeholders() const {
    std::vector<AStaticMeshActor*> Found;
    for (AActor* Actor : Level.GetLevel()->Actors) {
      if (AStaticMeshActor* Mesh = Cast<AStaticMeshActor>(Actor)) Found.push_back(Mesh);
    }
    return Found;
  }
};

TEST_F(PrefabFunctionTest, AFunctionSequenceIsMadeWithItsDummyActorInAVariable) {
  UPrefabFunctionSequence* Seq = ConstructObject<UPrefabFunctionSequence>(Level.GetLevel());
  // Construction alone is not enough: this call is what makes the variable and spawns the dummy
  // actor it refers to.
  Seq->OnCreated();
  ASSERT_EQ(Seq->SequenceObjects.Num(), 1);
  USeqVar_Object* Variable = Cast<USeqVar_Object>(Seq->SequenceObjects[0]);
  ASSERT_TRUE(Variable);
  EXPECT_EQ(Variable->GetOuter(), Seq);
  ASSERT_TRUE(Seq->mDummyActor);
  EXPECT_EQ(Variable->ObjValue, Seq->mDummyActor);
  EXPECT_TRUE(Seq->mDummyActor->IsA(APrefabFunctionDummyActor::StaticClass()));
  EXPECT_EQ(Seq->mDummyActor->GetWorld(), Level.GetWorld());
  EXPECT_EQ(Seq->mDummyActor->Location, FVector(0, 0, 0));
  INT Dummies = 0;
  // The list may hold empty slots, hence the null test. Each match adds 1, so a second dummy
  // spawned by mistake would show as 2.
  for (AActor* Actor : Level.GetLevel()->Actors) Dummies += Actor && Actor->IsA(APrefabFunctionDummyActor::StaticClass());
  EXPECT_EQ(Dummies, 1);

  // No world to spawn in: the variable is still made, empty.
  UWorld* World = GWorld;
  // Cleared only around OnCreated and put back before the checks, since the fixture's level still
  // relies on its world.
  GWorld = nullptr;
  UPrefabFunctionSequence* Lonely = ConstructObject<UPrefabFunctionSequence>(Level.GetLevel());
  Lonely->OnCreated();
  GWorld = World;
  ASSERT_EQ(Lonely->SequenceObjects.Num(), 1);
  EXPECT_FALSE(Cast<USeqVar_Object>(Lonely->SequenceObjects[0])->ObjValue);
  EXPECT_FALSE(Lonely->mDummyActor);
}

TEST_F(PrefabFunctionTest, ALoadedInstanceOwnsItsFunctionSequenceInTheGameToo) {
  // Two instances differ only in the class of their sequence, so the owner link can be traced to
  // the function sequence class. GIsEditor is not set here, which makes this the in-game path.
  APrefabInstance* Plain = SpawnInstance(MakePrefab(TEXT("Crate")));
  UPrefabSequence* PlainSeq = ConstructObject<UPrefabSequence>(Plain);
  Plain->SequenceInstance = PlainSeq;
  APrefabInstance* Function = SpawnInstance(MakePrefab(TEXT("Lever")));
  UPrefabFunctionSequence* FunctionSeq = ConstructObject<UPrefabFunctionSequence>(Function);
  Function->SequenceInstance = FunctionSeq;
  Plain->PostLoad();
  Function->PostLoad();
  // An ordinary prefab sequence gets no owner from PostLoad; only the function sequence is linked
  // to its instance.
  EXPECT_FALSE(PlainSeq->GetOwnerPrefab());
  EXPECT_EQ(FunctionSeq->mOwnerPrefabInstance, Function);
  EXPECT_TRUE(Function->mTemplatePrefabFullName.IsEmpty()) << "the name is the editor's";

  // Outside the editor an instance without template is left as it is.
  APrefabInstance* Orphan = SpawnInstance();
  Orphan->PostLoad();
  EXPECT_TRUE(Placeholders().empty());
  EXPECT_EQ(Orphan->mPrefabEditorFlags, 0u);
  // The actor stands at (10, 20, 30), so a zero here shows that its location was not recorded
  // outside the editor.
  EXPECT_EQ(Orphan->mLoadedLocation, FVector(0, 0, 0));
}

TEST_F(PrefabFunctionTest, InTheEditorAnInstanceKeepsItsTemplatesNameUnlessItIsMarked) {
  // PostLoad takes its editor path only with this set, so it comes before any instance is loaded.
  GIsEditor = TRUE;
  UPrefab* Crate = MakePrefab(TEXT("Crate"));
  struct FCase {
    const char* What;
    const TCHAR* Before;
    const char* After;
  };
  // A stored name is normally overwritten with the template's current full name. One that starts
  // with the bad reference marker is kept although a template is present, and the marker is
  // matched without regard to case.
  const FCase Cases[] = {
      {"empty: the template's full name", TEXT(""), "Prefab PrefabLib.Crate"},
      {"stale: refreshed", TEXT("Prefab PrefabLib.Old"), "Prefab PrefabLib.Crate"},
      {"marked, in any case: kept", TEXT("**badref**(PREFAB) Prefab Gone.Thing"), "**badref**(PREFAB) Prefab Gone.Thing"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    APrefabInstance* Instance = SpawnInstance(Crate);
    Instance->mTemplatePrefabFullName = Case.Before;
    // Starts with bit 1 set, and 1 is expected afterwards: PostLoad replaces the flags. Merging in
    // the new bit would have left 3.
    Instance->mPrefabEditorFlags = 2;
    Instance->PostLoad();
    EXPECT_EQ(Instance->mTemplatePrefabFullName, Case.After);
    EXPECT_EQ(Instance->mPrefabEditorFlags, 1u);
    EXPECT_EQ(Instance->mLoadedLocation, Instance->Location);
    EXPECT_EQ(Instance->mLoadedRotation, Instance->Rotation);
  }
  EXPECT_TRUE(Placeholders().empty());
}

TEST_F(PrefabFunctionTest, InTheEditorAnInstanceWithoutTemplateGetsAPlaceholderNamingWhatIsMissing) {
  GIsEditor = TRUE;
  AActor* Owner = Level.Spawn<APrefabFunctionDummyActor>(FVector(0, 0, 0));
  APrefabInstance* Forgotten = SpawnInstance();
  // Gives the instance an owner so that the test can see it passed on to the placeholder.
  Forgotten->SetOwner(Owner);
  Forgotten->PostLoad();
  std::vector<AStaticMeshActor*> Found = Placeholders();
  ASSERT_EQ(Found.size(), 1u);
  AStaticMeshActor* Placeholder = Found[0];
  EXPECT_EQ(Placeholder->GetOuter(), Level.GetLevel());
  EXPECT_TRUE(Placeholder->HasAnyFlags(RF_Transactional));
  EXPECT_EQ(Placeholder->Location, Forgotten->Location);
  EXPECT_EQ(Placeholder->Rotation, Forgotten->Rotation);
  EXPECT_EQ(Placeholder->Owner, Owner);
  ASSERT_TRUE(Placeholder->StaticMeshComponent);
  // This has to run before the mesh is created below. A placeholder is still made when its mesh
  // cannot be found, and it carries the message without one.
  EXPECT_FALSE(Placeholder->StaticMeshComponent->StaticMesh) << "the placeholder mesh is missing too";
  const FString Map = Level.GetPackage()->GetName();
  // The message ends right after the colon and space because this instance never had a template
  // name stored.
  EXPECT_EQ(Placeholder->StaticMeshComponent->MeshFullName,
            FString::Printf(TEXT("**BadRef**(Prefab) PrefabActor Map: %s  prefab asset missing: "), *Map));
  EXPECT_EQ(Forgotten->mPrefabEditorFlags, 1u);
  EXPECT_EQ(Forgotten->mLoadedLocation, Forgotten->Location);

  // The last known name is reported, and the placeholder mesh used when it exists.
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(UPackage::CreatePackage(TEXT("PROG_MISC_Quessel")),
                                                   FName(TEXT("WobjPrefab")));
  // From here on the placeholder mesh exists, so the second instance takes the path where the
  // lookup succeeds.
  APrefabInstance* Lost = SpawnInstance();
  Lost->mTemplatePrefabFullName = TEXT("Prefab PrefabLib.Barrel");
  Lost->PostLoad();
  Found = Placeholders();
  // The first instance's placeholder is still in the level, so the new one is the second entry.
  ASSERT_EQ(Found.size(), 2u);
  EXPECT_EQ(Found[1]->StaticMeshComponent->StaticMesh, Mesh);
  EXPECT_EQ(Found[1]->StaticMeshComponent->MeshFullName,
            FString::Printf(TEXT("**BadRef**(Prefab) PrefabActor Map: %s  prefab asset missing: Prefab PrefabLib.Barrel"),
                            *Map));
}

TEST_F(PrefabFunctionTest, TheInstancesMapsDependOnThePackageVersion) {
  APrefabInstance* Source = SpawnInstance(MakePrefab(TEXT("Crate")));
  AActor* Part = Level.Spawn<APrefabFunctionDummyActor>(FVector(0, 0, 0));
  // One entry in each map is enough to tell which of them came through. The key is a live actor,
  // so the copy can be searched with the same pointer after reading.
  Source->PI_ObjectMap.Set(Part, 7);
  Source->ArchetypeToInstanceMap.Set(Source->TemplatePrefab, Part);
  struct FCase {
    const char* What;
    INT WriteVersion, ReadVersion;
    INT MapEntries;
    // Whether the reader should end exactly at the end of the bytes. This exposes a layout
    // mismatch even where no map entries are expected.
    UBOOL bAllRead;
  };
  // The reader's version decides what it expects after the engine's map: the object map from 53
  // on, nothing from 38 to 52, the obsolete map below 38. Current bytes read as 52 leave the
  // object map unread, so the end is not reached. The same bytes read as 37 are consumed as the
  // obsolete map and dropped, so the end is reached with 0 entries.
  const FCase Cases[] = {
      {"current packages carry the object map", GPackageFileLicenseeVersion, GPackageFileLicenseeVersion, 1, TRUE},
      {"from version 53", 53, 53, 1, TRUE},
      {"versions 38 to 52 carry neither", 52, 52, 0, TRUE},
      {"version 38", 38, 38, 0, TRUE},
      {"a version 52 reader reads no object map", GPackageFileLicenseeVersion, 52, 0, FALSE},
      // A package older than 38 holds an obsolete map where the object map is now: read, thrown away.
      {"version 37 carries the obsolete map", GPackageFileLicenseeVersion, 37, 0, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TArray<BYTE> Bytes;
    {
      FObjectWriter Writer(Bytes);
      // Set before Serialize, which chooses the layout by the archive's version. The reader below
      // needs the same order.
      Writer.SetLicenseeVer(Case.WriteVersion);
      Source->Serialize(Writer);
    }
    // A fresh instance with empty maps, so any entry found afterwards came from the bytes.
    APrefabInstance* Copy = SpawnInstance();
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(Case.ReadVersion);
    Copy->Serialize(Reader);
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Reader.AtEnd(), Case.bAllRead);
    EXPECT_EQ(Copy->PI_ObjectMap.Num(), Case.MapEntries);
    // Find returns a pointer to the value, so it is dereferenced only in the cases where the entry
    // must exist.
    if (Case.MapEntries) {
      EXPECT_EQ(*Copy->PI_ObjectMap.Find(Part), 7);
    }
    // Written and read ahead of the part that varies by version, so its single entry arrives in
    // every case.
    EXPECT_EQ(Copy->ArchetypeToInstanceMap.Num(), 1) << "the engine's map comes first";
  }
}

}  // namespace
