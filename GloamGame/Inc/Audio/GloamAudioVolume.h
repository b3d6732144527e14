// The rooms of the sound world: brush volumes that level designers place over a level's acoustic
// spaces and join with portals. Every room names its reverb environment, its looping room tone, a
// startup event played on the hero as he enters, a priority (smaller wins where rooms overlap) and
// a zone. The occlusion manager keeps them and walks them (GloamAudioOcclusion.h).
#pragma once

#include "UnVolume.h"

class UAkEvent;
class UGloamAudioRT;

// The common base of rooms and portals.
class AGloamAudioVolumeBase : public AVolume {
  DECLARE_CLASS(AGloamAudioVolumeBase, AVolume, CLASS_Abstract, GloamGame)

public:
  // A room: the portals that touch it. A portal: the rooms it joins, its first side first.
  TArray<AActor*> mConnections;
  // 0..1: how much the room is out of doors (the hero's outdoor amount).
  FLOAT mOutdoorAmount = 0.f;
  NOT_REFLECTED INT mIndex = -1;

  void PostLoad() override;
};

class AGloamAudioVolume : public AGloamAudioVolumeBase {
  DECLARE_CLASS(AGloamAudioVolume, AGloamAudioVolumeBase, CLASS_Placeable, GloamGame)

public:
  // The reverb environment; empty: none.
  FString mEnvironmentName;
  enum : DWORD {
    // Set only while the propagation walk is inside the room.
    AUDIOVOLUME_Visited = 1u << 1,
    // The listener's own actor is among mSoundActors.
    AUDIOVOLUME_HeroInside = 1u << 2,
  };
  DWORD mAudioVolumeFlags = 0;
  INT mPriority = 0;
  UGloamAudioRT* mRoomTone = nullptr;
  // Played on the hero when his room becomes this one.
  UAkEvent* mStartupEvent = nullptr;
  // The sound engine's id of the environment, -1 until resolved.
  INT mAuxBusId = -1;
  // Walking into a room of another zone costs a step of the propagation's depth.
  INT mZoneId = 0;
  // The owners of the sound objects that are in the room now.
  TArray<AActor*> mSoundActors;

  UBOOL IsVisited() const { return (mAudioVolumeFlags & AUDIOVOLUME_Visited) != 0; }
  UBOOL IsHeroInside() const { return (mAudioVolumeFlags & AUDIOVOLUME_HeroInside) != 0; }

  // Nothing for an actor that is gone or has not begun play.
  virtual void AddSoundActor(AActor* _Actor);
  virtual void RemoveSoundActor(AActor* _Actor);

  void PreBeginPlay() override;
  void BeginDestroy() override;
  void ClearComponents() override;
};
