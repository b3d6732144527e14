// The sound world of a running game: the rooms and portals that level designers place, the outside
// room, and the occlusion manager that keeps them and answers the game's audio device every frame
// (where each sound is heard from and how muffled it is, the room tones around the hero, the reverb
// sends, his outdoor amount and height) through the device's occluder interface.
#pragma once

#include "GloamAudioDevice.h"
#include "GloamAudioVolume.h"
#include "GloamManager.h"

class AGloamAudioOutside;
class AGloamAudioPortal;
class AGloamElevationDetectionVolume;
class UGloamAudioRT;
class UGloamGlobalAudioSettings;
struct FGloamSoundPath;

// An invisible blocker that only the sound system's obstruction rays see.
class AGloamAudioObstructionVolume : public AGloamAudioVolume {
  DECLARE_CLASS(AGloamAudioObstructionVolume, AGloamAudioVolume, CLASS_Placeable, GloamGame)

public:
  // What an obstruction ray that hits it reports (0..100).
  FLOAT mOcclusion = 0.f;
  FLOAT mObstruction = 0.f;

  // The obstruction rays are lines: its brush takes zero-extent checks, which volumes leave out
  // (a placed one's brush comes from its map, hence again as it enters play).
  AGloamAudioObstructionVolume();
  void PreBeginPlay() override;
  // Only the sound system's obstruction rays see it: sight, collision and AI checks pass through.
  UBOOL ShouldTrace(UPrimitiveComponent* _Primitive, AActor* _SourceActor, DWORD _TraceFlags) override;
  // The rays name no volumes: it answers as a sound blocker too.
  DWORD GetTraceKind(const UPrimitiveComponent* _Primitive) const override;
};

// One line of the room-tone display: a label (yellow, x 100) or a value (white, x 250).
struct FGloamRoomToneDebugLine {
  FString Text;
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  UBOOL bLabel = TRUE;
};

class UGloamAudioOcclusionManager : public UGloamManager, public IGloamAudioOccluder {
  DECLARE_CLASS(UGloamAudioOcclusionManager, UGloamManager, 0, GloamGame)

public:
  static constexpr const TCHAR* OutsideVolumeName = TEXT("ZZ_Outside_Volume_ZZ");
  // The emitter parameter that carries its distance to the listener.
  static constexpr DWORD ListenerDistanceRtpc = 0xD28624FEu;
  static constexpr DWORD ObstructionTraceFlags = 0x01002096u;
  enum { PropagationDepth = 2 };

  // Owners of the sound objects in the outside room.
  TArray<AActor*> mOutsideActors;
  TArray<AGloamAudioPortal*> mOutsidePortals;
  AActor* mHeroActor = nullptr;
  AGloamAudioVolume* mPreviousHeroVolume = nullptr;
  UGloamAudioRT* mCurrentRoomTone = nullptr;
  UGloamAudioRT* mAdjacentRoomTone = nullptr;
  AGloamAudioVolume* mHeroVolume = nullptr;
  FLOAT mMaxDistanceSquared = 3.4028235e38f;
  // The rooms by ascending priority (the newer first among equals), the portals, the outside room.
  TArray<AGloamAudioVolume*> mVolumes;
  TArray<AGloamAudioPortal*> mPortals;
  AGloamAudioOutside* mOutsideVolume = nullptr;
  FVector mLastListenerPosition;
  AGloamAudioVolume* mListenerVolume = nullptr;
  TArray<AGloamElevationDetectionVolume*> mElevationVolumes;
  AGloamElevationDetectionVolume* mCurrentElevationVolume = nullptr;
  enum : DWORD { DEBUGFLAG_RoomTones = 0x1 };
  DWORD mDebugFlags = 0;

  // -- The manager's own, in slot order ---------------------------------------------------------
  virtual void RegisterWithAudioDevice();
  virtual void SetRoomToneDebug(UBOOL _bOn);
  virtual void Reset();
  virtual void OnOcclusionManagerHook() {}
  UBOOL IsRoomToneDebugOn() const { return (mDebugFlags & DEBUGFLAG_RoomTones) != 0; }
  void BeginDestroy() override;
  // Every room drops the sound actors that are gone.
  void PreGarbageCollect() override;

  // -- The occluder ---------------------------------------------------------------------------
  UObject* GetOccluderObject() override { return this; }
  void CalculateObstructionOcclusion(const FVector& _Listener, const TArray<UAkComponent*>& _SoundObjects) override;
  void ProcessEnvironments(UAkComponent* _SoundObject, DWORD& _OutAuxBus, FLOAT& _OutSend, DWORD& _OutSecondAuxBus,
                           FLOAT& _OutSecondSend) override;
  void ProcessRoomTones(FLOAT _DeltaSeconds) override;
  void ProcessElevation(FLOAT _DeltaSeconds) override;
  UBOOL IsVolumeValid(UObject* _Volume) override;
  FLOAT CalculateObsOccPenalty(FLOAT _ExtraDistance, BYTE _PenaltyKind) override;
  void RenderDebugInfo() override;
  void CalculateObstruction(AActor* _Source, const FVector& _Listener, const FVector& _SoundPosition,
                            FLOAT& _OutObstruction, FLOAT& _OutOcclusion) override;

