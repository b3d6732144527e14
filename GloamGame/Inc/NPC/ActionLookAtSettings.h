// What an NPC looks at during a waypoint action, and for how long: the settings a look-at action,
// a guard spot, a dialogue's look-at item and the NPC's own head look-at defaults hold. Each kind
// answers the three steps of a look-at (started, updated, stopped).
#pragma once

#include "Navigation/WaypointAction.h"
#include "UnErrors.h"

class UActionPathExecutionContext;
struct FWaypointActionStep;

class UActionLookAtSettingsBase : public UWaypointActionData {
  DECLARE_CLASS(UActionLookAtSettingsBase, UWaypointActionData, CLASS_Abstract, GloamGame)

public:
  // Bits of mLookAtFlags.
  enum : DWORD { LOOKATFLAG_Blocking = 1u << 0 };

  // Seconds; below 0 the action needs its NPC stopped.
  FLOAT mDuration = 0.f;
  DWORD mLookAtFlags = 0;

  UBOOL IsBlocking() const { return (mLookAtFlags & LOOKATFLAG_Blocking) != 0; }

  // TRUE when the look-at is done at once.
  virtual UBOOL OnLookAtStarted(UActionPathExecutionContext* /*_Context*/, FWaypointActionStep& /*_Step*/)
      PURE_VIRTUAL_SEVERITY(UActionLookAtSettingsBase::OnLookAtStarted, PVS_Error, return TRUE;)
  // TRUE while the look-at still runs.
  virtual UBOOL OnLookAtUpdate(UActionPathExecutionContext* /*_Context*/, UBOOL /*_bAnimationsPlaying*/,
                               UBOOL /*_bForce*/)
      PURE_VIRTUAL_SEVERITY(UActionLookAtSettingsBase::OnLookAtUpdate, PVS_Error, return TRUE;)
  virtual void OnLookAtStopped(UActionPathExecutionContext* /*_Context*/) {}
};

// Drives a head focus control on the NPC.
class UActionLookAtSettings : public UActionLookAtSettingsBase {
  DECLARE_CLASS(UActionLookAtSettings, UActionLookAtSettingsBase, 0, GloamGame)
};

// Only waits for the duration.
class UActionLookAtSettingsPause : public UActionLookAtSettingsBase {
  DECLARE_CLASS(UActionLookAtSettingsPause, UActionLookAtSettingsBase, 0, GloamGame)
};
