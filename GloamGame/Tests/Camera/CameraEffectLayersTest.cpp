// The post-process manager's layer lists: layers go in by their entries' priorities (the newest of
// equal ones first), layers of entries that are gone are passed over, camera effect settings add
// their enabled blocks in the lists' order, and a handle that names no entry adds nothing.
#include "Camera/GloamPostProcessEffectManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

INT AddEntry(FGloamPostProcessEffectManager& _Manager, DWORD _Priority) {
  FGloamPostProcessBlendParams Params;
  Params.Flags = _Priority;
  INT Handle = -1;
  _Manager.AddEffect(Handle, nullptr, Params);
  return Handle;
}

std::vector<INT> Owners(const FGloamPostProcessEffectManager& _Manager, INT _Kind) {
  std::vector<INT> Handles;
  for (const FGloamCameraEffectLayerRecord& Layer : _Manager.GetLayerList(_Kind)) Handles.push_back(Layer.Handle);
  return Handles;
}

const DWORD EnabledEight[8] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(CameraEffectLayersTest, LayersGoInByPriorityTheNewestOfEqualsFirstPastLayersOfRemovedEntries) {
  FGloamPostProcessEffectManager Manager;
  const INT Low = AddEntry(Manager, 100);
  const INT High = AddEntry(Manager, 500);
  const INT LowToo = AddEntry(Manager, 100);
  for (INT Handle : {Low, High, LowToo}) {
    ASSERT_NE(CameraEffectStackAddDOFLayer(Manager, Handle, EnabledEight, 7, CAMEFFECT_Eye), nullptr);
  }
  EXPECT_EQ(Owners(Manager, CAMEFFECT_Eye), (std::vector<INT>{LowToo, Low, High}));
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_Eye)(0).LayerValue, 7u);
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_Eye)(0).Parameters(7), 8u);

  // The low entries go: their layers no longer stop the scan, so a middle one goes in before High.
  Manager.RemoveEffect(Low, 0.f);
  Manager.RemoveEffect(LowToo, 0.f);
  const INT Middle = AddEntry(Manager, 300);
  CameraEffectStackAddDOFLayer(Manager, Middle, EnabledEight, 0, CAMEFFECT_Eye);
  EXPECT_EQ(Owners(Manager, CAMEFFECT_Eye), (std::vector<INT>{LowToo, Low, Middle, High}));
  // The tick lets the layers of gone entries go.
  Manager.Tick(0.f);
  EXPECT_EQ(Owners(Manager, CAMEFFECT_Eye), (std::vector<INT>{Middle, High}));

  const FGloamPostProcessEffectManager::FEntry* Entry = Manager.FindEntry(Middle);
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->LayerCount, 1);
  EXPECT_STREQ(*Entry->Name, "Eye");
  EXPECT_TRUE(Entry->bVisible);
}

TEST(CameraEffectLayersTest, AHandleOfNoEntryOrParametersOfTheWrongSizeAddNothing) {
  FGloamPostProcessEffectManager Manager;
  const INT Handle = AddEntry(Manager, 1);
  Manager.RemoveEffect(Handle, 0.f);
  EXPECT_EQ(CameraEffectStackAddDOFLayer(Manager, Handle, EnabledEight, 0, CAMEFFECT_MotionBlur), nullptr);
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_MotionBlur).Num(), 0);
  const INT Live = AddEntry(Manager, 1);
  // The 8-word inserter cannot fill a 5-word kind.
  EXPECT_EQ(CameraEffectStackAddDOFLayer(Manager, Live, EnabledEight, 0, CAMEFFECT_ProxyLight), nullptr);
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_ProxyLight).Num(), 0);
  EXPECT_EQ(Manager.FindEntry(Live)->LayerCount, 0);
}

TEST(CameraEffectLayersTest, SettingsAddTheirEnabledBlocksOrAllEighteenInTheListsOrder) {
  FGloamCameraEffectSettings Settings;
  // The depth of field is on with any bit of its first word; the others only with bit 0.
  Settings.DOF[0] = 0x100;
  Settings.Bloom[0] = 0x100;
  Settings.Fog[0] = 1;
  Settings.Fog[32] = 99;
  Settings.CloakDamage.Flags = 1;
  Settings.CloakDamage.ListA.AddItem(2.5f);

  FGloamPostProcessEffectManager Manager;
  const INT Handle = AddEntry(Manager, 10);
  Manager.BuildCameraEffectStack(Handle, Settings, TRUE);
  std::vector<INT> Filled;
  for (INT Kind = 0; Kind < CAMEFFECT_Count; ++Kind) {
    if (Manager.GetLayerList(Kind).Num() > 0) Filled.push_back(Kind);
  }
  EXPECT_EQ(Filled, (std::vector<INT>{CAMEFFECT_CloakDamage, CAMEFFECT_DOF, CAMEFFECT_Fog}));
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_Fog)(0).Parameters.Num(), 33);
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_Fog)(0).Parameters(32), 99u);
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_CloakDamage)(0).CloakDamage.ListA(0), 2.5f);
  // The last block added names the entry.
  EXPECT_STREQ(*Manager.FindEntry(Handle)->Name, "Fog");

  const INT All = AddEntry(Manager, 10);
  Manager.BuildCameraEffectStack(All, Settings, FALSE);
  EXPECT_EQ(Manager.FindEntry(All)->LayerCount, CAMEFFECT_Count);
  EXPECT_STREQ(*Manager.FindEntry(All)->Name, "Bloom");
  EXPECT_EQ(Manager.GetLayerList(CAMEFFECT_Blind)(0).Handle, All);
}

TEST(CameraEffectLayersTest, ANewPriorityMovesTheEntrysLayersToTheirNewPlaces) {
  FGloamPostProcessEffectManager Manager;
  const INT Low = AddEntry(Manager, 100);
  const INT Middle = AddEntry(Manager, 300);
  const INT High = AddEntry(Manager, 500);
  for (INT Handle : {Low, Middle, High}) CameraEffectStackAddDOFLayer(Manager, Handle, EnabledEight, 0, CAMEFFECT_Eye);
  CameraEffectStackAddDOFLayer(Manager, Low, EnabledEight, 0, CAMEFFECT_MotionBlur);
  CameraEffectStackAddDOFLayer(Manager, High, EnabledEight, 0, CAMEFFECT_MotionBlur);

  Manager.SetEffectPriority(Low, 400);
  EXPECT_EQ(Manager.FindEntry(Low)->Priority, 400);
  EXPECT_EQ(Manager.FindEntry(Low)->Params.Flags, 400u);
  EXPECT_EQ(Owners(Manager, CAMEFFECT_Eye), (std::vector<INT>{Middle, Low, High}));
  EXPECT_EQ(Owners(Manager, CAMEFFECT_MotionBlur), (std::vector<INT>{Low, High}));
  Manager.SetEffectPriority(Low, 900);
  EXPECT_EQ(Owners(Manager, CAMEFFECT_MotionBlur), (std::vector<INT>{High, Low}));
  // A handle of no entry changes nothing.
  Manager.SetEffectPriority(-1, 0);
  EXPECT_EQ(Owners(Manager, CAMEFFECT_Eye), (std::vector<INT>{Middle, High, Low}));
}

}  // namespace
