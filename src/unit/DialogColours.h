#pragma once
// The plain dialogs' colours: text RGB(10, 230, 240) on black.
#include "platform/ui/Dialog.h"

namespace unit {

inline constexpr ui::Dialog::CtlColours kDialogColours{0x00F0E60Au, 0x00000000u};

}  // namespace unit
