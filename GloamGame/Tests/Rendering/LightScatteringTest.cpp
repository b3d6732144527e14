// Light-scattering glows: when a proxy is made, the glow's colour and radius from its light, and
// the quads, materials and parameters its proxy draws from near, far and inside.
#include "GloamLightScattering.h"
#include "GloamLightScatteringComponent.h"
#include "GloamSkeletalMeshActor.h"
#include "NullRHI.h"
#include "PdRenderSwitches.h"
#include "RecordingPDI.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"
#include "UnCurve.h"
#include "UnEngine.h"
#include "UnLightComponent.h"
#include "UnRandom.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks light-scattering glows from attachment to the recorded draw. The fixture supplies an
// owner and shared settings with a near and a far material; NewGlow builds a glow, AddLight gives
// the owner a light to follow, and Draw records the proxy's quads from a chosen camera position.
// The parameters of a draw are read back from material proxies: the glow's own instance with one
// render context, a proxy per draw with several. Two tests at the end cover the actors that hold
// glows.
void ExpectNear(const FVector& _A, const FVector& _B, FLOAT _Tolerance = 1e-2f) {
  EXPECT_NEAR(_A.X, _B.X, _Tolerance);
  EXPECT_NEAR(_A.Y, _B.Y, _Tolerance);
  EXPECT_NEAR(_A.Z, _B.Z, _Tolerance);
}

FLinearColor VectorValue(const FMaterialRenderProxy* _Proxy, const TCHAR* _Name) {
  // Starts from -1 in each channel so that a failed lookup is not taken for a real black or zero;
  // the check is not fatal and the caller still gets a value.
  FLinearColor Value(-1.f, -1.f, -1.f, -1.f);
  EXPECT_TRUE(_Proxy->GetVectorValue(FName(_Name), &Value)) << _Name;
  return Value;
}

// Alpha is compared as well, since it carries the glow's intensity.
void ExpectColor(const FLinearColor& _A, const FLinearColor& _B) {
  EXPECT_NEAR(_A.R, _B.R, 1e-2f);
  EXPECT_NEAR(_A.G, _B.G, 1e-2f);
  EXPECT_NEAR(_A.B, _B.B, 1e-2f);
  EXPECT_NEAR(_A.A, _B.A, 1e-2f);
}

class LightScatteringTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AActor* Owner = nullptr;
  UMaterial* Near = nullptr;
  UMaterial* Far = nullptr;
  UGloamLightScatteringSettings* Settings = nullptr;

  void SetUp() override {
    RHIInit(TRUE);
    Owner = Level.Spawn<AGloamSkeletalMeshActor>(FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Owner);
    Near = ConstructObject<UMaterial>(Level.GetPackage());
    Far = ConstructObject<UMaterial>(Level.GetPackage());
    Settings = ConstructObject<UGloamLightScatteringSettings>(Level.GetPackage());
    Settings->mNearMaterial = Near;
    Settings->mFarMaterial = Far;
  }
  void TearDown() override {
    // Tests change the context count and the shader platform, which are global, so both go back to
    // the values the other tests expect.
    RenderContextCount = 1;
    SetRHIShaderPlatform(SP_PCD3D_SM3);
    Level.GetWorld()->CleanupWorld();
    FlushRenderingCommands();
    RHIExit();
  }
  // A glow of radius 100 at the owner with one sub-light at its origin.
  UGloamLightScatteringComponent* NewGlow(UBOOL _bAttach = TRUE) {
    UGloamLightScatteringComponent* Glow = ConstructObject<UGloamLightScatteringComponent>(Owner);
    Glow->mMaterial = ConstructObject<UMaterialInstanceConstant>(Level.GetPackage());
    Glow->mSettings = Settings;
    // With no light to measure against, the radius is in hundreds of units, so 1 gives 100.
    Glow->mGlowRadius = 1.f;
    Glow->mPackedParam0 = 0.25f;
    Glow->mPackedParam1 = 0.75f;
    // The fourth component is the sub-light's phase offset within the flicker loop, not a
    // position.
    Glow->mSubLights.AddItem(FVector4(0.f, 0.f, 0.f, 0.f));
    // The proxy is made on attachment. Pass FALSE when a test has to set something the attachment
    // itself reads, such as the material, visibility or start phase.
    if (_bAttach) Owner->AttachComponent(Glow);
    return Glow;
  }
  // Add the light before attaching a glow: the glow finds its light on the owner when it is
  // attached.
  UPointLightComponent* AddLight() {
    UPointLightComponent* Light = ConstructObject<UPointLightComponent>(Owner);
    Owner->AttachComponent(Light);
    return Light;
  }
  // Looking along +X from Origin: the view's right is +Y, its up +Z.
  static std::vector<FMeshElement> Draw(UGloamLightScatteringComponent* _Glow, const FVector& _Origin) {
    FRecordingPDI PDI;
    FSceneView View;
    View.ViewOrigin = _Origin;
    View.ViewMatrix = FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
    FPrimitiveSceneProxy* Proxy = _Glow->GetSceneProxy();
    EXPECT_NE(Proxy, nullptr);
    // Asks for relevance first, as a scene would, so a glow hidden by its relevance comes back as
    // an empty list, the same as one that draws no quads.
    if (Proxy && Proxy->GetViewRelevance(&View).bDynamicRelevance) Proxy->DrawDynamicElements(&PDI, &View, SDPG_World);
    return PDI.Meshes;
  }
  // A row of the quad's transform includes its scale, so its length is the glow's radius and its
  // direction the way the quad faces.
  static FVector Axis(const FMeshElement& _Mesh, INT _Row) { return _Mesh.LocalToWorld.GetAxis(_Row); }
};

