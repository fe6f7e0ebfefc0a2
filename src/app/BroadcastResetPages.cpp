/*
 * Posts the same reset notice to four windows, from the probe page to the acquisition page.
 */
#include "app/FreeHelpers.h"
#include "app/SharedBlocks.h"

void BroadcastResetPages()
{
    PostCommand(g_hwndProbePage, Notify::ResetDisplays, 0);
    PostCommand(g_hwndCommPage, Notify::ResetDisplays, 0);
    PostCommand(g_hwndDepthPanel, Notify::ResetDisplays, 0);
    PostCommand(g_hwndAcquisitionPage, Notify::ResetDisplays, 0);
}
