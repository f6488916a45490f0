/*
 * Registers a shot of the main window itself, opening nothing further.
 */
#include "shots.h"

#include "shell/mdi_main_menu.h"

ROSTELA_SHOT("01_main_window", [](MDIfrmMainMenu &main) -> QWidget * { return &main; });
