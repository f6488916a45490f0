#include "master/form_dosen.h"

#include "data/database.h"
#include "data/program_folder.h"
#include "master/master_store.h"
#include "data/session.h"
#include "master/frm_browse_dn.h"
#include "ui/child_window.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

using namespace rostela;

namespace {
// The list's first entry: choosing it stores no photo.
const char *const kNoPhoto = "(tanpa foto)";

// The photo box stretches its picture and shows it in full colour even while the
// box itself is disabled (in "View").
class PhotoBox : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        if (pixmap().isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(contentsRect(), pixmap());
    }
};

RecordFormSpec lecturerSpec()
{
    RecordFormSpec s;
    s.formName = QStringLiteral("Form_Dosen");
    s.caption = QStringLiteral("Data Dosen");
    s.heading = QStringLiteral("DATA INDUK DOSEN");
    s.source = QStringLiteral("Select * from DOSEN");
    s.fields = {
        {QStringLiteral("KODE_DN"), QStringLiteral("txt_kode_dn"), QStringLiteral("Kode Dosen :")},
        {QStringLiteral("NAMA_DN"), QStringLiteral("txt_nama_dn"), QStringLiteral("Nama Dosen :")},
        {QStringLiteral("ALAMAT_DN"), QStringLiteral("txt_alamat_dn"), QStringLiteral("Alamat :"), 0, true},
        {QStringLiteral("TEL_DN"), QStringLiteral("txt_tel_dn"), QStringLiteral("No. Telp :")},
        {QStringLiteral("MOBILE_DN"), QStringLiteral("txt_hp_dn"), QStringLiteral("No. Mobile :")},
        {QStringLiteral("EMAIL_DN"), QStringLiteral("txt_email_dn"), QStringLiteral("Email :")},
    };
    s.savedText = QStringLiteral("Informasi telah tersimpan");
    s.labelWidth = 110;
    s.boxWidth = 290;
    return s;
}
} // namespace

Form_Dosen::Form_Dosen(QWidget *parent) : RecordForm(lecturerSpec(), rostela::session().Rs_DN, parent)
{
    pic_dn = new PhotoBox(Frame1);
    pic_dn->setObjectName(QStringLiteral("pic_dn"));
    pic_dn->setFixedSize(twips(1725), twips(1935));
    pic_dn->setFrameStyle(QFrame::Box | QFrame::Plain);
    pic_dn->setScaledContents(true);
    filPhotos = new QListWidget(Frame1);
    filPhotos->setObjectName(QStringLiteral("filPhotos"));
    filPhotos->setFixedWidth(twips(1725));
    filPhotos->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(filPhotos, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_selecting)
            filPhotos_Click();
    });
    // A click on the entry that is already selected (the photo of the lecturer shown
    // before "Tambah") chooses it too, so its picture must come back.
    connect(filPhotos, &QListWidget::itemClicked, this, [this] { filPhotos_Click(); });
    QGridLayout *grid = fieldGrid();
    grid->addWidget(pic_dn, 0, 3, 4, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(filPhotos, 4, 3, 3, 1);
    setTabOrder(box(fieldCount() - 1), filPhotos);
    Form_Load();
}

Form_Dosen::~Form_Dosen()
{
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
}

void Form_Dosen::loadExtra()
{
    rostela::session().Browse_Mode = rostela::BrowseMode::Active;
    // A missing folder lists nothing.
    m_folder = photoFolder();
    const QStringList names
        = QDir(m_folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")},
            QDir::Files, QDir::Name | QDir::IgnoreCase);
    filPhotos->clear();
    filPhotos->addItem(QString::fromUtf8(kNoPhoto));
    filPhotos->addItems(names);
}

void Form_Dosen::selectPhotoRow(int row)
{
    m_selecting = true;
    if (row < 0) {
        filPhotos->clearSelection();
        filPhotos->setCurrentRow(-1);
    } else {
        filPhotos->setCurrentRow(row);
    }
    m_selecting = false;
}

