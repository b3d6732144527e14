/*
 * Answers Windows keyboard queries (key codes, key names, layout choice) from constant tables for
 * a US, a German and a French layout. A query picks a layout with FindLayout or from
 * GActiveLayout, then finds a key by scan code or by virtual key; the German and French tables
 * list only what differs, and the US table fills the rest. The one thing that changes at run time
 * is GActiveLayout, an atomic index into Layouts, so no call has to come first: until a layout is
 * activated, the US one answers.
 */
#include "WinKeyboard.h"

#include <atomic>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

// One key of a layout: its scan code (0xE000 for an extended key), its virtual key, the character
// it types unshifted (0: none) and, for a key whose name is not that character, its name.
struct FKeyDef {
  // The prefix is part of the key's identity: left Ctrl is 0x1D and right Ctrl is 0xE01D, so the
  // low byte alone can't tell them apart.
  uint16_t Scan;
  uint8_t Vk;
  // A Unicode code point. The letters A to Z are stored as capitals, and MapVirtualKeyEx returns
  // them like that.
  uint32_t Char;
  // UTF-8. When it is null, GetKeyNameText builds the name from Char, so a key needs at least one
  // of the two to have a name.
  const char* Name;
  // A dead key waits for the next key to combine with. MapVirtualKeyEx reports it by setting the
  // top bit of the character.
  bool bDead;
};

// Ext(0x1D) is 0xE01D, the form in which both the tables and the extended map types hold an
// extended key.
constexpr uint16_t Ext(uint16_t Scan) { return (uint16_t)(0xE000 | Scan); }

