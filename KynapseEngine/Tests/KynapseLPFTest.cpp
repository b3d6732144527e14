// The local path-finding manager: the areas it makes from the families and contexts, their names,
// sizes and terrain masks, what it leaves out, and when it runs them asynchronously.
#include "KynapseLPF.h"

#include "KyLocalPathfinding.h"
#include "KynapseNavigationFixture.h"

namespace {

// Helpers for building contexts, managers and family counts. A context made with the default
// arguments is one that yields an area, so a test spells out only the values it is about.
class KynapseLPFTest : public KynapseNavigationFixture {
protected:
  UKynapseLPFContext* MakeContext(const TCHAR* _Name, FLOAT _Tolerance = 1.f, FLOAT _Period = 0.5f, BYTE _Kind = 0) {
    UKynapseLPFContext* Context = ConstructObject<UKynapseLPFContext>(Level.GetPackage(), FName(_Name));
    Context->HeightTolerance = _Tolerance;
    Context->UpdatePeriod = _Period;
    Context->AreaKind = _Kind;
    return Context;
  }
  UKynapseLPFManager* MakeManager() { return ConstructObject<UKynapseLPFManager>(Level.GetPackage()); }
  // Looks in the fixture's own kit world; tests that create another world have to search that one
  // instead.
  Ky::LocalPathFindingService* Service() const {
    return KitWorld()->FindService<Ky::LocalPathFindingService>(Ky::ServiceKind::LocalPathFinding);
  }
  // What matters here is how many entries the family has: with a count of 2 it gets the manager's
  // first two contexts. The list is emptied first, so a second call replaces the count and does
  // not add to it.
  static void SetCount(UKynapsePathdataFamily* _Family, INT _Count) {
    _Family->LPFContexts.Empty();
    for (INT Index = 0; Index < _Count; ++Index) _Family->LPFContexts.AddItem(0);
  }
};

TEST_F(KynapseLPFTest, EachFamilyTakesItsCountOfContextsFromTheFront) {
  UKynapsePathdataFamily* Civilians = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Civilians")));
  Civilians->Radius = 0.3f;
  // A world whose time manager has room for the areas' tasks.
  UKynapseWorld* Timed = ConstructObject<UKynapseWorld>(Level.GetPackage());
  // Capacity and slots are set before the kit world is created, since its time manager is set up
  // from them.
  Timed->TimeSlicingTaskCapacity = 16;
  Timed->TimeSlicingSlotCount = 4;
  Timed->PathdataFamilies.AddItem(Family);
  Timed->PathdataFamilies.AddItem(nullptr);
  Timed->PathdataFamilies.AddItem(Civilians);
  Timed->CreateKitWorld();
  Ky::World* Kit = Timed->GetKitWorld();
  ASSERT_NE(Kit, nullptr);
  // Changed after the kit world was made and still honoured, because the radius is read when the
  // areas are built.
  Family->Radius = 0.4f;
  SetCount(Family, 2);
  SetCount(Civilians, 1);
  UKynapseLPFManager* Manager = MakeManager();
  Manager->LPFContexts.AddItem(MakeContext(TEXT("Near"), 1.5f, 0.25f, 1));
  Manager->LPFContexts.AddItem(MakeContext(TEXT("Far"), 2.f, 1.f));
  Manager->LPFContexts.AddItem(MakeContext(TEXT("Unused")));

  EXPECT_EQ(Manager->Initialize(Timed), 1);
  auto* Lpf = Kit->FindService<Ky::LocalPathFindingService>(Ky::ServiceKind::LocalPathFinding);
  ASSERT_NE(Lpf, nullptr);
  EXPECT_EQ(Manager->mKitObject, Lpf);
  EXPECT_EQ(Lpf->GetAreaCapacity(), 3);
  EXPECT_EQ(Lpf->GetObstacleCapacity(), 128);
  EXPECT_EQ(Lpf->GetAsyncWrapper(), nullptr);
  const Ky::TimeManager& Time = Kit->GetTimeManager();
  // A search for an unknown task gives -1, so the checks for zero or more prove that both were
  // registered. The same two numbers have to turn up in each area below.
  const int PreAggregate = Time.FindTask("LpfMgr::PreAggregateComputation");
  const int AreaTask = Time.FindTask("LpfMgr::AreaComputation");
  ASSERT_GE(PreAggregate, 0);
  ASSERT_GE(AreaTask, 0);

  // The order is family by family, and within a family context by context; the null family leaves
  // no gap. The area's radius is the family's plus 0.1: 0.4 gives 0.5 and 0.3 gives 0.4. Name and
  // database come from the family, the rest from the context.
  const struct {
    const char* Name;
    const char* Database;
    int Kind;
    float Radius, Tolerance, Period;
  } Expected[] = {{"Guards_Near", "Guards", 1, 0.5f, 1.5f, 0.25f},
                  {"Guards_Far", "Guards", 0, 0.5f, 2.f, 1.f},
                  {"Civilians_Near", "Civilians", 1, 0.4f, 1.5f, 0.25f}};
  // Guards asks for two contexts and Civilians for one, 2 + 1 = 3. No count reaches the third
  // context, so it makes no area.
  ASSERT_EQ(Lpf->GetAreaCount(), 3);
  for (int Index = 0; Index < 3; ++Index) {
    const Ky::LpfArea* Area = Lpf->GetArea(Index);
    const auto& Want = Expected[Index];
    EXPECT_EQ(Area->GetName(), Want.Name);
    EXPECT_EQ(Area->GetDatabase(), Kit->GetDatabaseManager().FindDatabase(Want.Database)) << Want.Name;
    EXPECT_EQ(Area->GetKind(), Want.Kind) << Want.Name;
    EXPECT_FLOAT_EQ(Area->GetRadius(), Want.Radius) << Want.Name;
    EXPECT_FLOAT_EQ(Area->GetHeightTolerance(), Want.Tolerance) << Want.Name;
    EXPECT_FLOAT_EQ(Area->GetUpdatePeriod(), Want.Period) << Want.Name;
    EXPECT_EQ(Area->GetZoneCapacity(), 50);
    EXPECT_EQ(Area->GetFlags(), 0);
    EXPECT_EQ(Area->GetPreAggregateTask(), PreAggregate);
    EXPECT_EQ(Area->GetAreaTask(), AreaTask);
    EXPECT_EQ(Area->GetTerrainMask(), Ky::LpfAllTerrainTypes);
  }
  DropKynapseHandleObjects(Kit);
}

TEST_F(KynapseLPFTest, TheTerrainMaskIncludesThenExcludesAndTypesPastThirtyHaveNoBit) {
  // Bits 0 to 29 stand for the types. Included types are gathered first and excluded ones cleared
  // after, so 3 and 5 without 5 leaves 1 << 3 = 8. An empty included list, or one that contains 0,
  // means all types; excluding 0 leaves none. Types from 30 on are ignored in either list, so they
  // neither shift past the mask nor change it.
  const struct {
    std::vector<BYTE> Included, Excluded;
    DWORD Mask;
  } Cases[] = {
      {{3, 5}, {5}, 1u << 3},
      {{}, {0}, 0u},
      {{}, {}, 0x3FFFFFFFu},
      {{0}, {4}, 0x3FFFFFFFu & ~(1u << 4)},
      {{3, 0}, {}, 0x3FFFFFFFu},
      {{30, 31, 255, 3}, {}, 1u << 3},
      {{}, {30, 200}, 0x3FFFFFFFu},
      {{29}, {}, 1u << 29},
  };
  for (const auto& Case : Cases) {
    TArray<BYTE> Included, Excluded;
    for (BYTE Type : Case.Included) Included.AddItem(Type);
    for (BYTE Type : Case.Excluded) Excluded.AddItem(Type);
    EXPECT_EQ(GetLPFTerrainMask(Included, Excluded), Case.Mask) << Case.Included.size() << " " << Case.Excluded.size();
  }

  // The area is handed the mask of its context.
  SetCount(Family, 1);
  UKynapseLPFManager* Manager = MakeManager();
  UKynapseLPFContext* Context = MakeContext(TEXT("Near"));
  Context->IncludedTerrainTypes.AddItem(3);
  Context->IncludedTerrainTypes.AddItem(5);
  Context->ExcludedTerrainTypes.AddItem(5);
  Manager->LPFContexts.AddItem(Context);
  // Starts the areas directly, without the manager's Initialize around it.
  ASSERT_TRUE(Manager->StartLPFAreas(Navigation));
  ASSERT_EQ(Service()->GetAreaCount(), 1);
  EXPECT_EQ(Service()->GetArea(0)->GetTerrainMask(), 1u << 3);
}

TEST_F(KynapseLPFTest, ContextsMissingOfAnUnknownKindOrRefusedMakeNoAreaAndTheRestGoOn) {
  UKynapsePathdataFamily* NoData = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("NoData")));
  SetCount(NoData, 1);
  Navigation->PathdataFamilies.AddItem(NoData);
  // Five are asked for while the list holds four, so the last index lies past its end and has to
  // be skipped, not read.
  SetCount(Family, 5);
  UKynapseLPFManager* Manager = MakeManager();
  Manager->LPFContexts.AddItem(MakeContext(TEXT("Flat"), 0.f));
  Manager->LPFContexts.AddItem(nullptr);
  Manager->LPFContexts.AddItem(MakeContext(TEXT("Odd"), 1.f, 1.f, 2));
  // Placed behind the refused ones, so its area shows that a context that fails does not end the
  // loop.
  Manager->LPFContexts.AddItem(MakeContext(TEXT("Good")));
  ASSERT_TRUE(Manager->StartLPFAreas(Navigation));
  Ky::LocalPathFindingService* Lpf = Service();
  ASSERT_EQ(Lpf->GetAreaCount(), 1) << "a zero tolerance, no context, kind 2, past the list, no database";
  EXPECT_EQ(Lpf->GetArea(0)->GetName(), "Guards_Good");
}

