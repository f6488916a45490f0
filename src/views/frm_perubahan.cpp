/*
 * Compares a term's timetable with one of its published versions, lists the changed meetings by
 * lecturer and saves them as a PDF or as calendar files. showTerm reads all versions, picks the
 * one to start from and passes its number to showSince, which loads the changes and builds the
 * tree; the chooser leads to showSince too. m_term and m_since say what is compared, and both ways
 * of saving use them. The PDF is made from the changes already in memory, while the calendars are
 * worked out from the database again.
 */
#include "views/frm_perubahan.h"

#include "data/database.h"
#include "data/stored_terms.h"
#include "edit/timetable_versions.h"
#include "output/change_list_print.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/tree_fit.h"
#include "views/calendar_update.h"
#include "views/output_toolbar.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace rostela;

Frm_Perubahan::Frm_Perubahan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Perubahan"));
    setWindowTitle(QString::fromUtf8(kChangeListTitle));
    setSizeGripEnabled(true);
    lblTerm = new QLabel(this);
    lblTerm->setObjectName(QStringLiteral("lblTerm"));
    QFont bold = lblTerm->font();
    bold.setBold(true);
    lblTerm->setFont(bold);
    cboVersi = new QComboBox(this);
    cboVersi->setObjectName(QStringLiteral("cboVersi"));
    auto *versiLabel = new QLabel(QStringLiteral("&Dibanding versi:"), this);
    versiLabel->setBuddy(cboVersi);
    lstUbah = new QTreeWidget(this);
    lstUbah->setObjectName(QStringLiteral("lstUbah"));
    lstUbah->setColumnCount(ColumnCount);
    lstUbah->setHeaderLabels(changeListHeader());
    lstUbah->setAlternatingRowColors(true);
    lblJumlah = new QLabel(this);
    lblJumlah->setObjectName(QStringLiteral("lblJumlah"));
    cmd_Pdf = new QPushButton(QStringLiteral("Simpan &PDF..."), this);
    cmd_Pdf->setObjectName(QStringLiteral("cmd_Pdf"));
    cmd_Pdf->setAutoDefault(false);
    cmd_Kalender = new QPushButton(QStringLiteral("Simpan &Kalender..."), this);
    cmd_Kalender->setObjectName(QStringLiteral("cmd_Kalender"));
    cmd_Kalender->setAutoDefault(false);
    cmd_Kalender->setToolTip(QStringLiteral("Kalender (.ics) pembaruan untuk dosen yang jadwalnya berubah"));
    cmd_Tutup = new QPushButton(QStringLiteral("&Tutup"), this);
    cmd_Tutup->setObjectName(QStringLiteral("cmd_Tutup"));
    cmd_Tutup->setAutoDefault(false);
    connect(cmd_Pdf, &QPushButton::clicked, this, &Frm_Perubahan::savePdf);
    connect(cmd_Kalender, &QPushButton::clicked, this, &Frm_Perubahan::saveCalendars);
    connect(cmd_Tutup, &QPushButton::clicked, this, &QDialog::close);
    // activated comes from the user's choice and not from setCurrentIndex, so showTerm can fill
    // the chooser without loading the changes twice.
    connect(cboVersi, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_versions.size())
            return;
        const TimetableVersion &v = m_versions.at(index);
        // The chosen version may be of another term, and showSince reads the changes of m_term, so
        // m_term is set first.
        m_term = v.term;
        lblTerm->setText(termText(m_term.year, m_term.semester));
        showSince(v.number);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(lblTerm, 1);
    top->addWidget(versiLabel);
    top->addWidget(cboVersi);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblJumlah, 1);
    bottom->addWidget(cmd_Pdf);
    bottom->addWidget(cmd_Kalender);
    bottom->addWidget(cmd_Tutup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstUbah, 1);
    layout->addLayout(bottom);
    resize(960, 440);
}

// Reads and sorts the versions, picks the row to start from and leaves the rest to showSince. The
// members and the chooser are not touched until a version has been found, so a failed read or an
// empty list leaves the window as it was.
bool Frm_Perubahan::showTerm(const Term &term)
{
    QList<TimetableVersion> versions;
    if (!withErrorTrap([&] { versions = listVersions(Conn_DB()); }))
        return false;
    if (versions.isEmpty()) {
        Msg::inform(QString::fromUtf8(kMsgNoVersion), QString::fromUtf8(kChangeListTitle), Msg::Icon::Information);
        return false;
    }
    // Every term's versions, so that another term's are at hand too: by term, oldest first.
    std::stable_sort(versions.begin(), versions.end(), [](const TimetableVersion &a, const TimetableVersion &b) {
        if (a.term.year != b.term.year)
            return a.term.year < b.term.year;
        return a.term.semester != b.term.semester ? a.term.semester < b.term.semester : a.number < b.number;
    });
    // Only the number of different terms matters: with more than one, each title in the chooser
    // gets its term in front.
    QSet<QString> terms;
    for (const TimetableVersion &v : versions)
        terms.insert(v.term.year + QLatin1Char('/') + v.term.semester);
    int shown = -1;
    for (int i = 0; i < versions.size(); ++i) {
        // No break here: a term's versions stand in rising order of number, so the last match is
        // the latest. With versions 1, 2 and 3 of the term, shown ends on the row of 3.
        if (versions.at(i).term.year == term.year && versions.at(i).term.semester == term.semester)
            shown = i;
    }
    if (shown < 0) {
        // Nothing of this term was sent: the version published last, of whichever term.
        shown = 0;
        for (int i = 1; i < versions.size(); ++i) {
            // With >= the later row wins a tie: times 10, 12, 12 move shown from row 0 to 1 and
            // then to 2.
            if (versions.at(i).publishedAt >= versions.at(shown).publishedAt)
                shown = i;
        }
    }
    // Kept in the order of the rows added below, because the chooser's index is used directly on
    // m_versions.
    m_versions = versions;
    cboVersi->clear();
    for (const TimetableVersion &v : versions)
        cboVersi->addItem(terms.size() > 1 ? termText(v.term) + QStringLiteral(", ") + versionTitle(v) : versionTitle(v));
    cboVersi->setCurrentIndex(shown);
    m_term = versions.at(shown).term;
    lblTerm->setText(termText(m_term.year, m_term.semester));
    return showSince(versions.at(shown).number);
}