// clang-format off
// The keys every layout here has with the same virtual keys; the names are the US layout's.
const FKeyDef UsKeys[] = {
  {0x01, VK_ESCAPE, 0x1B, "Esc", false},
  {0x02, '1', '1', nullptr, false}, {0x03, '2', '2', nullptr, false}, {0x04, '3', '3', nullptr, false},
  {0x05, '4', '4', nullptr, false}, {0x06, '5', '5', nullptr, false}, {0x07, '6', '6', nullptr, false},
  {0x08, '7', '7', nullptr, false}, {0x09, '8', '8', nullptr, false}, {0x0A, '9', '9', nullptr, false},
  {0x0B, '0', '0', nullptr, false},
  {0x0C, VK_OEM_MINUS, '-', nullptr, false}, {0x0D, VK_OEM_PLUS, '=', nullptr, false},
  {0x0E, VK_BACK, 0x08, "Backspace", false}, {0x0F, VK_TAB, 0x09, "Tab", false},
  {0x10, 'Q', 'Q', nullptr, false}, {0x11, 'W', 'W', nullptr, false}, {0x12, 'E', 'E', nullptr, false},
  {0x13, 'R', 'R', nullptr, false}, {0x14, 'T', 'T', nullptr, false}, {0x15, 'Y', 'Y', nullptr, false},
  {0x16, 'U', 'U', nullptr, false}, {0x17, 'I', 'I', nullptr, false}, {0x18, 'O', 'O', nullptr, false},
  {0x19, 'P', 'P', nullptr, false},
  {0x1A, VK_OEM_4, '[', nullptr, false}, {0x1B, VK_OEM_6, ']', nullptr, false},
  {0x1C, VK_RETURN, 0x0D, "Enter", false}, {0x1D, VK_LCONTROL, 0, "Ctrl", false},
  {0x1E, 'A', 'A', nullptr, false}, {0x1F, 'S', 'S', nullptr, false}, {0x20, 'D', 'D', nullptr, false},
  {0x21, 'F', 'F', nullptr, false}, {0x22, 'G', 'G', nullptr, false}, {0x23, 'H', 'H', nullptr, false},
  {0x24, 'J', 'J', nullptr, false}, {0x25, 'K', 'K', nullptr, false}, {0x26, 'L', 'L', nullptr, false},
  {0x27, VK_OEM_1, ';', nullptr, false}, {0x28, VK_OEM_7, '\'', nullptr, false},
  {0x29, VK_OEM_3, '`', nullptr, false}, {0x2A, VK_LSHIFT, 0, "Shift", false},
  {0x2B, VK_OEM_5, '\\', nullptr, false},
  {0x2C, 'Z', 'Z', nullptr, false}, {0x2D, 'X', 'X', nullptr, false}, {0x2E, 'C', 'C', nullptr, false},
  {0x2F, 'V', 'V', nullptr, false}, {0x30, 'B', 'B', nullptr, false}, {0x31, 'N', 'N', nullptr, false},
  {0x32, 'M', 'M', nullptr, false},
  {0x33, VK_OEM_COMMA, ',', nullptr, false}, {0x34, VK_OEM_PERIOD, '.', nullptr, false},
  {0x35, VK_OEM_2, '/', nullptr, false}, {0x36, VK_RSHIFT, 0, "Right Shift", false},
  {0x37, VK_MULTIPLY, '*', "Num *", false}, {0x38, VK_LMENU, 0, "Alt", false},
  {0x39, VK_SPACE, ' ', "Space", false}, {0x3A, VK_CAPITAL, 0, "Caps Lock", false},
  {0x3B, 0x70, 0, "F1", false}, {0x3C, 0x71, 0, "F2", false}, {0x3D, 0x72, 0, "F3", false},
  {0x3E, 0x73, 0, "F4", false}, {0x3F, 0x74, 0, "F5", false}, {0x40, 0x75, 0, "F6", false},
  {0x41, 0x76, 0, "F7", false}, {0x42, 0x77, 0, "F8", false}, {0x43, 0x78, 0, "F9", false},
  {0x44, 0x79, 0, "F10", false},
  {0x45, VK_PAUSE, 0, "Pause", false}, {0x46, VK_SCROLL, 0, "Scroll Lock", false},
  {0x47, 0x67, '7', "Num 7", false}, {0x48, 0x68, '8', "Num 8", false}, {0x49, 0x69, '9', "Num 9", false},
  {0x4A, VK_SUBTRACT, '-', "Num -", false},
  {0x4B, 0x64, '4', "Num 4", false}, {0x4C, 0x65, '5', "Num 5", false}, {0x4D, 0x66, '6', "Num 6", false},
  {0x4E, VK_ADD, '+', "Num +", false},
  {0x4F, 0x61, '1', "Num 1", false}, {0x50, 0x62, '2', "Num 2", false}, {0x51, 0x63, '3', "Num 3", false},
  {0x52, 0x60, '0', "Num 0", false}, {0x53, VK_DECIMAL, '.', "Num Del", false},
  {0x56, VK_OEM_102, '\\', nullptr, false},
  {0x57, 0x7A, 0, "F11", false}, {0x58, 0x7B, 0, "F12", false},
  {Ext(0x1C), VK_RETURN, 0x0D, "Num Enter", false}, {Ext(0x1D), VK_RCONTROL, 0, "Right Ctrl", false},
  {Ext(0x35), VK_DIVIDE, '/', "Num /", false}, {Ext(0x37), VK_SNAPSHOT, 0, "Prnt Scrn", false},
  {Ext(0x38), VK_RMENU, 0, "Right Alt", false}, {Ext(0x45), VK_NUMLOCK, 0, "Num Lock", false},
  {Ext(0x47), VK_HOME, 0, "Home", false}, {Ext(0x48), VK_UP, 0, "Up", false},
  {Ext(0x49), VK_PRIOR, 0, "Page Up", false}, {Ext(0x4B), VK_LEFT, 0, "Left", false},
  {Ext(0x4D), VK_RIGHT, 0, "Right", false}, {Ext(0x4F), VK_END, 0, "End", false},
  {Ext(0x50), VK_DOWN, 0, "Down", false}, {Ext(0x51), VK_NEXT, 0, "Page Down", false},
  {Ext(0x52), VK_INSERT, 0, "Insert", false}, {Ext(0x53), VK_DELETE, 0, "Delete", false},
  {Ext(0x5B), VK_LWIN, 0, "Left Windows", false}, {Ext(0x5C), VK_RWIN, 0, "Right Windows", false},
  {Ext(0x5D), VK_APPS, 0, "Application", false},
};

