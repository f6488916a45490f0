/*
 * Shows rooms through RecordForm and adds a list of the dates on which the shown room cannot be
 * used. The dates go straight to the database from two buttons, apart from the room record itself.
 * Both handlers ask shownCode which stored room they act on, then reload the list with showExtra
 * and emit recordsChanged. modeExtra keeps m_editing in step with the form's mode, and shownCode
 * names no room while that flag is set.
 */
#include "master/form_ruang.h"

#include "data/database.h"
#include "data/rooms.h"
#include "data/session.h"
#include "master/frm_browse_rg.h"
#include "master/master_store.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"
#include "ui/report_error.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace rostela;

namespace {
RecordFormSpec roomSpec()
{
    RecordFormSpec s;
    s.formName = QStringLiteral("Form_Ruang");
    s.caption = QStringLiteral("Data Ruang");
    s.heading = QStringLiteral("DATA INDUK RUANG");
    s.source = QStringLiteral("Select * from RUANG");
    // The order fixes the positions used below: 0 is the code, 1 the name and 2 the capacity.
    s.fields = {
        {QStringLiteral("KODE_RUANG"), QStringLiteral("txt_kode_ruang"), QStringLiteral("Kode Ruang :"), 10},
        {QStringLiteral("NAMA_RUANG"), QStringLiteral("txt_nama_ruang"), QStringLiteral("Nama Ruang :"), 50},
        {QStringLiteral("KAPASITAS"), QStringLiteral("txt_kapasitas"), QStringLiteral("Kapasitas :"), 3},
    };
    s.savedText = QStringLiteral("Informasi Ruang telah tersimpan");
    s.labelWidth = 110;
    s.boxWidth = 300;
    s.codeLetters = true;
    return s;
}
} // namespace

Form_Ruang::Form_Ruang(QWidget *parent) : RecordForm(roomSpec(), rostela::session().Rs_RG, parent)
{
    box(0)->setFixedWidth(110);
    box(2)->setFixedWidth(50);
    // Takes zero to three digits: an empty box or 250 is accepted, while a fourth digit or a minus
    // sign cannot be typed.
    if (auto *capacity = qobject_cast<QLineEdit *>(box(2)))
        capacity->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), capacity));

    auto *frame = new QGroupBox(QStringLiteral("Tanggal ruang tidak dapat dipakai"), Frame1);
    frame->setObjectName(QStringLiteral("frame_off"));
    lst_Off = new QListWidget(frame);
    lst_Off->setObjectName(QStringLiteral("lst_Off"));
    lst_Off->setFixedHeight(110);
    dtp_Off = new QDateEdit(rostela::session().currentDate(), frame);
    dtp_Off->setObjectName(QStringLiteral("dtp_Off"));
    dtp_Off->setCalendarPopup(true);
    dtp_Off->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cmd_TambahOff = new QPushButton(QStringLiteral("Tambah &Tanggal"), frame);
    cmd_TambahOff->setObjectName(QStringLiteral("cmd_TambahOff"));
    cmd_HapusOff = new QPushButton(QStringLiteral("Hapus Ta&nggal"), frame);
    cmd_HapusOff->setObjectName(QStringLiteral("cmd_HapusOff"));
    auto *layout = new QGridLayout(frame);
    layout->addWidget(lst_Off, 0, 0, 3, 1);
    layout->addWidget(dtp_Off, 0, 1);
    layout->addWidget(cmd_TambahOff, 1, 1);
    layout->addWidget(cmd_HapusOff, 2, 1);
    // Row fieldCount() puts the frame after the field rows, across two columns.
    fieldGrid()->addWidget(frame, fieldCount(), 0, 1, 2);
    connect(cmd_TambahOff, &QPushButton::clicked, this, &Form_Ruang::cmd_TambahOff_Click);
    connect(cmd_HapusOff, &QPushButton::clicked, this, &Form_Ruang::cmd_HapusOff_Click);
    // The signal's item argument is dropped; the handler goes by the list's current item.
    connect(lst_Off, &QListWidget::itemDoubleClicked, this, &Form_Ruang::cmd_HapusOff_Click);
    // Comes last because showExtra, clearExtra and modeExtra use the list and buttons without a
    // null test, so these must exist before any of them runs.
    Form_Load();
}