TEST_F(LightScatteringTest, AProxyNeedsVisibilitySubLightsAMaterialAndThePathItAsksFor) {
  struct FCase {
    const char* What;
    UBOOL bVisible, bSM5Only, bSM5Platform, bSubLight, bMaterial;
    UBOOL bProxy;
  };
  const FCase Cases[] = {
      {"a glow", TRUE, FALSE, FALSE, TRUE, TRUE, TRUE},
      {"hidden", FALSE, FALSE, FALSE, TRUE, TRUE, FALSE},
      {"shader model 5 only, off that path", TRUE, TRUE, FALSE, TRUE, TRUE, FALSE},
      {"shader model 5 only, on it", TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},
      {"no sub-light", TRUE, FALSE, FALSE, FALSE, TRUE, FALSE},
      {"no material and no default", TRUE, FALSE, FALSE, TRUE, FALSE, FALSE},
  };
  // Without a material of its own a glow takes the engine's default; here there is none.
  UMaterialInterface* const Default = GEngine ? GEngine->DefaultMaterial : nullptr;
  // The default is global and is restored after the loop. The loop uses only non-fatal checks; a
  // fatal one would leave the test early with the default still cleared.
  if (GEngine) GEngine->DefaultMaterial = nullptr;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The platform is set before the attachment, because that is when the glow decides whether it
    // gets a proxy.
    SetRHIShaderPlatform(Case.bSM5Platform ? SP_PCD3D_SM5 : SP_PCD3D_SM3);
    UGloamLightScatteringComponent* Glow = NewGlow(FALSE);
    Glow->mVisible = Case.bVisible;
    Glow->mShaderModel5Only = Case.bSM5Only;
    if (!Case.bSubLight) Glow->mSubLights.Empty();
    if (!Case.bMaterial) Glow->mMaterial = nullptr;
    Owner->AttachComponent(Glow);
    EXPECT_EQ(Glow->GetSceneProxy() != nullptr, Case.bProxy);
    // Without sub-lights there is nothing to enclose, so the bounds shrink to a point.
    if (!Case.bSubLight) {
      EXPECT_EQ(Glow->Bounds.BoxExtent, FVector());
      EXPECT_EQ(Glow->Bounds.SphereRadius, 0.f);
    }
    Owner->DetachComponent(Glow);
  }
  if (GEngine) GEngine->DefaultMaterial = Default;
}

