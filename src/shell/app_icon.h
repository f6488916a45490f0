#pragma once
#include <QIcon>
#include <QPixmap>

// The program's icon: a calendar page with a lecture block on it.
QPixmap applicationPixmap(int size);
QIcon applicationIcon();
