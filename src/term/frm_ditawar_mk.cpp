/*
 * Lets the user build the list of courses offered in one term, a year with a semester, and pass
 * that term on to the next window. The year label and the radio buttons are the only record of the
 * term: Isi_Grid, adding, copying and moving on read it back from them through shownYear() and
 * semesterWord(). Additions, deletions and copies go straight to the database, after which the
 * list is loaded again rather than patched. The first addition or copy disables the term controls.
 * Database calls run inside withErrorTrap, whose false result ends the action.
 */
#include "term/frm_ditawar_mk.h"

#include "data/database.h"
#include "data/session.h"
#include "term/flex_grid.h"
#include "term/frm_ketersediaan_dn.h"
#include "term/frm_salin_mk.h"
#include "term/term_store.h"
#include "term/term_widgets.h"
#include "ui/child_window.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/year_arrows.h"

#include "master/frm_browse_dn.h"
#include "master/frm_browse_mk.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

using namespace rostela;

namespace {

const QString kTitle = QStringLiteral("Mata Kuliah Ditawarkan");

// Returns the widget in its own type, so that creating, naming and storing it fit in one
// expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The rule selects by object name, so the box must be named before this call. Without the name,
// the style of Frame1 would also reach the group boxes nested in it.
void redTitle(QGroupBox *box)
{
    box->setStyleSheet(QStringLiteral("QGroupBox#%1::title { color: red; }").arg(box->objectName()));
}

} // namespace

Frm_Ditawar_MK::Frm_Ditawar_MK(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Ditawar_MK"));
    setWindowTitle(kTitle);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    buildControls();
    buildLayout();
    loadOpening(); // before the connections, so its choices load the list once
    connectSignals();

    // Comes last because the first load gives the grid its fitted width, which the window's size
    // hint has to include. That width follows from headings and font, not from the records, so
    // later loads do not change it.
    setFixedSize(sizeHint());
}

