// What kind of sound an announced sound event is: a small object the sender attaches to the
// record, which the listeners (the AI's among them) tell apart by its class.
#pragma once

#include "UnName.h"
#include "UnObject.h"

class UGloamSoundData : public UObject {
  DECLARE_CLASS(UGloamSoundData, UObject, CLASS_Abstract, GloamGame)
};

// An arrow's hit.
class UGloamSoundDataArrow : public UGloamSoundData {
  DECLARE_CLASS(UGloamSoundDataArrow, UGloamSoundData, 0, GloamGame)

public:
  // The name of the arrow's item settings.
  FName mItemName;
};

// A blackjack blow of the hero's melee moves.
class UGloamSoundDataBlackJack : public UGloamSoundData {
  DECLARE_CLASS(UGloamSoundDataBlackJack, UGloamSoundData, 0, GloamGame)
};

// A sound that disturbs; its value goes into the stimulus an NPC hears of it.
class UGloamSoundDataDisturbance : public UGloamSoundData {
  DECLARE_CLASS(UGloamSoundDataDisturbance, UGloamSoundData, 0, GloamGame)

public:
  INT mDisturbanceValue = 0;
};
