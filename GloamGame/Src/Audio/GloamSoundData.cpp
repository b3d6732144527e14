/*
 * Registers four sound data classes for reflection and adds no behaviour of its own.
 */
#include "GloamSoundData.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSoundData) {}
IMPLEMENT_CLASS(UGloamSoundDataArrow) { PROPERTY(mItemName); }
IMPLEMENT_CLASS(UGloamSoundDataBlackJack) {}
IMPLEMENT_CLASS(UGloamSoundDataDisturbance) { PROPERTY(mDisturbanceValue); }