void Frm_Ditawar_MK::buildControls()
{
    Label1 = named(new QLabel(QStringLiteral("MATA KULIAH YANG AKAN DITAWARKAN"), this), "Label1");
    QFont titleFont = Label1->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    QPalette titlePalette = Label1->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label1->setPalette(titlePalette);

    Frame1 = named(new QGroupBox(QStringLiteral("Tahun && Semester"), this), "Frame1");
    redTitle(Frame1);
    frame_tahun = named(new QGroupBox(Frame1), "frame_tahun");
    Label2 = named(new QLabel(QStringLiteral("Tahun Ditawarkan :"), frame_tahun), "Label2");
    const YearArrows year = makeYearArrows(frame_tahun, 2000, 2050, 2004);
    lblYear = named(year.label, "lblYear");
    updYear = named(year.arrows, "updYear");
    Label3 = named(new QLabel(QStringLiteral("Semester :"), frame_tahun), "Label3");
    Opt_Ganjil = named(new QRadioButton(QStringLiteral("GANJIL"), frame_tahun), "Opt_Ganjil");
    Opt_Genap = named(new QRadioButton(QStringLiteral("GENAP"), frame_tahun), "Opt_Genap");
    Opt_Ganjil->setChecked(true);
    Label2->setBuddy(updYear);
    cmd_Lanjut = named(new QPushButton(QStringLiteral("&Lanjutkan"), Frame1), "cmd_Lanjut");
    cmd_batal = named(new QPushButton(QStringLiteral("&Batalkan"), Frame1), "cmd_batal");
    cmd_Salin = named(new QPushButton(QStringLiteral("&Salin dari..."), Frame1), "cmd_Salin");
    cmd_Salin->setToolTip(QStringLiteral("Salin mata kuliah yang ditawarkan pada tahun dan semester lain"));

    FrameTambahMK = named(new QGroupBox(QStringLiteral("Mata Kuliah yang Ditawarkan"), Frame1), "FrameTambahMK");
    redTitle(FrameTambahMK);
    Label6 = named(new QLabel(QStringLiteral("Mata Kuliah"), FrameTambahMK), "Label6");
    txt_MK = named(new PickerBox(FrameTambahMK), "txt_MK");
    Label5 = named(new QLabel(QStringLiteral("Dosen"), FrameTambahMK), "Label5");
    txt_DN = named(new PickerBox(FrameTambahMK), "txt_DN");
    Label4 = named(new QLabel(QStringLiteral("Jumlah Mahasiswa"), FrameTambahMK), "Label4");
    txt_jumMHS = named(new QLineEdit(FrameTambahMK), "txt_jumMHS");
    setBackground(txt_MK, 255, 255, 128);
    setBackground(txt_DN, 255, 255, 128);
    setBackground(txt_jumMHS, 255, 255, 192);
    txt_jumMHS->setMaxLength(3);
    txt_jumMHS->setToolTip(QStringLiteral("Masukkan Jumlah Mahasiswanya"));
    // Digits only, typed or pasted.
    txt_jumMHS->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), txt_jumMHS));
    txt_jumMHS->setFixedWidth(50);
    // Sends the box's events through eventFilter(), which answers a double-click on it.
    txt_jumMHS->installEventFilter(this);
    lbl_Kelas = named(new QLabel(QStringLiteral("&Kelas"), FrameTambahMK), "lbl_Kelas");
    txt_Kelas = named(new QLineEdit(FrameTambahMK), "txt_Kelas");
    txt_Kelas->setMaxLength(1);
    txt_Kelas->setFixedWidth(30);
    txt_Kelas->setToolTip(
        QStringLiteral("Kosongkan, atau isi A, B, ... bila mata kuliah ditawarkan untuk beberapa kelas"));
    txt_Kelas->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]?")), txt_Kelas));
    // textEdited reports only what the user types, so the setText below does not call this handler
    // again. A typed "b" becomes "B".
    connect(txt_Kelas, &QLineEdit::textEdited, txt_Kelas, [this](const QString &text) {
        if (text != text.toUpper())
            txt_Kelas->setText(text.toUpper());
    });
    lbl_Kelas->setBuddy(txt_Kelas);
    Label6->setBuddy(txt_MK);
    Label5->setBuddy(txt_DN);
    Label4->setBuddy(txt_jumMHS);
    cmdAddMK = named(new QPushButton(QStringLiteral("&Tambah"), FrameTambahMK), "cmdAddMK");
    // Matches the empty boxes; from here on updateAddButton() decides, and it runs only when a
    // text changes.
    cmdAddMK->setEnabled(false);
    cmd_hapus = named(new QPushButton(QStringLiteral("&Hapus"), FrameTambahMK), "cmd_hapus");
    MSHFlexGrid1 = named(new FlexGrid(FrameTambahMK), "MSHFlexGrid1");
    MSHFlexGrid1->setMiddleCutColumn(4); // two classes of one long name stay apart
    // The sum repeats the non-zero column widths in Isi_Grid; change both together. The 24 pixels
    // are added after the conversion from twips.
    MSHFlexGrid1->setMinimumSize(twips(800 + 3000 + 3000 + 1000) + 24, 200);

    // These two are hidden and belong to no layout. They carry the course and lecturer codes that
    // cmdAddMK_Click stores, while the boxes show texts for the user.
    lbl_Kode_MK = named(new QLabel(this), "lbl_Kode_MK");
    lbl_Kode_DN = named(new QLabel(this), "lbl_Kode_DN");
    lbl_Kode_MK->hide();
    lbl_Kode_DN->hide();
}

void Frm_Ditawar_MK::buildLayout()
{
    auto *termLayout = new QGridLayout(frame_tahun);
    auto *yearRow = new QHBoxLayout;
    yearRow->setSpacing(2);
    yearRow->addWidget(lblYear);
    yearRow->addWidget(updYear);
    yearRow->addStretch();
    termLayout->addWidget(Label2, 0, 0, Qt::AlignRight);
    termLayout->addLayout(yearRow, 0, 1);
    auto *semRow = new QHBoxLayout;
    semRow->addWidget(Opt_Ganjil);
    semRow->addWidget(Opt_Genap);
    semRow->addStretch();
    termLayout->addWidget(Label3, 1, 0, Qt::AlignRight);
    termLayout->addLayout(semRow, 1, 1);
    auto *termButtons = new QVBoxLayout;
    termButtons->addWidget(cmd_Lanjut);
    termButtons->addWidget(cmd_batal);
    termButtons->addWidget(cmd_Salin);
    termButtons->addStretch();
    auto *termRow = new QHBoxLayout;
    termRow->addWidget(frame_tahun, 1);
    termRow->addLayout(termButtons);

    auto *entry = new QGridLayout;
    entry->addWidget(Label6, 0, 0);
    entry->addWidget(txt_MK, 0, 1);
    entry->addWidget(Label5, 1, 0);
    entry->addWidget(txt_DN, 1, 1);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(txt_jumMHS);
    countRow->addSpacing(12);
    countRow->addWidget(lbl_Kelas);
    countRow->addWidget(txt_Kelas);
    countRow->addStretch();
    countRow->addWidget(cmdAddMK);
    countRow->addWidget(cmd_hapus);
    entry->addWidget(Label4, 2, 0);
    entry->addLayout(countRow, 2, 1);
    auto *offerLayout = new QVBoxLayout(FrameTambahMK);
    offerLayout->addLayout(entry);
    // The stretch gives spare height to the list and leaves the entry rows as they are.
    offerLayout->addWidget(MSHFlexGrid1, 1);

    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addLayout(termRow);
    frameLayout->addWidget(FrameTambahMK, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Label1, 0, Qt::AlignHCenter);
    main->addWidget(Frame1, 1);
}

