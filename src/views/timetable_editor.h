#pragma once
// Hand changes in a timetable window: dragging a meeting with every target cell
// coloured while it is held, "Pindahkan..." for the keyboard, pins, undo and redo,
// publishing versions, restoring them and marking what differs from one.
#include "data/term.h"
#include "edit/grid_targets.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class FrozenGridView;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;

namespace rostela {

// The colours a drag and the marks paint cells with.
inline const QColor kAllowedColour {0xc6, 0xef, 0xc6};
inline const QColor kForbiddenColour {0xf6, 0xc4, 0xc4};
inline const QColor kDraggedColour {0x9f, 0xc5, 0xf8};
inline const QColor kPinnedColour {0xd3, 0xd8, 0xe8};
inline const QColor kDifferentColour {0xff, 0xec, 0x99};

inline constexpr const char *kEditTitle = "Ubah Jadwal";

class TimetableEditor : public QObject {
    Q_OBJECT
public:
    // `term` tells the term the window shows; `reload` builds its grid again and
    // then calls gridLoaded().
    TimetableEditor(QDialog *window, FrozenGridView *grid, GridKind kind, std::function<std::optional<Term>()> term,
        std::function<void()> reload);
    ~TimetableEditor() override;

    // Where the window's data comes from (the program's connection unless set).
    void setDatabase(std::function<QSqlDatabase()> database) { m_database = std::move(database); }
    // A window of a published version: it shows pins and marks, and changes nothing.
    void setReadOnly(bool on);
    bool readOnly() const { return m_readOnly; }
    // How "Lihat" in the version list opens a version in a window of its own.
    void setOpenVersion(std::function<void(const Term &, int)> open) { m_openVersion = std::move(open); }

    // Before the window builds its grid, for a window that needs it at once (the
    // check's marks): reads what moves are judged by, so that the work on it goes
    // on beside the grid's. Leaves a failed read to be reported later.
    void loadTerm();
    // After the window built its grid: marks pinned meetings (and those that
    // differ from the marked version). What moves are judged by is read after the
    // grid's first paint, or when first needed, unless loadTerm() just did.
    void gridLoaded();
    // What the checks of the term shown read, once it is loaded; else null.
    const CheckInput *checkInput() const { return m_targetsOfTerm ? &m_targetsOfTerm->input() : nullptr; }

    QMenuBar *menuBar = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuUndo = nullptr;
    QAction *mnuRedo = nullptr;
    QAction *mnuPindahkan = nullptr;
    QAction *mnuKunci = nullptr;
    QAction *mnuKunciMk = nullptr;
    QAction *mnuBukaKunciMk = nullptr;
    QAction *mnuKunciDosen = nullptr;
    QAction *mnuBukaKunciDosen = nullptr;
    QAction *mnuTerbitkan = nullptr;
    QAction *mnuVersi = nullptr;
    QAction *mnuHapusTanda = nullptr;
    QLabel *lblStatus = nullptr; // the window's own status line

    // The meeting of the grid's current cell, if it shows one.
    std::optional<MeetingKey> currentMeeting() const;
    bool isPinned(const MeetingKey &meeting) const;
    bool dragging() const { return m_dragged.has_value(); }
    // The targets of the drag in progress, by cellKey.
    const QHash<quint64, CellTarget> &dragTargets() const { return m_targets; }

    // The actions behind the menu items, for the keyboard and the tests.
    void moveWithList();
    void togglePin();
    void pinCourse(bool pinned);
    void pinLecturer(bool pinned);
    void undo();
    void redo();
    void publish();
    void showVersions();
    // Marks the meetings that differ from version `number`; 0 clears the marks.
    void markDifferences(int number);
    int markedVersion() const { return m_markedVersion; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(bool forward);
    void startDrag(const MeetingKey &meeting);
    void hover(const QPoint &viewportPos, const QPoint &globalPos);
    void drop(const QPoint &viewportPos);
    void endDrag();
    void refreshSemesterViews(const Term &term);
    void showStatus(const QString &text);
    void paintMarks();
    void updateActions();
    void afterEdit(const EditOutcome &out);
    void contextMenu(const QPoint &globalPos);
    QList<MeetingKey> selectedMeetings() const;
    QString placeText(const QDate &date, int session) const;
    QString courseName(const QString &kodeTawar) const;
    QString lecturerOf(const QString &kodeTawar) const;

    QDialog *m_window;
    FrozenGridView *m_grid;
    QWidget *m_viewport = nullptr;
    GridKind m_kind;
    std::function<std::optional<Term>()> m_term;
    std::function<void()> m_reload;
    std::function<QSqlDatabase()> m_database;
    std::function<void(const Term &, int)> m_openVersion;
    bool m_readOnly = false;
    // What moves are judged by; read when first asked for, as the term's grid is
    // in sight before that is needed.
    const MeetingTargets *targets() const;
    mutable std::unique_ptr<MeetingTargets> m_targetsOfTerm;
    mutable bool m_targetsPending = false;
    bool m_termLoaded = false; // by loadTerm(), for the next gridLoaded()
    QSet<QPair<QString, int>> m_pinned;
    QSet<QPair<QString, int>> m_different;
    int m_markedVersion = 0;
    std::optional<MeetingKey> m_pressed;
    QPoint m_pressPos;
    std::optional<MeetingKey> m_dragged;
    QHash<quint64, CellTarget> m_targets;
    QHash<quint64, QColor> m_dragColours;
    QHash<quint64, QString> m_dragTips;
    QHash<quint64, QColor> m_markColours;
    QHash<quint64, QString> m_markTips;
};

} // namespace rostela
