#include "GloamAudioDialogue.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamDialogueLineTexts, GloamGame) {
  PROPERTY(mText0);
  PROPERTY(mText1);
  PROPERTY(mText2);
  PROPERTY(mText3);
  PROPERTY(mText4);
}

IMPLEMENT_STRUCT(FGloamDialogueLine, GloamGame) {
  PROPERTY(mFaceFXSection);
  PROPERTY(mLineKey);
  PROPERTY(mTexts);
  PROPERTY_INT(mLineFlags);
  PROPERTY(mDurationMs);
  PROPERTY(mValues);
  PROPERTY(mSoundEvent);
  PROPERTY_FORWARD(mSpeaker, AActor);
  PROPERTY(mReserved);
}
