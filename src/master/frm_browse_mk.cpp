/*
 * Lets the user choose a course, either for the course form or for the window that offers courses.
 * The constructor lists the whole table, and a key released in one of the two boxes runs Filter,
 * which replaces the model's query. A double-click reads the code and name from the current row
 * and delivers them according to Browse_Mode. The mode is shared through the session and is set to
 * None whenever the window closes, so whoever opens the picker must set it each time.
 */
#include "master/frm_browse_mk.h"

#include "data/session.h"
#include "master/form_mt_kuliah.h"
#include "master/picker_grid.h"
#include "ui/child_window.h"
#include "ui/form_registry.h"
#include "ui/report_error.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace rostela;

namespace {
// In twips, 1440 to the inch: about 6.8 by 4 inches.
constexpr int kWidthTwips = 9750;
constexpr int kHeightTwips = 5800;

QFont arial()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    return f;
}
} // namespace

Frm_Browse_MK::Frm_Browse_MK(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Browse_MK"));
    setWindowTitle(QStringLiteral("Browse Mata Kuliah"));

    Adodc_ku = new QSqlQueryModel(this);
    Adodc_ku->setObjectName(QStringLiteral("Adodc_ku"));
    DataGrid1 = makePickerGrid(this, Adodc_ku);
    DataGrid1->setFixedHeight(twips(4515));
    onPickerChoice(DataGrid1, [this] { DataGrid1_DblClick(); });

    Label1 = new QLabel(QStringLiteral("Mata Kuliah :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(arial());
    txt_cari = new QLineEdit(this);
    txt_cari->setObjectName(QStringLiteral("txt_cari"));
    txt_cari->setFixedWidth(twips(4485));
    Label2 = new QLabel(QStringLiteral("Semester :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(arial());
    txt_crSemester = new QLineEdit(this);
    txt_crSemester->setObjectName(QStringLiteral("txt_crSemester"));
    txt_crSemester->setFixedWidth(twips(2325));
    Label1->setBuddy(txt_cari);
    Label2->setBuddy(txt_crSemester);
    // Both boxes report to the same eventFilter, and Filter reads both, so it does not matter
    // which one changed.
    txt_cari->installEventFilter(this);
    txt_crSemester->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DataGrid1);
    layout->addStretch(1);
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(8, 4, 8, 8);
    filters->addWidget(Label1);
    filters->addWidget(txt_cari);
    filters->addStretch(1);
    filters->addWidget(Label2);
    filters->addWidget(txt_crSemester);
    layout->addLayout(filters);

    // Needs the model and grid made above, since it fills the one and sets a column width on the
    // other.
    Form_Load();
}

void Frm_Browse_MK::Form_Load()
{
    withErrorTrap([this] {
        runPickerQuery(Adodc_ku, QStringLiteral("select ") + kMataKuliahColumns + QStringLiteral(" from MATA_KULIAH"));
    });
    // Outside the trap, so it also runs after a failed query; widenName therefore checks the
    // column count first.
    widenName();
}

void Frm_Browse_MK::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fixChildFrame(this, kWidthTwips, kHeightTwips);
}

void Frm_Browse_MK::widenName()
{
    // The name is column 2 here, not 1 as in the lecturer and room pickers.
    if (Adodc_ku->columnCount() > 2)
        DataGrid1->setColumnWidth(2, twips(4000));
}

void Frm_Browse_MK::Filter()
{
    withErrorTrap([this] {
        // The brackets round the two name tests are needed because "and" binds tighter than "or":
        // without them the semester would limit only the word-start match. The three patterns are
        // bound in the order of the question marks, so the name text is used twice and the
        // semester once.
        runPickerQuery(Adodc_ku,
            QStringLiteral("select ") + kMataKuliahColumns
                + QStringLiteral(" from MATA_KULIAH where (upper(NAMA_MK) like upper(?) escape '\\'"
                                 " or upper(NAMA_MK) like upper(?) escape '\\')"
                                 " and upper(SEMESTER_MK) like upper(?) escape '\\'"),
            {prefixPattern(txt_cari->text()), wordStartPattern(txt_cari->text()),
                prefixPattern(txt_crSemester->text())});
    });
    widenName();
}

void Frm_Browse_MK::DataGrid1_DblClick()
{
    const BrowseMode mode = session().Browse_Mode;
    // Only these two modes have a receiver here; under another mode a double-click does nothing.
    const bool active = mode == BrowseMode::Active;
    const bool offer = mode == BrowseMode::TawarkanMK;
    // Nothing to choose from, or nobody to serve: the picker stays open.
    if ((!active && !offer) || Adodc_ku->rowCount() == 0)
        return;
    // Code and name are taken by position, so the column list must keep them at 0 and 2.
    const QString code = currentCell(DataGrid1, 0);
    const QString name = currentCell(DataGrid1, 2);
    withErrorTrap([&] {
        if (active) {
            // Works on Rs_MK, the recordset that Form_MT_Kuliah is built on.
            showChoiceInForm<Form_MT_Kuliah>(session().Rs_MK.get(), QStringLiteral("KODE_MK"), code);
        } else {
            // Label and box are looked up and tested separately, so one is still filled when the
            // other is not found.
            if (auto *label
                = FormRegistry::control<QLabel>(QStringLiteral("Frm_Ditawar_MK"), QStringLiteral("lbl_Kode_MK")))
                label->setText(code);
            if (auto *box
                = FormRegistry::control<QLineEdit>(QStringLiteral("Frm_Ditawar_MK"), QStringLiteral("txt_MK")))
                box->setText(name);
        }
    });
    // Resets the mode after the choice is delivered; closeEvent does the same for a window closed
    // without one.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    close();
}

void Frm_Browse_MK::closeEvent(QCloseEvent *event)
{
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    QWidget::closeEvent(event);
}

bool Frm_Browse_MK::eventFilter(QObject *watched, QEvent *event)
{
    // Other events, and keys in other widgets, pass through without a query.
    if (event->type() == QEvent::KeyRelease && (watched == txt_cari || watched == txt_crSemester))
        Filter();
    return QWidget::eventFilter(watched, event);
}
