/*
 * Answers from the name of Qt's platform plugin whether a window manager holds the system menu,
 * unless an override object has stored a fixed answer in the file-wide variable.
 */
#include "platform/SystemMenuOwner.h"

#include <QGuiApplication>
#include <QStringList>
#include <optional>

namespace {

// Empty means no override, which keeps a forced false apart from none.
std::optional<bool> g_override;

// Platforms that draw windows with no window manager around them.
bool HasNoWindowManager(const QString& platform)
{
    static const QStringList bare{"offscreen", "minimal", "minimalegl",  "linuxfb",
                                  "vnc",       "eglfs",   "vkkhrdisplay"};
    return bare.contains(platform);
}

} // namespace

bool WindowManagerOwnsSystemMenu()
{
    if (g_override) {
        return *g_override;
    }
    return !HasNoWindowManager(QGuiApplication::platformName());
}

SystemMenuOwnerOverride::SystemMenuOwnerOverride(bool owned)
{
    g_override = owned;
}

SystemMenuOwnerOverride::~SystemMenuOwnerOverride()
{
    g_override.reset();
}
