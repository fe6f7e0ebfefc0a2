/*
 * Describes the main menu as nested data: popups carry only a text and their items, while each
 * command also carries its id from MenuId.
 */
#include "resources/Menus.h"

const MenuTemplate& MainMenu()
{
    // Built at the first call and kept to the end of the program, so callers share one object and
    // may hold the reference.
    static const MenuTemplate menu{
        kMainMenuId,
        {MenuPopup("&File", {MenuCommand("&Open", MenuId::Open), MenuCommand("&New log.", MenuId::NewLog),
                             MenuPopup("E&xport to", {MenuCommand("SEG-2", MenuId::ExportSeg2),
                                                      MenuCommand("LAS 20 ", MenuId::ExportLas)}),
                             MenuSeparator(), MenuCommand("&Print Scope Picture", MenuId::PrintScopePicture),
                             MenuCommand("&Stacking Auto Print", MenuId::StackingAutoPrint),
                             MenuCommand("&Set Printer", MenuId::SetPrinter), MenuSeparator(),
                             MenuCommand("&Exit", MenuId::Exit)}),
         MenuPopup("&Tools", {MenuCommand("&Communication", MenuId::Communication),
                              MenuCommand("Extended Scope Tool", MenuId::ExtendedScope)})}};
    return menu;
}
