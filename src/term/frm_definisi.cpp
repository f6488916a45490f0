#include "term/frm_definisi.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "data/store.h"
#include "term/term_store.h"
#include "term/term_widgets.h"
#include "ui/child_window.h"
#include "ui/report_error.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace rostela;

namespace {

// Session rows are written when the user leaves the row; a refused row is
// reported and the grid shows the stored rows again.
class SessionModel : public QSqlTableModel {
public:
    explicit SessionModel(QObject *parent) : QSqlTableModel(parent, Conn_DB()) { }

    bool submit() override
    {
        reconnect();
        if (QSqlTableModel::submit())
            return true;
        reportAndReload();
        return false;
    }

    // In the order the rows were written, as the file gives them; a server keeps no order of its own.
    QString selectStatement() const override
    {
        const QString select = QSqlTableModel::selectStatement();
        return select.isEmpty() ? select : select + QStringLiteral(" ORDER BY rowid");
    }

    bool loadRows()
    {
        reconnect();
        if (select())
            return true;
        reportAndReload();
        return false;
    }

private:
    // A server connection lost earlier is taken up again before the model uses it.
    void reconnect()
    {
        try {
            ensureConnected(database());
        } catch (const DbError &) {
            // The model's own query fails next and is reported.
        }
    }

    void reportAndReload()
    {
        const QSqlError error = lastError();
        revertAll();
        try {
            throwDbError(database(), error);
        } catch (const DbError &e) {
            Report_Error(e);
        }
        reconnect();
        select();
    }
};

// Start and end times are shown and edited as hours and minutes.
class TimeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QTimeEdit(parent);
        editor->setDisplayFormat(QStringLiteral("HH:mm"));
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QTime t = textToTime(index.data(Qt::EditRole).toString());
        static_cast<QTimeEdit *>(editor)->setTime(t.isValid() ? t : QTime(0, 0));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, timeToText(static_cast<QTimeEdit *>(editor)->time()), Qt::EditRole);
    }
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        const QString text = value.toString();
        const QTime t = textToTime(text);
        return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : text;
    }
};

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

