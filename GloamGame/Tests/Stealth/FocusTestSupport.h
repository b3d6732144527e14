// Puts a hero's focus on or off the way the player does, with the focus button, starting the
// machine first when its owner never began play: the hero gets the focus upgrade, and the meter is
// refilled when it is empty. Combat focus needs its upgrade and a chosen focus point besides.
#pragma once

#include "3C/GloamMoveState.h"
#include "GameStateMachineBase.h"
#include "GloamFocusImpactPoint.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeContext.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GloamUpgradeManager.h"

#include <gtest/gtest.h>

// The hero's focus upgrade manager (made when he has none) with upgrade settings of its own.
inline UGloamUpgradeManagerBase* GiveFocusUpgrades(AGloamPawn_Hero* _Hero) {
  auto*& Manager = _Hero->mUpgradeManagers[HEROUPGRADES_Second];
  if (!Cast<UGloamFocusUpgradeManager>(Manager)) Manager = ConstructObject<UGloamFocusUpgradeManager>(_Hero);
  if (!Manager->mInventory) Manager->mInventory = _Hero->mInventory ? _Hero->mInventory : ConstructObject<UGloamInventorySystem>(_Hero);
  if (!Manager->mUpgrades) Manager->mUpgrades = ConstructObject<UGloamUpgrades>(_Hero, FName(TEXT("FocusTestUpgrades")));
  return Manager;
}

// Owns the upgrade of that field of the settings (making its item when it has none).
inline void OwnFocusUpgradeOf(AGloamPawn_Hero* _Hero, UGloamInventoryItemSettings* UGloamUpgrades::*_Field, const TCHAR* _Name) {
  UGloamUpgradeManagerBase* Manager = GiveFocusUpgrades(_Hero);
  UGloamInventoryItemSettings*& Item = Manager->mUpgrades->*_Field;
  if (!Item) Item = ConstructObject<UGloamInventoryItemSettings>(_Hero, FName(_Name));
  Manager->mInventory->AddItem(Item, 1, FALSE);
}

inline void PressFocusButton(UGloamFocusModeComponent* _Focus) {
  _Focus->DispatchFocusEvent(FGloam3CInputActionEvent(FName(TEXT("ToggleFocusMode"))));
  _Focus->mStateMachine->Tick(0.f);
}

inline void SetFocusActive(UGloamFocusModeComponent* _Focus, UBOOL _bOn) {
  if (!_Focus->mStateMachine) _Focus->BeginPlay();
  AGloamPawn_Hero* Hero = _Focus->mHero;
  OwnFocusUpgradeOf(Hero, &UGloamUpgrades::mFocusUpgrade, TEXT("Upgrades_Focus_Test"));
  if (_Focus->GetFocusAmount() <= 1e-4f) _Focus->OnRefillFocusResource();
  _Focus->mStateMachine->Tick(0.f);
  if (_Focus->IsFocusModeActive() != (_bOn != 0)) PressFocusButton(_Focus);
  ASSERT_EQ(_Focus->IsFocusModeActive(), _bOn != 0) << "focus must be available (its upgrade, the profile option)";
}

// Combat focus (the focus component's second state): on with a chosen focus point whose indicator
// stays busy, so the strike waits; off once the indicator is idle and the strike has ended.
inline void SetFocusCombat(UGloamFocusModeComponent* _Focus, UBOOL _bOn) {
  if (!_bOn) {
    UGloamFocusImpactPoint* Target = _Focus->mFocusContext ? _Focus->mFocusContext->CombatTarget : nullptr;
    if (Target && Target->mIndicator) Target->mIndicator->ImpactFlags &= ~UGloamUIFocusImpactPoint::IMPACT_OutroPlaying;
    for (INT Step = 0; Step < 4 && _Focus->IsInSecondFocusState(); ++Step) _Focus->mStateMachine->Tick(0.f);
    SetFocusActive(_Focus, FALSE);
    return;
  }
  SetFocusActive(_Focus, TRUE);
  OwnFocusUpgradeOf(_Focus->mHero, &UGloamUpgrades::mCombatFocusUpgrade, TEXT("Upgrades_Focus_Combat_Test"));
  UGloamFocusImpactPoint* Point = ConstructObject<UGloamFocusImpactPoint>(_Focus->mHero);
  Point->mIndicator = ConstructObject<UGloamUIFocusImpactPoint>(Point);
  Point->mIndicator->State = UGloamUIFocusPoint::STATE_Hidden;
  Point->mIndicator->ImpactFlags |= UGloamUIFocusImpactPoint::IMPACT_OutroPlaying;
  _Focus->mFocusContext->CombatTarget = Point;
  _Focus->mStateMachine->Tick(0.f);
  ASSERT_TRUE(_Focus->IsInSecondFocusState());
}
