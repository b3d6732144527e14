// The player's shake scheduler: gameplay hands it shake events (a camera shake and a rumble
// waveform with a category, a priority, a delay and radii); it limits how many run per category,
// scales them by the hero's stance and move and by distance, and plays them through the player
// controller's camera and force feedback.
#pragma once

#include "UnComponent.h"

class AGloamPlayerController;
class UForceFeedbackWaveform;
class UGloamCameraShake;

class UGloamShakeEvent : public UObject {
  DECLARE_CLASS(UGloamShakeEvent, UObject, 0, GloamGame)

public:
  enum : DWORD { SHAKEEVENT_CameraOnly = 0x1, SHAKEEVENT_Loop = 0x2 };
  UGloamCameraShake* CameraShake = nullptr;
  UForceFeedbackWaveform* Waveform = nullptr;
  // 0-2.
  BYTE Category = 0;
  BYTE Priority = 0;
  DWORD Flags = 0;
  // Seconds before it starts; its length (worked out when it is added).
  FLOAT Delay = 0.f;
  FLOAT Duration = 0.f;
  FLOAT InnerRadius = 0.f;
  FLOAT OuterRadius = 0.f;
};

struct FGloamShakeEntry {
  enum EState : BYTE { STATE_Waiting = 1, STATE_Playing = 2 };
  UGloamShakeEvent* Event = nullptr;
  FLOAT Elapsed = 0.f;
  BYTE State = STATE_Waiting;
  FLOAT Intensity = 1.f;
  FLOAT CameraScale = 1.f;
  FLOAT ForceFeedbackScale = 1.f;
};
DECLARE_STRUCT(FGloamShakeEntry)

// A stance key's scale for categories 0, 1 and 2.
struct FGloamShakeStanceScale {
  BYTE Key = 0;
  FLOAT Scales[3] = {1.f, 1.f, 1.f};
};
DECLARE_STRUCT(FGloamShakeStanceScale)

// A move key's scale for categories 0 and 1, and for category 2.
struct FGloamShakeMoveScale {
  BYTE Key = 0;
  FLOAT Scale = 1.f;
  FLOAT Category2Scale = 1.f;
};
DECLARE_STRUCT(FGloamShakeMoveScale)

inline constexpr INT GLOAMSHAKE_NumKinds = 13;
inline constexpr INT GLOAMSHAKE_NumCategories = 3;

class UGloamShakeSystemComponent : public UActorComponent {
  DECLARE_CLASS(UGloamShakeSystemComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { SHAKESYSTEM_Suspended = 0x1 };
  DWORD mFlags = 0;
  // The predefined shakes, by kind.
  UGloamShakeEvent* mShakeKinds[GLOAMSHAKE_NumKinds] = {};
  TArray<FGloamShakeEntry> mEntries;
  TArray<FGloamShakeStanceScale> mStanceScales;
  TArray<FGloamShakeMoveScale> mMoveScales;
  // Running shakes allowed per category.
  INT mMaxShakes[GLOAMSHAKE_NumCategories] = {3, 3, 3};

  // Starts the event (again, when it runs); a full category gives up the entry the replacement
  // rule picks.
  virtual void AddShake(UGloamShakeEvent* _Event, FLOAT _Intensity, UBOOL _bUseForceFeedbackScale, UBOOL _bUseCameraScale);
  // Intensity by the distance from the camera's reference bone, between the event's radii.
  virtual void AddShakeAtLocation(UGloamShakeEvent* _Event, const FVector& _Location);
  virtual void RemoveShake(UGloamShakeEvent* _Event);
  // Rescales the running event's camera shake and rumble.
  virtual void SetShakeScale(UGloamShakeEvent* _Event, FLOAT _Scale);
  // Null for kinds above 12.
  UGloamShakeEvent* GetShakeOfKind(INT _Kind) const;
  // Before a checkpoint loads: every running shake stops.
  virtual void PreLoadCheckpoint();
  void Tick(FLOAT DeltaTime) override;

  // The entry of the event; INDEX_NONE when it does not run.
  INT FindEntry(const UGloamShakeEvent* _Event) const;
  // The entry a new event of the category and priority replaces in a full category.
  INT PickReplacement(BYTE _Category, BYTE _Priority) const;
  FLOAT GetStanceScale(BYTE _Category) const;
  FLOAT GetMoveScale(BYTE _Category) const;
  AGloamPlayerController* GetPlayerController() const;

private:
  void StartEntry(INT _Index);
  void StopEntry(INT _Index);
};