// German (QWERTZ): Y and Z change places, the umlauts and the other punctuation; the names are
// German.
const FKeyDef GermanKeys[] = {
  {0x01, VK_ESCAPE, 0x1B, "ESC", false},
  {0x0C, VK_OEM_4, 0xDF, nullptr, false}, {0x0D, VK_OEM_6, 0xB4, "AKUT", true},
  {0x0E, VK_BACK, 0x08, "R\xC3\x9C" "CK", false}, {0x0F, VK_TAB, 0x09, "TABULATOR", false},
  {0x15, 'Z', 'Z', nullptr, false}, {0x1A, VK_OEM_1, 0xFC, "\xC3\x9C", false},
  {0x1B, VK_OEM_PLUS, '+', nullptr, false}, {0x1C, VK_RETURN, 0x0D, "EINGABE", false},
  {0x1D, VK_LCONTROL, 0, "STRG", false}, {0x27, VK_OEM_3, 0xF6, "\xC3\x96", false},
  {0x28, VK_OEM_7, 0xE4, "\xC3\x84", false}, {0x29, VK_OEM_5, '^', "ZIRKUMFLEX", true},
  {0x2A, VK_LSHIFT, 0, "UMSCHALT", false}, {0x2B, VK_OEM_2, '#', nullptr, false},
  {0x2C, 'Y', 'Y', nullptr, false}, {0x35, VK_OEM_MINUS, '-', nullptr, false},
  {0x36, VK_RSHIFT, 0, "UMSCHALT RECHTS", false}, {0x37, VK_MULTIPLY, '*', "* (ZEHNERTASTATUR)", false},
  {0x38, VK_LMENU, 0, "ALT", false}, {0x39, VK_SPACE, ' ', "LEER", false},
  {0x3A, VK_CAPITAL, 0, "FESTSTELL", false}, {0x45, VK_PAUSE, 0, "PAUSE", false},
  {0x46, VK_SCROLL, 0, "ROLLEN", false},
  {0x47, 0x67, '7', "7 (ZEHNERTASTATUR)", false}, {0x48, 0x68, '8', "8 (ZEHNERTASTATUR)", false},
  {0x49, 0x69, '9', "9 (ZEHNERTASTATUR)", false}, {0x4A, VK_SUBTRACT, '-', "- (ZEHNERTASTATUR)", false},
  {0x4B, 0x64, '4', "4 (ZEHNERTASTATUR)", false}, {0x4C, 0x65, '5', "5 (ZEHNERTASTATUR)", false},
  {0x4D, 0x66, '6', "6 (ZEHNERTASTATUR)", false}, {0x4E, VK_ADD, '+', "+ (ZEHNERTASTATUR)", false},
  {0x4F, 0x61, '1', "1 (ZEHNERTASTATUR)", false}, {0x50, 0x62, '2', "2 (ZEHNERTASTATUR)", false},
  {0x51, 0x63, '3', "3 (ZEHNERTASTATUR)", false}, {0x52, 0x60, '0', "0 (ZEHNERTASTATUR)", false},
  {0x53, VK_DECIMAL, ',', ", (ZEHNERTASTATUR)", false}, {0x56, VK_OEM_102, '<', nullptr, false},
  {Ext(0x1C), VK_RETURN, 0x0D, "EINGABE (ZEHNERTASTATUR)", false},
  {Ext(0x1D), VK_RCONTROL, 0, "STRG-RECHTS", false}, {Ext(0x35), VK_DIVIDE, '/', "/ (ZEHNERTASTATUR)", false},
  {Ext(0x37), VK_SNAPSHOT, 0, "DRUCK", false}, {Ext(0x38), VK_RMENU, 0, "ALT GR", false},
  {Ext(0x45), VK_NUMLOCK, 0, "NUM-FESTSTELL", false}, {Ext(0x47), VK_HOME, 0, "POS1", false},
  {Ext(0x48), VK_UP, 0, "NACH-OBEN", false}, {Ext(0x49), VK_PRIOR, 0, "BILD-NACH-OBEN", false},
  {Ext(0x4B), VK_LEFT, 0, "NACH-LINKS", false}, {Ext(0x4D), VK_RIGHT, 0, "NACH-RECHTS", false},
  {Ext(0x4F), VK_END, 0, "ENDE", false}, {Ext(0x50), VK_DOWN, 0, "NACH-UNTEN", false},
  {Ext(0x51), VK_NEXT, 0, "BILD-NACH-UNTEN", false}, {Ext(0x52), VK_INSERT, 0, "EINFG", false},
  {Ext(0x53), VK_DELETE, 0, "ENTF", false}, {Ext(0x5B), VK_LWIN, 0, "LINKE WINDOWS", false},
  {Ext(0x5C), VK_RWIN, 0, "RECHTE WINDOWS", false}, {Ext(0x5D), VK_APPS, 0, "ANWENDUNG", false},
};

