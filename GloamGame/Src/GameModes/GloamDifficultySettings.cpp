/*
 * Registers the difficulty settings classes and their editable properties, and finds which level
 * in a list is the default. A level refers to separate AI and gameplay settings objects, so levels
 * that share such an object also share any change made to it at run time.
 */
#include "GloamDifficultySettings.h"

#include "UnClassBuilder.h"
#include "UnTexture.h"

IMPLEMENT_CLASS(UGloamDifficultySettingsAI) {
  CONFIG(Engine);
  PROPERTY_INT(AIFlags, CPF_Edit);
  PROPERTY(GenericAttackTimeLimit, CPF_Edit);
  PROPERTY(PerceptionShortTime, CPF_Edit);
  PROPERTY(PerceptionLongTime, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultySettingsGP) {
  CONFIG(Engine);
  PROPERTY_INT(GPFlags, CPF_Edit);
  PROPERTY(FocusCostScale1, CPF_Edit);
  PROPERTY(FocusCostScale2, CPF_Edit);
  PROPERTY(FocusCostScale3, CPF_Edit);
  PROPERTY(FocusCostScale4, CPF_Edit);
  PROPERTY(UpgradePriceScale, CPF_Edit);
  PROPERTY(ConsumablePriceScale, CPF_Edit);
  PROPERTY(InteractionTimeDilation, CPF_Edit);
  PROPERTY(LockpickToleranceScale, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultySettingsUI) {
  CONFIG(Engine);
  PROPERTY_INT(UIFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultySettingsCombat) {
  CONFIG(Engine);
  PROPERTY(CombatProfile, CPF_Edit);
  PROPERTY(CombatValues, CPF_Edit);
  PROPERTY(CombatBlock, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultySettings) {
  CONFIG(Engine);
  PROPERTY(AISettings, CPF_Edit);
  PROPERTY(GPSettings, CPF_Edit);
  PROPERTY(ExtraSettings, CPF_Edit);
  PROPERTY(PointsMultiplier, CPF_Edit);
  PROPERTY(NameKey, CPF_Edit);
  PROPERTY(DescriptionKey, CPF_Edit);
  PROPERTY(BulletPointKeys, CPF_Edit);
  PROPERTY(Texture, CPF_Edit);
  PROPERTY_BOOL(bDefault, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultySettingsList) { CONFIG(Engine); }

INT FindDefaultDifficultyIndex(const UGloamDifficultySettingsList* _List) {
  // The scan doesn't stop at the first hit, so the last flagged level wins: with flags on entries
  // 0 and 2 the result is 2. A null or empty list, or one with no flagged level, gives 0, so the
  // caller must still check that the index exists.
  INT Found = 0;
  for (INT Index = 0; _List && Index < _List->ReferencedObjects.Num(); ++Index) {
    const auto* Level = Cast<UGloamDifficultySettings>(_List->ReferencedObjects(Index));
    if (Level && Level->bDefault) Found = Index;
  }
  return Found;
}
