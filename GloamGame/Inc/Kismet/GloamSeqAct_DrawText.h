// Text a level script draws on screen: data only, the script side draws it.
#pragma once

#include "UnColor.h"
#include "UnSequence.h"

class UGloamSeqAct_DrawText : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_DrawText, USequenceAction, 0, GloamGame)

public:
  FString mText;
  INT mTextWord = 0;
  FString mText2;
  FString mText3;
  FString mText4;
  FString mText5;
  INT mDrawCount = 15;
  INT mDrawWordA = 0;
  INT mDrawWordB = 0;
  BITFIELD mbDrawFlagA : 1 = 0;
  BITFIELD mbDrawFlagB : 1 = 0;
  BITFIELD mbDrawFlagC : 1 = 0;
  FColor mDrawColor = FColor(0, 0, 0, 255);
  WORD mDrawShort = 0;
};
