/*
 * Offers the outputs of a timetable window and carries each one through. A typical action loads
 * its data through the callbacks in m_source, asks for a file or folder name, and only then
 * writes; a failed load, an empty timetable or a cancelled name ends it early. Names and previews
 * go through hooks shared by the whole program, with the Qt dialogs as the fallback. The folder of
 * a successful save is kept in the session and proposed for the next one.
 */
#include "views/output_toolbar.h"

#include "data/session.h"
#include "grids/semester_grid.h"
#include "output/csv_export.h"
#include "output/html_site.h"
#include "output/ics_export.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"
#include "output/page_layout.h"
#include "output/teaching_list_print.h"
#include "output/xlsx_export.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/status_line.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>

namespace rostela {

namespace {

// A static inside the function is made on first use, so no other static has to exist before it.
// The reference lets the setter replace the chooser; while it is empty, the file dialog is used.
OutputDialogs::SaveName &saveNameHook()
{
    static OutputDialogs::SaveName hook;
    return hook;
}

OutputDialogs::FolderName &folderNameHook()
{
    static OutputDialogs::FolderName hook;
    return hook;
}

OutputDialogs::Preview &previewHook()
{
    static OutputDialogs::Preview hook;
    return hook;
}

// The wait cursor while a document is made.
struct Busy {
    // Override cursors stack, so each one set needs one restore. The destructor does this on
    // exceptions as well. Placed inside a try block or a trapped lambda, it has restored the
    // cursor before the error is handled.
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};

// An empty path means the user cancelled and must stay empty, as callers test for that. With
// ".pdf", "jadwal.PDF" is kept and "jadwal.txt" becomes "jadwal.txt.pdf".
QString withSuffix(QString path, const QString &suffix)
{
    if (!path.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

// Reads the database for the terms in the name, so call it inside an error trap.
QString teachingListStem(const QSqlDatabase &db)
{
    return fileStem(QStringLiteral("daftar-mengajar"), timetableTermsOfOffers(db));
}

} // namespace

namespace OutputDialogs {
// The chooser stays in force for every tool bar and for askSaveName until another is set.
void setSaveName(SaveName chooser)
{
    saveNameHook() = std::move(chooser);
}
// Gives back the name as chosen; unlike askFileName it adds no suffix.
QString askSaveName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)
{
    return saveNameHook() ? saveNameHook()(parent, caption, proposed, filter)
                          : QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}
QString askFolderName(QWidget *parent, const QString &caption, const QString &proposed)
{
    return folderNameHook() ? folderNameHook()(parent, caption, proposed)
                            : QFileDialog::getExistingDirectory(parent, caption, proposed);
}
void setFolderName(FolderName chooser)
{
    folderNameHook() = std::move(chooser);
}
void setPreview(Preview preview)
{
    previewHook() = std::move(preview);
}
} // namespace OutputDialogs

// The view decides which actions exist beyond the common ones. Those a view lacks stay null, so
// outside users must test cmd_Kalender and the teaching list members before using them.
OutputToolBar::OutputToolBar(OutputSource source, QWidget *parent) : QToolBar(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("OutputToolBar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    setFloatable(false);

    cmd_Cetak = addAction(QStringLiteral("Cetak..."), this, &OutputToolBar::printTimetable);
    cmd_Cetak->setShortcut(QKeySequence::Print);
    cmd_Cetak->setToolTip(QStringLiteral("Cetak (Ctrl+P)"));
    cmd_Pdf = addAction(QStringLiteral("Simpan PDF..."), this, &OutputToolBar::saveTimetablePdf);
    cmd_Excel = addAction(QStringLiteral("Simpan Excel..."), this, &OutputToolBar::saveWorkbook);
    cmd_Csv = addAction(QStringLiteral("Simpan CSV..."), this, &OutputToolBar::saveCsv);
    cmd_Web = addAction(QStringLiteral("Simpan Web..."), this, &OutputToolBar::saveWebSite);
    cmd_Web->setToolTip(
        QStringLiteral("Jadwal semester ini sebagai halaman web: per semester, per dosen, semua mata kuliah"));
    // Read from m_source, since the source parameter has already been moved from.
    if (m_source.view == TimetableView::Lecturer) {
        addSeparator();
        auto *menu = new QMenu(this);
        cmd_Daftar_Cetak = menu->addAction(QStringLiteral("Cetak..."), this, &OutputToolBar::printTeachingLists);
        cmd_Daftar_Pdf = menu->addAction(QStringLiteral("Simpan PDF..."), this, &OutputToolBar::saveTeachingListPdf);
        m_daftar = new QToolButton(this);
        m_daftar->setObjectName(QStringLiteral("cmd_Daftar"));
        m_daftar->setText(QStringLiteral("Daftar Mengajar..."));
        m_daftar->setToolTip(QStringLiteral("Daftar mengajar setiap dosen, satu dosen per halaman"));
        m_daftar->setMenu(menu);
        // The button has no action of its own, so a single click opens the menu.
        m_daftar->setPopupMode(QToolButton::InstantPopup);
        addWidget(m_daftar);
        cmd_Kalender = addAction(QStringLiteral("Simpan Kalender..."), this, &OutputToolBar::saveCalendars);
        cmd_Kalender->setToolTip(QStringLiteral("Satu file kalender (.ics) untuk setiap dosen"));
    }
    if (m_source.view == TimetableView::Semester) {
        addSeparator();
        // The same member as in the lecturer view, but here it saves one file rather than one per
        // lecturer.
        cmd_Kalender = addAction(QStringLiteral("Simpan Kalender..."), this, &OutputToolBar::saveSemesterCalendar);
        cmd_Kalender->setToolTip(QStringLiteral("File kalender (.ics) semester ini"));
        cmd_Excel->setToolTip(QStringLiteral("Satu lembar kerja untuk setiap semester"));
    }
    // Runs after the additions for the view so that they are covered too. The list also holds
    // separators and the action that addWidget made for the teaching list button, which has no
    // text; the test below passes over both.
    for (QAction *action : actions()) {
        // A tool button would drop the "..." that says a dialog follows.
        if (!action->isSeparator() && !action->text().isEmpty())
            action->setIconText(action->text());
        // Reachable with Tab like any other button of the window.
        if (QWidget *button = widgetForAction(action))
            button->setFocusPolicy(Qt::StrongFocus);
    }
    if (m_daftar)
        m_daftar->setFocusPolicy(Qt::StrongFocus);
}

// The remembered folder may have been removed since, so it is used only while it still exists.
// After it come the documents folder and then the home folder.
QString OutputToolBar::proposedPath(const QString &fileName)
{
    // The folder of the last save first: a term's documents mostly go together.
    const QString last = session().lastSaveFolder;
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QDir(last).filePath(fileName);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

// Fills doc for the window's view. On false the user has already been told, so callers simply
// return.
bool OutputToolBar::loadDocument(TimetableDocument &doc, MonthNames months, LecturerCells cells)
{
    const bool loaded = withErrorTrap([&] {
        Busy busy;
        // The database callback must be set, as calling an empty std::function throws. The term
        // and semester callbacks may be missing and are then replaced by default values.
        const QSqlDatabase db = m_source.database();
        if (m_source.view == TimetableView::Course) {
            const Term term = m_source.term ? m_source.term() : Term {};
            doc = courseDocument(db, term.year, term.semester, months);
        } else if (m_source.view == TimetableView::Semester) {
            doc = semesterDocument(db, m_source.term ? m_source.term() : Term {},
                m_source.semesterMk ? m_source.semesterMk() : QString(), months);
        } else if (m_source.view == TimetableView::Room) {
            doc = roomDocument(db, m_source.term ? m_source.term() : Term {}, months);
        } else {
            // The lecturer view is the only one that heeds cells; months reaches all four.
            doc = lecturerDocument(db, m_source.term ? m_source.term() : Term {}, months, cells);
        }
    });
    if (!loaded)
        return false;
    // A timetable without rows loads without error, so it is recognised by the flag on its grid.
    if (doc.grid.showsEmptyMessage()) {
        Msg::inform(kEmptyTimetableText, kEmptyTimetableTitle, Msg::Icon::Information);
        return false;
    }
    return true;
}

// Same contract as loadDocument: false means that the user has been told. No term is passed, so
// the lists do not follow the window's term.
bool OutputToolBar::loadTeachingLists(QVector<TeachingList> &lists)
{
    if (!withErrorTrap([&] {
            Busy busy;
            lists = queryTeachingLists(m_source.database());
        }))
        return false;
    if (lists.isEmpty()) {
        Msg::inform(kEmptyTimetableText, kEmptyTimetableTitle, Msg::Icon::Information);
        return false;
    }
    return true;
}

// A cancelled dialog comes through as an empty string, because withSuffix leaves that alone.
QString OutputToolBar::askFileName(
    const QString &caption, const QString &stem, const QString &suffix, const QString &filter)
{
    const QString proposed = proposedPath(stem + suffix);
    const QString chosen = saveNameHook() ? saveNameHook()(window(), caption, proposed, filter)
                                          : QFileDialog::getSaveFileName(window(), caption, proposed, filter);
    return withSuffix(chosen, suffix);
}

// Catches OutputError only; any other exception passes on to the caller. The slots here ignore the
// result because the message or the status line has already told the user.
bool OutputToolBar::save(const QString &path, const std::function<void(QIODevice &)> &write)
{
    try {
        Busy busy;
        saveDocument(path, write);
        // Set only once saveDocument has returned, so a failed save leaves the earlier folder in
        // place.
        session().lastSaveFolder = QFileInfo(path).absolutePath();
        StatusLine::set(QStringLiteral("Tersimpan: %1").arg(QDir::toNativeSeparators(path)));
        return true;
    } catch (const OutputError &e) {
        Msg::inform(e.text(), m_source.topic, Msg::Icon::Warning);
        return false;
    }
}

// Does not return before the hook or the dialog has finished. The callers' paint functions rely on
// this, as they hold references to their local documents.
void OutputToolBar::preview(const QPageLayout &layout, const std::function<void(QPrinter *)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    // Painting is started from the dialog's signal, and an exception must not escape through Qt's
    // signal handling. It is therefore turned into a message right here.
    auto guarded = [this, paint](QPrinter *target) {
        try {
            paint(target);
        } catch (const OutputError &e) {
            Msg::inform(e.text(), m_source.topic, Msg::Icon::Warning);
        }
    };
    if (previewHook()) {
        previewHook()(window(), printer, guarded);
        return;
    }
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setWindowTitle(QStringLiteral("Cetak"));
    // Large enough to read a page; the dialog's own size shows barely half of one.
    if (const QScreen *screen = window()->screen()) {
        // A free area of 1920 by 1040 gives 1632 by 884, cut to 1100 by 800. One of 1280 by 720
        // gives 1088 by 612, which stays as it is.
        const QSize room = screen->availableGeometry().size() * 0.85;
        dialog.resize(std::min(room.width(), 1100), std::min(room.height(), 800));
    }
    // The signal comes again whenever the preview has to be redrawn, so paint must be able to run
    // repeatedly and give the same pages.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, guarded);
    dialog.exec();
}

void OutputToolBar::printTimetable()
{
    TimetableDocument doc;
    if (!loadDocument(doc))
        return;
    // Taken once, so that every repaint and the printed copy bear the same date even past
    // midnight.
    const QDate today = session().currentDate();
    preview(timetablePageLayout(), [&doc, today](QPrinter *printer) {
        // The page range is read at painting time because the user may set it in the dialog; both
        // ends are 0 when no range was chosen.
        paintTimetable(doc, *printer, today, printer->fromPage(), printer->toPage());
    });
}

// The document is loaded before the name is asked for, so nobody picks a file for an empty
// timetable.
void OutputToolBar::saveTimetablePdf()
{
    TimetableDocument doc;
    if (!loadDocument(doc))
        return;
    const QString path = askFileName(
        QStringLiteral("Simpan PDF"), doc.fileStem, QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const QDate today = session().currentDate();
    save(path, [&doc, today](QIODevice &out) { writeTimetablePdf(doc, today, out); });
}

// Each view gets its own kind of workbook, but all begin with loadDocument, which stops on an
// empty timetable. In the semester branch doc serves only for that check, and the sheets come from
// a second load.
void OutputToolBar::saveWorkbook()
{
    TimetableDocument doc;
    if (!loadDocument(doc))
        return;
    if (m_source.view == TimetableView::Semester) {
        QVector<TimetableDocument> semesters;
        if (!withErrorTrap([&] {
                Busy busy;
                semesters = semesterDocuments(m_source.database(), m_source.term ? m_source.term() : Term {});
            }))
            return;
        const Term term = m_source.term ? m_source.term() : Term {};
        // Named after the term rather than with doc.fileStem, since the workbook holds more than
        // the semester shown.
        const QString path
            = askFileName(QStringLiteral("Simpan Excel"), fileStem(QStringLiteral("jadwal-semester"), {term}),
                QStringLiteral(".xlsx"), QStringLiteral("Excel (*.xlsx)"));
        if (path.isEmpty())
            return;
        save(path, [&semesters](QIODevice &out) { writeSemesterWorkbook(semesters, out); });
        return;
    }
    if (m_source.view == TimetableView::Room) {
        const QString path = askFileName(
            QStringLiteral("Simpan Excel"), doc.fileStem, QStringLiteral(".xlsx"), QStringLiteral("Excel (*.xlsx)"));
        if (path.isEmpty())
            return;
        // The sheet holds a pointer to doc, so doc must live until save returns.
        save(path, [&doc](QIODevice &out) { writeWorkbook({WorkbookSheet {doc.title, &doc}}, {}, out, false); });
        return;
    }
    // The course and lecturer views remain. Their workbook is loaded apart from doc, which still
    // supplies the file name.
    TimetableWorkbook book;
    if (!withErrorTrap([&] {
            Busy busy;
            const QSqlDatabase db = m_source.database();
            const Term shown = m_source.term ? m_source.term() : Term {};
            book = loadTimetableWorkbook(db, shown);
        }))
        return;
    const QString path = askFileName(
        QStringLiteral("Simpan Excel"), doc.fileStem, QStringLiteral(".xlsx"), QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    save(path, [&book](QIODevice &out) { writeTimetableWorkbook(book, out); });
}

void OutputToolBar::saveCsv()
{
    TimetableDocument doc;
    // The window's cells as the program has always written them.
    if (!loadDocument(doc, MonthNames::AsTheWindow, LecturerCells::Times))
        return;
    const QString path = askFileName(
        QStringLiteral("Simpan CSV"), doc.fileStem, QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    save(path, [&doc](QIODevice &out) { writeGridCsv(doc.grid, out); });
}

// The document gives the check for an empty timetable and the file name. The calendar is made from
// the rows queried below, since the grid holds display text.
void OutputToolBar::saveSemesterCalendar()
{
    TimetableDocument doc;
    if (!loadDocument(doc))
        return;
    SemesterTimetable semester;
    const Term term = m_source.term ? m_source.term() : Term {};
    if (!withErrorTrap([&] {
            Busy busy;
            semester = querySemesterTimetable(
                m_source.database(), term.year, term.semester, m_source.semesterMk ? m_source.semesterMk() : QString());
        }))
        return;
    const QString path = askFileName(
        QStringLiteral("Simpan Kalender"), doc.fileStem, QStringLiteral(".ics"), QStringLiteral("Kalender (*.ics)"));
    if (path.isEmpty())
        return;
    // One UTC time for the whole file, so that its entries do not differ by the moment each was
    // written.
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    const QString name = termText(term.year, term.semester);
    save(path, [&semester, name, stamp](QIODevice &out) { writeSemesterCalendar(semester, name, stamp, out); });
}

// Builds the site from the term alone, so it does not go through loadDocument and works alike in
// every view.
void OutputToolBar::saveWebSite()
{
    const Term term = m_source.term ? m_source.term() : Term {};
    QVector<CourseTimetableRow> rows;
    // These rows only show whether the term has a timetable; htmlSiteFiles gets the database and
    // does its own reading.
    if (!withErrorTrap([&] { rows = queryCourseTimetable(m_source.database(), term.year, term.semester); }))
        return;
    if (rows.isEmpty()) {
        Msg::inform(kEmptyTimetableText, kEmptyTimetableTitle, Msg::Icon::Information);
        return;
    }
    const QString caption = QStringLiteral("Simpan Web ke Folder");
    const QString proposed = proposedPath(fileStem(QStringLiteral("jadwal-web"), {term}));
    const QString folder = folderNameHook() ? folderNameHook()(window(), caption, proposed)
                                            : QFileDialog::getExistingDirectory(window(), caption, proposed);
    if (folder.isEmpty())
        return;
    QVector<NamedDocument> files;
    // The set is put together before saveFileSet is called, so an error here ends the action with
    // nothing written to the folder.
    if (!withErrorTrap([&] {
            Busy busy;
            files = htmlSiteFiles(m_source.database(), term, QDateTime::currentDateTimeUtc(), session().currentDate());
        }))
        return;
    try {
        Busy busy;
        saveFileSet(folder, files);
    } catch (const OutputError &e) {
        Msg::inform(e.text(), m_source.topic, Msg::Icon::Warning);
        return;
    }
    // lastSaveFolder is left as it was, so the next document is not proposed inside the site's
    // folder.
    Msg::inform(QStringLiteral("Halaman web disimpan di\r\n%1\r\nBuka index.html untuk melihatnya.")
                    .arg(QDir::toNativeSeparators(folder)),
        m_source.topic, Msg::Icon::Information);
}

void OutputToolBar::printTeachingLists()
{
    QVector<TeachingList> lists;
    if (!loadTeachingLists(lists))
        return;
    const QDate today = session().currentDate();
    // The lists are read once and painted from memory on each redraw; they outlive the preview
    // because preview waits for it to close.
    preview(teachingListPageLayout(), [&lists, today](QPrinter *printer) {
        paintTeachingLists(lists, *printer, today, printer->fromPage(), printer->toPage());
    });
}

void OutputToolBar::saveTeachingListPdf()
{
    QVector<TeachingList> lists;
    if (!loadTeachingLists(lists))
        return;
    QString stem;
    // The name needs a query of its own after the lists are loaded, hence a second trap.
    if (!withErrorTrap([&] { stem = teachingListStem(m_source.database()); }))
        return;
    const QString path = askFileName(
        QStringLiteral("Simpan Daftar Mengajar"), stem, QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const QDate today = session().currentDate();
    save(path, [&lists, today](QIODevice &out) { writeTeachingListPdf(lists, today, out); });
}

// Writes one file per lecturer into a chosen folder. The write functions are collected first and
// run later by saveFileSet.
void OutputToolBar::saveCalendars()
{
    QVector<TeachingList> lists;
    if (!loadTeachingLists(lists))
        return;
    const QString caption = QStringLiteral("Simpan Kalender ke Folder");
    // An empty file name makes proposedPath return the folder itself.
    const QString proposed = proposedPath(QString());
    const QString folder = folderNameHook() ? folderNameHook()(window(), caption, proposed)
                                            : QFileDialog::getExistingDirectory(window(), caption, proposed);
    if (folder.isEmpty())
        return;
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    QVector<NamedDocument> files;
    // The lecturer is captured by value because the loop variable is gone when the function runs.
    // Taking first() requires that listsByLecturer returns no empty group.
    for (const QVector<TeachingList> &lecturer : listsByLecturer(lists))
        files.append({calendarFileName(lecturer.first()),
            [lecturer, stamp](QIODevice &out) { writeLecturerCalendar(lecturer, stamp, out); }});
    try {
        Busy busy;
        saveFileSet(folder, files);
    } catch (const OutputError &e) {
        Msg::inform(e.text(), m_source.topic, Msg::Icon::Warning);
        return;
    }
    // Reached only after the whole set was saved, so a failed set does not change the proposed
    // folder.
    session().lastSaveFolder = folder;
    Msg::inform(
        QStringLiteral("%1 file kalender disimpan di\r\n%2").arg(files.size()).arg(QDir::toNativeSeparators(folder)),
        m_source.topic, Msg::Icon::Information);
}

} // namespace rostela
