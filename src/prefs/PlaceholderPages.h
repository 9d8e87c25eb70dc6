#pragma once
// Stand-ins for the pages that are not built yet: each shows its tab with the three shared buttons and
// hands the values it was given back unchanged. SheetPages.h names which class the sheet uses for each
// tab; a real page replaces its stand-in there.
#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

ui::DialogTemplate PlaceholderTemplate(int templateId, const char* caption, CommonButtonIds ids);

template <class Values, int kTemplate, CommonButtonIds Ids>
class PlaceholderPage : public CPageCommon {
  public:
    PlaceholderPage(ui::Host& host, const char* caption)
        : CPageCommon(host, PlaceholderTemplate(kTemplate, caption, Ids)) {
        MapCommonButtons(Ids.ok, Ids.close);
    }
    bool OnInitDialog() override {
        LoadCommonButtons(Ids);
        return CPageCommon::OnInitDialog();
    }
    Values m_values;
};

struct PlaceholderLabelsPage : PlaceholderPage<LabelsPageValues, 203, CommonButtonIds{1475, 1756, 1757}> {
    explicit PlaceholderLabelsPage(ui::Host& host) : PlaceholderPage(host, "LABELS") {}
};
struct PlaceholderN2kPage : PlaceholderPage<N2kPageValues, 426, CommonButtonIds{1007, 1684, 1683}> {
    explicit PlaceholderN2kPage(ui::Host& host) : PlaceholderPage(host, "NMEA 2000") {}
};
struct PlaceholderChannelsPage : PlaceholderPage<ChannelsPageValues, 204, CommonButtonIds{1162, 1679, 1677}> {
    explicit PlaceholderChannelsPage(ui::Host& host) : PlaceholderPage(host, "CHANNELS") {}
};
struct PlaceholderAlarmsPage : PlaceholderPage<AlarmsPageValues, 208, CommonButtonIds{1180, 1679, 1677}> {
    explicit PlaceholderAlarmsPage(ui::Host& host) : PlaceholderPage(host, "ALARMS") {}
};
struct PlaceholderNmeaTagsPage : PlaceholderPage<NmeaTagsPageValues, 209, CommonButtonIds{1474, 1679, 1677}> {
    explicit PlaceholderNmeaTagsPage(ui::Host& host) : PlaceholderPage(host, "NMEA TAGS") {}
};

}  // namespace prefs
