/*
 * Sets up the course form on top of RecordForm. courseSpec describes the table and its boxes, the
 * constructor passes it on with the session's Rs_MK, and the overrides answer the base form with
 * course wording, rules and codes. Boxes are addressed by their position in the field list, so the
 * widths, the delete question and the values checked before a save all depend on that order.
 */
#include "master/form_mt_kuliah.h"

#include "data/database.h"
#include "data/session.h"
#include "master/master_store.h"
#include "master/frm_browse_mk.h"
#include "ui/form_registry.h"

#include <QLineEdit>

using namespace rostela;

namespace {
RecordFormSpec courseSpec()
{
    RecordFormSpec s;
    s.formName = QStringLiteral("Form_MT_Kuliah");
    s.caption = QStringLiteral("Data Mata Kuliah");
    s.heading = QStringLiteral("DATA INDUK MATA KULIAH");
    s.source = QStringLiteral("Select * from MATA_KULIAH");
    s.fields = {
        {QStringLiteral("KODE_MK"), QStringLiteral("txt_kode_mk"), QStringLiteral("Kode Mata Kuliah :"), 6},
        {QStringLiteral("JENIS_MK"), QStringLiteral("txt_jenis_mk"), QStringLiteral("Jenis :"), 3},
        {QStringLiteral("NAMA_MK"), QStringLiteral("txt_mk"), QStringLiteral("Mata Kuliah :"), 50},
        {QStringLiteral("SKS_MK"), QStringLiteral("txt_jum_sks_mk"), QStringLiteral("Jumlah SKS :"), 1},
        {QStringLiteral("SEMESTER_MK"), QStringLiteral("txt_semester_mk"), QStringLiteral("Distribusi Semester :"), 1},
        {QStringLiteral("PRASYARAT_MK1"), QStringLiteral("txt_prasyarat_mk"), QStringLiteral("Prasyarat :"), 6},
    };
    s.savedText = QStringLiteral("Informasi Mata Kuliah telah tersimpan");
    s.labelWidth = 175;
    s.boxWidth = 370;
    return s;
}
} // namespace

Form_MT_Kuliah::Form_MT_Kuliah(QWidget *parent) : RecordForm(courseSpec(), rostela::session().Rs_MK, parent)
{
    // Short codes get short boxes.
    for (int i : {0, 1, 3, 4, 5})
        box(i)->setFixedWidth(i == 3 || i == 4 ? 40 : 90);
    Form_Load();
}

void Form_MT_Kuliah::openPicker()
{
    // Set before the window opens: the picker ignores a double-click while the mode is None.
    rostela::session().Browse_Mode = rostela::BrowseMode::Active;
    FormRegistry::open<Frm_Browse_MK>();
}

// Closing also clears Browse_Mode, through the picker's closeEvent.
void Form_MT_Kuliah::afterDelete()
{
    // The picker may list the deleted course; whatever it was serving is abandoned.
    if (Frm_Browse_MK *picker = FormRegistry::find<Frm_Browse_MK>())
        picker->close();
}

QString Form_MT_Kuliah::deleteQuestion() const
{
    return QStringLiteral("Anda yakin ingin meng-HAPUS mata kuliah ") + boxText(2) + QStringLiteral(" ?");
}

std::optional<RuleRefusal> Form_MT_Kuliah::saveRefusal(const QString &storedCode) const
{
    // The texts go in by position, in the member order of CourseValues from code to prerequisite.
    return courseRefusal(
        Conn_DB(), {boxText(0), boxText(1), boxText(2), boxText(3), boxText(4), boxText(5)}, storedCode);
}

QString Form_MT_Kuliah::carryCode(const QString &from, const QString &to)
{
    return carryCourseCode(Conn_DB(), from, to);
}

QString Form_MT_Kuliah::deleteRefusal() const
{
    // Asks about the code in the recordset, not the text in the box, which may differ from it.
    return courseUsesText(Conn_DB(), recordSet()->value(QStringLiteral("KODE_MK")).toString());
}
