/*
 * Lets the user choose a lecturer and hands the choice to the form that Browse_Mode stands for.
 * The constructor builds the grid and filter box and runs the first query, which already depends
 * on the mode, so the caller must set the mode before creating the window. Typing in the filter
 * box reruns the query. A choice fills the waiting form, sets the mode back to None and closes the
 * window; closing without a choice resets the mode too.
 */
#include "master/frm_browse_dn.h"

#include "data/session.h"
#include "master/form_dosen.h"
#include "master/picker_grid.h"
#include "ui/child_window.h"
#include "ui/form_registry.h"
#include "ui/report_error.h"

#include <QCloseEvent>
#include <QGroupBox>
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
// Twips are 1440 to the inch, so 9750 is about 6.8 inches and 5800 about 4.
constexpr int kWidthTwips = 9750;
constexpr int kHeightTwips = 5800;

// Finds a control of another form by the two object names, so this file needs no header of that
// form. Callers test the result for null before using it.
template <class C> C *control(const char *form, const char *name)
{
    return FormRegistry::control<C>(QString::fromLatin1(form), QString::fromLatin1(name));
}
} // namespace

Frm_Browse_DN::Frm_Browse_DN(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Browse_DN"));
    setWindowTitle(QStringLiteral("Browse Dosen"));

    Adodc_ku = new QSqlQueryModel(this);
    Adodc_ku->setObjectName(QStringLiteral("Adodc_ku"));
    DataGrid1 = makePickerGrid(this, Adodc_ku);
    DataGrid1->setFixedHeight(twips(4515));
    onPickerChoice(DataGrid1, [this] { DataGrid1_DblClick(); });

    Frame1 = new QGroupBox(QStringLiteral("Filter Nama Dosen :"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    Frame1->setFont(arial);
    txt_cari = new QLineEdit(Frame1);
    txt_cari->setObjectName(QStringLiteral("txt_cari"));
    txt_cari->setFixedWidth(twips(8385));
    txt_cari->installEventFilter(this);
    auto *frameLayout = new QHBoxLayout(Frame1);
    frameLayout->setContentsMargins(8, 2, 8, 6);
    frameLayout->addWidget(txt_cari);
    frameLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DataGrid1);
    layout->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 6);
    bottom->addWidget(Frame1);
    layout->addLayout(bottom);

    Form_Load();
}

void Frm_Browse_DN::Form_Load()
{
    withErrorTrap([this] {
        // The mode is read once, while the window is being built; changing it later does not rerun
        // this query.
        if (rostela::session().Browse_Mode == rostela::BrowseMode::Ketersediaan) {
            // The lecturers of the term the unavailability window shows, once per offered course.
            auto *year = control<QLineEdit>("Frm_Ketersediaan_DN", "txt_tahun");
            auto *semester = control<QLabel>("Frm_Ketersediaan_DN", "Lbl_Sems");
            // A search would replace this term's lecturers with matches from the whole of DOSEN.
            txt_cari->setEnabled(false);
            // The left join keeps an offered course whose lecturer has no DOSEN record, with an
            // empty name. A lecturer with two courses in the term gives two rows. If a control was
            // not found, an empty text is bound in its place.
            runPickerQuery(Adodc_ku,
                QStringLiteral("select DITAWAR_MK.KODE_DN, DOSEN.NAMA_DN, DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER "
                               "from DITAWAR_MK left join DOSEN on DITAWAR_MK.KODE_DN = DOSEN.KODE_DN "
                               "where DITAWAR_MK.TAHUN = ? and DITAWAR_MK.SEMESTER = ?"),
                {year ? year->text() : QString(), semester ? semester->text() : QString()});
        } else {
            runPickerQuery(Adodc_ku, QStringLiteral("select ") + kDosenColumns + QStringLiteral(" from DOSEN"));
        }
    });
    widenName();
}

void Frm_Browse_DN::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done on showing, after the base class has handled the event.
    fixChildFrame(this, kWidthTwips, kHeightTwips);
}

void Frm_Browse_DN::widenName()
{
    // The name is column 1. The test skips the width when the model has no such column, as after a
    // query that gave no result.
    if (Adodc_ku->columnCount() > 1)
        DataGrid1->setColumnWidth(1, twips(4000));
}

void Frm_Browse_DN::txt_cari_KeyUp()
{
    withErrorTrap([this] {
        // The start of the name, or of any word in it ("Bambang" finds "Drs. Bambang Sutrisno"); upper
        // case on both sides, since a file compares letters without regard to case and a server does not.
        runPickerQuery(Adodc_ku,
            QStringLiteral("select ") + kDosenColumns
                + QStringLiteral(" from DOSEN where upper(NAMA_DN) like upper(?) escape '\\'"
                                 " or upper(NAMA_DN) like upper(?) escape '\\'"),
            {prefixPattern(txt_cari->text()), wordStartPattern(txt_cari->text())});
    });
    widenName();
}

void Frm_Browse_DN::DataGrid1_DblClick()
{
    // Copied first, because the session's mode is reset further down.
    const BrowseMode mode = session().Browse_Mode;
    if (mode == BrowseMode::None || Adodc_ku->rowCount() == 0)
        return; // nobody to serve, or nothing to choose: the picker stays open
    const QString code = currentCell(DataGrid1, 0);
    const QString name = currentCell(DataGrid1, 1);
    withErrorTrap([&] {
        if (mode == BrowseMode::Active) {
            // The return below this call leaves only the lambda, so the mode is still reset and
            // the window still closes.
            showChoiceInForm<Form_Dosen>(session().Rs_DN.get(), QStringLiteral("KODE_DN"), code);
            return;
        }
        // Active and None are dealt with by now, so a mode other than TawarkanMK goes to the
        // unavailability window.
        const bool offer = mode == BrowseMode::TawarkanMK;
        const char *form = offer ? "Frm_Ditawar_MK" : "Frm_Ketersediaan_DN";
        if (auto *label = control<QLabel>(form, offer ? "lbl_Kode_DN" : "Lbl_KodeDN"))
            label->setText(code);
        if (auto *box = control<QLineEdit>(form, "txt_DN"))
            box->setText(name);
    });
    // Reached whether or not the trap caught an error.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    close();
}

void Frm_Browse_DN::closeEvent(QCloseEvent *event)
{
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    QWidget::closeEvent(event);
}

bool Frm_Browse_DN::eventFilter(QObject *watched, QEvent *event)
{
    // Waits for the release because the box has taken in the typed character by then. The event is
    // passed on, so the box still handles it.
    if (event->type() == QEvent::KeyRelease && watched == txt_cari)
        txt_cari_KeyUp();
    return QWidget::eventFilter(watched, event);
}
