#include "shots.h"

#include "app/frm_about.h"
#include "app/mdi_main_menu.h"

ROSTELA_SHOT("02_about", [](MDIfrmMainMenu &main) -> QWidget * {
    auto *about = new frmAbout(&main);
    about->show();
    return about;
});
