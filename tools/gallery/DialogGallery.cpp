#include "DialogGallery.h"

#include <array>

#include "app/AboutDlg.h"
#include "app/CData_ViewerDlg.h"
#include "app/TouchMenu.h"
#include "logging/PlaybackWindow.h"
#include "prefs/AlarmProperty.h"
#include "prefs/CConnectSettings.h"
#include "prefs/CThemes.h"
#include "prefs/CalTableDlg.h"
#include "prefs/DisplayLabelsPage.h"
#include "prefs/GaugeChanels.h"
#include "prefs/GaugeOptions.h"
#include "prefs/N2kTags.h"
#include "prefs/NmeaTags.h"
#include "prefs/PreferencesSheet.h"
#include "prefs/TableFileNames.h"
#include "unit/Drelkin.h"
#include "unit/FlashFileList.h"
#include "unit/TachAdjust.h"

namespace gallery {

std::span<const TemplateEntry> DialogTemplates() {
    static constexpr std::array<TemplateEntry, 17> kTemplates{{
        {"about", AboutDlgTemplate},
        {"touch-menu", TouchMenuTemplate},
        {"prefs-labels", prefs::LabelsPageTemplate},
        {"prefs-files", prefs::TableFileNamesTemplate},
        {"prefs-options", prefs::GaugeOptionsTemplate},
        {"prefs-connect", prefs::CConnectSettingsTemplate},
        {"prefs-n2k", prefs::N2kPageTemplate},
        {"prefs-channels", prefs::ChannelPageTemplate},
        {"prefs-alarms", prefs::AlarmPageTemplate},
        {"prefs-nmea-tags", prefs::NmeaTagsPageTemplate},
        {"themes", prefs::CThemesTemplate},
        {"cal-table", prefs::CalTableTemplate},
        {"cal-table-edit", prefs::CalTableEditTemplate},
        {"playback", PlaybackWindowTemplate},
        {"tach-adjust", TachAdjustTemplate},
        {"drelkin", DrelkinTemplate},
        {"flash-file-list", FlashFileListTemplate},
    }};
    return kTemplates;
}

bool TemplateDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    buttons_.clear();
    for (const auto& spec : Template().controls) {
        if (spec.kind != ui::ControlKind::BitmapButton) continue;
        buttons_.emplace_back();
        buttons_.back().AutoLoad(spec.id, *this);
    }
    return true;
}

GallerySheet::GallerySheet(ui::Host& host)
    : owner(std::make_unique<CData_ViewerDlg>(host)),
      pages(std::make_unique<prefs::SheetPages>(host)),
      sheet(host, prefs::kSheetCaption, 0) {
    prefs::CopyIntoPages(*owner, *pages);
    pages->AddTo(sheet);
}

GallerySheet::~GallerySheet() = default;

void ForEveryDialog(ui::Host& host, const std::function<void(const char* name, ui::Dialog& dialog)>& each) {
    for (const TemplateEntry& entry : DialogTemplates()) {
        TemplateDialog dialog(host, entry.build());
        each(entry.name, dialog);
        dialog.DestroyWindow();
    }
    GallerySheet gallery(host);
    each("prefs-sheet", gallery.sheet);
    gallery.sheet.DestroyWindow();
}

}  // namespace gallery