// French (AZERTY): A and Q, Z and W change places, M moves to the right of L, and the digit row
// types accented letters and punctuation (its keys are still the digits' virtual keys).
const FKeyDef FrenchKeys[] = {
  {0x01, VK_ESCAPE, 0x1B, "ECHAP", false},
  {0x02, '1', '&', nullptr, false}, {0x03, '2', 0xE9, "\xC3\x89", false}, {0x04, '3', '"', nullptr, false},
  {0x05, '4', '\'', nullptr, false}, {0x06, '5', '(', nullptr, false}, {0x07, '6', '-', nullptr, false},
  {0x08, '7', 0xE8, "\xC3\x88", false}, {0x09, '8', '_', nullptr, false}, {0x0A, '9', 0xE7, "\xC3\x87", false},
  {0x0B, '0', 0xE0, "\xC3\x80", false},
  {0x0C, VK_OEM_4, ')', nullptr, false}, {0x0D, VK_OEM_PLUS, '=', nullptr, false},
  {0x0E, VK_BACK, 0x08, "RET.ARR", false}, {0x0F, VK_TAB, 0x09, "TAB", false},
  {0x10, 'A', 'A', nullptr, false}, {0x11, 'Z', 'Z', nullptr, false},
  {0x1A, VK_OEM_6, '^', "ACCENT CIRCONFLEXE", true}, {0x1B, VK_OEM_1, '$', nullptr, false},
  {0x1C, VK_RETURN, 0x0D, "ENTREE", false}, {0x1D, VK_LCONTROL, 0, "CTRL", false},
  {0x1E, 'Q', 'Q', nullptr, false}, {0x27, 'M', 'M', nullptr, false},
  {0x28, VK_OEM_3, 0xF9, "\xC3\x99", false}, {0x29, VK_OEM_7, 0xB2, "\xC2\xB2", false},
  {0x2A, VK_LSHIFT, 0, "MAJ", false}, {0x2B, VK_OEM_5, '*', nullptr, false},
  {0x2C, 'W', 'W', nullptr, false}, {0x32, VK_OEM_COMMA, ',', nullptr, false},
  {0x33, VK_OEM_PERIOD, ';', nullptr, false}, {0x34, VK_OEM_2, ':', nullptr, false},
  {0x35, VK_OEM_8, '!', nullptr, false}, {0x36, VK_RSHIFT, 0, "MAJ DROITE", false},
  {0x37, VK_MULTIPLY, '*', "* (PAVE NUM.)", false}, {0x38, VK_LMENU, 0, "ALT", false},
  {0x39, VK_SPACE, ' ', "ESPACE", false}, {0x3A, VK_CAPITAL, 0, "VERR.MAJ", false},
  {0x45, VK_PAUSE, 0, "PAUSE", false}, {0x46, VK_SCROLL, 0, "DEFILEMENT", false},
  {0x47, 0x67, '7', "7 (PAVE NUM.)", false}, {0x48, 0x68, '8', "8 (PAVE NUM.)", false},
  {0x49, 0x69, '9', "9 (PAVE NUM.)", false}, {0x4A, VK_SUBTRACT, '-', "- (PAVE NUM.)", false},
  {0x4B, 0x64, '4', "4 (PAVE NUM.)", false}, {0x4C, 0x65, '5', "5 (PAVE NUM.)", false},
  {0x4D, 0x66, '6', "6 (PAVE NUM.)", false}, {0x4E, VK_ADD, '+', "+ (PAVE NUM.)", false},
  {0x4F, 0x61, '1', "1 (PAVE NUM.)", false}, {0x50, 0x62, '2', "2 (PAVE NUM.)", false},
  {0x51, 0x63, '3', "3 (PAVE NUM.)", false}, {0x52, 0x60, '0', "0 (PAVE NUM.)", false},
  {0x53, VK_DECIMAL, '.', "SUPPR (PAVE NUM.)", false}, {0x56, VK_OEM_102, '<', nullptr, false},
  {Ext(0x1C), VK_RETURN, 0x0D, "ENTREE (PAVE NUM.)", false}, {Ext(0x1D), VK_RCONTROL, 0, "CTRL DROITE", false},
  {Ext(0x35), VK_DIVIDE, '/', "/ (PAVE NUM.)", false}, {Ext(0x37), VK_SNAPSHOT, 0, "IMPR.ECRAN", false},
  {Ext(0x38), VK_RMENU, 0, "ALT GR", false}, {Ext(0x45), VK_NUMLOCK, 0, "VERR NUM", false},
  {Ext(0x47), VK_HOME, 0, "ORIGINE", false}, {Ext(0x48), VK_UP, 0, "HAUT", false},
  {Ext(0x49), VK_PRIOR, 0, "PG.PREC", false}, {Ext(0x4B), VK_LEFT, 0, "GAUCHE", false},
  {Ext(0x4D), VK_RIGHT, 0, "DROITE", false}, {Ext(0x4F), VK_END, 0, "FIN", false},
  {Ext(0x50), VK_DOWN, 0, "BAS", false}, {Ext(0x51), VK_NEXT, 0, "PG.SUIV", false},
  {Ext(0x52), VK_INSERT, 0, "INSER", false}, {Ext(0x53), VK_DELETE, 0, "SUPPR", false},
  {Ext(0x5B), VK_LWIN, 0, "WINDOWS GAUCHE", false}, {Ext(0x5C), VK_RWIN, 0, "WINDOWS DROITE", false},
  {Ext(0x5D), VK_APPS, 0, "APPLICATION", false},
};
// clang-format on

