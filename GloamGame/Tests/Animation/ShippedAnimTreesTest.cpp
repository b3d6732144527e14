// The shipped animation trees: a blend list's last slot is its transitions' alone (whatever else
// stands there never plays), so a tree that puts an animation there loses it without a word.
#include "GameContent.h"
#include "GloamAnimNodes.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

TEST(ShippedAnimTreesTest, NoBlendListPutsAnAnimationInItsTransitionSlot) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  const TCHAR* const Packages[] = {TEXT("Dresk_Pawn"), TEXT("Guard_NPC"), TEXT("GloamSmartObjects")};
  for (const TCHAR* Package : Packages) ASSERT_TRUE(UObject::LoadPackage(nullptr, Package, LOAD_None)) << Package;
  INT Checked = 0;
  for (TObjectIterator<UGloamAnimNode_BlendListWithTransition> It; It; ++It) {
    const UGloamAnimNode_BlendListWithTransition* Blend = *It;
    const FString Outermost = Blend->GetOutermost()->GetName();
    if (std::none_of(std::begin(Packages), std::end(Packages), [&](const TCHAR* _P) { return Outermost == _P; })) continue;
    if (Blend->Children.Num() == 0) continue;
    ++Checked;
    const UAnimNode* Last = Blend->Children.Last().Anim;
    EXPECT_TRUE(!Last || Last->IsA(UGloamAnimNode_TransitionList::StaticClass())) << *Blend->GetPathName();
  }
  EXPECT_GE(Checked, 5) << "the shipped trees' blend lists were found";
}

}  // namespace
