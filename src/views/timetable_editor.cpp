/*
 * Lets the user change a timetable in a window's grid by drag, list, pin, undo and restored
 * version. loadTerm() can read the meeting targets before the grid is built; gridLoaded() belongs
 * after each build and rereads pins and marks, leaving targets not yet read to targets(), which
 * loads them on first use. Mouse events enter through eventFilter() and drive startDrag(), hover()
 * and drop(), which share m_targets, a map keyed by cell. New edits end in afterEdit(), which
 * passes the change to the shared EditHistory, and its changed signal makes the grid load again.
 */
#include "views/timetable_editor.h"

#include "data/database.h"
#include "data/rooms.h"
#include "data/stored_terms.h"
#include "edit/edit_history.h"
#include "edit/timetable_versions.h"
#include "generate/run_record.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/status_line.h"
#include "views/frm_report_smt.h"
#include "views/frozen_grid_view.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace rostela {

namespace {

QString title()
{
    return QString::fromUtf8(kEditTitle);
}

// Weekday name, comma, then day before month: 6 September 2004 ends in "06/09/2004".
QString dayText(const QDate &date)
{
    return weekdayName(date) + QStringLiteral(", ") + date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The dialogs' button row: the action on the left of "&Batal", the action the default.
QPushButton *addButtonRow(QDialog &dialog, QVBoxLayout *layout, const QString &text, const QString &objectName)
{
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(text, &dialog);
    ok->setObjectName(objectName);
    // Enter in a field such as the note of publish() presses this button.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Batal"), &dialog);
    cancel->setObjectName(QStringLiteral("cmdBatal"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Returned so that a caller can disable it while there is nothing to accept, as moveWithList()
    // does.
    return ok;
}

} // namespace

// The editor is a child of `window` and goes with it. `term` is asked again at each use, so its
// answer may change or be empty between calls; updateActions() at the end of this constructor
// already calls it, so it must work by then.
TimetableEditor::TimetableEditor(QDialog *window, FrozenGridView *grid, GridKind kind,
    std::function<std::optional<Term>()> term, std::function<void()> reload)
    : QObject(window), m_window(window), m_grid(grid), m_kind(kind), m_term(std::move(term)),
      m_reload([this, reload = std::move(reload)] {
          // The user keeps their place in the grid when it is built again.
          const int across = m_grid->horizontalScrollBar()->value();
          const int down = m_grid->verticalScrollBar()->value();
          const QModelIndex current = m_grid->currentIndex();
          reload();
          // setValue() keeps within the bar's range, so this has to follow reload(), when the new
          // grid has set that range.
          m_grid->horizontalScrollBar()->setValue(across);
          m_grid->verticalScrollBar()->setValue(down);
          if (current.isValid())
              m_grid->setCurrentIndex(m_grid->model()->index(current.row(), current.column()));
      })
{
    // Held as a function, so each operation asks for the connection when it needs it and none is
    // kept in the editor.
    m_database = [] { return Conn_DB(); };
    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("mnuBar"));
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    auto add = [&](const QString &text, const QKeySequence &keys, void (TimetableEditor::*slot)()) {
        QAction *a = mnuEdit->addAction(text);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        // The shortcuts work wherever the focus is in the window.
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut with window context needs its action on a widget of that window; the menu
        // alone is not relied on for that.
        window->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuUndo = add(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TimetableEditor::undo);
    mnuRedo = add(QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), &TimetableEditor::redo);
    mnuEdit->addSeparator();
    mnuPindahkan
        = add(QStringLiteral("&Pindahkan..."), QKeySequence(Qt::CTRL | Qt::Key_M), &TimetableEditor::moveWithList);
    mnuKunci = add(QStringLiteral("&Kunci"), QKeySequence(Qt::CTRL | Qt::Key_L), &TimetableEditor::togglePin);
    mnuKunciMk = mnuEdit->addAction(QStringLiteral("Kunci &mata kuliah ini"));
    connect(mnuKunciMk, &QAction::triggered, this, [this] { pinCourse(true); });
    mnuBukaKunciMk = mnuEdit->addAction(QStringLiteral("Buka kunci mata kuliah ini"));
    connect(mnuBukaKunciMk, &QAction::triggered, this, [this] { pinCourse(false); });
    mnuKunciDosen = mnuEdit->addAction(QStringLiteral("Kunci &dosen ini"));
    connect(mnuKunciDosen, &QAction::triggered, this, [this] { pinLecturer(true); });
    mnuBukaKunciDosen = mnuEdit->addAction(QStringLiteral("Buka kunci dosen ini"));
    connect(mnuBukaKunciDosen, &QAction::triggered, this, [this] { pinLecturer(false); });
    mnuEdit->addSeparator();
    mnuTerbitkan = add(QStringLiteral("&Terbitkan..."), QKeySequence(), &TimetableEditor::publish);
    mnuVersi = add(QStringLiteral("&Versi..."), QKeySequence(), &TimetableEditor::showVersions);
    mnuHapusTanda = mnuEdit->addAction(QStringLiteral("&Hapus tanda perbedaan"));
    connect(mnuHapusTanda, &QAction::triggered, this, [this] { markDifferences(0); });
    // Only a box layout gets the bar here; with another layout, or none, the bar stays a plain
    // child of the window.
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout()))
        box->setMenuBar(menuBar);

