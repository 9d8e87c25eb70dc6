#pragma once
// The classes the preferences sheet uses for its tabs. Each derives from CPageCommon, is made from a
// ui::Host& and keeps the tab's values as its public member m_values.
#include "prefs/AlarmProperty.h"
#include "prefs/CConnectSettings.h"
#include "prefs/CThemes.h"
#include "prefs/DisplayLabelsPage.h"
#include "prefs/GaugeChanels.h"
#include "prefs/GaugeOptions.h"
#include "prefs/N2kTags.h"
#include "prefs/NmeaTags.h"
#include "prefs/TableFileNames.h"

namespace prefs {

using LabelsPage = ::DisplayLabels;
using FilesPage = TableFileNames;
using OptionsPage = GaugeOptions;
using ConnectPage = CConnectSettings;
using N2kPage = ::CN2KTags;
using ChannelsPage = ::GaugeChanels;
using AlarmsPage = ::CAlarmProperty;
using NmeaTagsPage = ::CNMEATags;

}  // namespace prefs
