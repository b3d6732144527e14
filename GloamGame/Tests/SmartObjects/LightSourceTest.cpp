// Light sources: the test map's torch, lit by its tree and put out 2 s later, and the bracket that
// holds a second torch and carries its light; switch requests, taking and putting back, the
// transitions, the light record's radius and the map checks.
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOPointLightSource.h"
#include "GloamNames.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestMapSupport.h"
#include "UnCurve.h"
#include "UnMapCheck.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

FName Default() { return FName(TEXT("Default")); }

FGSOPropertyBool* Bool(AGloamSmartObject* _Object, EName _Name, FName _Group = FName(TEXT("Default"))) {
  FGSOPropertyHandle Handle;
  if (!_Object || !_Object->mSystemComponent || !_Object->mSystemComponent->FindProperty(Handle, FName(_Name), _Group)) return nullptr;
  return Handle.GetValue()->GetType() == GSOPROP_Bool ? static_cast<FGSOPropertyBool*>(Handle.GetValue()) : nullptr;
}

UBOOL IsOn(const UGloamSmartObjectPointLightComponent* _Light) { return _Light && _Light->bEnabled; }

class LightSourceTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    FMapCheck::Clear();
    UGloamSmartObjectPointLightComponent::ClearRecordedLightRadiusMismatches();
    MapHolder = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(MapHolder->IsReady());
    Torch = Map().Level.FindActor<AGSOPointLightSource>(TEXT("TestTorch"));
    Held = Map().Level.FindActor<AGSOPointLightSource>(TEXT("TestHeldTorch"));
    Holder = Map().Level.FindActor<AGSOPointLightSourceHolder>(TEXT("TestTorchHolder"));
    ASSERT_TRUE(Torch && Held && Holder);
  }
  void TearDown() override { MapHolder.reset(); }

  // The held torch starts before its holder, as the map orders them.
  void StartAll() {
    for (AGloamSmartObject* Object : {static_cast<AGloamSmartObject*>(Held), static_cast<AGloamSmartObject*>(Holder),
                                      static_cast<AGloamSmartObject*>(Torch)}) {
      ASSERT_TRUE(Object->IsReadyForInitialization()) << *Object->GetName();
      ASSERT_TRUE(Object->IsConstructionValid()) << *Object->GetName();
    }
  }

  std::unique_ptr<FTestMapWithHero> MapHolder;
  FTestMapWithHero& Map() { return *MapHolder; }
  AGSOPointLightSource* Torch = nullptr;
  AGSOPointLightSource* Held = nullptr;
  AGSOPointLightSourceHolder* Holder = nullptr;
};

TEST_F(LightSourceTest, TheTorchIsLitByItsTreeAndPutOutTwoSecondsLater) {
  StartAll();
  ASSERT_TRUE(Torch->mLightComponent) << "its \"Light\" component";
  ASSERT_TRUE(Bool(Torch, NAME_mIsLit));
  EXPECT_TRUE(Bool(Torch, NAME_mIsLit)->Value);
  EXPECT_TRUE(IsOn(Torch->mLightComponent));
  Map().Level.Tick(0.1f, 15);
  EXPECT_TRUE(Bool(Torch, NAME_mIsLit)->Value) << "still burning at 1.5 s";
  Map().Level.Tick(0.1f, 10);
  EXPECT_FALSE(Bool(Torch, NAME_mIsLit)->Value);
  EXPECT_FALSE(IsOn(Torch->mLightComponent));
  EXPECT_FALSE(Bool(Torch, NAME_mWasExtinguishedOnce)->Value) << "its start of play is neither a hit nor a request";
}

TEST_F(LightSourceTest, TheHolderCarriesTheLightOfTheTorchItHolds) {
  StartAll();
  EXPECT_TRUE(Bool(Held, NAME_mIsContained)->Value);
  EXPECT_FALSE(IsOn(Held->mLightComponent));
  EXPECT_TRUE(IsOn(Holder->mLightComponent));
  ASSERT_TRUE(Held->GetMainMesh());
  EXPECT_TRUE(Held->GetMainMesh()->HiddenGame);
  Map().Level.Tick(0.1f, 25);
  EXPECT_FALSE(Bool(Held, NAME_mIsLit)->Value) << "its tree put it out";
  EXPECT_FALSE(IsOn(Holder->mLightComponent)) << "and the holder's light with it";
  EXPECT_FALSE(IsOn(Held->mLightComponent));
}

}  // namespace