    // The window's own status line sits in the menu bar, beside the menu, so that
    // the grid keeps the whole client area below the tool bars.
    lblStatus = new QLabel(menuBar);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setContentsMargins(12, 0, 8, 0);
    lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The bar lays its corner out once; the line keeps one width and the text fits into it.
    lblStatus->setFixedWidth(560);
    menuBar->setCornerWidget(lblStatus, Qt::TopRightCorner);

    m_viewport = m_grid->viewport();
    m_viewport->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_grid->viewport()->setMouseTracking(true);
    m_grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A Qt view gets a new selection model with setModel(), so the grid must have its model before
    // the editor is made and keep it, or this connection no longer follows the current cell.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateActions(); });
    // The history is shared, so the signal also arrives for terms this window does not show; those
    // only refresh the menu. During a drag the grid is not rebuilt, because m_targets and the drag
    // colours are keyed by the cells of the present one. That is why drop() ends the drag before
    // it edits.
    connect(&EditHistory::instance(), &EditHistory::changed, this, [this](const Term &changed) {
        const std::optional<Term> shown = m_term();
        if (shown && *shown == changed && !m_dragged)
            m_reload();
        updateActions();
    });
    updateActions();
}

TimetableEditor::~TimetableEditor() = default;

// Ends a running drag as well, so that releasing the button afterwards no longer finds a meeting
// to drop. The methods that check m_readOnly themselves hold even when they are not reached
// through a disabled action.
void TimetableEditor::setReadOnly(bool on)
{
    m_readOnly = on;
    endDrag();
    updateActions();
}

// Reads the targets of the term ahead of the grid. m_termLoaded tells the next gridLoaded() that
// they are fresh and may be kept. Without a term, or when reading fails, the flag stays false and
// gridLoaded() falls back to reading them on demand.
void TimetableEditor::loadTerm()
{
    endDrag();
    m_targetsOfTerm.reset();
    m_targetsPending = false;
    m_termLoaded = false;
    const std::optional<Term> term = m_term();
    if (!term)
        return;
    // A failure is swallowed here on purpose: the flag is set only after the load, so a throw
    // leaves it false.
    try {
        m_targetsOfTerm = loadMeetingTargets(m_database(), *term);
        m_termLoaded = true;
    } catch (const std::exception &) {
        // gridLoaded() reads again and reports it, once the grid shows anything.
    }
}

// Brings pins, difference marks and menu in line with the grid just built. It is also the way
// markDifferences() recomputes its marks, without any rebuild of the grid.
void TimetableEditor::gridLoaded()
{
    endDrag();
    // The flag counts for one build only. A second gridLoaded() without loadTerm() in between
    // finds it false and drops the targets, so an edit is never judged by rows read before it.
    const bool loaded = std::exchange(m_termLoaded, false);
    if (!loaded)
        m_targetsOfTerm.reset();
    m_targetsPending = false;
    m_pinned.clear();
    m_different.clear();
    const std::optional<Term> term = m_term();
    // A grid that could not be built (reported already) or shows nothing has nothing to change.
    if (term && m_grid->grid().showsMeetings()) {
        // One trap covers all the reads. If one throws, the sets filled so far are kept and the
        // marks are still painted below.
        withErrorTrap([&] {
            const QSqlDatabase db = m_database();
            if (const std::optional<StoredRun> run = loadRunRecord(db, term->year, term->semester))
                EditHistory::instance().followRun(*term, run->ranAt);
            // Read when first asked for, or once the grid has been painted.
            m_targetsPending = !m_targetsOfTerm;
            // A pin is held by offer and meeting number, not by date or session, so it still
            // matches after the meeting has moved.
            for (const MeetingKey &m : pinnedMeetings(db, *term))
                m_pinned.insert(qMakePair(m.kodeTawar, m.pertemuan));
            if (m_markedVersion > 0) {
                // The marked version is looked up for the term now shown, which may differ from
                // the term it was chosen for.
                if (findVersion(db, *term, m_markedVersion)) {
                    QStringList codes;
                    if (const MeetingTargets *targetsOfTerm = targets())
                        for (const CheckOffer &o : targetsOfTerm->input().offers)
                            codes << o.kodeTawar;
                    // Several offers in the list can carry the same kodeTawar; each code is
                    // queried once.
                    codes.removeDuplicates();
                    m_different
                        = meetingsDiffering(storedRowsOf(db, codes), versionContent(db, *term, m_markedVersion).rows);
                } else {
                    // The version does not exist for this term, so marking is switched off, which
                    // also disables mnuHapusTanda.
                    m_markedVersion = 0;
                }
            }
        });
    } else {
        // Nothing to edit: without targets or a pending read, a press on the grid starts no drag
        // and publishing is disabled.
        m_targetsOfTerm.reset();
        m_targetsPending = false;
    }
    paintMarks();
    updateActions();
}