void Frm_Ditawar_MK::loadOpening()
{
    // Opening: the term of the latest run, which is most likely the one being
    // worked on; before any run, this year with the semester of today's month.
    const auto &session = rostela::session();
    if (session.lastRun) {
        // A year outside the arrows' range is moved to the nearer end, and a text that is no
        // number reads as 0 and so ends at the minimum. Semester "1" selects GENAP, any other
        // value GANJIL.
        updYear->setValue(qBound(updYear->minimum(), session.lastRun->year.toInt(), updYear->maximum()));
        (session.lastRun->semester == QLatin1String("1") ? Opt_Genap : Opt_Ganjil)->setChecked(true);
    } else {
        updYear->setValue(qBound(updYear->minimum(), session.currentDate().year(), updYear->maximum()));
        (preselectedSemester(session.currentDate()) == QLatin1String("GENAP") ? Opt_Genap : Opt_Ganjil)
            ->setChecked(true);
    }
    // The handlers are not connected yet, so the label and the list are brought up to date by
    // hand. The label comes first, because Isi_Grid takes the year from it.
    lblYear->setText(yearLabelText(updYear->value()));
    Isi_Grid();
}

void Frm_Ditawar_MK::connectSignals()
{
    connect(updYear, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        // Must precede Isi_Grid, which reads the year from this label and would otherwise list the
        // previous year.
        lblYear->setText(yearLabelText(value));
        Isi_Grid();
    });
    // Changing the semester toggles both buttons, one off and one on. Acting only on the one
    // switched on loads the list once per change.
    connect(Opt_Ganjil, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Isi_Grid();
    });
    connect(Opt_Genap, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Isi_Grid();
    });
    connect(txt_MK, &PickerBox::pickRequested, this, &Frm_Ditawar_MK::txt_MK_DblClick);
    connect(txt_DN, &PickerBox::pickRequested, this, &Frm_Ditawar_MK::txt_DN_DblClick);
    for (PickerBox *box : {txt_MK, txt_DN}) {
        connect(box, &PickerBox::rightPressed, this,
            [] { Msg::inform(QStringLiteral("Double KLIK jika ingin mengisi DATA"), kTitle); });
    }
    // textChanged also fires when a program sets the text, so a box filled from a chooser counts
    // like a typed one. The casts give the list a single element type.
    for (QLineEdit *box : {static_cast<QLineEdit *>(txt_MK), static_cast<QLineEdit *>(txt_DN), txt_jumMHS})
        connect(box, &QLineEdit::textChanged, this, &Frm_Ditawar_MK::updateAddButton);
    connect(cmdAddMK, &QPushButton::clicked, this, &Frm_Ditawar_MK::cmdAddMK_Click);
    connect(cmd_hapus, &QPushButton::clicked, this, &Frm_Ditawar_MK::cmd_hapus_Click);
    connect(MSHFlexGrid1, &FlexGrid::rowDoubleClicked, this, &Frm_Ditawar_MK::MSHFlexGrid1_DblClick);
    connect(cmd_Lanjut, &QPushButton::clicked, this, &Frm_Ditawar_MK::cmd_Lanjut_Click);
    connect(cmd_batal, &QPushButton::clicked, this, [this] {
        // A copy is stored at once; leaving does not take it back.
        if (m_copiedHere > 0)
            Msg::inform(QStringLiteral("%1 mata kuliah yang disalin tetap tersimpan pada %2 %3. Hapus yang tidak "
                                       "jadi ditawarkan dengan tombol \"Hapus\".")
                            .arg(m_copiedHere)
                            .arg(shownYear(), semesterWord()),
                kTitle);
        // Closes in either case; the notice about copied courses only informs and offers no way
        // back.
        close();
    });
    connect(cmd_Salin, &QPushButton::clicked, this, &Frm_Ditawar_MK::cmd_Salin_Click);
}

