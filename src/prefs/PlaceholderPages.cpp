#include "prefs/PlaceholderPages.h"

namespace prefs {

ui::DialogTemplate PlaceholderTemplate(int templateId, const char* caption, CommonButtonIds ids) {
    ui::DialogTemplate t(templateId, caption);
    AddCommonButtons(t, ids, 0);
    return t;
}

}  // namespace prefs
