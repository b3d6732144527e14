// A level-placed actor that tells its level's scripts when the local player sees it: its
// frustum-check events fire once when it comes into view (output 0) and once when it leaves it
// (output 1). In view: inside the player camera's frustum, optionally within a distance and a cone
// around the actor's facing, not behind world geometry, optionally not during a chase, and
// optionally for a minimum time.
#pragma once

#include "UnActor.h"
#include "UnCollision.h"
#include "UnSequence.h"

class AController;

// What hides a checker from the camera: movers, the levels' geometry, placed meshes and terrain.
inline constexpr DWORD TRACE_FrustumCheckSight = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry |
                                                 TRACE_StopAtAnyHit | TRACE_Terrain;
static_assert(TRACE_FrustumCheckSight == 0x2286, "the checker's sight-line flags");

class UGloamSeqEvt_FrustumCheck : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_FrustumCheck, USequenceEvent, 0, GloamGame)

public:
  enum { OUTPUT_InView = 0, OUTPUT_OutOfView = 1 };
  UGloamSeqEvt_FrustumCheck();
};

class AGloamFrustumChecker : public AActor {
  DECLARE_CLASS(AGloamFrustumChecker, AActor, CLASS_Placeable | CLASS_Config, GloamGame)

public:
  BITFIELD bRequireMinTimeInView : 1 = 0;
  BITFIELD bUseMaxDistance : 1 = 0;
  BITFIELD bUseViewCone : 1 = 0;
  BITFIELD bHiddenDuringChase : 1 = 0;
  BITFIELD bInView : 1 = 0;
  // Seconds.
  FLOAT MinTimeInView = 0.f;
  FLOAT MaxDistance = 0.f;
  // Degrees, the cone's full opening.
  FLOAT ViewConeAngle = 90.f;
  // Seconds of continuous visibility so far.
  FLOAT TimeInView = 0.f;

  // Its cone in editor and debug views (GloamFrustumCheckerRenderingComponent.h).
  class UGloamFrustumCheckerRenderingComponent* mRenderingComponent = nullptr;
  AGloamFrustumChecker();
  // Its cone is drawn while it is not hidden, and always in the editor.
  UBOOL WantsConeDrawn() const;

  // The check below, instead of the actor's own tick; always TRUE.
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // Each fires its events once per change (nothing while already in / out of view).
  void FireCameIntoView(AController* _Instigator);
  void FireLeftView(AController* _Instigator);

private:
  void FireEvents(AController* _Instigator, INT _Output);
};
