#pragma once
// The tool bar of the timetable windows: print, PDF, workbook and CSV, on the
// lecturer view the teaching lists and calendar files, on the semester view the
// semester's calendar file. The room view's workbook is its one sheet.
#include "output/teaching_list.h"
#include "output/timetable_document.h"

#include <QPageLayout>
#include <QSqlDatabase>
#include <QToolBar>
#include <functional>

class QPrinter;
class QToolButton;

namespace rostela {

enum class TimetableView { Course, Lecturer, Semester, Room };

struct OutputSource {
    TimetableView view = TimetableView::Course;
    QString topic; // the title of the window's message boxes
    std::function<QSqlDatabase()> database;
    // The course, semester and room views: their term. The lecturer view: the term of a workbook's
    // course sheet when the stored timetable does not tell.
    std::function<Term()> term;
    // The semester view: the curriculum semester shown.
    std::function<QString()> semesterMk;
};

// How the bar asks for file and folder names and shows a print preview; tests
// install their own answers instead of the dialogs.
namespace OutputDialogs {
using SaveName
    = std::function<QString(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)>;
using FolderName = std::function<QString(QWidget *parent, const QString &caption, const QString &proposed)>;
// Shows `printer`'s pages painted by `paint` and prints them when the user says so.
using Preview = std::function<void(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter *)> &paint)>;
void setSaveName(SaveName chooser); // empty: the file dialog
void setFolderName(FolderName chooser);
void setPreview(Preview preview); // empty: the print preview dialog
// The file name the user chooses to save under (the chooser set, else the file dialog).
QString askSaveName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter);
// The folder the user chooses (the chooser set, else the folder dialog).
QString askFolderName(QWidget *parent, const QString &caption, const QString &proposed);
} // namespace OutputDialogs

class OutputToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit OutputToolBar(OutputSource source, QWidget *parent = nullptr);

    QAction *cmd_Cetak = nullptr;
    QAction *cmd_Pdf = nullptr;
    QAction *cmd_Excel = nullptr;
    QAction *cmd_Csv = nullptr;
    QAction *cmd_Web = nullptr; // the term as a static web site
    QAction *cmd_Daftar_Cetak = nullptr; // under "Daftar Mengajar..."
    QAction *cmd_Daftar_Pdf = nullptr;
    QAction *cmd_Kalender = nullptr;
    QToolButton *daftarButton() const { return m_daftar; }

    // Where a file is proposed: the user's documents folder.
    static QString proposedPath(const QString &fileName);

private:
    void printTimetable();
    void saveTimetablePdf();
    void saveWorkbook();
    void saveCsv();
    void printTeachingLists();
    void saveTeachingListPdf();
    void saveCalendars();
    void saveSemesterCalendar();
    void saveWebSite();

    // The document of the window's view, or nothing (after telling the user) when
    // there is no timetable or the database failed.
    bool loadDocument(TimetableDocument &doc, MonthNames months = MonthNames::Indonesian,
        LecturerCells cells = LecturerCells::TimesAndCourses);
    bool loadTeachingLists(QVector<TeachingList> &lists);
    // The name the user gives, with `suffix` when it lacks one; empty when cancelled.
    QString askFileName(const QString &caption, const QString &stem, const QString &suffix, const QString &filter);
    bool save(const QString &path, const std::function<void(QIODevice &)> &write);
    void preview(const QPageLayout &layout, const std::function<void(QPrinter *)> &paint);

    OutputSource m_source;
    QToolButton *m_daftar = nullptr;
};

} // namespace rostela