struct FLayoutDef {
  // Compared without regard to case. GetKeyboardLayoutName copies KL_NAMELENGTH bytes from here,
  // so the text and its terminator must fill that length.
  const char* Id;
  // Must be unique and not zero, because FindLayout takes a zero handle to mean the active layout.
  HKL Handle;
  const FKeyDef* Keys;  // over the US keys: a key listed here replaces the US key of its scan code
  // Zero for the US layout, which keeps its null Keys from being read.
  size_t KeyCount;
};

// GActiveLayout holds positions in this table. The entry at 0 is the one active at start and after
// ResetKeyboard, so moving it changes the default.
const FLayoutDef Layouts[] = {
    {"00000409", (HKL)0x04090409, nullptr, 0},
    {"00000407", (HKL)0x04070407, GermanKeys, sizeof(GermanKeys) / sizeof(GermanKeys[0])},
    {"0000040C", (HKL)0x040C040C, FrenchKeys, sizeof(FrenchKeys) / sizeof(FrenchKeys[0])},
};
constexpr size_t LayoutCount = sizeof(Layouts) / sizeof(Layouts[0]);
// Also bounds the search by virtual key, which walks the US scan codes whatever the layout.
constexpr size_t UsKeyCount = sizeof(UsKeys) / sizeof(UsKeys[0]);

// One choice for the whole process, not one per thread. Only indices below LayoutCount are stored,
// so readers use it without a range check.
std::atomic<size_t> GActiveLayout{0};

// The layout of a handle (null: the active one); null for a handle no layout has.
const FLayoutDef* FindLayout(HKL Layout) {
  // The active index is read at this moment; a later activation doesn't change the entry already
  // returned.
  if (Layout == HKL{}) return &Layouts[GActiveLayout.load()];
  for (const FLayoutDef& Def : Layouts) {
    if (Def.Handle == Layout) return &Def;
  }
  return nullptr;
}

// The layout's key of a scan code (with 0xE000 for an extended one); null when it has none.
const FKeyDef* FindKeyByScan(const FLayoutDef& Layout, uint32_t Scan) {
  // The layout's own table goes first, so that its entry hides the US one: scan code 0x10 is 'A'
  // in French, though the US table has 'Q' there.
  for (size_t Index = 0; Index < Layout.KeyCount; ++Index) {
    if (Layout.Keys[Index].Scan == Scan) return &Layout.Keys[Index];
  }
  // Reached for keys the layout shares with the US one, such as 0x02 in German, which gives '1'.
  for (const FKeyDef& Key : UsKeys) {
    if (Key.Scan == Scan) return &Key;
  }
  return nullptr;
}

