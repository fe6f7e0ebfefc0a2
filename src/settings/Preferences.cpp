#include "settings/Preferences.h"

#include "app/SharedBlocks.h"

CPreferences::CPreferences() : CIni(1) {}

CPreferences::~CPreferences()
{
    registry.Close();
}
