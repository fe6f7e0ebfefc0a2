/*
 * Forwards each notification to the platform's command-posting helper.
 */
#include "stream/NotificationSink.h"

void PostCommandNotifier::Post(HWND target, int id)
{
    PostCommand(target, id);
}
