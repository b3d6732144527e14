// The hero's eye (camera) height: blended towards the override of the highest active source, or
// the hero's default eye height without one, with two short curve-driven height events (a landing
// dip) added on top. Movement states, crouching, interactions and level scripts push and pop
// overrides; the camera, the moves and the hands read the height. Saved with the hero's record.
#pragma once

#include "BlendedValues.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnScript.h"
#include "UnString.h"

class AGloamPawn_Hero;
class FArchive;
class UCurve;

enum EHeightOverrideSource : BYTE {
  HEIGHTSOURCE_Crouch = 0,
  HEIGHTSOURCE_Reserved1 = 1,
  HEIGHTSOURCE_MoveState = 2,
  HEIGHTSOURCE_Reserved3 = 3,
  HEIGHTSOURCE_Reserved4 = 4,
  HEIGHTSOURCE_Interaction = 5,
  HEIGHTSOURCE_MoveStateHigh = 6,
  HEIGHTSOURCE_LevelScript = 7,
  HEIGHTSOURCE_Reserved8 = 8,
  HEIGHTSOURCE_MAX = 9,
};
DECLARE_ENUM(EHeightOverrideSource)

enum EHeightEventSource : BYTE {
  HEIGHTEVENT_Landing = 0,
  HEIGHTEVENT_Other = 1,
  HEIGHTEVENT_MAX = 2,
};
DECLARE_ENUM(EHeightEventSource)

class UGloamHeadHeightComponent : public UActorComponent {
  DECLARE_CLASS(UGloamHeadHeightComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { FLAG_ShowDebug = 1, FLAG_CrouchCollisionApplied = 2 };

  struct FOverride {
    DWORD Flags = 0;  // bit 0: active
    FLOAT Height = 0.f;
  };
  struct FEvent {
    UCurve* Curve = nullptr;
    FLOAT Scale = 0.f;
    DWORD Flags = 0;  // bit 0: active
    FLOAT Time = 0.f;
  };

  FOverride mOverrides[HEIGHTSOURCE_MAX];
  FBlendedFloat mHeight;
  DWORD mFlags = 0;
  FEvent mEvents[HEIGHTEVENT_MAX];
  FLOAT mEventOffset = 0.f;
  // The overlay's lines of the last tick with FLAG_ShowDebug (the on-screen text draws nothing here).
  NOT_REFLECTED TArray<FString> mDebugLines;

  // Sources outside the table are refused (level scripts pass the byte).
  virtual void PushHeightOverride(BYTE _Source, FLOAT _Height, FLOAT _BlendTime);
  virtual void PopHeightOverride(BYTE _Source, FLOAT _BlendTime);
  // The curve the channel plays (set by script before it starts).
  virtual void StartHeightEvent(BYTE _Source, FLOAT _Scale);
  virtual void StopHeightEvent(BYTE _Source);

  UBOOL IsHeightOverrideActive(INT _Source) const;
  // The blended height plus this frame's event offset.
  FLOAT GetCurrentHeight() const;
  // 0 at the crouched eye height, 1 at the default one.
  FLOAT GetNormalizedHeight() const;
  // The default eye height replaced by each active source in turn, the highest last.
  FLOAT GetResolvedHeight() const;
  void SaveHeight(FArchive& Ar);
  void LoadHeight(FArchive& Ar);

  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  void Detach() override;
  void BeginDestroy() override;

private:
  AGloamPawn_Hero* GetHero() const;
  UBOOL IsHigherSourceActive(INT _Source) const;
  void BuildDebugLines();
};
