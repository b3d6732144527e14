#include "ZudidStack.h"

#include <gtest/gtest.h>

namespace {

TEST(ZudidStack, RegisteredStatesArePushedOnceWhileTheStackIsActiveAndPoppedWithTheirBlend) {
  UZudidStack* Stack = ConstructObject<UZudidStack>();
  for (const TCHAR* Name : {TEXT("Ragdoll"), TEXT("FullAnim")}) {
    UZudidState* State = ConstructObject<UZudidState>(Stack);
    State->StateName = FName(Name);
    Stack->RegisteredStates.AddItem(State);
  }
  const FName Ragdoll(TEXT("Ragdoll"));
  const FName FullAnim(TEXT("FullAnim"));
  // Both flags are needed.
  for (DWORD Flags : {0u, (DWORD)ZUDIDSTACK_Initialized, (DWORD)ZUDIDSTACK_Enabled}) {
    Stack->StateFlags = Flags;
    EXPECT_EQ(Stack->PushZudidState(Ragdoll, 0.1f, -1.f), nullptr);
  }
  Stack->StateFlags = ZUDIDSTACK_Initialized | ZUDIDSTACK_Enabled;
  EXPECT_EQ(Stack->PushZudidState(FName(TEXT("Unknown")), 0.1f, -1.f), nullptr);
  const FZudidStackEntry* Pushed = Stack->PushZudidState(Ragdoll, 0.25f, -1.f);
  ASSERT_TRUE(Pushed);
  EXPECT_EQ(Pushed->BlendParam, 0.25f);
  EXPECT_EQ(Stack->PushZudidState(Ragdoll, 0.5f, 2.f)->BlendParam, 0.25f) << "the entry already there";
  ASSERT_TRUE(Stack->PushZudidState(FullAnim, 0.3f, 0.f));
  EXPECT_EQ(Stack->Entries.Num(), 2);
  EXPECT_EQ(Stack->GetTopStateName(), FullAnim);

  // Under the top: removed, the top's blend goes on.
  EXPECT_TRUE(Stack->PopZudidState(Ragdoll, 0.9f));
  EXPECT_EQ(Stack->ActiveBlendTime, 0.3f);
  EXPECT_TRUE(Stack->PopZudidState(FullAnim, 0.1f));
  EXPECT_EQ(Stack->ActiveBlendTime, 0.1f);
  EXPECT_TRUE(Stack->IsEmpty());
  EXPECT_FALSE(Stack->PopZudidState(FullAnim, 0.1f));
}

}  // namespace
