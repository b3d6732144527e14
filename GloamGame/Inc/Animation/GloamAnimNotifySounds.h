// The animation notifies that make sounds: the sound-engine event that NPCs can also hear (it is
// announced through the game info's sound manager), and what the foot-on-floor notify shares with
// it: the play direction it fires in and the level-scripted switch that silences animations; and
// the foley notify, whose sound the character's foley definition gives.
#pragma once

#include "AnimNotifyAkEvent.h"

class UGloamSoundProperties;

// The play direction of a sound notify.
enum EGloamNotifyPlayDirection : BYTE {
  NOTIFYDIR_Both = 0,
  NOTIFYDIR_Forward = 1,
  NOTIFYDIR_Backward = 2,
};

// Whether a firing passes the notify's play direction (by the record's rate and position change).
UBOOL PassesNotifyPlayDirection(BYTE _Direction, const FAnimNotifyEventRecord& _Record);
// Level scripting silenced the animations' sounds (the running game's audio manager says so).
UBOOL AreAnimationSoundsOff();

class UGloamAnimNotify_AkEvent : public UAnimNotify_AkEvent {
  DECLARE_CLASS(UGloamAnimNotify_AkEvent, UAnimNotify_AkEvent, 0, GloamGame)

public:
  // The values the announced sound carries; none: the event plays but nobody is told.
  UGloamSoundProperties* mSoundProperties = nullptr;
  BYTE mPlayDirection = NOTIFYDIR_Both;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
  FString GetEditorComment() const override;
  FColor GetEditorColor() const override;
};

class UGloamAnimNotify_Foley : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_Foley, UAnimNotify, 0, GloamGame)

public:
  // An EFoleyType: the index into the character's foley definition.
  BYTE FoleyType = 0;
  // The character's emitter it sounds on (none: the default one).
  FName FoleyEmitterId;
  // The editor's text: the type's name without its prefix.
  FString FoleyTypeName;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};
