#include "term/frm_definisi.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "data/store.h"
#include "term/term_store.h"
#include "term/term_widgets.h"
#include "ui/child_window.h"
#include "ui/message_service.h"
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
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace rostela;

namespace {

// Session rows are written when the user leaves the row; a refused row is
// reported and the grid shows the stored rows again.
class SessionModel : public QSqlTableModel {
public:
    explicit SessionModel(QObject *parent) : QSqlTableModel(parent, Conn_DB()) { }

    // A clock time that is no time of a day never reaches the row.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (role == Qt::EditRole && (index.column() == 1 || index.column() == 2)) {
            QString text = value.toString().trimmed();
            if (const auto refusal = timeTextRefusal(text)) {
                refuse(*refusal);
                return false;
            }
            if (text.size() == 4)
                text.prepend(QLatin1Char('0'));
            return QSqlTableModel::setData(index, text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : text, role);
        }
        return QSqlTableModel::setData(index, value, role);
    }

    bool submit() override
    {
        // A session that ends before it starts is given up with its row unstored.
        for (int row = 0; row < rowCount(); ++row) {
            if (!isDirty(index(row, 1)) && !isDirty(index(row, 2)))
                continue;
            if (const auto refusal = sessionTimesRefusal(index(row, 0).data().toString(),
                    index(row, 1).data().toString(), index(row, 2).data().toString())) {
                revertAll();
                refuse(*refusal);
                return false;
            }
        }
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
    // One notice at a time: the box takes the focus from an open editor, which
    // hands its value over once more.
    void refuse(const QString &text)
    {
        if (m_refusing)
            return;
        m_refusing = true;
        Msg::inform(text, QStringLiteral("Definsi Umum"), Msg::Icon::Warning);
        m_refusing = false;
    }
    bool m_refusing = false;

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

// Start and end times are shown and edited as hours and minutes. The editor takes
// the time as typed, so a time that is none is refused with a word instead of
// being turned into another one.
class TimeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setMaxLength(5);
        editor->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,2}:?[0-9]{0,2}")), editor));
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        const QTime t = textToTime(text);
        static_cast<QLineEdit *>(editor)->setText(t.isValid() ? t.toString(QStringLiteral("HH:mm")) : text);
        static_cast<QLineEdit *>(editor)->selectAll();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString text = static_cast<QLineEdit *>(editor)->text().trimmed();
        // "1000" reads as 10:00.
        if (text.size() == 4 && !text.contains(QLatin1Char(':')))
            text.insert(2, QLatin1Char(':'));
        if (text == index.data(Qt::EditRole).toString())
            return;
        model->setData(index, text, Qt::EditRole);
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
            m_stored = {defs->sessionsPerCredit, defs->sessionsPerMeeting};
        }
    });
}

void Frm_Definisi::commitOpenEditor()
{
    const auto editors = DataGrid1->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (editor->isVisible())
            QMetaObject::invokeMethod(DataGrid1, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    }
}

bool Frm_Definisi::writePendingSessionRow()
{
    // An open editor hands its value to the model first.
    commitOpenEditor();
    return !Adodc1->isDirty() || Adodc1->submit();
}

bool Frm_Definisi::saveBoxes()
{
    const Definitions typed {txt_session->text(), txt_pertemuan->text()};
    if (const auto refusal = definitionsRefusal(typed)) {
        Msg::inform(*refusal, windowTitle(), Msg::Icon::Warning);
        (definitionsRefusal({QStringLiteral("1"), typed.sessionsPerMeeting}) ? txt_pertemuan : txt_session)->setFocus();
        return false;
    }
    const bool saved = withErrorTrap([&] { saveDefinitions(Conn_DB(), typed); });
    if (saved)
        m_stored = {typed.sessionsPerCredit, typed.sessionsPerMeeting};
    return saved;
}

void Frm_Definisi::cmd_OK_Click()
{
    if (saveBoxes())
        close();
}

bool Frm_Definisi::settleUnsaved()
{
    commitOpenEditor();
    const bool boxesChanged = QStringList {txt_session->text(), txt_pertemuan->text()} != m_stored;
    if (!boxesChanged && !Adodc1->isDirty())
        return true;
    switch (Msg::askYesNoCancel(QStringLiteral("Data belum disimpan. Simpan sekarang?"), windowTitle())) {
    case Msg::Answer::Yes:
        return writePendingSessionRow() && (!boxesChanged || saveBoxes());
    case Msg::Answer::No:
        Adodc1->revertAll();
        if (m_stored.size() == 2) {
            txt_session->setText(m_stored.at(0));
            txt_pertemuan->setText(m_stored.at(1));
        }
        return true;
    case Msg::Answer::Cancel:
        break;
    }
    return false;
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
