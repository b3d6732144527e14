// What a developer sees of perception in the running game: the shapes of an NPC's (or a critter's)
// sensor configurations, switched by three options of the cheat menu's "AI.PawnNPC" category, and
// a plain vision cone of three numbers. Both draw wire lines from their scene proxies.
#pragma once

#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class AGloamGameInfo;
class AGloamPawn;
class UGloamCheatMenuBase;
class UGloamAISensor;
class UGloamAISensorConfig;

// The cheat menu's options that switch the sensor drawing.
namespace GloamSensorDrawOptions {
extern const TCHAR* const Category;
extern const TCHAR* const ActiveSensors;
extern const TCHAR* const AllSensors;
extern const TCHAR* const EnvSensors;
}  // namespace GloamSensorDrawOptions

// Puts the three options into the menu (again bound, when they are there already).
void RegisterSensorDrawOptions(UGloamCheatMenuBase& _Menu);

class UGloamDrawAISensorComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamDrawAISensorComponent, UPrimitiveComponent, 0, GloamGame)

public:
  UGloamDrawAISensorComponent();

  // Round the owner's bounding cylinder.
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

class FGloamDrawAISensorSceneProxy : public FPrimitiveSceneProxy {
public:
  FGloamDrawAISensorSceneProxy(const UGloamDrawAISensorComponent* _Component, AGloamGameInfo* _GameInfo);

  // Relevant only while one of the options is on in a game that has its AI manager (a proxy made
  // before its world's game existed takes the running game).
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override { return (DWORD)sizeof(*this); }

  // One sensor of the configuration; without a matrix the sensor computes its own for the owner.
  void DrawSensor(FPrimitiveDrawInterface* _PDI, UGloamAISensor* _Sensor, const UGloamAISensorConfig* _Config,
                  const FMatrix* _Matrix) const;

  const UGloamDrawAISensorComponent* mComponent = nullptr;
  AGloamGameInfo* mGameInfo = nullptr;

private:
  UBOOL IsOptionOn(const TCHAR* _Name) const;
};

class UGloamDrawVisionConeComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamDrawVisionConeComponent, UPrimitiveComponent, 0, GloamGame)

public:
  // Full openings in radians, and the length along the component's forward axis.
  FLOAT mConeHorizontalAngle = 0.f;
  FLOAT mConeVerticalAngle = 0.f;
  FLOAT mConeLength = 0.f;

  UGloamDrawVisionConeComponent();

  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

class FGloamDrawVisionConeSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FGloamDrawVisionConeSceneProxy(const UGloamDrawVisionConeComponent* _Component);

  // The cone values are read from the component at every drawing.
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override { return (DWORD)sizeof(*this); }

  const UGloamDrawVisionConeComponent* mComponent = nullptr;
  FColor mWireframeColor;
};
