#pragma once
// The FILES page of the preferences sheet.
#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

inline constexpr CommonButtonIds kTableFileNamesButtons{1678, 1679, 1677};
ui::DialogTemplate TableFileNamesTemplate();

class TableFileNames : public CPageCommon {
  public:
    explicit TableFileNames(ui::Host& host);
    bool OnInitDialog() override;

    FilesPageValues m_values;
};

}  // namespace prefs
