#pragma once
// ImageList1: the pictures of the main window's toolbar buttons.
#include <QIcon>
#include <QPixmap>

// The picture of toolbar button `position` (1 to 8) at `size` pixels square;
// an empty picture for any other position.
QPixmap toolbarPixmap(int position, int size);
QIcon toolbarIcon(int position);