  // -- The room registry ----------------------------------------------------------------------
  void AddVolume(AGloamAudioVolume* _Volume);
  void RemoveVolume(AGloamAudioVolume* _Volume);
  void RemovePortal(AGloamAudioPortal* _Portal);
  // A registered room's priority changed: it goes back to its place (point queries rely on the
  // order).
  virtual void OnVolumePriorityChanged(AGloamAudioVolume* _Volume);
  AGloamAudioOutside* GetOutsideVolume();
  AGloamAudioVolume* FindVolumeAtPoint(const FVector& _Point);
  // The portal among _Actors nearest to the point (its centre), and the distance; none: null and
  // the square root of the largest float.
  AGloamAudioPortal* FindClosestPortal(const FVector& _Point, const TArray<AActor*>& _Actors, FLOAT& _OutDistance);
  AGloamAudioPortal* FindClosestPortal(const FVector& _Point, const TArray<AGloamAudioPortal*>& _Portals,
                                       FLOAT& _OutDistance);
  AGloamAudioVolume* GetOtherSideVolume(AGloamAudioPortal* _Portal, AGloamAudioVolume* _Volume);
  const FVector& GetPortalCentre(AGloamAudioPortal* _Portal);
  FLOAT GetPortalOcclusion(AGloamAudioPortal* _Portal, INT _PathIndex);
  FLOAT GetPortalObstruction(AGloamAudioPortal* _Portal, INT _PathIndex);
  AGloamAudioVolume* ChooseSoundVolume(AGloamAudioVolume* _Inside, AGloamAudioVolume* _Outside);
  INT GetAuxBusId(AGloamAudioVolume* _Volume);

  // -- Propagation ------------------------------------------------------------------------------
  struct FPropagationState {
    FLOAT Occlusion = 0.f;
    FLOAT Obstruction = 0.f;
    FLOAT Distance = 0.f;
    FVector Position;
  };
  void Propagate(AGloamAudioVolume* _Volume, AGloamAudioVolume* _ListenerVolume, const FVector& _Listener, INT _Depth,
                 TArray<AGloamAudioPortal*>& _Portals, const FPropagationState& _State);
  void ProcessSoundActors(const TArray<AActor*>& _Actors, const FVector& _Listener, TArray<AGloamAudioPortal*>& _Portals,
                          const FPropagationState& _State);
  void BuildSoundPath(AActor* _Owner, UAkComponent* _SoundObject, const FVector& _Listener,
                      TArray<AGloamAudioPortal*>& _Portals, const FPropagationState& _State);
  void ApplyObstructionTest(UAkComponent* _SoundObject, AActor* _Owner, FGloamSoundPath& _Path, const FVector& _Listener);
  void AddSoundPath(UAkComponent* _SoundObject, const FVector& _Listener, FGloamSoundPath& _Path,
                    const TArray<AGloamAudioPortal*>& _Portals);
  FVector GetPortalApparentPosition(const FVector& _Listener, const FVector& _Source,
                                    const TArray<AGloamAudioPortal*>& _Portals);

  // -- Room tones, elevation and the display ----------------------------------------------------
  void RegisterElevationVolume(AGloamElevationDetectionVolume* _Volume);
  void UnregisterElevationVolume(AGloamElevationDetectionVolume* _Volume);
  AGloamElevationDetectionVolume* FindElevationVolume();
  AGloamAudioVolume* GetHeroSoundVolume();
  FVector GetHeroListeningPosition();
  // The display's lines as RenderDebugInfo draws them.
  void BuildRoomToneDebugLines(TArray<FGloamRoomToneDebugLine>& _OutLines);

  // The running game's manager; null outside a running game.
  static UGloamAudioOcclusionManager* GetRunning();
  // The running game's global audio settings; null without them.
  static UGloamGlobalAudioSettings* GetGlobalAudioSettings();
  // The portals of _Volume that a nearest-portal search looks through (the outside's are the
  // outside portals).
  void GetPortalCandidates(AGloamAudioVolume* _Volume, TArray<AActor*>& _Out) const;
};

// The room-tone smoothing: value += (target - value) * dt / (time * 0.16666667 + dt); a frame of no
// time with no smoothing time takes the target.
FLOAT SmoothAudioValue(FLOAT _Value, FLOAT _Target, FLOAT _Time, FLOAT _DeltaSeconds);