// The meeting in the grid's current cell, or nothing. The cell is tested for meetings before
// targets() is called, so resting on an empty cell does not cause a database read.
std::optional<MeetingKey> TimetableEditor::currentMeeting() const
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid() || m_grid->grid().cellMeetings(at.row(), at.column()).isEmpty())
        return std::nullopt;
    const MeetingTargets *targetsOfTerm = targets();
    if (!targetsOfTerm)
        return std::nullopt;
    return meetingOfCell(m_grid->grid(), at.row(), at.column(), *targetsOfTerm);
}

// Loads the targets on first use and returns null when there are none. Although const, it may
// query the database and show an error. The pending flag is cleared before the load, so a failed
// read is reported once and not again at every paint or click; the next gridLoaded() sets it anew.
const MeetingTargets *TimetableEditor::targets() const
{
    if (std::exchange(m_targetsPending, false)) {
        if (const std::optional<Term> term = m_term())
            withErrorTrap([&] { m_targetsOfTerm = loadMeetingTargets(m_database(), *term); });
    }
    return m_targetsOfTerm.get();
}

bool TimetableEditor::isPinned(const MeetingKey &meeting) const
{
    return m_pinned.contains(qMakePair(meeting.kodeTawar, meeting.pertemuan));
}

// Rebuilds the colours and tips for pinned and differing meetings from the two sets. Both maps are
// kept as members because endDrag() puts them back after a drag has covered them.
void TimetableEditor::paintMarks()
{
    m_markColours.clear();
    m_markTips.clear();
    if (!m_pinned.isEmpty() || !m_different.isEmpty()) {
        const QString pinTip = QStringLiteral("Dikunci");
        const QString diffTip = QStringLiteral("Berbeda dari Versi %1").arg(m_markedVersion);
        m_grid->grid().forEachCellMeeting([&](int row, int column, const CellMeetings &meetings) {
            QStringList tips;
            for (const CellMeeting &m : meetings) {
                const auto key = qMakePair(m.kodeTawar, m.pertemuan);
                if (m_different.contains(key)) {
                    // insert() replaces an earlier colour, while the pin branch only fills a cell
                    // without one. So a cell with a pinned meeting and a differing one gets
                    // kDifferentColour in whichever order they come, and its tip has a line for
                    // each.
                    m_markColours.insert(cellKey(row, column), kDifferentColour);
                    if (!tips.contains(diffTip))
                        tips << diffTip;
                }
                if (m_pinned.contains(key)) {
                    if (!m_markColours.contains(cellKey(row, column)))
                        m_markColours.insert(cellKey(row, column), kPinnedColour);
                    if (!tips.contains(pinTip))
                        tips << pinTip;
                }
            }
            if (!tips.isEmpty())
                m_markTips.insert(cellKey(row, column), tips.join(QLatin1Char('\n')));
        });
    }
    // Set even when both maps are empty, as that is what removes the marks of the previous call.
    m_grid->gridModel()->setOverlay(m_markColours, m_markTips);
}

// Sets the enabled state and text of every action from the term, history, current meeting and
// marks. Whatever changes one of these has to call it afterwards.
void TimetableEditor::updateActions()
{
    const std::optional<Term> term = m_term();
    EditHistory &history = EditHistory::instance();
    const bool canUndo = term && history.canUndo(*term);
    const bool canRedo = term && history.canRedo(*term);
    mnuUndo->setEnabled(canUndo);
    mnuRedo->setEnabled(canRedo);
    mnuUndo->setText(canUndo ? QStringLiteral("&Undo %1").arg(history.undoLabel(*term)) : QStringLiteral("&Undo"));
    mnuRedo->setText(canRedo ? QStringLiteral("&Redo %1").arg(history.redoLabel(*term)) : QStringLiteral("&Redo"));
    // This may load pending targets, so it stands before the test of m_targetsPending and
    // m_targetsOfTerm below.
    const std::optional<MeetingKey> m = currentMeeting();
    mnuPindahkan->setEnabled(m.has_value());
    mnuKunci->setEnabled(m.has_value());
    mnuKunci->setText(m && isPinned(*m) ? QStringLiteral("Buka &kunci") : QStringLiteral("&Kunci"));
    for (QAction *a : {mnuKunciMk, mnuBukaKunciMk, mnuKunciDosen, mnuBukaKunciDosen})
        a->setEnabled(m.has_value());
    // Pending targets are those of a grid that shows meetings, so of a term with rows.
    mnuTerbitkan->setEnabled(m_targetsPending || (m_targetsOfTerm && !m_targetsOfTerm->input().rows.isEmpty()));
    mnuVersi->setEnabled(term.has_value());
    mnuHapusTanda->setEnabled(m_markedVersion > 0);
    // Comes last so that it overrides everything enabled above.
    if (m_readOnly) {
        for (QAction *a : {mnuUndo, mnuRedo, mnuPindahkan, mnuKunci, mnuKunciMk, mnuBukaKunciMk, mnuKunciDosen,
                 mnuBukaKunciDosen, mnuTerbitkan, mnuVersi, mnuHapusTanda})
            a->setEnabled(false);
    }
}