TEST_F(KynapseLPFTest, OnlyTheFirstLoadedWorldRunsItsAreasAsynchronously) {
  // The count is static and shared by all worlds, so it is saved here and put back at the end.
  const INT Loaded = UKynapseWorld::LoadedWorldCount;
  SetCount(Family, 1);
  for (const INT Count : {1, 2}) {
    UKynapseWorld::LoadedWorldCount = Count;
    // A new world at each turn, so that the second run does not meet the service that the first
    // one set up.
    UKynapseWorld* Each = ConstructObject<UKynapseWorld>(Level.GetPackage());
    Each->PathdataFamilies.AddItem(Family);
    Each->CreateKitWorld();
    ASSERT_NE(Each->GetKitWorld(), nullptr);
    UKynapseLPFManager* Manager = MakeManager();
    Manager->bAsynchronous = TRUE;
    Manager->LPFContexts.AddItem(MakeContext(TEXT("Near")));
    ASSERT_TRUE(Manager->StartLPFAreas(Each));
    auto* Lpf = Each->GetKitWorld()->FindService<Ky::LocalPathFindingService>(Ky::ServiceKind::LocalPathFinding);
    ASSERT_NE(Lpf, nullptr);
    EXPECT_EQ(Lpf->GetAreaCount(), 1);
    // The manager's flag is a request: it is granted with one world loaded and ignored with two.
    // The area is made in both cases, only without the asynchronous wrapper.
    EXPECT_EQ(Lpf->GetAsyncWrapper() != nullptr, Count == 1) << Count;
    DropKynapseHandleObjects(Each->GetKitWorld());
  }
  UKynapseWorld::LoadedWorldCount = Loaded;
}

TEST_F(KynapseLPFTest, AWorldWithoutContextsBuildsNoAreas) {
  UKynapseLPFManager* Manager = MakeManager();
  Manager->LPFContexts.AddItem(MakeContext(TEXT("Near")));
  // Success does not mean that there are areas. The manager has a context, but no family asks for
  // one, so the service stays uninitialised and no task is registered.
  EXPECT_EQ(Manager->Initialize(Navigation), 1);
  EXPECT_FALSE(Service()->IsInitialized());
  EXPECT_EQ(KitWorld()->GetTimeManager().FindTask("LpfMgr::AreaComputation"), -1);
}

}  // namespace
