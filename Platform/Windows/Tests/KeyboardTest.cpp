/*
 * Checks the translation between scan codes, virtual keys, characters and key names under US,
 * German and French layouts. The active layout is shared state: loading with KLF_ACTIVATE or
 * calling ActivateKeyboardLayout changes it, and the calls that take no layout answer by it. The
 * fixture therefore resets the keyboard around each test, and the tests start from layout
 * 00000409.
 */
#include <gtest/gtest.h>

#include <string>

#include "WinKeyboard.h"

namespace {

class FKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetKeyboard(); }
  void TearDown() override { ResetKeyboard(); }
};

// Packs the arguments as a key message's lParam does: scan code from bit 16, extended key in bit
// 24, and bit 25 for not telling left from right. KeyName(0x1D, true) passes 0x011D0000. The
// returned length must equal the bytes before the terminator, also for a key without a name.
std::string KeyName(uint32_t Scan, bool bExtended = false, bool bDontCare = false) {
  char Buffer[64];
  const int32_t LParam = (int32_t)((Scan << 16) | (bExtended ? 1u << 24 : 0u) | (bDontCare ? 1u << 25 : 0u));
  const int32_t Length = GetKeyNameText(LParam, Buffer, sizeof(Buffer));
  EXPECT_EQ(Length, (int32_t)std::string(Buffer).size());
  return Buffer;
}

TEST_F(FKeyboardTest, ScanCodesMapToTheLayoutsVirtualKeysAndBack) {
  struct FCase {
    const char* Layout;
    // An extended key carries 0xE0 in the high byte: 0x1D is the left Ctrl and 0xE01D the right.
    uint32_t Scan;
    uint32_t VirtualKeyEx;  // left and right apart
    uint32_t VirtualKey;    // one code for both sides
  } const Cases[] = {
      {"00000409", 0x11, 'W', 'W'},          {"00000409", 0x15, 'Y', 'Y'},
      {"00000409", 0x2A, VK_LSHIFT, VK_SHIFT}, {"00000409", 0x36, VK_RSHIFT, VK_SHIFT},
      {"00000409", 0x1D, VK_LCONTROL, VK_CONTROL}, {"00000409", 0xE01D, VK_RCONTROL, 0},
      {"00000409", 0xE04B, VK_LEFT, 0},      {"00000409", 0x4B, 0x64, 0x64},
      {"00000409", 0x3F, 0x74, 0x74},        {"00000409", 0x54, 0, 0},
      {"00000407", 0x15, 'Z', 'Z'},          {"00000407", 0x2C, 'Y', 'Y'},
      {"00000407", 0x1A, VK_OEM_1, VK_OEM_1}, {"0000040C", 0x10, 'A', 'A'},
      {"0000040C", 0x11, 'Z', 'Z'},          {"0000040C", 0x32, VK_OEM_COMMA, VK_OEM_COMMA},
      {"0000040C", 0x02, '1', '1'},
  };
  for (const FCase& Case : Cases) {
    // The scan code is printed in decimal, so 0x2A shows up as 42.
    SCOPED_TRACE(std::string(Case.Layout) + " " + std::to_string(Case.Scan));
    ASSERT_TRUE(LoadKeyboardLayout(Case.Layout, KLF_ACTIVATE));
    EXPECT_EQ(MapVirtualKey(Case.Scan, MAPVK_VSC_TO_VK_EX), Case.VirtualKeyEx);
    EXPECT_EQ(MapVirtualKey(Case.Scan, MAPVK_VSC_TO_VK), Case.VirtualKey);
    // A scan code without a key, such as 0x54, has no way back. The others return from the sided
    // code; MAPVK_VK_TO_VSC drops the prefix, so VK_LEFT gives 0x4B there and 0xE04B with the
    // extended form.
    if (Case.VirtualKeyEx) {
      EXPECT_EQ(MapVirtualKey(Case.VirtualKeyEx, MAPVK_VK_TO_VSC_EX), Case.Scan);
      EXPECT_EQ(MapVirtualKey(Case.VirtualKeyEx, MAPVK_VK_TO_VSC), Case.Scan & 0xFF);
    }
  }
  // Both sides share a code; the unextended key comes first.
  EXPECT_EQ(MapVirtualKey(VK_SHIFT, MAPVK_VK_TO_VSC), 0x2Au);
  EXPECT_EQ(MapVirtualKey(VK_RETURN, MAPVK_VK_TO_VSC_EX), 0x1Cu);
  // A key without a scan code and an unknown kind of mapping both give 0.
  EXPECT_EQ(MapVirtualKey(0xE1, MAPVK_VK_TO_VSC), 0u);
  EXPECT_EQ(MapVirtualKey(0x1E, 7), 0u);
}