TEST_F(LightScatteringTest, TheAttachedLightGivesColourBrightnessAndRadius) {
  UPointLightComponent* Light = AddLight();
  Light->Radius = 300.f;
  Light->LightColor = FColor(255, 0, 0, 255);
  Light->Brightness = 4.f;
  struct FCase {
    const char* What;
    UBOOL bLight, bRelative, bFromLight, bEnabled, bFunction;
    FLinearColor Colour;
    FLOAT Radius;
  };
  // The glow radius is 0.5 throughout: 50 units when absolute or without a light, and 0.5 * 300 =
  // 150 when relative to one. Taking the light's colour multiplies by red, leaving (0.5, 0, 0),
  // and the alpha by the brightness: 0.5 * 4 = 2. The function's factor of 0.25 brings that to
  // 0.5. A disabled light zeroes the alpha even when its colour is not used.
  const FCase Cases[] = {
      {"no light: hundreds of units", FALSE, TRUE, TRUE, TRUE, FALSE, FLinearColor(0.5f, 0.5f, 0.5f, 0.5f), 50.f},
      {"a light, absolute radius", TRUE, FALSE, FALSE, TRUE, FALSE, FLinearColor(0.5f, 0.5f, 0.5f, 0.5f), 50.f},
      {"radius in light radii", TRUE, TRUE, FALSE, TRUE, FALSE, FLinearColor(0.5f, 0.5f, 0.5f, 0.5f), 150.f},
      {"the light switched off", TRUE, FALSE, FALSE, FALSE, FALSE, FLinearColor(0.5f, 0.5f, 0.5f, 0.f), 50.f},
      {"colour and brightness of the light", TRUE, FALSE, TRUE, TRUE, FALSE, FLinearColor(0.5f, 0.f, 0.f, 2.f), 50.f},
      {"and its function's factor", TRUE, FALSE, TRUE, TRUE, TRUE, FLinearColor(0.5f, 0.f, 0.f, 0.5f), 50.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    UGloamLightScatteringComponent* Glow = NewGlow(FALSE);
    Glow->mGlowColor = FLinearColor(0.5f, 0.5f, 0.5f, 0.5f);
    Glow->mGlowRadius = 0.5f;
    Glow->mRadiusRelativeToLight = Case.bRelative;
    Glow->mColorFromLight = Case.bFromLight;
    Light->bEnabled = Case.bEnabled;
    // All the cases share one light, so a function set by an earlier case must not carry over.
    Light->Function = nullptr;
    if (Case.bFunction) {
      Light->Function = ConstructObject<ULightFunction>(Level.GetPackage());
      Light->Function->mBrightnessFactor = 0.25f;
    }
    // Without the attachment the glow has not looked for a light, which gives the case of no light
    // although the owner has one.
    if (Case.bLight) Owner->AttachComponent(Glow);
    FLinearColor Colour;
    FLOAT Radius = 0.f;
    Glow->GetGlowColourAndRadius(Colour, Radius);
    EXPECT_EQ(Glow->mAttachedLight, Case.bLight ? Light : nullptr);
    ExpectColor(Colour, Case.Colour);
    EXPECT_FLOAT_EQ(Radius, Case.Radius);
    if (Case.bLight) Owner->DetachComponent(Glow);
  }

  // Switched off, the glow has no intensity and draws nothing.
  Light->bEnabled = 0;
  Light->Function = nullptr;
  UGloamLightScatteringComponent* Glow = NewGlow();
  EXPECT_TRUE(Draw(Glow, FVector(-2000.f, 0.f, 0.f)).empty());
  // The light changes while the glow stays attached, so the draw has to follow the light's current
  // state and not what it was on attachment.
  Light->bEnabled = 1;
  EXPECT_EQ(Draw(Glow, FVector(-2000.f, 0.f, 0.f)).size(), 1u);
  // A light function scaled to nothing hides it from every view.
  Light->Function = ConstructObject<ULightFunction>(Level.GetPackage());
  Light->Function->Scale = FVector(0.f, 0.f, 0.f);
  EXPECT_TRUE(Draw(Glow, FVector(-2000.f, 0.f, 0.f)).empty());
}

TEST_F(LightScatteringTest, FarGlowsUseTheFarMaterialAndFaceTheCamera) {
  UGloamLightScatteringComponent* Glow = NewGlow();
  const auto FarMeshes = Draw(Glow, FVector(-2000.f, 0.f, 0.f));
  ASSERT_EQ(FarMeshes.size(), 1u);
  const FMeshElement& Mesh = FarMeshes[0];
  EXPECT_EQ(Mesh.MaterialRenderProxy, Far->GetRenderProxy()) << "20 radii away";
  // The first axis is the view's right reversed, the second its up and the third the view
  // direction, each scaled to the radius of 100.
  ExpectNear(Axis(Mesh, 0), FVector(0.f, -100.f, 0.f));
  ExpectNear(Axis(Mesh, 1), FVector(0.f, 0.f, 100.f));
  ExpectNear(Axis(Mesh, 2), FVector(100.f, 0.f, 0.f));
  ExpectNear(Mesh.LocalToWorld.GetOrigin(), FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Mesh.NumPrimitives, 2u);
  // Without per-draw proxies the values go on the glow's own material instance.
  const UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(Glow->mMaterial);
  ASSERT_NE(Instance, nullptr);
  ExpectColor(VectorValue(Instance->GetRenderProxy(), TEXT("ParamGlowColor")), FLinearColor(1.f, 1.f, 1.f, 1.f));
  // The packed parameter holds the radius, its square and the glow's two packed values.
  ExpectColor(VectorValue(Instance->GetRenderProxy(), TEXT("ParamPacked")), FLinearColor(100.f, 10000.f, 0.25f, 0.75f));
  // Despite the parameter's name, the vector runs from the light to the camera: the camera at X =
  // -2000 less the light at 0. The fourth component is the distance.
  ExpectColor(VectorValue(Instance->GetRenderProxy(), TEXT("ParamCamToLight")),
              FLinearColor(-2000.f, 0.f, 0.f, 2000.f));

  const auto NearMeshes = Draw(Glow, FVector(-500.f, 0.f, 0.f));
  ASSERT_EQ(NearMeshes.size(), 1u);
  EXPECT_EQ(NearMeshes[0].MaterialRenderProxy, Near->GetRenderProxy()) << "5 radii away";
}

TEST_F(LightScatteringTest, WithParallelRenderingEachDrawHasItsOwnProxyOverAnInstanceOfTheMaterial) {
  // Set before the attachment, which is where the authored material gets a transient instance
  // placed over it.
  RenderContextCount = 3;
  UMaterial* Authored = ConstructObject<UMaterial>(Level.GetPackage());
  UGloamLightScatteringComponent* Glow = NewGlow(FALSE);
  Glow->mMaterial = Authored;
  Owner->AttachComponent(Glow);
  const UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(Glow->mMaterial);
  ASSERT_NE(Instance, nullptr);
  EXPECT_EQ(Instance->Parent, Authored);
  EXPECT_TRUE(Instance->HasAnyFlags(RF_Transient));

  // Memory taken from the rendering thread's stack after this mark is released when the mark goes
  // out of scope. It therefore stands outside Draw and lasts as long as the proxies are read.
  FMemMark Mark(GRenderingThreadMemStack);
  const auto Meshes = Draw(Glow, FVector(-2000.f, 0.f, 0.f));
  ASSERT_EQ(Meshes.size(), 1u);
  const auto* Proxy = static_cast<const FGloamLightScatteringMaterialProxy*>(Meshes[0].MaterialRenderProxy);
  // The cast above is unchecked. If the draw had used the far material's own proxy, the reads
  // below would go through the wrong type, so this check is fatal.
  ASSERT_NE((const FMaterialRenderProxy*)Proxy, Far->GetRenderProxy());
  EXPECT_EQ(Proxy->GetParent(), Far->GetRenderProxy());
  ExpectColor(VectorValue(Proxy, TEXT("ParamPacked")), FLinearColor(100.f, 10000.f, 0.25f, 0.75f));
  ExpectColor(VectorValue(Proxy, TEXT("ParamCamToLight")), FLinearColor(-2000.f, 0.f, 0.f, 2000.f));
  FLinearColor Unused;
  EXPECT_FALSE(Proxy->GetVectorValue(FName(TEXT("SomethingElse")), &Unused)) << "asked of the parent";
  EXPECT_TRUE(Instance->VectorParameterValues.Num() == 0) << "the instance is not changed while drawing";
}

TEST_F(LightScatteringTest, TheFlickerLoopsOverTheCurveFromEachSubLightsPhase) {
  // Several contexts give each draw its own proxy. With one, both sub-lights would write to the
  // same instance and the second would overwrite the intensity of the first.
  RenderContextCount = 3;
  UGloamLightScatteringComponent* Glow = NewGlow(FALSE);
  Glow->mStartPhase = 0.25f;
  Glow->mFlickerCurve = ConstructObject<UCurve>(Level.GetPackage());
  Glow->mFlickerCurve->AddKey(0.f, 0.f);
  // The last key, at time 2, sets the length of the loop, and phases are fractions of it.
  Glow->mFlickerCurve->AddKey(2.f, 1.f);
  // A second sub-light half a loop later, beside the first.
  Glow->mSubLights.AddItem(FVector4(0.f, 10.f, 0.f, 0.5f));
  Owner->AttachComponent(Glow);
  FMemMark Mark(GRenderingThreadMemStack);
  // Drawn by hand because Draw leaves the view's time alone, and the flicker depends on it.
  FRecordingPDI PDI;
  FSceneView View;
  View.ViewOrigin = FVector(-2000.f, 0.f, 0.f);
  View.ViewMatrix = FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
  View.CurrentWorldTime = 1.f;
  Glow->GetSceneProxy()->DrawDynamicElements(&PDI, &View, SDPG_World);
  ASSERT_EQ(PDI.Meshes.size(), 2u);
  // Loop time 2: (0.25 * 2 + 1) -> 1.5 of 2; (0.75 * 2 + 1) mod 2 -> 0.5 of 2.
  EXPECT_NEAR(VectorValue(PDI.Meshes[0].MaterialRenderProxy, TEXT("ParamGlowColor")).A, 0.75f, 1e-3f);
  EXPECT_NEAR(VectorValue(PDI.Meshes[1].MaterialRenderProxy, TEXT("ParamGlowColor")).A, 0.25f, 1e-3f);
}

TEST_F(LightScatteringTest, ACameraInsideTheGlowSeesItOnItsViewPlaneFadingAsTheLightFallsBehind) {
  UGloamLightScatteringComponent* Glow = NewGlow();
  const UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(Glow->mMaterial);
  ASSERT_NE(Instance, nullptr);
  struct FCase {
    const char* What;
    FVector Origin;
    FLOAT Intensity;
    FVector Centre;
    FLinearColor CamToLight;
  };
  // The quad's centre is at X = 100 from both cameras, one radius past the light along the view,
  // while its Y stays at the camera's 30. The vector to the camera keeps only the sideways offset
  // (0, 30, 0), stretched to the radius: (0, 100, 0), length 100.
  const FCase Cases[] = {
      {"the light ahead", FVector(-50.f, 30.f, 0.f), 1.f, FVector(100.f, 30.f, 0.f), FLinearColor(0.f, 100.f, 0.f, 100.f)},
      // Half the radius past it: half the fade, squared.
      {"the light behind", FVector(50.f, 30.f, 0.f), 0.25f, FVector(100.f, 30.f, 0.f), FLinearColor(0.f, 100.f, 0.f, 100.f)},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const auto Meshes = Draw(Glow, Case.Origin);
    ASSERT_EQ(Meshes.size(), 1u);
    EXPECT_EQ(Meshes[0].MaterialRenderProxy, Near->GetRenderProxy());
    ExpectNear(Axis(Meshes[0], 0), FVector(0.f, -100.f, 0.f));
    ExpectNear(Axis(Meshes[0], 1), FVector(0.f, 0.f, 100.f));
    ExpectNear(Meshes[0].LocalToWorld.GetOrigin(), Case.Centre);
    // The instance holds the values of the latest draw only, so they are read before the next case
    // draws.
    EXPECT_NEAR(VectorValue(Instance->GetRenderProxy(), TEXT("ParamGlowColor")).A, Case.Intensity, 1e-3f);
    ExpectColor(VectorValue(Instance->GetRenderProxy(), TEXT("ParamCamToLight")), Case.CamToLight);
  }
}

TEST_F(LightScatteringTest, TheDistanceFadesInAndOutInRadii) {
  UGloamLightScatteringComponent* Glow = NewGlow();
  // These are set on a glow that is already attached, so the draw has to pick them up without a
  // re-attach.
  Glow->mNearFadeStart = 2.f;
  Glow->mFullVisibilityDistance = 4.f;
  Glow->mFarFadeEnd = 8.f;
  const UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(Glow->mMaterial);
  struct FCase {
    FLOAT Radii;
    FLOAT Intensity;  // 0: nothing drawn
  };
  // Both fades are squared. At 3 radii the way from 2 to 4 is half done, so 0.5 * 0.5 = 0.25; at 6
  // half of the way from 4 to 8 is left, again 0.25. At 1.5 and 9 the camera is outside the range
  // and no quad is sent.
  const FCase Cases[] = {{1.5f, 0.f}, {3.f, 0.25f}, {4.f, 1.f}, {6.f, 0.25f}, {9.f, 0.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Radii);
    const auto Meshes = Draw(Glow, FVector(-100.f * Case.Radii, 0.f, 0.f));
    ASSERT_EQ(Meshes.size(), Case.Intensity > 0.f ? 1u : 0u);
    if (Case.Intensity > 0.f) {
      EXPECT_NEAR(VectorValue(Instance->GetRenderProxy(), TEXT("ParamGlowColor")).A, Case.Intensity, 1e-3f);
    }
  }
}

TEST_F(LightScatteringTest, ANegativeStartPhaseDrawsARandomPhasePerGlow) {
  // A fixed seed makes the two random phases the same on each run, so the check that they differ
  // cannot fail by chance.
  appSrand(7);
  UGloamLightScatteringComponent* First = NewGlow();
  UGloamLightScatteringComponent* Second = NewGlow();
  UGloamLightScatteringComponent* Fixed = NewGlow(FALSE);
  Fixed->mStartPhase = 0.5f;
  Owner->AttachComponent(Fixed);
  EXPECT_GE(First->mCurrentPhase, 0.f);
  EXPECT_LE(First->mCurrentPhase, 1.f);
  EXPECT_NE(First->mCurrentPhase, Second->mCurrentPhase);
  EXPECT_EQ(Fixed->mCurrentPhase, 0.5f);
}

// The collection stands at (500, 500, 0), but the glow must end up at its own translation (10, 20,
// 30) and not at (510, 520, 30): the actor's location is not added.
TEST_F(LightScatteringTest, TheCollectionAttachesItsGlowsWhereTheyStand) {
  AGloamLightScatteringCollectionActor* Collection =
      Level.Spawn<AGloamLightScatteringCollectionActor>(FVector(500.f, 500.f, 0.f));
  ASSERT_NE(Collection, nullptr);
  UGloamLightScatteringComponent* Glow = ConstructObject<UGloamLightScatteringComponent>(Collection);
  Glow->mMaterial = Near;
  Glow->Translation = FVector(10.f, 20.f, 30.f);
  Glow->mSubLights.AddItem(FVector4(0.f, 0.f, 0.f, 0.f));
  Collection->mEntries.AddItem(FGloamLightScatteringEntry{Glow});
  Collection->UpdateComponents();
  ASSERT_TRUE(Glow->IsAttached());
  EXPECT_EQ(Glow->GetOwner(), Collection);
  ExpectNear(Glow->LocalToWorld.GetOrigin(), FVector(10.f, 20.f, 30.f));
  ExpectNear(Glow->Bounds.Origin, FVector(10.f, 20.f, 30.f));
  Collection->ClearComponents();
  EXPECT_FALSE(Glow->IsAttached());
}

// The radius changes by ten times the length of the delta, up if a component is positive and down
// otherwise. (-1, 2, -1) has length sqrt(6), so 20 becomes about 44.5. (-10, -10, -10) would take
// off about 173 and stops at 0. The cases act on one glow in turn, so each expected radius depends
// on the one before.
TEST_F(LightScatteringTest, TheEditorsScaleToolGrowsOrShrinksTheGlowAndNeverBelowZero) {
  AGloamLightScattering* Actor = Level.Spawn<AGloamLightScattering>(FVector(0.f, 0.f, 100.f));
  ASSERT_NE(Actor, nullptr);
  UGloamLightScatteringComponent* Glow = ConstructObject<UGloamLightScatteringComponent>(Actor);
  Glow->mGlowRadius = 20.f;
  Actor->mLightScatteringComponent = Glow;
  struct FCase {
    FVector Delta;
    FLOAT Radius;
  } const Cases[] = {
      {FVector(-1.f, 2.f, -1.f), 20.f + 10.f * std::sqrt(6.f)},  // one positive component: it grows
      {FVector(0.f, 0.f, 0.f), 20.f + 10.f * std::sqrt(6.f)},
      {FVector(-10.f, -10.f, -10.f), 0.f},
      {FVector(-1.f, 0.f, 0.f), 0.f},
  };
  // Counted from the present value, since spawning may already have refreshed the actor. The zero
  // delta must add one as well.
  INT Refreshes = Actor->mNumRefreshes;
  for (const FCase& Case : Cases) {
    Actor->EditorApplyScale(Case.Delta);
    EXPECT_NEAR(Glow->mGlowRadius, Case.Radius, 1e-4f) << Case.Delta.X << " " << Case.Delta.Y;
    EXPECT_EQ(Actor->mNumRefreshes, ++Refreshes) << "every use refreshes the actor";
  }
}

}  // namespace
