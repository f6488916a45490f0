#pragma once
// Windows rendered to PNG for a person to look at. Each area registers its shots
// in a file of its own with ROSTELA_SHOT; they run in name order on the sample database.
#include <QString>
#include <QWidget>
#include <functional>

class MDIfrmMainMenu;

struct Shot {
    QString name;                                    // the PNG's base name
    std::function<QWidget *(MDIfrmMainMenu &)> make; // shows the window and returns what to grab
};

bool registerShot(const Shot &shot);

#define ROSTELA_SHOT_CAT2(a, b) a##b
#define ROSTELA_SHOT_CAT(a, b) ROSTELA_SHOT_CAT2(a, b)
#define ROSTELA_SHOT(name, ...)                                                                                        \
    static const bool ROSTELA_SHOT_CAT(rostelaShot_, __LINE__) = registerShot(Shot {QStringLiteral(name), __VA_ARGS__})
