// The reaction rules' hit look-ups: a weapon match beats any hit-type match, hit types match as a
// whole word, the earlier of two candidates wins; object weights by name; direction overrides.
#include "GloamAIReactionRuleSet.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamInventoryItemDatabase.h"
#include "UnObjPackage.h"
#include "UnObject.h"

#include <utility>

#include <gtest/gtest.h>

namespace {

FGloamAIReactionRule MakeRule(const TCHAR* _Name, const TCHAR* _WeaponKey, DWORD _HitTypes) {
  FGloamAIReactionRule Rule;
  Rule.mName = _Name;
  Rule.mWeaponKey = _WeaponKey ? FName(_WeaponKey) : FName();
  Rule.mHitTypes = _HitTypes;
  return Rule;
}

FGloamHitDescription MakeHit(const TCHAR* _WeaponId, DWORD _HitTypes) {
  FGloamHitDescription Hit;
  Hit.WeaponId = _WeaponId ? FName(_WeaponId) : FName();
  Hit.SetHitTypes(_HitTypes);
  return Hit;
}

constexpr DWORD Bit(INT _Type) { return 1u << _Type; }

TEST(GloamAIReactionRuleSetTest, FindRulePrefersTheWeaponThenTheExactHitTypesAndTheEarlierRule) {
  auto* Rules = ConstructObject<UGloamAIReactionRuleSet>(UObject::GetTransientPackage());
  Rules->mRules.AddItem(MakeRule(TEXT("FireByType"), nullptr, Bit(HT_Fire)));
  Rules->mRules.AddItem(MakeRule(TEXT("MeleeByType"), nullptr, Bit(HT_Melee)));
  Rules->mRules.AddItem(MakeRule(TEXT("Sword"), TEXT("Sword"), Bit(HT_Fire)));
  Rules->mRules.AddItem(MakeRule(TEXT("SwordAgain"), TEXT("Sword"), Bit(HT_Melee)));
  Rules->mRules.AddItem(MakeRule(TEXT("FireAndGas"), nullptr, Bit(HT_Fire) | Bit(HT_Gas)));

  struct FCase {
    const TCHAR* WeaponId;
    DWORD HitTypes;
    const TCHAR* Expected;  // null: no rule
  };
  const FCase Cases[] = {
      // The weapon wins although a hit-type rule that matches stands first.
      {TEXT("Sword"), Bit(HT_Fire), TEXT("Sword")},
      {TEXT("Sword"), Bit(HT_Melee), TEXT("Sword")},
      // A weapon no rule names falls back to the hit types.
      {TEXT("Club"), Bit(HT_Melee), TEXT("MeleeByType")},
      // No weapon: hit types only, and the earliest rule with that word.
      {nullptr, Bit(HT_Fire), TEXT("FireByType")},
      {nullptr, Bit(HT_Fire) | Bit(HT_Gas), TEXT("FireAndGas")},
      // The word must be equal: {3} is not {3, 17}, nor {3} a part of {3, 8}.
      {nullptr, Bit(HT_Fire) | Bit(17), nullptr},
      {TEXT("Club"), Bit(HT_Gas), nullptr},
  };
  for (const FCase& Case : Cases) {
    FGloamAIReactionRule Found = MakeRule(TEXT("untouched"), TEXT("Untouched"), 0xFFu);
    const UBOOL bFound = Rules->FindRule(MakeHit(Case.WeaponId, Case.HitTypes), Found);
    const FString Where = FString::Printf("%s / 0x%x", Case.WeaponId ? Case.WeaponId : "None", Case.HitTypes);
    if (!Case.Expected) {
      EXPECT_FALSE(bFound) << *Where;
      EXPECT_EQ(Found.mName, FString(TEXT("untouched"))) << *Where;
      EXPECT_EQ(Found.mHitTypes, 0xFFu) << *Where;
      continue;
    }
    ASSERT_TRUE(bFound) << *Where;
    EXPECT_EQ(Found.mName, FString(Case.Expected)) << *Where;
  }

  // An empty weapon id never meets a rule's empty key: only the hit-type walk answers it.
  auto* Keyless = ConstructObject<UGloamAIReactionRuleSet>(UObject::GetTransientPackage());
  Keyless->mRules.AddItem(MakeRule(TEXT("Other"), nullptr, Bit(HT_Gas)));
  Keyless->mRules.AddItem(MakeRule(TEXT("Fire"), nullptr, Bit(HT_Fire)));
  FGloamAIReactionRule Found;
  ASSERT_TRUE(Keyless->FindRule(MakeHit(nullptr, Bit(HT_Fire)), Found));
  EXPECT_EQ(Found.mName, FString(TEXT("Fire")));
}

TEST(GloamAIReactionRuleSetTest, TheFoundRuleIsCopiedWholeWithItsDirectionOverrides) {
  auto* Rules = ConstructObject<UGloamAIReactionRuleSet>(UObject::GetTransientPackage());
  FGloamAIReactionRule Rule = MakeRule(TEXT("Arrow"), TEXT("Arrow"), Bit(HT_Projectile));
  Rule.mReaction.mReactionCode = 60;
  for (const auto& [Direction, Code] : {std::pair<BYTE, BYTE>{3, 61}, {3, 62}, {4, 63}}) {
    FGloamAIReactionDirectionOverride Override;
    Override.mDirection = Direction;
    Override.mReaction.mReactionCode = Code;
    Override.mReaction.mHoldTime = 1.5f;
    Rule.mDirectionOverrides.AddItem(Override);
  }
  Rules->mRules.AddItem(Rule);

  // The caller's record may hold more overrides than the rule: it ends with the rule's.
  FGloamAIReactionRule Found = MakeRule(TEXT("Old"), nullptr, 0);
  Found.mDirectionOverrides.AddZeroed(5);
  ASSERT_TRUE(Rules->FindRule(MakeHit(TEXT("Arrow"), 0), Found));
  ASSERT_EQ(Found.mDirectionOverrides.Num(), 3);
  EXPECT_EQ(Found.mWeaponKey, FName(TEXT("Arrow")));
  EXPECT_EQ(Found.mHitTypes, Bit(HT_Projectile));

  // Asked in turn, on the caller's copy: a direction with overrides copies its first one over the
  // current reaction, which then stays for direction 0, for a direction without one and for one
  // past a byte (259 is not 3).
  struct FCase {
    DWORD Direction;
    BYTE Code;
  };
  EXPECT_EQ(Found.SelectDirectionVariant(0).mReactionCode, 60);
  for (const FCase& Case : {FCase{3, 61}, FCase{0, 61}, FCase{5, 61}, FCase{4, 63}, FCase{259, 63}}) {
    EXPECT_EQ(Found.SelectDirectionVariant(Case.Direction).mReactionCode, Case.Code) << Case.Direction;
  }
  EXPECT_FLOAT_EQ(Found.mReaction.mHoldTime, 1.5f) << "the override's settings replace the current reaction whole";
  EXPECT_EQ(Rules->mRules(0).mReaction.mReactionCode, 60) << "the set itself never changes";
}

TEST(GloamAIReactionRuleSetTest, FindObjectWeightMatchesTheObjectNameAndSkipsEmptyEntries) {
  auto* Rules = ConstructObject<UGloamAIReactionRuleSet>(UObject::GetTransientPackage());
  EXPECT_EQ(Rules->FindObjectWeight(FName(TEXT("Broadhead"))), nullptr) << "empty table";
  Rules->mObjectWeights.AddItem({nullptr, 4.f});
  EXPECT_EQ(Rules->FindObjectWeight(FName(TEXT("Broadhead"))), nullptr) << "only empty references";
  EXPECT_EQ(Rules->FindObjectWeight(FName()), nullptr) << "an empty reference is not a nameless object";

  UObject* Broadhead = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), FName(TEXT("Broadhead")));
  UObject* Blunt = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), FName(TEXT("Blunt")));
  Rules->mObjectWeights.AddItem({Blunt, 2.f});
  Rules->mObjectWeights.AddItem({Broadhead, 12.f});
  Rules->mObjectWeights.AddItem({Broadhead, 20.f});
  const FGloamAIObjectWeight* Found = Rules->FindObjectWeight(FName(TEXT("Broadhead")));
  ASSERT_NE(Found, nullptr);
  EXPECT_FLOAT_EQ(Found->mWeight, 12.f) << "the first entry of the name";
  EXPECT_EQ(Rules->FindObjectWeight(FName(TEXT("Broadhead"), 2)), nullptr) << "the name's number counts";
  EXPECT_EQ(GetReactionObjectName(nullptr), FName(TEXT("<uninitialized>")));
}

}  // namespace