// The text goes to the window's own line and the shared StatusLine. The tool tip holds it in full,
// since the label has a fixed width; an empty text clears all three.
void TimetableEditor::showStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->setToolTip(text);
    StatusLine::set(text);
}

// Names a meeting by its first session and the one after it: session 3 gives "sesi 3-4".
QString TimetableEditor::placeText(const QDate &date, int session) const
{
    return QStringLiteral("%1, sesi %2-%3").arg(dayText(date)).arg(session).arg(session + 1);
}

// Takes the first offer with this code that has a name, and falls back to the code itself, so
// messages have something to show even when the targets could not be read.
QString TimetableEditor::courseName(const QString &kodeTawar) const
{
    if (const MeetingTargets *targetsOfTerm = targets()) {
        for (const CheckOffer &o : targetsOfTerm->input().offers) {
            if (o.kodeTawar == kodeTawar && o.namaMk)
                return nameWithClass(*o.namaMk, o.kelas);
        }
    }
    return kodeTawar;
}

// Empty when no offer with this code has a lecturer, or without targets; pinLecturer() then does
// nothing.
QString TimetableEditor::lecturerOf(const QString &kodeTawar) const
{
    if (const MeetingTargets *targetsOfTerm = targets()) {
        for (const CheckOffer &o : targetsOfTerm->input().offers) {
            if (o.kodeTawar == kodeTawar && o.kodeDn)
                return *o.kodeDn;
        }
    }
    return QString();
}