QString Frm_Ditawar_MK::shownYear() const
{
    return lblYear->text().trimmed();
}

QString Frm_Ditawar_MK::semesterWord() const
{
    return Opt_Ganjil->isChecked() ? QStringLiteral("GANJIL") : QStringLiteral("GENAP");
}

void Frm_Ditawar_MK::updateAddButton()
{
    // Checks only that the three boxes are filled. The class letter may stay empty, and the hidden
    // codes are not looked at.
    cmdAddMK->setEnabled(!txt_MK->text().isEmpty() && !txt_DN->text().isEmpty() && !txt_jumMHS->text().isEmpty());
}

void Frm_Ditawar_MK::Isi_Grid()
{
    withErrorTrap([&] {
        // The records are fetched before load() starts, so a failed query leaves the previous rows
        // in place. Column positions matter elsewhere: MSHFlexGrid1_DblClick takes the key from
        // hidden column 0 and the course name from column 4. Headings and widths must stay in
        // step, nine of each.
        MSHFlexGrid1->load(offeredCourses(Conn_DB(), shownYear(), semesterDigit(semesterWord())),
            QStringLiteral(" Ko_TWR | THN | Kode MK | SEMS | Mata Kuliah | SKS | Dosen | Kode DN | Jumlah MHS "),
            {0, 0, 800, 0, 3000, 0, 3000, 0, 1000});
    });
}

void Frm_Ditawar_MK::txt_MK_DblClick()
{
    // Set before the chooser opens, so that the mode is already in place while it is being
    // created. closeEvent() puts it back to None.
    rostela::session().Browse_Mode = rostela::BrowseMode::TawarkanMK;
    FormRegistry::open<Frm_Browse_MK>();
}

void Frm_Ditawar_MK::txt_DN_DblClick()
{
    rostela::session().Browse_Mode = rostela::BrowseMode::TawarkanMK;
    FormRegistry::open<Frm_Browse_DN>();
}

void Frm_Ditawar_MK::cmdAddMK_Click()
{
    // The course and the lecturer go in by their codes from the hidden labels, not by the texts in
    // the boxes.
    const NewOffer offer {lbl_Kode_MK->text(), lbl_Kode_DN->text(), shownYear(), semesterDigit(semesterWord()),
        txt_jumMHS->text(), txt_Kelas->text()};
    QString code;
    // There are three outcomes: false means an error that was trapped, true with an empty code
    // means the course is already offered, and true with a code means it was added.
    const bool added = withErrorTrap([&] { code = addOfferedCourse(Conn_DB(), offer); });
    if (!added)
        return;
    if (code.isEmpty()) {
        // The way to a second offer of the course: parallel classes.
        Msg::inform(QString::fromUtf8(kMsgAlreadyOffered)
                + (offer.kelas.isEmpty()
                        ? QStringLiteral("\r\nUntuk beberapa kelas paralel, isi Kelas (A, B, ...) pada setiap tawaran.")
                        : QString()),
            kTitle, Msg::Icon::Information);
        // The boxes keep their contents, so the user only has to put in a class letter and add
        // again.
        return;
    }
    Isi_Grid();
    // The term is fixed once it has an offered course.
    frame_tahun->setEnabled(false);
    // Emptying the boxes also disables the add button through updateAddButton(), so a second click
    // cannot store the same entry again.
    txt_MK->clear();
    txt_DN->clear();
    txt_jumMHS->clear();
    txt_Kelas->clear();
    txt_MK->setFocus();
}

void Frm_Ditawar_MK::cmd_hapus_Click()
{
    // Deletes nothing itself; the deletion runs from the list, by double-click or the Delete key.
    Msg::inform(QStringLiteral("Untuk menghapus, doubel klik pada mata kuliah yang ingin dihapus pada tabel"), kTitle);
}

