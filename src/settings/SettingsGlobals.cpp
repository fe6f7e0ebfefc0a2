/*
 * Defines the shared settings object and resets it from a fresh one.
 */
#include "settings/SettingsGlobals.h"

SettingsGlobals g_settings;

const char* const g_technicalToolsKey = "Software\\Marvolentis\\ZEV\\TechnicalTools";

void ResetSettingsGlobals()
{
    g_settings = SettingsGlobals{};
}