// The layout's key of a virtual key: the first in scan order, unextended keys first.
const FKeyDef* FindKeyByVk(const FLayoutDef& Layout, uint32_t Vk) {
  // The tables name only the left and right modifier keys. A code without a side stands for the
  // left one, so VK_SHIFT finds scan code 0x2A.
  switch (Vk) {
    case VK_SHIFT:
      Vk = VK_LSHIFT;
      break;
    case VK_CONTROL:
      Vk = VK_LCONTROL;
      break;
    case VK_MENU:
      Vk = VK_LMENU;
      break;
    default:
      break;
  }
  const FKeyDef* Found = nullptr;
  // Pass 0 accepts unextended keys only and pass 1 extended ones only. VK_RETURN is on two keys,
  // and this order gives the main Enter, 0x1C, before 0xE01C; VK_RCONTROL has only an extended key
  // and is found in pass 1.
  for (size_t Pass = 0; Pass < 2 && !Found; ++Pass) {
    // Only scan codes listed in UsKeys are tried. A layout key with any other scan code could be
    // found by scan code but not by virtual key, so a new one needs a US entry too.
    for (size_t Index = 0; Index < UsKeyCount && !Found; ++Index) {
      // Can't be null, as the scan code comes from the US table that the lookup falls back to. The
      // layout's replacement counts: 'Z' is found at 0x15 in German and at 0x2C in US.
      const FKeyDef* Key = FindKeyByScan(Layout, UsKeys[Index].Scan);
      const bool bExtended = (Key->Scan & 0xE000) != 0;
      if (Key->Vk == Vk && bExtended == (Pass == 1)) Found = Key;
    }
  }
  return Found;
}

// Drops the side of a modifier key for the plain scan code translation: scan code 0x36 is
// VK_RSHIFT in the table and comes out as VK_SHIFT.
uint32_t GenericVk(uint32_t Vk) {
  switch (Vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return Vk;
  }
}

// Encodes code points up to 0xFFFF; there is no four-byte form, so a layout's Char must stay
// within that range.
void AppendUtf8(std::string& Out, uint32_t CodePoint) {
  if (CodePoint < 0x80) {
    Out += (char)CodePoint;
  } else if (CodePoint < 0x800) {
    // For 0xDF the top bits give 0xC0 | 3 = 0xC3, and the low six give 0x80 | 0x1F = 0x9F.
    Out += (char)(0xC0 | (CodePoint >> 6));
    Out += (char)(0x80 | (CodePoint & 0x3F));
  } else {
    Out += (char)(0xE0 | (CodePoint >> 12));
    Out += (char)(0x80 | ((CodePoint >> 6) & 0x3F));
    Out += (char)(0x80 | (CodePoint & 0x3F));
  }
}

}  // namespace

// Returns 0 for an unknown layout, code or map type alike, so a caller can't tell these cases
// apart.
uint32_t MapVirtualKeyEx(uint32_t Code, uint32_t MapType, HKL Layout) {
  const FLayoutDef* Def = FindLayout(Layout);
  if (!Def) return 0;
  switch (MapType) {
    case MAPVK_VK_TO_VSC:
    case MAPVK_VK_TO_VSC_EX: {
      const FKeyDef* Key = FindKeyByVk(*Def, Code);
      if (!Key) return 0;
      // The plain form loses the prefix: VK_RCONTROL gives 0x1D, the same as VK_LCONTROL, while
      // the extended form gives 0xE01D.
      return MapType == MAPVK_VK_TO_VSC ? (uint32_t)(Key->Scan & 0xFF) : (uint32_t)Key->Scan;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
      // Only the extended translation takes the prefix.
      const uint32_t Prefix = Code & ~0xFFu;
      // 0xE01D is accepted by the extended form and gives VK_RCONTROL, but the plain form returns
      // 0 for it. Another prefix, such as 0xE100, is refused by both.
      if (Prefix != 0 && (MapType == MAPVK_VSC_TO_VK || Prefix != 0xE000)) return 0;
      // The code is passed with its prefix, since the tables store it that way.
      const FKeyDef* Key = FindKeyByScan(*Def, Code);
      if (!Key) return 0;
      return MapType == MAPVK_VSC_TO_VK ? GenericVk(Key->Vk) : Key->Vk;
    }
    case MAPVK_VK_TO_CHAR: {
      const FKeyDef* Key = FindKeyByVk(*Def, Code);
      // Keys that type nothing, such as F1 or Shift, end here with the same 0 as a key that isn't
      // found.
      if (!Key || !Key->Char) return 0;
      // The German VK_OEM_5 is a dead '^' (0x5E) and gives 0x8000005E. Callers must mask the top
      // bit to get the character.
      return Key->Char | (Key->bDead ? 0x80000000u : 0u);
    }
    default:
      return 0;
  }
}

uint32_t MapVirtualKey(uint32_t Code, uint32_t MapType) { return MapVirtualKeyEx(Code, MapType, HKL{}); }