// Loads the changes of m_term into m_changes and builds the tree from them, so m_term has to be
// set before the call. m_since is taken over only after a successful read.
bool Frm_Perubahan::showSince(int number)
{
    if (!withErrorTrap([&] { m_changes = changesSince(Conn_DB(), m_term, number); }))
        return false;
    m_since = number;
    lstUbah->clear();
    QTreeWidgetItem *group = nullptr;
    QSet<QString> lecturers;
    for (const ScheduleChange &c : m_changes) {
        // The changes of one lecturer have to stand next to each other, as each change of name
        // starts a heading. The set holds a name once even if it came back later, so the total
        // below counts lecturers and not headings.
        if (!group || group->text(MataKuliah) != c.namaDn) {
            group = new QTreeWidgetItem(lstUbah, {c.namaDn});
            QFont f = group->font(MataKuliah);
            f.setBold(true);
            group->setFont(MataKuliah, f);
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
            lecturers.insert(c.namaDn);
        }
        // Keeps the parts of a schedule on one line in the tree; savePdf puts line breaks there
        // instead.
        const QString between = QStringLiteral(", ");
        auto *item = new QTreeWidgetItem(group, {c.namaMk, QString::number(c.pertemuan),
            changeScheduleText(ChangeSide::Old, c.oldDate, c.oldSession, c.oldHours, c.oldRoom, between),
            changeScheduleText(ChangeSide::New, c.newDate, c.newSession, c.newHours, c.newRoom, between)});
        item->setTextAlignment(Pertemuan, Qt::AlignCenter);
    }
    fitTreeToTexts(lstUbah, this);
    lblJumlah->setText(m_changes.isEmpty() ? QStringLiteral("Tidak ada pertemuan yang berubah.")
                                           : QStringLiteral("%1 pertemuan berubah, %2 dosen terdampak.")
                                                 .arg(m_changes.size())
                                                 .arg(lecturers.size()));
    // Without changes there is nothing to print. The calendar button is left as it is, since
    // saveCalendars finds out for itself whether there are files and says so when there are none.
    cmd_Pdf->setEnabled(!m_changes.isEmpty());
    return true;
}

// One update file per lecturer whose calendar changed since the version: his calendar
// program applies it over the file he was sent then.
void Frm_Perubahan::saveCalendars()
{
    const QString title = QString::fromUtf8(kChangeListTitle);
    QVector<NamedDocument> files;
    // Worked out before the folder is asked for, so that the user does not choose one when there
    // is nothing to save.
    if (!withErrorTrap([&] { files = calendarUpdateFiles(Conn_DB(), m_term, m_since, QDateTime::currentDateTimeUtc()); }))
        return;
    if (files.isEmpty()) {
        Msg::inform(QStringLiteral("Tidak ada kalender dosen yang berubah sejak versi %1.").arg(m_since), title,
            Msg::Icon::Information);
        return;
    }
    const QString folder = OutputDialogs::askFolderName(this, QStringLiteral("Simpan Kalender ke Folder"), QString());
    if (folder.isEmpty())
        return;
    try {
        // A failed write returns from the handler below, so the closing message is reached only
        // when saveFileSet came back without an OutputError.
        saveFileSet(folder, files);
    } catch (const OutputError &e) {
        Msg::inform(e.text(), title, Msg::Icon::Warning);
        return;
    }
    Msg::inform(QStringLiteral("Kalender pembaruan untuk %1 dosen disimpan di\r\n%2\r\nKirim setiap file kepada "
                               "dosennya; program kalendernya memindah, menambah dan membatalkan pertemuan.")
                    .arg(files.size())
                    .arg(QDir::toNativeSeparators(folder)),
        title, Msg::Icon::Information);
}

// Prints m_changes as last loaded, without reading the database, so its lines are those of the
// list on screen.
void Frm_Perubahan::savePdf()
{
    const QString path = OutputDialogs::askSaveName(
        this, QStringLiteral("Simpan PDF"), QStringLiteral("perubahan-jadwal.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QVector<ChangeListLecturer> lecturers;
    for (const ScheduleChange &c : m_changes) {
        // Starts a lecturer's entry when the name changes, by the same rule as the headings in
        // showSince: A, A, B gives A with two lines and B with one.
        if (lecturers.isEmpty() || lecturers.last().namaDn != c.namaDn)
            lecturers.append({c.namaDn, {}});
        const QString between = QStringLiteral("\n");
        lecturers.last().lines.append({c.namaMk, QString::number(c.pertemuan),
            changeScheduleText(ChangeSide::Old, c.oldDate, c.oldSession, c.oldHours, c.oldRoom, between),
            changeScheduleText(ChangeSide::New, c.newDate, c.newSession, c.newHours, c.newRoom, between)});
    }
    const QString subtitle
        = termText(m_term.year, m_term.semester) + QStringLiteral(", dibanding versi %1").arg(m_since);
    try {
        saveDocument(path, [&](QIODevice &out) { writeChangeListPdf(lecturers, subtitle, QDate::currentDate(), out); });
    } catch (const OutputError &e) {
        Msg::inform(e.text(), QString::fromUtf8(kChangeListTitle), Msg::Icon::Warning);
    }
}
