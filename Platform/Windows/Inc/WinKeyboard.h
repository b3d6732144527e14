// The keyboard: virtual-key and scan codes, and the keyboard layouts that map between them and name
// the keys.
//
// There is no keyboard here. The system has one active layout, by default US English
// ("00000409"); LoadKeyboardLayout makes another of the layouts this layer knows the active one:
// German ("00000407", QWERTZ) and French ("0000040C", AZERTY). The layouts answer as Windows'
// do: a scan code is the key's place on the keyboard (set 1; 0xE0 before it for the extended keys),
// the virtual-key code what the layout makes of it, and the key's name the layout's name for it or
// the character it types.
//
// Every function may be called from any thread.
#pragma once

#include <cstdint>

// A keyboard layout handle: the language in the low word, the layout in the high one. Null is none.
enum HKL : uintptr_t {};

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
enum : uint32_t {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_XBUTTON1 = 0x05,
  VK_XBUTTON2 = 0x06,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F4 = 0x73,
  VK_F10 = 0x79,
  VK_F12 = 0x7B,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
  VK_OEM_1 = 0xBA,
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,
  VK_OEM_3 = 0xC0,
  VK_OEM_4 = 0xDB,
  VK_OEM_5 = 0xDC,
  VK_OEM_6 = 0xDD,
  VK_OEM_7 = 0xDE,
  VK_OEM_8 = 0xDF,
  VK_OEM_102 = 0xE2,
};

// MapVirtualKey's translations.
enum : uint32_t {
  MAPVK_VK_TO_VSC = 0,     // the key's scan code, without the extended prefix
  MAPVK_VSC_TO_VK = 1,     // one code for both Shift, Ctrl and Alt keys
  MAPVK_VK_TO_CHAR = 2,    // the character the key types unshifted; bit 31 set for a dead key
  MAPVK_VSC_TO_VK_EX = 3,  // left and right Shift, Ctrl and Alt apart; 0xE0xx codes accepted
  MAPVK_VK_TO_VSC_EX = 4,  // with 0xE000 for an extended key
};

// 0 when the layout has no such key (or no such layout: null is the active one).
uint32_t MapVirtualKey(uint32_t Code, uint32_t MapType);
uint32_t MapVirtualKeyEx(uint32_t Code, uint32_t MapType, HKL Layout);

// The name of the key of a key message's lParam (scan code in bits 16-23, bit 24 for an extended
// key; with bit 25 left and right Shift, Ctrl and Alt have one name). The name is UTF-8, cut at a
// character so that it fits Size bytes with its terminator; returns the bytes written without the
// terminator, 0 for a key without a name. An extended code the layout does not name has the name of
// the key without the prefix.
int32_t GetKeyNameText(int32_t LParam, char* Buffer, int32_t Size);

enum : uint32_t {
  KLF_ACTIVATE = 0x00000001,
  KL_NAMELENGTH = 9,
};

// The layout of the id ("00000409"); null for an id no layout has. With KLF_ACTIVATE it becomes
// the active layout.
HKL LoadKeyboardLayout(const char* LayoutId, uint32_t Flags);
// Makes the layout active and returns the one active before; null (nothing changed) for a handle
// no layout has.
HKL ActivateKeyboardLayout(HKL Layout, uint32_t Flags);
// The active layout (the thread does not matter: the process has one).
HKL GetKeyboardLayout(uint32_t ThreadId);
// The active layout's id, KL_NAMELENGTH characters with the terminator.
bool GetKeyboardLayoutName(char* Name);

// Back to the US layout. For tests.
void ResetKeyboard();
