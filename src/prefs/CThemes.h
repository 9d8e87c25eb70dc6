#pragma once
// The THEMES page: a preview of one gauge style. The sheet makes and destroys it with the other pages
// but never shows it.
#include "platform/ui/PropertySheet.h"

namespace prefs {

ui::DialogTemplate CThemesTemplate();

class CThemes : public ui::PropertyPage {
  public:
    explicit CThemes(ui::Host& host);
};

}  // namespace prefs