Frm_Definisi::Frm_Definisi(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Definisi"));
    setWindowTitle(QStringLiteral("Definsi Umum"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    buildControls();
    buildLayout();
    connectSignals();
    loadOpening();

    // Room for the three columns and seven sessions without scrolling.
    const int frame = 2 * DataGrid1->frameWidth();
    const int gridWidth = twips(1080 + 1740 + 1740) + DataGrid1->verticalHeader()->sizeHint().width() + frame + 4;
    const int gridHeight = DataGrid1->horizontalHeader()->sizeHint().height()
        + qMax(DataGrid1->verticalHeader()->length(), DataGrid1->rowHeight(0) * 7) + frame + 4;
    DataGrid1->setFixedSize(gridWidth, qMin(gridHeight, 400));
    setFixedSize(sizeHint());
}

void Frm_Definisi::buildControls()
{
    Label1 = label(QStringLiteral("DATA DEFINISI UMUM"), "Label1", this);
    QFont titleFont = Label1->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    Umum = new QGroupBox(QStringLiteral("Definisi Umum"), this);
    Umum->setObjectName(QStringLiteral("Umum"));
    Label2 = label(QStringLiteral("1 SKS               ="), "Label2", Umum);
    txt_session = new QLineEdit(Umum);
    txt_session->setObjectName(QStringLiteral("txt_session"));
    Label3 = label(QStringLiteral("Session"), "Label3", Umum);
    Label6 = label(QStringLiteral("1 PERTEMUAN  ="), "Label6", Umum);
    txt_pertemuan = new QLineEdit(Umum);
    txt_pertemuan->setObjectName(QStringLiteral("txt_pertemuan"));
    Label7 = label(QStringLiteral("Session"), "Label7", Umum);
    for (QLineEdit *box : {txt_session, txt_pertemuan}) {
        box->setMaxLength(2);
        box->setFixedWidth(36);
    }
    Label2->setBuddy(txt_session);
    Label6->setBuddy(txt_pertemuan);

    cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_OK->setDefault(true);

    Frame2 = new QGroupBox(QStringLiteral("Pembagian Session "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    DataGrid1 = new QTableView(Frame2);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Frm_Definisi::buildLayout()
{
    auto *umumLayout = new QGridLayout(Umum);
    umumLayout->addWidget(Label2, 0, 0);
    umumLayout->addWidget(txt_session, 0, 1);
    umumLayout->addWidget(Label3, 0, 2);
    umumLayout->addWidget(Label6, 1, 0);
    umumLayout->addWidget(txt_pertemuan, 1, 1);
    umumLayout->addWidget(Label7, 1, 2);
    umumLayout->setColumnStretch(3, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(Umum, 1);
    auto *okColumn = new QVBoxLayout;
    okColumn->addStretch();
    okColumn->addWidget(cmd_OK);
    top->addLayout(okColumn);
    auto *gridLayout = new QVBoxLayout(Frame2);
    gridLayout->addWidget(DataGrid1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Label1, 0, Qt::AlignHCenter);
    main->addLayout(top);
    main->addWidget(Frame2, 1);
}

void Frm_Definisi::connectSignals()
{
    connect(cmd_OK, &QPushButton::clicked, this, &Frm_Definisi::cmd_OK_Click);
}

void Frm_Definisi::loadOpening()
{
    // Opening: the sessions into the grid, the first definitions row into the boxes.
    Adodc1 = new SessionModel(this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    // In lower case, as a server keeps the names (the model quotes the name it is given).
    Adodc1->setTable(QStringLiteral("session_kuliah"));
    // A server's row identity is no column of the grid; rows are written by their values.
    for (int c = Adodc1->columnCount() - 1; c >= 0; --c) {
        if (isRowIdentityColumn(Adodc1->record().fieldName(c)))
            Adodc1->removeColumn(c);
    }
    for (int c = 0; c < Adodc1->columnCount(); ++c)
        Adodc1->setHeaderData(c, Qt::Horizontal, Adodc1->record().fieldName(c).toUpper());
    Adodc1->setEditStrategy(QSqlTableModel::OnRowChange);
    static_cast<SessionModel *>(Adodc1)->loadRows();
    DataGrid1->setModel(Adodc1);
    auto *times = new TimeDelegate(DataGrid1);
    DataGrid1->setItemDelegateForColumn(1, times);
    DataGrid1->setItemDelegateForColumn(2, times);
    // The given widths, but never so narrow that a heading is cut off in this font.
    const int widthsTwips[3] = {1080, 1740, 1740};
    for (int c = 0; c < 3; ++c)
        DataGrid1->setColumnWidth(c, qMax(twips(widthsTwips[c]), DataGrid1->horizontalHeader()->sectionSizeHint(c)));
    // Leaving a changed row writes it, also when no editor was open at that moment.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &, const QModelIndex &) {
            if (Adodc1->isDirty())
                Adodc1->submit();
        });

    withErrorTrap([&] {
        if (const auto defs = loadDefinitions(Conn_DB())) {
            txt_session->setText(defs->sessionsPerCredit);
            txt_pertemuan->setText(defs->sessionsPerMeeting);
        }
    });
}

bool Frm_Definisi::writePendingSessionRow()
{
    // An open editor hands its value to the model first.
    const auto editors = DataGrid1->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (editor->isVisible())
            QMetaObject::invokeMethod(DataGrid1, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    }
    return !Adodc1->isDirty() || Adodc1->submit();
}

void Frm_Definisi::cmd_OK_Click()
{
    const bool saved = withErrorTrap([&] { saveDefinitions(Conn_DB(), {txt_session->text(), txt_pertemuan->text()}); });
    if (saved)
        close();
}

void Frm_Definisi::closeEvent(QCloseEvent *event)
{
    // A session row the database refused has been reported; the window stays
    // so that the user sees the stored times again.
    if (!writePendingSessionRow()) {
        event->ignore();
        return;
    }
    event->accept();
}

void Frm_Definisi::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        cmd_OK->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Frm_Definisi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rostela::fixChildFrame(this);
}
