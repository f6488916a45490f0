/*
 * Builds the About dialog, setting only its parent and title.
 */
#include "app/frm_about.h"

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Rostela Management"));
}
