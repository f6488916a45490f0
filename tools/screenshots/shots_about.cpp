/*
 * Registers a shot of the about window, opened over the main window.
 */
#include "shots.h"

#include "shell/frm_about.h"
#include "shell/mdi_main_menu.h"

ROSTELA_SHOT("02_about", [](MDIfrmMainMenu &main) -> QWidget * {
    auto *about = new frmAbout(&main);
    about->show();
    return about;
});
