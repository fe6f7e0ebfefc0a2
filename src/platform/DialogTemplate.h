#pragma once
#include <string>
#include <vector>

// A dialog described as data: the layer builds the window and its controls
// from it. Rectangles are in dialog units of the dialog's own font.

enum class ControlKind
{
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    Static,
    Picture, // a static that shows an icon or a bitmap
    Frame,   // an empty static used as a placeholder or an etched frame
    ComboBox,
    ListBox,
    Progress,
    Trackbar,
    Tab,
    ScrollBar, // vertical, the small up/down arrows beside numeric fields
};

// Style bits of a control. Controls are visible and enabled unless told.
enum ControlStyle : unsigned
{
    CS_NONE = 0,
    CS_HIDDEN = 1u << 0,
    CS_DISABLED = 1u << 1,
    CS_GROUP = 1u << 2, // starts a radio group
    CS_TABSTOP = 1u << 3,
    CS_DEFAULT = 1u << 4, // default push button: Enter clicks it
    CS_NUMBER = 1u << 5,  // edit: only digits can be typed
    CS_MULTILINE = 1u << 6,
    CS_WANTRETURN = 1u << 7, // multi-line edit: Enter makes a new line
    CS_READONLY = 1u << 8,
    CS_SORTED = 1u << 9,        // combo and list box keep their items sorted
    CS_DROPDOWNLIST = 1u << 10, // combo without an editable field
    CS_RIGHT = 1u << 11,        // text aligned right
    CS_CENTER = 1u << 12,       // text centred
    CS_SUNKEN = 1u << 13,       // static edge
    CS_AUTORADIO = 1u << 14,
    CS_VSCROLL = 1u << 15,    // edit or list with a vertical scroll bar
    CS_HORIZONTAL = 1u << 16, // trackbar lying horizontally (the default is vertical)
};

struct ControlTemplate
{
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned style = CS_NONE;
};

// Style bits of the dialog itself.
enum DialogStyle : unsigned
{
    DS_NONE = 0,
    DS_CHILD = 1u << 0, // a page or panel embedded into its parent at (x, y)
    DS_CAPTION = 1u << 1,
    DS_SYSMENU = 1u << 2,
    DS_RESIZABLE = 1u << 3, // sizing border
    DS_MINMAX = 1u << 4,
    DS_CENTER = 1u << 5,
    DS_VISIBLE = 1u << 6,
    DS_APPWINDOW = 1u << 7, // shown on the task bar
};

struct DialogTemplate
{
    int id = 0;
    std::string caption;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned style = DS_NONE;
    std::string fontFace = "DejaVu Sans";
    int fontPointSize = 8;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* FindControl(int controlId) const;
};
