/*
 * Checks keyboard translation against a hand-built keymap. fabricated lays out four symbol columns
 * per key code, starting at kMin, and rows fills the eight two-slot modifier rows. setModifiers
 * must run on a keymap before lookup so that the Lock, Num_Lock and Mode_switch roles are known.
 * Tables of cases then cover symbol's bounds, lookup's column choice across Shift, Lock, Num_Lock
 * and group 2, and the case, key and rune conversions of keysyms.
 */
#include "tovrak/pkg/ui/native/keymap.h"

#include <gtest/gtest.h>

#include <map>

namespace tovrak::native {
namespace {

// Key codes of the fabricated map.
enum : int32_t {
  // Codes start two above kMin, so codes 8 and 9 are inside the table but hold only zero symbols.
  kA = 10,       // a, A
  kOne,          // 1, !
  kKP1,          // KP_End, KP_1
  kTab,          // Tab, ISO_Left_Tab
  kE,            // e only; group 2: eacute
  kQ,            // q only, nothing in group 2
  kCaps,         // Caps_Lock
  kShiftLock,    // Shift_Lock
  kNumLock,      // Num_Lock
  kModeSwitch,   // Mode_switch
  kF5,           // F5
  // fabricated sizes the table through kLast, so kLast + 1 is the first code outside the map.
  kLast = kF5,
};

constexpr int32_t kMin = 8;
// Columns 0 and 1 are group 1 unshifted and shifted, and column 2 is group 2, as kE's eacute
// shows.
constexpr int32_t kPerCode = 4;

x11Keymap fabricated() {
  std::map<int32_t, std::array<uint32_t, 4>> keys = {
      {kA, {'a', 'A', 0, 0}},
      {kOne, {'1', '!', 0, 0}},
      {kKP1, {0xFF9C, 0xFFB1, 0, 0}},
      {kTab, {0xFF09, 0xFE20, 0, 0}},
      {kE, {'e', 0, 0xE9, 0}},
      {kQ, {'q', 0, 0, 0}},
      {kCaps, {keysymCapsLock, 0, 0, 0}},
      {kShiftLock, {keysymShiftLock, 0, 0, 0}},
      {kNumLock, {keysymNumLock, 0, 0, 0}},
      {kModeSwitch, {keysymModeSwitch, 0, 0, 0}},
      {kF5, {0xFFC2, 0, 0, 0}},
  };
  x11Keymap m;
  m.minKeycode = kMin;
  m.perCode = kPerCode;
  // kF5 is 20, so the table holds (20 - 8 + 1) * 4 = 52 symbols; unlisted columns stay 0.
  m.syms.resize(static_cast<size_t>((kLast - kMin + 1) * kPerCode));
  for (auto& [code, syms] : keys) {
    // Code kE (14) starts at (14 - 8) * 4 = 24, so its group 2 symbol lands at index 26.
    for (int32_t c = 0; c < kPerCode; c++) m.syms[static_cast<size_t>((code - kMin) * kPerCode + c)] = syms[c];
  }
  return m;
}

// Modifier rows of two key codes each: Lock holds lock, Mod2 Num_Lock and
// Mod5 Mode_switch.
std::array<uint8_t, 16> rows(uint8_t lock) {
  // Row i uses r[2i] and r[2i + 1]; a zero byte is an empty slot.
  std::array<uint8_t, 16> r{};
  // Lock is row 1, so its first slot is index 2; passing 0 leaves Lock empty.
  r[2] = lock;
  r[2 * 4] = kNumLock;    // Mod2
  // Using Mod5's second slot checks that both slots of a row are searched.
  r[2 * 7 + 1] = kModeSwitch;  // Mod5
  return r;
}

// The standard X state bits: Shift 0, Lock 1, Control 2, Mod2 4, Mod5 7.
constexpr uint32_t kShift = 1, kLock = 2, kControl = 4, kMod2 = 16, kMod5 = 128;

TEST(Keymap, ModifierRoles) {
  x11Keymap m = fabricated();
  // The 2 matches the two slots per row that rows fills.
  m.setModifiers(rows(kCaps), 2);
  EXPECT_TRUE(m.lockIsCaps);
  EXPECT_FALSE(m.lockIsShift);
  // numLock and modeSwitch take the state bit of the row holding that key: Mod2 gives 16, Mod5
  // gives 128.
  EXPECT_EQ(m.numLock, kMod2);
  EXPECT_EQ(m.modeSwitch, kMod5);

  x11Keymap s = fabricated();
  s.setModifiers(rows(kShiftLock), 2);
  EXPECT_TRUE(s.lockIsShift);
  EXPECT_FALSE(s.lockIsCaps);

  // Shift and Control rows are not searched.
  x11Keymap n = fabricated();
  // Slot 0 is in the Shift row and slot 4 in the Control row.
  std::array<uint8_t, 16> r{};
  r[0] = kNumLock;
  r[4] = kModeSwitch;
  n.setModifiers(r, 2);
  EXPECT_EQ(n.numLock, 0);
  EXPECT_EQ(n.modeSwitch, 0);
}

TEST(Keymap, SymbolOutsideTheMapIsNoSymbol) {
  x11Keymap m = fabricated();
  EXPECT_EQ(m.symbol(kA, 0), uint32_t('a'));
  // A code below minKeycode or past the table, a column at or beyond perCode, a negative column
  // and an empty keymap all give 0 instead of reading out of range.
  EXPECT_EQ(m.symbol(kMin - 1, 0), 0u);
  EXPECT_EQ(m.symbol(kLast + 1, 0), 0u);
  EXPECT_EQ(m.symbol(kA, kPerCode), 0u);
  EXPECT_EQ(m.symbol(kA, -1), 0u);
  EXPECT_EQ(x11Keymap{}.symbol(kA, 0), 0u);
}

TEST(Keymap, Lookup) {
  // Each case names the code occupying the Lock row, so the same state bit acts as Caps Lock,
  // Shift Lock or nothing.
  struct Case {
    const char* name;
    uint8_t lock;  // what the Lock row carries
    int32_t code;
    uint32_t state;
    uint32_t want;
  } cases[] = {
      {"plain a", kCaps, kA, 0, 'a'},
      {"shift a", kCaps, kA, kShift, 'A'},
      {"control shift a", kCaps, kA, kShift | kControl, 'A'},
      {"shift q, no upper column", kCaps, kQ, kShift, 'Q'},
      {"caps a", kCaps, kA, kLock, 'A'},
      {"caps 1", kCaps, kOne, kLock, '1'},
      {"shift caps a", kCaps, kA, kShift | kLock, 'A'},
      {"shift caps 1", kCaps, kOne, kShift | kLock, '!'},
      {"shift lock 1", kShiftLock, kOne, kLock, '!'},
      {"shift lock a", kShiftLock, kA, kLock, 'A'},
      {"plain lock a", 0, kA, kLock, 'a'},
      {"plain lock 1", 0, kOne, kLock, '1'},
      {"numlock KP1", kCaps, kKP1, kMod2, 0xFFB1},
      {"no numlock KP1", kCaps, kKP1, 0, 0xFF9C},
      {"numlock shift KP1", kCaps, kKP1, kMod2 | kShift, 0xFF9C},
      {"numlock caps KP1", kCaps, kKP1, kMod2 | kLock, 0xFFB1},
      {"numlock shift-lock KP1", kShiftLock, kKP1, kMod2 | kLock, 0xFF9C},
      {"mode switch e", kCaps, kE, kMod5, 0xE9},
      {"mode switch shift e", kCaps, kE, kMod5 | kShift, 0xC9},
      {"mode switch q stays in group 1", kCaps, kQ, kMod5, 'q'},
      {"shift tab", kCaps, kTab, kShift, 0xFE20},
      {"F5", kCaps, kF5, kShift, 0xFFC2},
      {"unknown code", kCaps, 200, 0, 0},
  };
  // A fresh keymap per case keeps one case's modifier roles out of the next. Caps only uppercases
  // letters, so "caps 1" stays '1', while Shift Lock picks column 1 ('!'). A missing shifted
  // column is derived by case conversion ('q' to 'Q', group 2 0xE9 to 0xC9). With Num_Lock, keypad
  // keys take column 1 unless Shift or Shift Lock is on, and Caps does not cancel it. A code with
  // no group 2 symbols stays in group 1.
  for (const Case& c : cases) {
    x11Keymap m = fabricated();
    m.setModifiers(rows(c.lock), 2);
    EXPECT_EQ(m.lookup(c.code, c.state), c.want) << c.name;
  }
}

TEST(Keymap, ConvertCase) {
  using P = std::pair<uint32_t, uint32_t>;
  // Pairs are (lower, upper); keysyms without case come back twice.
  EXPECT_EQ(convertCase('A'), P('a', 'A'));
  EXPECT_EQ(convertCase('z'), P('z', 'Z'));
  EXPECT_EQ(convertCase(0xC0), P(0xE0, 0xC0));
  // 0xD7 and 0xF7 sit between Latin-1 letters but have no case, so both halves equal the input.
  EXPECT_EQ(convertCase(0xD7), P(0xD7, 0xD7));  // multiplication sign
  EXPECT_EQ(convertCase(0xF7), P(0xF7, 0xF7));  // division sign
  EXPECT_EQ(convertCase(0xFE), P(0xFE, 0xDE));
  // 0xFF has no uppercase partner among Latin-1 keysyms, so it is unchanged.
  EXPECT_EQ(convertCase(0xFF), P(0xFF, 0xFF));
  EXPECT_EQ(convertCase(0x1000041), P(0x1000061, 0x1000041));
  EXPECT_EQ(convertCase(0x100007A), P(0x100007A, 0x100005A));
  // Unicode keysyms (0x1000000 plus a code point) change case only in the ASCII range in these
  // cases; 0x10000E9 stays as it is.
  EXPECT_EQ(convertCase(0x10000E9), P(0x10000E9, 0x10000E9));
  EXPECT_EQ(convertCase('1'), P('1', '1'));
}

TEST(Keymap, KeysymKey) {
  struct Case {
    uint32_t keysym;
    Key want;
  } cases[] = {
      {0x20, KeySpace},       {0xFE20, KeyBackTab},   {0xFF08, KeyBackspace}, {0xFF09, KeyTab},
      {0xFF0D, KeyEnter},     {0xFF8D, KeyEnter},     {0xFF1B, KeyEscape},    {0xFF50, KeyHome},
      {0xFF95, KeyHome},      {0xFF51, KeyLeft},      {0xFF96, KeyLeft},      {0xFF52, KeyUp},
      {0xFF97, KeyUp},        {0xFF53, KeyRight},     {0xFF98, KeyRight},     {0xFF54, KeyDown},
      {0xFF99, KeyDown},      {0xFF55, KeyPageUp},    {0xFF9A, KeyPageUp},    {0xFF56, KeyPageDown},
      {0xFF9B, KeyPageDown},  {0xFF57, KeyEnd},       {0xFF9C, KeyEnd},       {0xFF63, KeyInsert},
      {0xFF9E, KeyInsert},    {0xFF9F, KeyDelete},    {0xFFFF, KeyDelete},    {0xFFBE, KeyF1},
      {0xFFC2, KeyF5},        {0xFFC9, KeyF12},       {0xFFCA, KeyNone},      {0xFFB1, KeyNone},
      {'a', KeyNone},         {0, KeyNone},
  };
  // Keypad variants give the same Key as the main keys. 0xFFCA, the code just past KeyF12's, gives
  // KeyNone, as do KP_1, letters and 0.
  for (const Case& c : cases) EXPECT_EQ(keysymKey(c.keysym), c.want) << std::hex << c.keysym;
  // Pins the numeric value of KeyF5, so reordering the Key enumerators fails here.
  EXPECT_EQ(static_cast<int>(KeyF5), 21);
}

TEST(Keymap, KeysymRune) {
  struct Case {
    uint32_t keysym;
    int32_t want;
  } cases[] = {
      {0x1F, 0},         {0x20, ' '},        {'A', 'A'},         {0x7E, '~'},         {0x7F, 0},
      {0x9F, 0},         {0xA0, 0xA0},       {0xE9, 0xE9},       {0xFF, 0xFF},        {0x100, 0},
      {0x10000E9, 0},    {0x10000FF, 0},     {0x1000100, 0x100}, {0x110FFFF, 0x10FFFF}, {0x1110000, 0},
      {0x20AC, 0x20AC},  {0xFF80, ' '},      {0xFFAA, '*'},      {0xFFAB, '+'},       {0xFFAC, ','},
      {0xFFAD, '-'},     {0xFFAE, '.'},      {0xFFAF, '/'},      {0xFFB0, '0'},       {0xFFB9, '9'},
      {0xFFBA, 0},       {0xFF0D, 0},        {0xFF09, 0},        {0xFF08, 0},
  };
  // Control ranges (0x1F, 0x7F, 0x80 to 0x9F) give 0, and Latin-1 printables pass through. Unicode
  // keysyms give their code point only from 0x100 to 0x10FFFF. Keypad symbols 0xFF80 to 0xFFB9
  // give ASCII, and keys that keysymKey maps, such as Enter, Tab and Backspace, give no rune.
  for (const Case& c : cases) EXPECT_EQ(keysymRune(c.keysym), c.want) << std::hex << c.keysym;
}

}  // namespace
}  // namespace tovrak::native
