/*
 * Registers the settings of a text drawing action with the engine: five texts, counts, flags and a
 * colour, all editable except mTextWord, which is registered without the edit flag.
 */
#include "GloamSeqAct_DrawText.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_DrawText) {
  CONFIG(Engine);
  PROPERTY(mText, CPF_Edit);
  PROPERTY_INT(mTextWord);
  PROPERTY(mText2, CPF_Edit);
  PROPERTY(mText3, CPF_Edit);
  PROPERTY(mText4, CPF_Edit);
  PROPERTY(mText5, CPF_Edit);
  PROPERTY_INT(mDrawCount, CPF_Edit);
  PROPERTY_INT(mDrawWordA, CPF_Edit);
  PROPERTY_INT(mDrawWordB, CPF_Edit);
  PROPERTY_BOOL(mbDrawFlagA, CPF_Edit);
  PROPERTY_BOOL(mbDrawFlagB, CPF_Edit);
  PROPERTY_BOOL(mbDrawFlagC, CPF_Edit);
  PROPERTY(mDrawColor, CPF_Edit);
}
