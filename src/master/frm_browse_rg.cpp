/*
 * Lists rooms and shows the chosen one in the room form. One query, in Filter, serves both the
 * first listing and each key released in the search box. A double-click counts only while
 * Browse_Mode is Active, which Form_Ruang sets before opening the window, and closing sets the
 * mode back to None.
 */
#include "master/frm_browse_rg.h"

#include "data/session.h"
#include "master/form_ruang.h"
#include "master/picker_grid.h"
#include "ui/child_window.h"
#include "ui/form_registry.h"
#include "ui/report_error.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace rostela;

namespace {
constexpr int kWidthTwips = 7500;
constexpr int kHeightTwips = 5800;
// DataGrid1_DblClick reads the code as column 0 and Filter widens the name as column 1, so the
// order matters.
const QString kRoomColumns = QStringLiteral("KODE_RUANG, NAMA_RUANG, KAPASITAS");
} // namespace

Frm_Browse_RG::Frm_Browse_RG(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Browse_RG"));
    setWindowTitle(QStringLiteral("Browse Ruang"));
    Adodc_ku = new QSqlQueryModel(this);
    Adodc_ku->setObjectName(QStringLiteral("Adodc_ku"));
    DataGrid1 = makePickerGrid(this, Adodc_ku);
    DataGrid1->setFixedHeight(twips(4515));
    onPickerChoice(DataGrid1, [this] { DataGrid1_DblClick(); });
    Label1 = new QLabel(QStringLiteral("&Ruang :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txt_cari = new QLineEdit(this);
    txt_cari->setObjectName(QStringLiteral("txt_cari"));
    txt_cari->setFixedWidth(twips(4485));
    Label1->setBuddy(txt_cari);
    txt_cari->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DataGrid1);
    layout->addStretch(1);
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(8, 4, 8, 8);
    filters->addWidget(Label1);
    filters->addWidget(txt_cari);
    filters->addStretch(1);
    layout->addLayout(filters);
    // Runs last because it reads txt_cari and sizes a column of the grid.
    Filter();
}

void Frm_Browse_RG::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fixChildFrame(this, kWidthTwips, kHeightTwips);
}

void Frm_Browse_RG::Filter()
{
    withErrorTrap([this] {
        // A room matches by the start of its name, the start of a word in it, or the start of its
        // code. COALESCE gives a room without a name an empty text to compare, where a null would
        // make the test neither true nor false. The same typed text fills all three patterns.
        runPickerQuery(Adodc_ku,
            QStringLiteral("select ") + kRoomColumns
                + QStringLiteral(" from RUANG where upper(COALESCE(NAMA_RUANG, '')) like upper(?) escape '\\'"
                                 " or upper(COALESCE(NAMA_RUANG, '')) like upper(?) escape '\\'"
                                 " or upper(KODE_RUANG) like upper(?) escape '\\' ORDER BY KODE_RUANG"),
            {prefixPattern(txt_cari->text()), wordStartPattern(txt_cari->text()), prefixPattern(txt_cari->text())});
    });
    if (Adodc_ku->columnCount() > 1)
        DataGrid1->setColumnWidth(1, twips(3500));
}

void Frm_Browse_RG::DataGrid1_DblClick()
{
    // With no rows there is no code to read, so the window stays open for another search.
    if (session().Browse_Mode != BrowseMode::Active || Adodc_ku->rowCount() == 0)
        return;
    const QString code = currentCell(DataGrid1, 0);
    withErrorTrap([&] { showChoiceInForm<Form_Ruang>(session().Rs_RG.get(), QStringLiteral("KODE_RUANG"), code); });
    // Follows the trap, so the window closes even if showing the room failed.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    close();
}

void Frm_Browse_RG::closeEvent(QCloseEvent *event)
{
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    QWidget::closeEvent(event);
}

bool Frm_Browse_RG::eventFilter(QObject *watched, QEvent *event)
{
    // On release the box already holds the new text, which Filter then reads.
    if (event->type() == QEvent::KeyRelease && watched == txt_cari)
        Filter();
    return QWidget::eventFilter(watched, event);
}