Form_Ruang::~Form_Ruang()
{
    // With the mode at None, a room picker that is still open ignores double-clicks.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
}

QString Form_Ruang::shownCode() const
{
    // The code comes from the recordset, not from the box. It is empty with no open recordset,
    // with no records, or while a record is being edited, and callers take empty to mean that
    // there is no room to attach dates to.
    return recordSet() && recordSet()->isOpen() && recordSet()->recordCount() > 0 && !m_editing
        ? recordSet()->value(QStringLiteral("KODE_RUANG")).toString()
        : QString();
}

void Form_Ruang::showExtra()
{
    // Cleared before the code is tested, so that dates of the room shown before do not stay when
    // there is no room now.
    lst_Off->clear();
    const QString code = shownCode();
    if (code.isEmpty())
        return;
    withErrorTrap([&] {
        for (const QDate &date : roomUnavailableDates(Conn_DB(), code)) {
            auto *item = new QListWidgetItem(QLocale().toString(date, QStringLiteral("dddd, d MMMM yyyy")), lst_Off);
            // The date itself travels with the item, so a deletion need not parse the localized
            // text.
            item->setData(Qt::UserRole, date);
        }
    });
}

void Form_Ruang::clearExtra()
{
    lst_Off->clear();
}

void Form_Ruang::modeExtra(bool editable)
{
    // Dates belong to a stored room: they are written at once, outside "Add" and "Edit".
    m_editing = editable;
    // The list stays enabled. A double-click in it during editing still reaches
    // cmd_HapusOff_Click, which stops there because shownCode is empty.
    for (QWidget *w :
        {static_cast<QWidget *>(dtp_Off), static_cast<QWidget *>(cmd_TambahOff), static_cast<QWidget *>(cmd_HapusOff)})
        w->setEnabled(!editable);
}

void Form_Ruang::cmd_TambahOff_Click()
{
    const QString code = shownCode();
    if (code.isEmpty()) {
        Msg::inform(QStringLiteral("Simpan ruang terlebih dahulu."), windowTitle());
        return;
    }
    if (withErrorTrap([&] { addRoomUnavailableDate(Conn_DB(), code, dtp_Off->date()); })) {
        showExtra();
        emit recordsChanged(); // the room view shows the dates a room is closed
    }
}

void Form_Ruang::cmd_HapusOff_Click()
{
    const QString code = shownCode();
    QListWidgetItem *item = lst_Off->currentItem();
    if (code.isEmpty() || !item) {
        Msg::inform(QStringLiteral("Pilih tanggal yang ingin dihapus pada daftar."), windowTitle());
        return;
    }
    // The item is read inside the trap, before showExtra clears the list and destroys it.
    if (withErrorTrap([&] { deleteRoomUnavailableDate(Conn_DB(), code, item->data(Qt::UserRole).toDate()); })) {
        showExtra();
        emit recordsChanged();
    }
}

void Form_Ruang::openPicker()
{
    rostela::session().Browse_Mode = rostela::BrowseMode::Active;
    FormRegistry::open<Frm_Browse_RG>();
}

void Form_Ruang::afterDelete()
{
    // Takes no room code: the call is made after the room's record has gone.
    withErrorTrap([] { deleteDatesOfRemovedRooms(Conn_DB()); });
    if (Frm_Browse_RG *picker = FormRegistry::find<Frm_Browse_RG>())
        picker->close();
}

QString Form_Ruang::deleteQuestion() const
{
    return QStringLiteral("Anda yakin ingin meng-HAPUS ruang ") + roomText(boxText(0), boxText(1))
        + QStringLiteral(" ?");
}

QString Form_Ruang::carryCode(const QString &from, const QString &to)
{
    carryRoomCode(Conn_DB(), from, to);
    // There is no text to pass on here, unlike the course form, which returns what carryCourseCode
    // gives.
    return QString();
}

QString Form_Ruang::deleteRefusal() const
{
    // Uses the stored code, as the box may hold another text.
    return roomUsesText(Conn_DB(), recordSet()->value(QStringLiteral("KODE_RUANG")).toString());
}