void Frm_Ditawar_MK::MSHFlexGrid1_DblClick()
{
    // Delete pressed in an empty list arrives here as well, with no row to remove.
    if (MSHFlexGrid1->rowCount() == 0)
        return;
    // With no current row currentRow() is -1, which becomes the first row; the question that
    // follows names the course before anything is deleted.
    const int row = qMax(0, MSHFlexGrid1->currentRow());
    if (!Msg::ask(QStringLiteral("HAPUS : ") + MSHFlexGrid1->shown(row, 4)
                + QStringLiteral("\r\nDARI DAFTAR YANG DITAWARKAN ?"),
            kTitle))
        return;
    // The key is the stored text of the hidden first column, read before the reload replaces the
    // items.
    const QString code = MSHFlexGrid1->stored(row, 0);
    withErrorTrap([&] { deleteOfferedCourse(Conn_DB(), code); });
    // Also runs after a failed deletion, so that the list shows what the database holds.
    Isi_Grid();
}

void Frm_Ditawar_MK::cmd_Lanjut_Click()
{
    // The rows in the list stand for the term's courses, so an empty list keeps the user here.
    if (MSHFlexGrid1->rowCount() == 0) {
        Msg::inform(QStringLiteral("Isikan mata kuliah yang\r\nditawarkan terlebih dahulu."), kTitle);
        return;
    }
    const QString word = semesterWord();
    Frm_Ketersediaan_DN *next = FormRegistry::open<Frm_Ketersediaan_DN>();
    // The next window receives the term as year, semester word and semester digit. All three are
    // read from this window's widgets, which is why it closes last.
    next->txt_tahun->setText(shownYear());
    next->txt_semester->setText(word);
    next->Lbl_Sems->setText(semesterDigit(word));
    close();
}

void Frm_Ditawar_MK::cmd_Salin_Click()
{
    // Taken once, so that the filter, the preselection and the copy all work on the same target
    // term.
    const Term shown {shownYear(), semesterDigit(semesterWord())};
    QList<OfferedTerm> terms;
    if (!withErrorTrap([&] { terms = offeredTerms(Conn_DB()); }))
        return;
    // A term cannot be its own source, so the shown one is taken out of the choices.
    terms.erase(
        std::remove_if(terms.begin(), terms.end(), [&](const OfferedTerm &t) { return t.term == shown; }), terms.end());
    if (terms.isEmpty()) {
        Msg::inform(QStringLiteral("Belum ada mata kuliah yang ditawarkan pada tahun dan semester lain."), kTitle);
        return;
    }
    // The latest earlier term of the same semester, which offers the same curriculum
    // semesters; else the latest earlier term; else the first.
    int preselected = 0;
    int sameSemester = -1;
    for (int i = 0; i < terms.size(); ++i) {
        const Term &t = terms.at(i).term;
        // Year and semester are compared as one joined text, so "20231" comes before "20240"; this
        // needs years of equal length. The last match wins, which makes it the latest only when
        // the terms come in ascending order. With "20220", "20230", "20231" and "20240" shown,
        // preselected ends at 2 and sameSemester at 1, so entry 1 is offered.
        if (t.year + t.semester < shown.year + shown.semester) {
            preselected = i;
            if (t.semester == shown.semester)
                sameSemester = i;
        }
    }
    if (sameSemester >= 0)
        preselected = sameSemester;
    Frm_Salin_MK chooser(terms, preselected, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const Term from = chooser.chosenTerm();
    CopiedOffers outcome;
    if (!withErrorTrap(
            [&] { outcome = copyOfferedCourses(Conn_DB(), from.year, from.semester, shown.year, shown.semester); }))
        return;
    Isi_Grid();
    // Like an added course, a copied one fixes the term.
    if (outcome.copied > 0)
        frame_tahun->setEnabled(false);
    // Adds up over several copies while the window lives; the cancel button reports the total.
    // Courses that were already offered are not counted.
    m_copiedHere += outcome.copied;
    Msg::inform(QStringLiteral("%1 mata kuliah disalin, %2 sudah ada.").arg(outcome.copied).arg(outcome.alreadyOffered),
        kTitle);
}

bool Frm_Ditawar_MK::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txt_jumMHS && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Msg::inform(QStringLiteral("Langsung Masukan Jumlah Mahasiswa\r\npada kotak isian."), kTitle);
        // The double-click stops here and the edit box does not see it, so it selects no text.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_Ditawar_MK::closeEvent(QCloseEvent *event)
{
    // Keeps this window's browse mode from applying to choosers opened after it is gone. Closing
    // asks nothing, since changes to the list are already stored; only an entry not yet added is
    // lost.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    event->accept();
}

void Frm_Ditawar_MK::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rostela::fixChildFrame(this);
}
