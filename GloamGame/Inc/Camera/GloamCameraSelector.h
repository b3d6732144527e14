// Which camera state the game is in this frame, from the controller's cinematic mode, the hero's
// bow and its 3C states. The camera maps the state to one of its behaviour slots.
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class AGloamCamera;
class AGloamPlayerController;

// The camera states the code names (values of the script enumeration EGloamCameraTransitionState;
// there are 43, 0-42).
enum EGloamCameraTransitionState : BYTE {
  CAMSTATE_None = 0,
  CAMSTATE_Default = 3,
  CAMSTATE_MarksmanAim = 6,
  CAMSTATE_Rush = 7,
  CAMSTATE_Landing = 14,
  CAMSTATE_LandingHeavy = 16,
  CAMSTATE_CutScene = 24,
  CAMSTATE_Cinematic = 27,
  CAMSTATE_Ghost = 29,
  CAMSTATE_CinematicPlayer = 30,
  CAMSTATE_Marksman = 31,
  CAMSTATE_VNav = 32,
  CAMSTATE_FollowObject = 33,
  // The grab onto the first edge of a climb; from a roof towards a target.
  CAMSTATE_VNavEntry = 34,
  CAMSTATE_VNavEntryToTarget = 38,
  CAMSTATE_CrossOverHigh = 40,
  CAMSTATE_SmartObjectDriven = 41,
  CAMSTATE_Count = 43,
};

class UGloamCameraSelector : public UObject {
  DECLARE_CLASS(UGloamCameraSelector, UObject, 0, GloamGame)

public:
  AGloamPlayerController* mPlayerController = nullptr;
  // The camera that asks (its matinee-cancelled flag counts).
  AGloamCamera* mCamera = nullptr;

  // Also script's: it only stores the controller.
  SCRIPT_NATIVE(void, SetPlayerController, (AGloamPlayerController * _PlayerController))
  // The state for this frame; _Current is kept where the rules say so.
  virtual BYTE SelectCameraState(BYTE _Current);
};
