/*
 * Gives a form test a shown and active main window over a temporary database, with message boxes
 * answered by script. The constructor clears the boxes raised during start-up, so a test counts
 * from zero. The destructor cancels open edits before it closes the forms, then removes the window
 * and resets the session. The helpers find controls by object name.
 */
#pragma once
// A main window on a fresh database, with the scripted message boxes, for the master forms.
#include "checks.h"
#include "data/session.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "ui/form_registry.h"
#include "ui/status_line.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

struct MasterFixture {
    ScriptedMessages boxes;
    TempDatabase db {false};
    std::unique_ptr<MDIfrmMainMenu> main;

    // The main window opens the connection, as at start-up.
    MasterFixture()
    {
        rostela::session().Browse_Mode = rostela::BrowseMode::None;
        main = std::make_unique<MDIfrmMainMenu>();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        boxes.clear();
    }

    ~MasterFixture()
    {
        // What a test typed and left unsaved is dropped, as "Batal" would.
        for (const char *form : {"Form_Dosen", "Form_MT_Kuliah", "Form_Ruang"})
            if (QWidget *w = FormRegistry::findByName(QString::fromLatin1(form)))
                if (auto *batal = w->findChild<QPushButton *>(QStringLiteral("cmd_batal")); batal && batal->isEnabled())
                    batal->click();
        FormRegistry::closeAll();
        // No event loop runs here to carry out deferred deletes, so they are forced while the main
        // window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        rostela::resetSession();
    }
};

template <class W> W *child(QWidget *form, const char *name)
{
    W *w = form->findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

inline QString text(QWidget *form, const char *name)
{
    if (auto *line = form->findChild<QLineEdit *>(QString::fromLatin1(name)))
        return line->text();
    if (auto *edit = form->findChild<QPlainTextEdit *>(QString::fromLatin1(name)))
        return edit->toPlainText();
    qWarning("no box %s", name);
    return QStringLiteral("<no box>");
}

inline bool click(QWidget *form, const char *button)
{
    QPushButton *b = child<QPushButton>(form, button);
    CHECK(b);
    // Qt ignores a click on a disabled button; unchecked, the test would go on as if it had
    // worked.
    CHECK2(b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}
