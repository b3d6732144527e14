/*
 * Copies the texts of one entry into the caller's array; an invalid index returns FALSE and leaves
 * that array untouched.
 */
#include "GloamSelectionTextProvider.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSelectionTextProvider) {}

UBOOL UGloamSelectionTextProvider::GetSelectionTexts(INT _Index, FString (&_OutTexts)[GLOAM_SelectionTextCount]) const {
  if (!mEntries.IsValidIndex(_Index)) return FALSE;
  for (INT Text = 0; Text < GLOAM_SelectionTextCount; ++Text) _OutTexts[Text] = mEntries[_Index].mTexts[Text];
  return TRUE;
}
