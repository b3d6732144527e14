// The smart-object manager's query collects by radius or source and filters by interaction,
// configuration entry and property value; the targeting filters keep candidates by view, hotspot
// distance and class.
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectCandidates.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "Targeting/GloamTargetingTypes.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// A smart object in play with the hotspots and global configuration the test gives it.
class ATestQueryObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestQueryObject, AGloamSmartObject, 0, SOQueryTests)

public:
  TArray<FGloamTargetingHotspot> Hotspots;
  UGSOConfigDataGlobal* Global = nullptr;
  UBOOL IsConstructionValid() override { return TRUE; }
  INT GetTargetingHotspotCount() override { return Hotspots.Num(); }
  // An index out of range answers FALSE and leaves _Out as it was.
  UBOOL GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _Out) override {
    if (!Hotspots.IsValidIndex(_Index)) return FALSE;
    _Out = Hotspots[_Index];
    return TRUE;
  }
  // Answers for the group "Default" alone, which is the group Find passes with each query.
  UGSOConfigDataGlobal* FindConfigDataGlobal(FName _Group) override { return _Group == FName(TEXT("Default")) ? Global : nullptr; }
};
IMPLEMENT_CLASS(ATestQueryObject) {}

class GSOQueriesTest : public testing::Test {
protected:
  GSOQueriesTest() : Level(TEXT("QueryMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SOQueryTests"), [](FNativePackageContents& P) { P.Class<ATestQueryObject>(); });
    // The manager belongs to the test, so its queries see just the objects that Place registers
    // with it.
    Manager = ConstructObject<UGloamSmartObjectManager>(UObject::GetTransientPackage());
  }

  // At X along the x axis, with one hotspot of radius 10 there (none with _bHotspot FALSE).
  ATestQueryObject* Place(FLOAT _X, UBOOL _bHotspot = TRUE) {
    auto* Object = Level.Spawn<ATestQueryObject>(FVector(_X, 0, 0));
    // The finished stage, the begun-play flag and the initialised component together make the
    // object available without a real start-up. A test can take one of them back, as the radius
    // test does with the stage.
    Object->mInitStage = SOSTAGE_Complete;
    Object->bHasBegunPlay = TRUE;
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent->mbInitialized = 1;
    if (_bHotspot) {
      FGloamTargetingHotspot Hotspot;
      Hotspot.mCentre = FVector(_X, 0, 0);
      Hotspot.mRadius = 10.f;
      Object->Hotspots.AddItem(Hotspot);
    }
    // Unsorted queries return objects in the order they were registered, and the expected arrays
    // in the tests rely on that.
    Manager->RegisterSmartObject(Object);
    return Object;
  }
  UGSOConfigDataGlobal* GlobalWith(BYTE _Type, BYTE _Method, const TCHAR* _Action) {
    auto* Global = ConstructObject<UGSOConfigDataGlobal>(UObject::GetTransientPackage());
    auto* Action = ConstructObject<UGSOConfigSubDataAction>(Global);
    Action->mNameId = FName(_Action);
    FGSOInteraction Interaction;
    Interaction.mInteractantType = _Type;
    Interaction.mInteractionMethod = _Method;
    Action->mInteractions.AddItem(Interaction);
    Global->mActionList.AddItem(Action);
    // Comes last, so that the finalising step sees the action and its interaction.
    Global->FinalizeGlobalData();
    return Global;
  }
  // The defaults leave every filter off: any interactant, any method, an empty key, no value and
  // no sorting. A test names just the filter it is about.
  TArray<AActor*> Find(const FVector* _Point, FLOAT _Radius, BYTE _Type = SOQUERY_AnyInteractant, BYTE _Method = SOQUERY_AnyMethod,
                       FName _ConfigKey = FName(), const FGSOPropertyValue* _Value = nullptr, UBOOL _bSort = FALSE) const {
    TArray<AActor*> Out;
    Manager->FindSmartObjects(Out, 0, nullptr, _Point, _Radius, _Type, _Method, 0, _ConfigKey, _Value, FName(TEXT("Default")), _bSort);
    return Out;
  }
  // Builds the records directly, without the manager, because the targeting filters work on a
  // plain list and shorten it in place.
  static TArray<FGloamSmartObjectCandidate> Candidates(std::initializer_list<ATestQueryObject*> _Objects) {
    TArray<FGloamSmartObjectCandidate> Out;
    for (ATestQueryObject* Object : _Objects) {
      FGloamSmartObjectCandidate Candidate;
      Candidate.mActor = Object;
      Candidate.mInterface = TScriptInterface<IGloamSmartObjectInterface>(Object);
      Out.AddItem(Candidate);
    }
    return Out;
  }

  FTestLevelBuilder Level;
  UGloamSmartObjectManager* Manager = nullptr;
};