TEST_F(FKeyboardTest, CharactersComeUnshiftedWithDeadKeysMarked) {
  EXPECT_EQ(MapVirtualKey('A', MAPVK_VK_TO_CHAR), (uint32_t)'A');
  EXPECT_EQ(MapVirtualKey(VK_OEM_1, MAPVK_VK_TO_CHAR), (uint32_t)';');
  EXPECT_EQ(MapVirtualKey(VK_LSHIFT, MAPVK_VK_TO_CHAR), 0u);
  ASSERT_TRUE(LoadKeyboardLayout("00000407", KLF_ACTIVATE));
  EXPECT_EQ(MapVirtualKey(VK_OEM_1, MAPVK_VK_TO_CHAR), 0xFCu);  // ü
  // The top bit marks a dead key and the low bits hold its character, so a caller has to mask the
  // bit off before using the character.
  EXPECT_EQ(MapVirtualKey(VK_OEM_5, MAPVK_VK_TO_CHAR), 0x80000000u | '^');
}

TEST_F(FKeyboardTest, KeysAreNamedByTheLayoutOrByTheCharacterTheyType) {
  EXPECT_EQ(KeyName(0x11), "W");
  EXPECT_EQ(KeyName(0x39), "Space");
  EXPECT_EQ(KeyName(0x36), "Right Shift");
  EXPECT_EQ(KeyName(0x36, false, true), "Shift") << "one name for both sides";
  EXPECT_EQ(KeyName(0x1D, true), "Right Ctrl");
  EXPECT_EQ(KeyName(0x1D, true, true), "Ctrl");
  // The same scan code twice: only the extended bit tells the number pad's key from the arrow.
  EXPECT_EQ(KeyName(0x4B), "Num 4");
  EXPECT_EQ(KeyName(0x4B, true), "Left");
  // An extended code without a name of its own has the plain key's.
  EXPECT_EQ(KeyName(0x33, true), ",");
  EXPECT_EQ(KeyName(0x54), "");
  ASSERT_TRUE(LoadKeyboardLayout("00000407", KLF_ACTIVATE));
  // Names are UTF-8; these two bytes are one Ü.
  EXPECT_EQ(KeyName(0x1A), "\xC3\x9C");
  EXPECT_EQ(KeyName(0x39), "LEER");
  EXPECT_EQ(KeyName(0x0D), "AKUT");
}

TEST_F(FKeyboardTest, ANameThatDoesNotFitIsCutAtACharacter) {
  ASSERT_TRUE(LoadKeyboardLayout("00000407", KLF_ACTIVATE));
  char Buffer[8];
  // "RÜCK": R, then Ü in two bytes; three bytes of room keep only "R".
  EXPECT_EQ(GetKeyNameText(0x0E << 16, Buffer, 3), 1);
  EXPECT_EQ(std::string(Buffer), "R");
  // R, the two bytes of Ü and the terminator just fit in four. The result counts bytes, not
  // characters, and leaves out the terminator.
  EXPECT_EQ(GetKeyNameText(0x0E << 16, Buffer, 4), 3);
  EXPECT_EQ(std::string(Buffer), "R\xC3\x9C");
  // Room for the terminator alone still gives a valid empty string.
  EXPECT_EQ(GetKeyNameText(0x0E << 16, Buffer, 1), 0);
  EXPECT_EQ(std::string(Buffer), "");
  EXPECT_EQ(GetKeyNameText(0x0E << 16, nullptr, 8), 0);
}

TEST_F(FKeyboardTest, LayoutsAreLoadedByIdAndActivatedByHandle) {
  char Name[KL_NAMELENGTH];
  ASSERT_TRUE(GetKeyboardLayoutName(Name));
  EXPECT_EQ(std::string(Name), "00000409");
  const HKL German = LoadKeyboardLayout("00000407", 0);
  ASSERT_NE(German, HKL{});
  // The handle holds the layout's id in both halves, 0x0409 twice.
  EXPECT_EQ(GetKeyboardLayout(0), (HKL)0x04090409) << "loaded, not activated";
  // The layout is passed in, so the German answer comes while the US layout is still active.
  EXPECT_EQ(MapVirtualKeyEx(0x15, MAPVK_VSC_TO_VK_EX, German), (uint32_t)'Z');
  // Returns the layout that was active before, not the new one.
  EXPECT_EQ(ActivateKeyboardLayout(German, 0), (HKL)0x04090409);
  EXPECT_EQ(GetKeyboardLayout(0), German);
  // Neither an unknown id nor an unknown handle may disturb the active layout, which the last
  // check finds still German.
  EXPECT_EQ(LoadKeyboardLayout("00000419", KLF_ACTIVATE), HKL{});
  EXPECT_EQ(ActivateKeyboardLayout((HKL)0x1234, 0), HKL{});
  EXPECT_EQ(MapVirtualKeyEx(0x15, MAPVK_VSC_TO_VK_EX, (HKL)0x1234), 0u);
  EXPECT_EQ(GetKeyboardLayout(0), German);
}

}  // namespace