// Takes the LParam of a key message and names the key in the active layout. Returns the length in
// bytes without the terminator, or 0 when there is no name or no usable buffer.
int32_t GetKeyNameText(int32_t LParam, char* Buffer, int32_t Size) {
  if (!Buffer || Size <= 0) return 0;
  // Leaves an empty string behind if the key turns out to be unknown.
  Buffer[0] = '\0';
  const uint32_t Bits = (uint32_t)LParam;
  // 0x011D0000 holds scan code 0x1D with the extended bit, which is "Right Ctrl" in the US layout.
  // With bit 25 set as well, 0x031D0000 gives plain "Ctrl".
  uint32_t Scan = (Bits >> 16) & 0xFF;
  const bool bExtended = (Bits >> 24) & 1;
  const bool bDontCare = (Bits >> 25) & 1;
  // One name for both Shift keys (and both Ctrl and Alt keys, which differ by the prefix).
  const bool bSideless = bDontCare && (Scan == 0x36 || Scan == 0x1D || Scan == 0x38);
  // The Shift keys differ by scan code and not by prefix, so the right one is turned into the left
  // one here. This comes after bSideless, which tests for the original 0x36.
  if (bDontCare && Scan == 0x36) Scan = 0x2A;
  const FLayoutDef& Layout = Layouts[GActiveLayout.load()];
  const FKeyDef* Key = bExtended && !bSideless ? FindKeyByScan(Layout, 0xE000 | Scan) : nullptr;
  // Also serves an extended scan code that has no entry of its own: it gets the name of the
  // unextended key.
  if (!Key) Key = FindKeyByScan(Layout, Scan);
  if (!Key) return 0;
  std::string Name;
  if (Key->Name) {
    Name = Key->Name;
  } else if (Key->Char) {
    AppendUtf8(Name, Key->Char);
  }
  size_t Length = Name.size();
  // One byte is kept for the terminator. Size is at least 1 here, so the subtraction can't wrap.
  if (Length > (size_t)Size - 1) {
    // With Size 3, the German Backspace name (R, 0xC3, 0x9C, C, K) is first cut to 2 bytes. The
    // byte at the cut, 0x9C, continues a character, so the length drops to 1 and the result is
    // "R".
    Length = (size_t)Size - 1;
    // Never half a character.
    while (Length > 0 && ((unsigned char)Name[Length] & 0xC0) == 0x80) --Length;
  }
  memcpy(Buffer, Name.data(), Length);
  Buffer[Length] = '\0';
  return (int32_t)Length;
}

// Loads nothing: it looks the id up in Layouts. A null or unknown id gives a null handle and
// leaves the active layout alone.
HKL LoadKeyboardLayout(const char* LayoutId, uint32_t Flags) {
  if (!LayoutId) return HKL{};
  for (size_t Index = 0; Index < LayoutCount; ++Index) {
    if (strcasecmp(Layouts[Index].Id, LayoutId) != 0) continue;
    // Without this flag the caller only gets the handle, for use with MapVirtualKeyEx or
    // ActivateKeyboardLayout.
    if (Flags & KLF_ACTIVATE) GActiveLayout.store(Index);
    return Layouts[Index].Handle;
  }
  return HKL{};
}

// Returns the handle that was active before, or null for a handle not in the table, in which case
// nothing changes. Unlike in FindLayout, a null handle matches nothing here.
HKL ActivateKeyboardLayout(HKL Layout, uint32_t /*Flags*/) {
  for (size_t Index = 0; Index < LayoutCount; ++Index) {
    if (Layouts[Index].Handle != Layout) continue;
    // Swapping in one step gives each of two threads that activate at once the layout it really
    // replaced.
    return Layouts[GActiveLayout.exchange(Index)].Handle;
  }
  return HKL{};
}

// The thread id is ignored because all threads share one active layout.
HKL GetKeyboardLayout(uint32_t /*ThreadId*/) { return Layouts[GActiveLayout.load()].Handle; }

bool GetKeyboardLayoutName(char* Name) {
  if (!Name) return false;
  // Copies a fixed length, terminator included, so the caller's buffer must hold KL_NAMELENGTH
  // bytes.
  memcpy(Name, Layouts[GActiveLayout.load()].Id, KL_NAMELENGTH);
  return true;
}

void ResetKeyboard() { GActiveLayout.store(0); }