TEST_F(GSOQueriesTest, TheRadiusCollectionKeepsAvailableObjectsWithAHotspotInReach) {
  ATestQueryObject* Near = Place(100);
  ATestQueryObject* Far = Place(500);
  ATestQueryObject* Bare = Place(50, FALSE);
  ATestQueryObject* Unstarted = Place(60);
  // Changed after Place has registered the object, so availability is judged at the time of the
  // query and not at registration.
  Unstarted->mInitStage = SOSTAGE_WaitingForComponents;
  const FVector Origin(0, 0, 0);

  EXPECT_EQ(Find(&Origin, 0.f), (TArray<AActor*>{Near, Far, Bare})) << "radius 0: every available object";
  EXPECT_EQ(Find(nullptr, 200.f).Num(), 3) << "no point: no distance test";
  // The reach is 200 + 10. Near at 100 is inside and Far at 500 is outside. Bare is closest at 50,
  // but has no hotspot to measure.
  EXPECT_EQ(Find(&Origin, 200.f), (TArray<AActor*>{Near})) << "no hotspot: never kept by the radius";
  // Strictly inside radius plus the hotspot's radius.
  EXPECT_EQ(Find(&Origin, 90.f).Num(), 0);
  // Near is 100 away. A radius of 90 plus 10 gives exactly 100, which is not enough; 90.01 gives
  // 100.01, which is.
  EXPECT_EQ(Find(&Origin, 90.01f).Num(), 1);
  ASSERT_TRUE(Far->Destroy());
  EXPECT_EQ(Find(&Origin, 0.f).Num(), 2) << "a destroyed object is no longer available";

  const FVector Point(480, 0, 0);
  // From 480, Near is 380 away and Bare 430, so Near comes first. Measured from the origin it
  // would be the other way round, as Bare stands at 50.
  EXPECT_EQ(Find(&Point, 0.f, SOQUERY_AnyInteractant, SOQUERY_AnyMethod, FName(), nullptr, TRUE), (TArray<AActor*>{Near, Bare}));
}

TEST_F(GSOQueriesTest, InteractionAndConfigurationFiltersRemoveOnlyWhatTheirDataRules) {
  ATestQueryObject* Hand = Place(100);
  // Hand allows interactant type 0 with method 1, and Npc type 1 with method 2, so each query
  // below can tell them apart by either number.
  Hand->Global = GlobalWith(0, 1, TEXT("PickLock"));
  ATestQueryObject* Npc = Place(200);
  Npc->Global = GlobalWith(1, 2, TEXT("Sit"));
  ATestQueryObject* NoData = Place(300);
  const FVector Origin(0, 0, 0);

  EXPECT_EQ(Find(&Origin, 0.f, SOQUERY_AnyInteractant, SOQUERY_AnyMethod).Num(), 3) << "(4, 3) skips the filter";
  EXPECT_EQ(Find(&Origin, 0.f, 0, 1), (TArray<AActor*>{Hand, NoData})) << "no global data: it stays";
  // Each wildcard works on its own: the type is open here and the method alone removes Hand, while
  // the next query does the reverse.
  EXPECT_EQ(Find(&Origin, 0.f, SOQUERY_AnyInteractant, 2), (TArray<AActor*>{Npc, NoData}));
  EXPECT_EQ(Find(&Origin, 0.f, 1, SOQUERY_AnyMethod), (TArray<AActor*>{Npc, NoData}));

  // The key is compared with the action's name, so Hand with "PickLock" goes. NoData has nothing
  // to compare and stays, as with the interaction filter.
  EXPECT_EQ(Find(&Origin, 0.f, SOQUERY_AnyInteractant, SOQUERY_AnyMethod, FName(TEXT("Sit"))), (TArray<AActor*>{Npc, NoData}));
}

