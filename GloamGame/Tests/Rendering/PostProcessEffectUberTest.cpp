// The uber effect as a chain effect: it stays in the post-process group and its proxy copies the
// view's settings it is given.
#include "DebugDraw.h"
#include "GloamPostProcessEffectUber.h"
#include "UnObjPackage.h"
#include "UnObject.h"

#include <gtest/gtest.h>

namespace {

TEST(PostProcessEffectUberTest, LoadsAndEditsKeepItInThePostProcessGroupAndItsProxyCopiesTheSettings) {
  auto* Effect = ConstructObject<UGloamPostProcessEffectUber>(UObject::GetTransientPackage());
  // The wrong group is set on purpose, once before a load and once before an edit, since both
  // paths have to put the effect back into the post-process group.
  Effect->SceneDPG = SDPG_World;
  Effect->PostLoad();
  EXPECT_EQ(Effect->SceneDPG, SDPG_PostProcess);
  Effect->SceneDPG = SDPG_Foreground;
  FPropertyChangedEvent Edit;
  Effect->PostEditChangeProperty(Edit);
  EXPECT_EQ(Effect->SceneDPG, SDPG_PostProcess);

  FPostProcessSettings Settings;
  Settings.DOF.Flags = 1;
  Settings.DOF.BackgroundIntensity = 0.125f;
  FPostProcessSceneProxy* Proxy = Effect->CreateSceneProxy(&Settings);
  ASSERT_TRUE(Proxy);
  // The source changes after the proxy was made, so a proxy that only pointed at the settings
  // would now show 0.9. The exact comparison works because 0.125 has an exact float form.
  Settings.DOF.BackgroundIntensity = 0.9f;
  auto* Uber = static_cast<FGloamPostProcessSceneProxyUber*>(Proxy);
  EXPECT_EQ(Uber->mSettings.DOF.BackgroundIntensity, 0.125f) << "a copy taken when it was made";
  EXPECT_EQ(Proxy->Effect, Effect);
  EXPECT_EQ(Proxy->DepthPriorityGroup, SDPG_PostProcess);
  delete Proxy;

  // Null settings still give a proxy here, unlike the pan effect, which returns null for them.
  Proxy = Effect->CreateSceneProxy(nullptr);
  ASSERT_TRUE(Proxy);
  EXPECT_EQ(static_cast<FGloamPostProcessSceneProxyUber*>(Proxy)->mSettings.DOF.Flags, 0u) << "a fresh block";
  delete Proxy;
}

}  // namespace