void Form_Dosen::showPicture(const QString &fileName)
{
    // A file that is not a readable picture shows nothing.
    QPixmap picture;
    if (!fileName.isEmpty()) {
        QImageReader reader(m_folder + QLatin1Char('/') + fileName);
        const QImage image = reader.read();
        if (!image.isNull())
            picture = QPixmap::fromImage(image);
    }
    pic_dn->setPixmap(picture);
}

void Form_Dosen::showExtra()
{
    const QVariant foto = recordSet() ? recordSet()->value(QStringLiteral("FOTO_DN")) : QVariant();
    const QString name = foto.isNull() ? QString() : foto.toString();
    // The list always shows this record's own choice, so "Edit" then "Simpan" never
    // stores the photo of a lecturer shown before.
    if (name.isEmpty()) {
        selectPhotoRow(0);
        showPicture(QString());
        return;
    }
    for (int i = 1; i < filPhotos->count(); ++i) {
        if (filPhotos->item(i)->text() == name) { // case counts
            selectPhotoRow(i);
            showPicture(name);
            return;
        }
    }
    selectPhotoRow(-1);
    showPicture(QString());
    Msg::inform(QStringLiteral("Foto tidak tersimpan di folder Foto."), QStringLiteral("File Not Found"),
        Msg::Icon::Information);
}

void Form_Dosen::clearExtra()
{
    // A new lecturer starts without a photo until one is chosen.
    selectPhotoRow(0);
    showPicture(QString());
}

void Form_Dosen::saveExtra(RecordSet &rs)
{
    const QList<QListWidgetItem *> chosen = filPhotos->selectedItems();
    if (chosen.isEmpty()) {
        // A stored photo that is missing from the folder is kept as it is.
        if (mode() == QLatin1String("Add"))
            rs.setValue(QStringLiteral("FOTO_DN"), QString(QLatin1String("")));
        return;
    }
    const bool none = filPhotos->row(chosen.first()) == 0;
    rs.setValue(QStringLiteral("FOTO_DN"), none ? QString(QLatin1String("")) : chosen.first()->text());
}

void Form_Dosen::modeExtra(bool editable)
{
    pic_dn->setEnabled(editable);
    filPhotos->setVisible(editable);
}

void Form_Dosen::filPhotos_Click()
{
    const QList<QListWidgetItem *> chosen = filPhotos->selectedItems();
    if (!chosen.isEmpty())
        showPicture(filPhotos->row(chosen.first()) == 0 ? QString() : chosen.first()->text());
}

void Form_Dosen::openPicker()
{
    rostela::session().Browse_Mode = rostela::BrowseMode::Active;
    FormRegistry::open<Frm_Browse_DN>();
}

QString Form_Dosen::deleteQuestion() const
{
    return QStringLiteral("Anda yakin ingin meng-HAPUS Data ") + boxText(1) + QStringLiteral(" ?");
}

void Form_Dosen::closeEvent(QCloseEvent *event)
{
    RecordForm::closeEvent(event);
    if (event->isAccepted())
        rostela::session().Browse_Mode = rostela::BrowseMode::None;
}

QString Form_Dosen::extraState() const
{
    const QList<QListWidgetItem *> chosen = filPhotos->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

std::optional<RuleRefusal> Form_Dosen::saveRefusal(const QString &storedCode) const
{
    // The photo comes from the folder's own list, so it is always a bare name.
    return lecturerRefusal(
        Conn_DB(), {boxText(0), boxText(1), boxText(2), boxText(3), boxText(4), boxText(5), QString()}, storedCode);
}

QString Form_Dosen::carryCode(const QString &from, const QString &to)
{
    carryLecturerCode(Conn_DB(), from, to);
    return QString();
}

QString Form_Dosen::deleteRefusal() const
{
    return lecturerUsesText(Conn_DB(), recordSet()->value(QStringLiteral("KODE_DN")).toString());
}
