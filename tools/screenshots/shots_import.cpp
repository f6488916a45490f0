/*
 * Registers one shot of the import window: it writes a small course file to the temp folder, has
 * the window open it, and removes it again.
 */
#include "shots.h"

#include "import/frm_impor.h"
#include "shell/mdi_main_menu.h"
#include "ui/form_registry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace {
QWidget *framed(QWidget *child)
{
    QWidget *frame = child->parentWidget();
    return frame ? frame : child;
}
} // namespace

// Courses from a spreadsheet: one changed, one new, one refused, one unchanged.
ROSTELA_SHOT("35_impor_data", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::Impor);
    auto *w = FormRegistry::find<Frm_Impor>();
    w->cbo_Jenis->setCurrentIndex(w->cbo_Jenis->findText(QStringLiteral("Mata Kuliah")));
    const QString path = QDir::temp().filePath(QStringLiteral("rostela-shot-mk.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    // Row 9102 is the refused one: x stands where SKS needs a number.
    f.write("KODE_MK;NAMA_MK;SKS;Semester;Prasyarat\n"
            "101;Pengantar Teknologi Informasi;3;1;\n"
            "9101;Etika Profesi;2;7;\n"
            "9102;Kerja Praktek;x;6;\n");
    // Closing flushes the rows to disk before openFile reads them.
    f.close();
    w->openFile(path);
    QFile::remove(path);
    return framed(w);
});
