#pragma once
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

// Icons are drawn by the program itself at run time; their ids are in
// resources/IconIds.h. Each drawing scales to any size.

// Icon `id` with pictures of 16, 20, 24, 32 and 48 pixels, as the status bar,
// the buttons and the window frames ask for them; a null icon for an unknown id.
// Drawn at the first call and the same icon after it, so that a window may ask
// at every tick. GUI thread only.
QIcon LoadIconResource(int id);

// One picture of icon `id` for a picture static, drawn at the first call and
// the same one after it. GUI thread only.
QPixmap LoadIconPixmap(int id, int side);

// One picture of icon `id`, `side` x `side` pixels on a transparent
// background; a null image for an unknown id.
QImage LoadIconImage(int id, int side = 16);

// Every icon id there is.
std::vector<int> IconResourceIds();