TEST_F(GSOQueriesTest, ThePropertyFilterKeepsObjectsWithAnEqualValue) {
  ATestQueryObject* Lit = Place(100);
  ATestQueryObject* Dark = Place(200);
  ATestQueryObject* Unset = Place(300);
  for (ATestQueryObject* Object : {Lit, Dark, Unset}) {
    // Unset gets a data system too, but no property list. Unlike the filters on configuration
    // data, this one drops an object that has nothing to compare.
    Object->mSystemComponent->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Object->mSystemComponent);
  }
  for (ATestQueryObject* Object : {Lit, Dark}) {
    // The list carries the group name that Find passes, and the boolean inside has the name of the
    // wanted value. Lit holds 1 and Dark 0, so just Lit matches.
    auto* List = new FGSOPropertyList(FName(TEXT("Default")));
    List->AddValue(new FGSOPropertyBool(FName(TEXT("mIsLit")), Object == Lit ? 1 : 0));
    Object->mSystemComponent->mDataSystem->AddProperty(List);
  }
  const FGSOPropertyBool Wanted(FName(TEXT("mIsLit")), 1);
  const FVector Origin(0, 0, 0);
  EXPECT_EQ(Find(&Origin, 0.f, SOQUERY_AnyInteractant, SOQUERY_AnyMethod, FName(), &Wanted), (TArray<AActor*>{Lit}));
}

TEST_F(GSOQueriesTest, TheTargetingFiltersKeepByViewDistanceModeAndClass) {
  ATestQueryObject* Ahead = Place(100);
  ATestQueryObject* Behind = Place(-100);
  ATestQueryObject* Bare = Place(300, FALSE);

  FTargetingCone View;
  View.Build(FVector(0, 0, 0), FVector(1, 0, 0), 0.5f);
  // Behind lies opposite to the view direction. Bare lies straight ahead at 300, but without a
  // hotspot there is nothing to find in view.
  TArray<FGloamSmartObjectCandidate> InView = Candidates({Ahead, Behind, Bare});
  FilterInView(InView, View);
  ASSERT_EQ(InView.Num(), 1);
  EXPECT_EQ(InView[0].mActor, Ahead);

  // The point 60 from the hotspot at 100, radius 50 plus the hotspot's 10: exactly on the boundary.
  const FVector Point(40, 0, 0);
  struct FCase {
    BYTE Mode;
    FLOAT Radius;
    UBOOL bKept;
  };
  // The distance is 60, and it is compared with the radius plus 10. Modes 0 and 1 keep the object
  // at 60 and drop it at 59. Mode 2 drops it at 60 and keeps it at 61. Mode 3 keeps it at 60 and
  // drops it at 61, and mode 4 drops it at 60 and keeps it at 59.
  for (const FCase& Case : {FCase{0, 50.f, TRUE}, FCase{0, 49.f, FALSE}, FCase{1, 50.f, TRUE}, FCase{1, 49.f, FALSE},
                            FCase{2, 50.f, FALSE}, FCase{2, 51.f, TRUE}, FCase{3, 50.f, TRUE}, FCase{3, 51.f, FALSE},
                            FCase{4, 50.f, FALSE}, FCase{4, 49.f, TRUE}}) {
    // Built anew for each case, because the filter removes records from the list it is given.
    TArray<FGloamSmartObjectCandidate> List = Candidates({Ahead, Bare});
    FilterByHotspotDistance(List, Case.Mode, Point, Case.Radius);
    EXPECT_EQ(List.Num(), Case.bKept ? 1 : 0) << "mode " << (INT)Case.Mode << " radius " << Case.Radius;
    if (List.Num()) {
      EXPECT_EQ(List[0].mActor, Ahead) << "no hotspot: never kept";
    }
  }

  TArray<FGloamSmartObjectCandidate> Listed = Candidates({Ahead, Behind});
  // Destroyed after the list was built, so the list still holds a record of it. The null class
  // entry lets any class through, yet this record must go because its actor is no longer valid.
  ASSERT_TRUE(Behind->Destroy());
  TArray<UClass*> Classes;
  Classes.AddItem(nullptr);
  RemoveEntriesUnlessClassListed(Listed, Classes);
  ASSERT_EQ(Listed.Num(), 1) << "an empty entry keeps every valid record";
}

}  // namespace
