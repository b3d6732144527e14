// A room tone: a looping ambience played on the hero whose loudness follows a control parameter,
// optionally panned at random intervals. The occlusion manager starts, blends and stops the tones
// of the hero's room and of the room beyond the nearest portal.
#pragma once

#include "UnObject.h"
#include "UnString.h"

class UAkEvent;

class UGloamAudioRT : public UObject {
  DECLARE_CLASS(UGloamAudioRT, UObject, 0, GloamGame)

public:
  UAkEvent* mRoomToneEvent = nullptr;
  enum : DWORD {
    RT_RandomPan = 1u << 0,
    RT_OverrideFadeTime = 1u << 1,
    RT_Playing = 1u << 2,
  };
  DWORD mRTFlags = 0;
  FLOAT mPanInterval = 0.f;
  // The control parameter of its level; empty: the event's name.
  FString mRTPCName;
  // Blend radii (cm) when it is heard from beyond the nearest portal.
  FLOAT mInnerRadius = 0.f;
  FLOAT mOuterRadius = 0.f;
  FLOAT mFadeTime = 0.f;
  FLOAT mPanTimer = 0.f;
  // The level last sent.
  FLOAT mValue = 0.f;

  UBOOL IsPlaying() const { return (mRTFlags & RT_Playing) != 0; }
  void StartRoomTone();
  void StopRoomTone();
  void SetRoomToneValue(FLOAT _Value, UBOOL _bForce);
  void UpdateRoomTonePan(FLOAT _DeltaSeconds);
  FLOAT GetRoomToneFadeTime() const;
  FString GetRoomToneRTPCName() const;
};
