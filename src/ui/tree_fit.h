#pragma once
// A list window as wide as its texts: nothing cut off where the screen has room.
class QTreeWidget;
class QWidget;

namespace rostela {

// Sizes every column of `tree` to the widest text of any of its items (not only of the
// rows in view, and with a child's indent), gives each cell its text as tip, and widens
// `window` so that every column shows, up to the width of the screen it is on.
void fitTreeToTexts(QTreeWidget *tree, QWidget *window);

} // namespace rostela
