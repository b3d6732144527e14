// A Matinee track of sound events: each key posts its event on the group's actor when the sequence
// reaches it, once per playthrough of the key; playing backwards stops the events and lets them
// fire again. One voice-over event also tells the HUD's notifier.
#pragma once

#include "UnHook.h"
#include "UnInterp.h"

class UAkEvent;

struct FAkEventTrackKey {
  FLOAT Time = 0.f;
  UAkEvent* AkEvent = nullptr;
  enum : DWORD { KEYFLAG_Fired = 1u << 0 };
  DWORD Flags = 0;
};

class UInterpTrackInstAkEvent : public UInterpTrackInst {
  DECLARE_CLASS(UInterpTrackInstAkEvent, UInterpTrackInst, 0, Engine)

public:
  FLOAT LastUpdatePosition = 0.f;
};

// What the HUD's notifier is asked to show when the named voice-over plays.
struct FAkVoiceOverNotification {
  const TCHAR* TextId = TEXT("9");
  const TCHAR* Id = TEXT("f614ded5-0110-49e1-8191-9e0d218a96af");
  // The notifier's UI component kind.
  INT ComponentKind = 6;
  UBOOL bFirstFlag = FALSE;
  INT Counts[2] = {10, 10};
};

class UInterpTrackAkEvent : public UInterpTrack {
  DECLARE_CLASS(UInterpTrackAkEvent, UInterpTrack, 0, Engine)

public:
  TArray<FAkEventTrackKey> AkEvents;

  static constexpr const TCHAR* NotifiedVoiceOver = TEXT("Play_VO_070_SE_RVKFight_070_Dresk");
  // The game's HUD posts the notification (with the hero as its subject).
  static TMulticastHook<void(const FAkVoiceOverNotification&)>& OnVoiceOverNotification();

  UInterpTrackInst* CreateTrackInst(UInterpGroupInst* GroupInst) override;
  void UpdateTrack(FLOAT NewPosition, UInterpTrackInst* TrInst, UBOOL bJump) override;
  // Stops every key's event on the group's actor and lets every key fire again.
  void StopTrackEvents(UInterpTrackInst* TrInst);
};
