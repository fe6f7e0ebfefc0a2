#pragma once
#include "platform/Menu.h"

// The main window's menu.
constexpr int kMainMenuId = 129;
const MenuTemplate& MainMenu();

// Item ids of the main menu.
namespace MenuId {
constexpr int Open = 100;
constexpr int NewLog = 101;
constexpr int Exit = 102;
constexpr int PrintScopePicture = 115;
constexpr int StackingAutoPrint = 92;
constexpr int ExportSeg2 = 32774;
constexpr int ExportLas = 32775;
constexpr int SetPrinter = 32780;
constexpr int Communication = 32771;
constexpr int ExtendedScope = 32772;
constexpr int AboutBox = 0x10; // the item the main window adds to its system menu
} // namespace MenuId