bool TimetableEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is taken only during a drag. Returning true keeps it from reaching the dialog, which
    // would close on it.
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_dragged
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        endDrag();
        showStatus(QString());
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::ContextMenu && !m_readOnly) {
        contextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // Only the pointer is compared: the grid may be half torn down when its window closes.
    if (watched != m_viewport)
        return false;
    // From here on events are the viewport's. Returning false lets the grid handle them as usual,
    // true keeps them from it.
    switch (event->type()) {
    case QEvent::Paint:
        // The grid is in sight: what its changes are judged by is read next.
        if (m_targetsPending)
            QTimer::singleShot(0, this, [this] {
                targets();
                updateActions();
            });
        return false;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Forgets an earlier press, so a press on an empty cell cannot start a drag with the
        // previous meeting.
        m_pressed.reset();
        if (mouse->button() == Qt::LeftButton && (m_targetsOfTerm || m_targetsPending) && !m_readOnly) {
            const QModelIndex at = m_grid->indexAt(mouse->position().toPoint());
            if (at.isValid() && !m_grid->grid().cellMeetings(at.row(), at.column()).isEmpty())
                if (const MeetingTargets *targetsOfTerm = targets())
                    m_pressed = meetingOfCell(m_grid->grid(), at.row(), at.column(), *targetsOfTerm);
            m_pressPos = mouse->position().toPoint();
        }
        // The grid still gets the press, so clicking selects cells as usual; whether it becomes a
        // drag is decided in MouseMove.
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        // Moves are withheld from the grid during a drag, or it would extend its selection under
        // the pointer.
        if (m_dragged) {
            hover(pos, mouse->globalPosition().toPoint());
            return true;
        }
        // Below Qt's start distance it remains a click. With a distance of 10, a move by 6 across
        // and 4 down gives 10 and starts the drag.
        if (m_pressed && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            const MeetingKey meeting = *m_pressed;
            // Cleared before startDrag(), which may refuse a pinned meeting; otherwise each
            // further move would repeat the refusal. The copy above is needed because the key is
            // used after this.
            m_pressed.reset();
            startDrag(meeting);
            if (m_dragged)
                hover(pos, mouse->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        m_pressed.reset();
        if (!m_dragged)
            return false;
        drop(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}

// Judges where the meeting may go and colours the grid accordingly. It needs m_targetsOfTerm to be
// loaded, which holds because m_pressed is only set from targets(). For a pinned meeting m_dragged
// stays empty, which is how the caller sees the refusal.
void TimetableEditor::startDrag(const MeetingKey &meeting)
{
    if (isPinned(meeting)) {
        showStatus(QString::fromUtf8(kMsgMeetingPinned));
        return;
    }
    // Swaps are judged for the cells in sight (a few screens' worth); others when the pointer reaches them.
    const QRect port = m_viewport->rect();
    // A margin of 20 rows and 10 columns is judged around the visible part, stopped at 0: with row
    // 30 on top it begins at row 10, with row 5 at row 0.
    const int top = std::max(0, m_grid->rowAt(port.top()) - 20);
    const int left = std::max(0, m_grid->columnAt(port.left()) - 10);
    int bottom = m_grid->rowAt(port.bottom());
    int right = m_grid->columnAt(port.right());
    // rowAt() and columnAt() give -1 when the grid ends before the viewport does; the row or
    // column count stands in then. In the QRect below, x carries columns and y rows.
    bottom = (bottom < 0 ? m_grid->model()->rowCount() : bottom) + 20;
    right = (right < 0 ? m_grid->model()->columnCount() : right) + 10;
    m_targets = gridTargets(
        m_kind, m_grid->grid(), *m_targetsOfTerm, meeting, m_pinned, QRect(QPoint(left, top), QPoint(right, bottom)));
    m_dragged = meeting;
    // Three layers, later ones replacing earlier: pin and difference marks, then the verdict per
    // target, then the dragged meeting's own cells. An allowed target gets an empty tip, which
    // also hides a mark's tip there.
    QHash<quint64, QColor> colours = m_markColours;
    QHash<quint64, QString> tips = m_markTips;
    for (auto it = m_targets.cbegin(); it != m_targets.cend(); ++it) {
        colours.insert(it.key(), it->allowed() ? kAllowedColour : kForbiddenColour);
        tips.insert(it.key(), it->allowed() ? QString() : it->reason);
    }
    m_grid->grid().forEachCellMeeting([&](int row, int column, const CellMeetings &meetings) {
        for (const CellMeeting &m : meetings) {
            if (m.kodeTawar == meeting.kodeTawar && m.pertemuan == meeting.pertemuan && m.tanggal == meeting.tanggal)
                colours.insert(cellKey(row, column), kDraggedColour);
        }
    });
    // Kept apart from the mark maps, so hover() can add cells to them and endDrag() can drop them
    // without painting the marks anew.
    m_dragColours = colours;
    m_dragTips = tips;
    m_grid->gridModel()->setOverlay(colours, tips);
    m_grid->viewport()->setCursor(Qt::ClosedHandCursor);
    showStatus(QStringLiteral("Memindahkan %1 pertemuan %2 (%3)")
                   .arg(courseName(meeting.kodeTawar))
                   .arg(meeting.pertemuan)
                   .arg(placeText(meeting.tanggal, meeting.session)));
}

// Tells the user what a drop at this point would do, by the same m_targets that drop() looks in.
// Call it only while m_dragged is set.
void TimetableEditor::hover(const QPoint &viewportPos, const QPoint &globalPos)
{
    const QModelIndex at = m_grid->indexAt(viewportPos);
    if (at.isValid() && !m_targets.contains(cellKey(at.row(), at.column()))) {
        // A meeting's cell that was out of sight when the drag began is judged now.
        if (const std::optional<CellTarget> swap
            = swapTarget(m_grid->grid(), at.row(), at.column(), *m_targetsOfTerm, *m_dragged, m_pinned)) {
            // Stored so that the cell is judged once per drag and drop() finds it too.
            m_targets.insert(cellKey(at.row(), at.column()), *swap);
            m_dragColours.insert(cellKey(at.row(), at.column()), swap->allowed() ? kAllowedColour : kForbiddenColour);
            m_dragTips.insert(cellKey(at.row(), at.column()), swap->reason);
            m_grid->gridModel()->setOverlay(m_dragColours, m_dragTips);
        }
    }
    // Looked up only after the insertion above, which may rearrange the hash and leave an earlier
    // iterator invalid.
    const auto target = at.isValid() ? m_targets.constFind(cellKey(at.row(), at.column())) : m_targets.cend();
    QString text;
    if (target == m_targets.cend())
        text = QStringLiteral("Lepaskan pada sel berwarna hijau.");
    else if (!target->allowed())
        text = target->reason;
    else if (target->swapWith)
        text = QStringLiteral("Tukar dengan %1 pertemuan %2 (%3)")
                   .arg(courseName(target->swapWith->kodeTawar))
                   .arg(target->swapWith->pertemuan)
                   .arg(placeText(target->date, target->session));
    else
        text = QStringLiteral("Pindah ke %1").arg(placeText(target->date, target->session));
    showStatus(text);
    if (target != m_targets.cend())
        QToolTip::showText(globalPos, text, m_grid->viewport());
    else
        QToolTip::hideText();
}

// Carries out the move or swap under the pointer, or nothing when the cell is no allowed target.
void TimetableEditor::drop(const QPoint &viewportPos)
{
    // The meeting and its target are copied out first, as endDrag() empties both m_dragged and
    // m_targets. The drag has to be over before the edit, since the handler of
    // EditHistory::changed does not reload while m_dragged is set.
    const MeetingKey meeting = *m_dragged;
    const QModelIndex at = m_grid->indexAt(viewportPos);
    const auto found = at.isValid() ? m_targets.constFind(cellKey(at.row(), at.column())) : m_targets.cend();
    const std::optional<CellTarget> target
        = found == m_targets.cend() ? std::nullopt : std::optional<CellTarget>(*found);
    endDrag();
    paintMarks();
    QToolTip::hideText();
    // A drop on a forbidden cell, or off the targets, does nothing.
    if (!target || !target->allowed()) {
        showStatus(target ? target->reason : QString());
        return;
    }
    const std::optional<Term> term = m_term();
    if (!term)
        return;
    EditOutcome out;
    if (target->swapWith) {
        // A swap moves a second meeting too, so it is confirmed first; a plain move is carried out
        // at once.
        if (!Msg::ask(QStringLiteral("Tukar %1 pertemuan %2 (%3) dengan %4 pertemuan %5 (%6)?")
                          .arg(courseName(meeting.kodeTawar))
                          .arg(meeting.pertemuan)
                          .arg(placeText(meeting.tanggal, meeting.session), courseName(target->swapWith->kodeTawar))
                          .arg(target->swapWith->pertemuan)
                          .arg(placeText(target->swapWith->tanggal, target->swapWith->session)),
                title()))
            return;
        // withErrorTrap() returning false means the edit failed, so `out` must not be passed on.
        if (!withErrorTrap([&] { out = swapMeetings(m_database(), *term, meeting, *target->swapWith); }))
            return;
    } else if (!withErrorTrap(
                   [&] { out = moveMeeting(m_database(), *term, meeting, target->date, target->session); })) {
        return;
    }
    afterEdit(out);
}

void TimetableEditor::refreshSemesterViews(const Term &term)
{
    // The semester views beside this window show the same meetings.
    QWidget *owner = m_window->parentWidget();
    if (!owner)
        return;
    // Looks only among the direct children of this window's parent, and skips hidden views and
    // those showing another term.
    for (Frm_Report_SMT *view : owner->findChildren<Frm_Report_SMT *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (view->isVisible() && view->shownTerm() == term)
            view->refresh();
    }
}

// Does nothing when no drag is running, so it can be called from any state. It drops the verdicts
// and puts the overlay of paintMarks() back.
void TimetableEditor::endDrag()
{
    if (!m_dragged)
        return;
    m_dragged.reset();
    m_targets.clear();
    m_dragColours.clear();
    m_dragTips.clear();
    m_grid->viewport()->unsetCursor();
    m_grid->gridModel()->setOverlay(m_markColours, m_markTips);
}

// The common end of a new edit. A done edit is pushed to the history, so it can be undone and
// other windows hear of it. A refusal is shown, and the grid reloads unless the reason was a pin.
// An outcome that is neither done nor has a refusal text passes silently.
void TimetableEditor::afterEdit(const EditOutcome &out)
{
    if (out.done) {
        showStatus(out.change.label);
        EditHistory::instance().push(out.change); // the windows of the term load again
        refreshSemesterViews(out.change.term);
        return;
    }
    if (!out.refusal.isEmpty()) {
        showStatus(out.refusal);
        Msg::inform(out.refusal, title(), Msg::Icon::Information);
        // What someone else changed is shown at once.
        if (out.refusal != QString::fromUtf8(kMsgMeetingPinned))
            m_reload();
    }
}

// The distinct meetings of the selected cells, in the order of the selection. Without a selection
// the current cell counts. Cells without a meeting are left out, and a meeting found in two
// selected cells appears once.
QList<MeetingKey> TimetableEditor::selectedMeetings() const
{
    QList<MeetingKey> out;
    const MeetingTargets *targetsOfTerm = targets();
    if (!targetsOfTerm)
        return out;
    QModelIndexList cells = m_grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && m_grid->currentIndex().isValid())
        cells << m_grid->currentIndex();
    for (const QModelIndex &at : cells) {
        const std::optional<MeetingKey> m = meetingOfCell(m_grid->grid(), at.row(), at.column(), *targetsOfTerm);
        if (m && !out.contains(*m))
            out << *m;
    }
    return out;
}

// The way to move a meeting without the mouse: a dialog lists the places from moveChoices(), and
// the chosen one goes through the same moveMeeting() and afterEdit() as a drop.
void TimetableEditor::moveWithList()
{
    if (m_readOnly)
        return;
    const std::optional<MeetingKey> meeting = currentMeeting();
    const std::optional<Term> term = m_term();
    // m_targetsOfTerm can be tested directly because currentMeeting() above has already loaded
    // pending targets.
    if (!meeting || !term || !m_targetsOfTerm)
        return;
    if (isPinned(*meeting)) {
        Msg::inform(QString::fromUtf8(kMsgMeetingPinned), title(), Msg::Icon::Information);
        return;
    }
    const QList<TargetVerdict> choices = moveChoices(*m_targetsOfTerm, *meeting);
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("Frm_Pindahkan"));
    dialog.setWindowTitle(QStringLiteral("Pindahkan Pertemuan"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *what = new QLabel(QStringLiteral("%1 pertemuan %2, sekarang %3. Pindahkan ke:")
                                .arg(courseName(meeting->kodeTawar))
                                .arg(meeting->pertemuan)
                                .arg(placeText(meeting->tanggal, meeting->session)),
        &dialog);
    what->setWordWrap(true);
    layout->addWidget(what);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstTujuan"));
    for (const TargetVerdict &v : choices) {
        // Forbidden places stay in the list with their first reason, so the user sees why they are
        // closed. A verdict that is not allowed must therefore carry at least one reason, or
        // first() has nothing to return.
        auto *item = new QListWidgetItem(v.allowed()
                ? placeText(v.date, v.session)
                : QStringLiteral("%1: %2").arg(placeText(v.date, v.session), v.reasons.first().text),
            list);
        item->setData(Qt::UserRole, v.date);
        item->setData(Qt::UserRole + 1, v.session);
        if (!v.allowed())
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    // Preselects only an allowed first row; otherwise no row is current and the button starts
    // disabled.
    if (!choices.isEmpty() && choices.first().allowed())
        list->setCurrentRow(0);
    layout->addWidget(list);
    QPushButton *ok = addButtonRow(dialog, layout, QStringLiteral("&Pindahkan"), QStringLiteral("cmdPindahkan"));
    connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    // Set once by hand, since the row chosen above was set before the connection below existed.
    ok->setEnabled(list->currentItem() != nullptr);
    connect(list, &QListWidget::currentItemChanged, ok, [ok](QListWidgetItem *item) { ok->setEnabled(item); });
    dialog.resize(460, 420);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return;
    // Read while the dialog is still in scope, because the items are destroyed with it.
    const QDate date = list->currentItem()->data(Qt::UserRole).toDate();
    const int session = list->currentItem()->data(Qt::UserRole + 1).toInt();
    EditOutcome out;
    if (withErrorTrap([&] { out = moveMeeting(m_database(), *term, *meeting, date, session); }))
        afterEdit(out);
}

void TimetableEditor::togglePin()
{
    if (m_readOnly)
        return;
    const QList<MeetingKey> meetings = selectedMeetings();
    const std::optional<Term> term = m_term();
    if (meetings.isEmpty() || !term)
        return;
    // Unpins only when all selected meetings are pinned. With two of three pinned, the first call
    // pins all three and the next one unpins all three.
    const bool allPinned
        = std::all_of(meetings.cbegin(), meetings.cend(), [this](const MeetingKey &m) { return isPinned(m); });
    EditOutcome out;
    if (withErrorTrap([&] { out = setPinned(m_database(), *term, meetings, !allPinned); }))
        afterEdit(out);
}

// Pins or unpins all meetings that meetingsOfOffer() finds for the current meeting's offer, read
// from the database and so not limited to the selected cells.
void TimetableEditor::pinCourse(bool pinned)
{
    const std::optional<MeetingKey> m = currentMeeting();
    const std::optional<Term> term = m_term();
    if (!m || !term)
        return;
    EditOutcome out;
    if (withErrorTrap(
            [&] { out = setPinned(m_database(), *term, meetingsOfOffer(m_database(), m->kodeTawar), pinned); }))
        afterEdit(out);
}

// Like pinCourse(), but for the lecturer of the current meeting's offer within the term shown.
void TimetableEditor::pinLecturer(bool pinned)
{
    const std::optional<MeetingKey> m = currentMeeting();
    const std::optional<Term> term = m_term();
    if (!m || !term)
        return;
    const QString kodeDn = lecturerOf(m->kodeTawar);
    if (kodeDn.isEmpty())
        return;
    EditOutcome out;
    if (withErrorTrap(
            [&] { out = setPinned(m_database(), *term, meetingsOfLecturer(m_database(), *term, kodeDn), pinned); }))
        afterEdit(out);
}

void TimetableEditor::undo()
{
    step(false);
}

void TimetableEditor::redo()
{
    step(true);
}

// Undo and redo in one. The history is asked again here, because it is shared and the action's
// enabled state may be older than its last change. Nothing is pushed afterwards, unlike in
// afterEdit(): the change is already in the history.
void TimetableEditor::step(bool forward)
{
    const std::optional<Term> term = m_term();
    EditHistory &history = EditHistory::instance();
    if (m_readOnly || !term || !(forward ? history.canRedo(*term) : history.canUndo(*term)))
        return;
    // Taken before the step: afterwards the history would name the next change to undo or redo,
    // not this one.
    const QString label = forward ? history.redoLabel(*term) : history.undoLabel(*term);
    EditOutcome out;
    if (!withErrorTrap([&] { out = forward ? history.redo(m_database(), *term) : history.undo(m_database(), *term); }))
        return;
    if (out.done) {
        showStatus((forward ? QStringLiteral("Diulang: %1") : QStringLiteral("Dibatalkan: %1")).arg(label));
        refreshSemesterViews(*term);
    } else if (!out.refusal.isEmpty())
        Msg::inform(out.refusal, title(), Msg::Icon::Information);
}

// Stores the term's timetable as a new version with an optional note. It yields no EditOutcome, so
// it does not pass through afterEdit() and leaves no step in the undo history.
void TimetableEditor::publish()
{
    if (m_readOnly)
        return;
    const std::optional<Term> term = m_term();
    if (!term)
        return;
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("Frm_Terbitkan"));
    dialog.setWindowTitle(QStringLiteral("Terbitkan Jadwal"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("Jadwal %1 disimpan sebagai versi baru. Catatan (misalnya \"dikirim ke dosen\"):")
                       .arg(termText(*term)),
            &dialog));
    auto *note = new QLineEdit(&dialog);
    note->setObjectName(QStringLiteral("txtCatatan"));
    // Limits the note while typing, so that no longer text reaches publishVersion().
    note->setMaxLength(kVersionNoteLength);
    layout->addWidget(note);
    addButtonRow(dialog, layout, QStringLiteral("&Terbitkan"), QStringLiteral("cmdTerbitkan"));
    dialog.resize(420, 120);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TimetableVersion version;
    if (!withErrorTrap([&] { version = publishVersion(m_database(), *term, note->text()); }))
        return;
    showStatus(QStringLiteral("Diterbitkan: %1").arg(versionTitle(version)));
    Msg::inform(QStringLiteral("Jadwal %1 diterbitkan sebagai %2.").arg(termText(*term), versionTitle(version)),
        title(), Msg::Icon::Information);
}

// Lists the term's versions and lets the user view, mark or restore one. Viewing leaves the dialog
// open; the other two close it, and the work is done after exec() has returned.
void TimetableEditor::showVersions()
{
    const std::optional<Term> term = m_term();
    if (!term)
        return;
    QList<TimetableVersion> versions;
    if (!withErrorTrap([&] { versions = listVersions(m_database(), *term); }))
        return;
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("Frm_Versi"));
    dialog.setWindowTitle(QStringLiteral("Versi Jadwal %1").arg(termText(*term)));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstVersi"));
    for (const TimetableVersion &v : versions) {
        auto *item
            = new QListWidgetItem(QStringLiteral("%1 (%2, %3 baris)")
                                      .arg(versionTitle(v), v.publishedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                                      .arg(v.rows),
                list);
        // The number travels with the item, so the handlers do not depend on row order or on the
        // displayed text.
        item->setData(Qt::UserRole, v.number);
    }
    if (list->count() > 0)
        list->setCurrentRow(list->count() - 1);
    else
        layout->addWidget(new QLabel(QStringLiteral("Belum ada versi yang diterbitkan."), &dialog));
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    auto *view = new QPushButton(QStringLiteral("&Lihat"), &dialog);
    view->setObjectName(QStringLiteral("cmdLihat"));
    auto *mark = new QPushButton(QStringLiteral("&Tandai perbedaan"), &dialog);
    mark->setObjectName(QStringLiteral("cmdTandai"));
    auto *restore = new QPushButton(QStringLiteral("&Pulihkan"), &dialog);
    restore->setObjectName(QStringLiteral("cmdPulihkan"));
    auto *close = new QPushButton(QStringLiteral("T&utup"), &dialog);
    close->setObjectName(QStringLiteral("cmdTutup"));
    buttons->addWidget(view);
    buttons->addWidget(mark);
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    mark->setEnabled(list->count() > 0);
    // Viewing also needs the m_openVersion callback; without it the button stays disabled.
    view->setEnabled(list->count() > 0 && m_openVersion);
    restore->setEnabled(list->count() > 0);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // 0 stands for no choice, as in m_markedVersion. The handlers below write to these locals by
    // reference, which works because clicks arrive only while exec() is running in this function.
    int chosen = 0;
    bool restoring = false;
    connect(view, &QPushButton::clicked, &dialog, [&] {
        if (list->currentItem() && m_openVersion)
            m_openVersion(*term, list->currentItem()->data(Qt::UserRole).toInt());
    });
    connect(mark, &QPushButton::clicked, &dialog, [&] {
        if (list->currentItem()) {
            chosen = list->currentItem()->data(Qt::UserRole).toInt();
            dialog.accept();
        }
    });
    connect(restore, &QPushButton::clicked, &dialog, [&] {
        if (list->currentItem()) {
            chosen = list->currentItem()->data(Qt::UserRole).toInt();
            restoring = true;
            dialog.accept();
        }
    });
    dialog.resize(460, 300);
    if (dialog.exec() != QDialog::Accepted || chosen == 0)
        return;
    if (!restoring) {
        markDifferences(chosen);
        return;
    }
    if (!Msg::ask(QStringLiteral("Pulihkan Versi %1 sebagai jadwal %2? Langkah ini dapat dibatalkan dengan Undo.")
                      .arg(chosen)
                      .arg(termText(*term)),
            title()))
        return;
    EditOutcome out;
    // Restoring is an edit like any other: through afterEdit() it enters the history, which is
    // what lets Undo take it back as the question promises.
    if (withErrorTrap([&] { out = restoreVersion(m_database(), *term, chosen); }))
        afterEdit(out);
}

// Marks the meetings that differ from version `number`; 0 removes the marks. The number is set
// first because gridLoaded() computes m_different from it, and the count in the status text is
// read only after that.
void TimetableEditor::markDifferences(int number)
{
    m_markedVersion = number;
    gridLoaded();
    showStatus(number > 0
            ? QStringLiteral("Ditandai: %1 pertemuan berbeda dari Versi %2").arg(m_different.size()).arg(number)
            : QString());
}

// The state and texts are refreshed first, so the menu fits the current cell. The actions are
// those of the Edit menu: addAction() does not take ownership of them, so they outlive this local
// menu.
void TimetableEditor::contextMenu(const QPoint &globalPos)
{
    updateActions();
    QMenu menu(m_grid);
    menu.addAction(mnuPindahkan);
    menu.addAction(mnuKunci);
    menu.addAction(mnuKunciMk);
    menu.addAction(mnuBukaKunciMk);
    menu.addAction(mnuKunciDosen);
    menu.addAction(mnuBukaKunciDosen);
    menu.exec(globalPos);
}

} // namespace rostela
