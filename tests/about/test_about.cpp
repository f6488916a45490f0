/*
 * Tests the about box: how it reads registry values, which system information program it starts,
 * how it looks, and how it is closed and opened. The registry and the program starter are handed
 * to the form as pointers, so the tests decide what it finds and see what it tries to start, while
 * ScriptedMessages gives access to the message boxes. Qt Test runs a slot once for each row that
 * the slot of the same name ending in _data provides.
 */
#include "memory_registry.h"
#include "scripted_messages.h"
#include "shell/frm_about.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The tests store the program's full path under the first key, as PATH, and only its folder under
// the second, as MSINFO.
const QString kToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

class RecordingStarter : public ProgramStarter {
public:
    bool works = true;
    QStringList started;
    bool start(const QString &program) override
    {
        // The attempt is noted before the answer is given, so a start that fails shows up in the
        // list too.
        started << program;
        return works;
    }
};

// Builds binary data number by number, so that zero bytes and values above 127 can be written
// plainly in the rows.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void getKeyValue_data();
    void getKeyValue();
    void startSysInfo_data();
    void startSysInfo();
    void withoutRegistryTheToolIsUnavailable();
    void showsItsTextsInPlace();
    void enterAndEscClose_data();
    void enterAndEscClose();
    void mainWindowOpensItModally();
};

void TestAbout::getKeyValue_data()
{
    QTest::addColumn<bool>("keyExists");
    QTest::addColumn<bool>("valueExists");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    const QByteArray path("C:\\Tools\\msinfo32.exe");
    QTest::newRow("text with its NUL") << true << true << 1u << path + '\0' << true << QString::fromLatin1(path);
    QTest::newRow("text without NUL") << true << true << 1u << path << true << QString::fromLatin1(path);
    // The explicit length 4 keeps both NULs, which a plain C string would lose. One of them has to
    // survive in the result.
    QTest::newRow("only one NUL dropped")
        << true << true << 1u << QByteArray("ab\0\0", 4) << true << QString(QStringLiteral("ab") + QChar(0));
    QTest::newRow("empty text") << true << true << 1u << QByteArray() << true << QString();
    // 1024 bytes without a NUL must still be read whole; one byte more, in the next row, must fail
    // and leave the output empty.
    QTest::newRow("text filling the buffer")
        << true << true << 1u << QByteArray(1024, 'x') << true << QString(1024, QLatin1Char('x'));
    QTest::newRow("text beyond the buffer") << true << true << 1u << QByteArray(1025, 'x') << false << QString();
    // The expected digits are what remains when one trailing zero byte is dropped and the others
    // are written from last to first without padding: 0, 0, 10.
    QTest::newRow("number 16") << true << true << 4u << bytes({0x10, 0, 0, 0}) << true << QStringLiteral("&h0010");
    QTest::newRow("number 12345678") << true << true << 4u << bytes({0x78, 0x56, 0x34, 0x12}) << true
                                     << QStringLiteral("&h12345678");
    // Bytes are written from last to first, each without its leading zero: 1, 2, 3, 4 gives
    // &h1234, although the number stored is 0x01020304.
    QTest::newRow("number, digits without leading zeros")
        << true << true << 4u << bytes({0x04, 0x03, 0x02, 0x01}) << true << QStringLiteral("&h1234");
    QTest::newRow("number FFFFFFFF") << true << true << 4u << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << true
                                     << QStringLiteral("&hFFFFFFFF");
    // Success is reported here although nothing is written to the output; the failing rows, by
    // contrast, expect it to be emptied.
    QTest::newRow("other type keeps the output")
        << true << true << 3u << bytes({1, 2, 3}) << true << QStringLiteral("before");
    QTest::newRow("key missing") << false << false << 1u << QByteArray() << false << QString();
    QTest::newRow("value missing") << true << false << 1u << QByteArray() << false << QString();
}

void TestAbout::getKeyValue()
{
    QFETCH(bool, keyExists);
    QFETCH(bool, valueExists);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QString, expected);

    // Every key lives under the machine-wide root, which a standard user may only read.
    MemoryRegistry registry;
    // The registry has a key only once a value is stored in it, so the row with a missing value
    // stores its data under another name. Opening then works and the query is what fails.
    if (keyExists)
        registry.setValue(Registry::Root::LocalMachine, kToolKey,
            valueExists ? QStringLiteral("PATH") : QStringLiteral("Other"), type, data);
    frmAbout about;
    about.setRegistry(&registry);
    // The text set beforehand tells an output that was emptied from one that was left alone.
    QString out = QStringLiteral("before");
    QCOMPARE(about.GetKeyValue(Registry::Root::LocalMachine, kToolKey, QStringLiteral("PATH"), out), ok);
    QCOMPARE(out, expected);
    // Holds for the failing rows too: a key that was opened has to be closed whatever the query
    // returned.
    QCOMPARE(registry.openKeys(), 0);
}

void TestAbout::startSysInfo_data()
{
    QTest::addColumn<bool>("toolKey");
    QTest::addColumn<bool>("locationKey");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QString>("expectStarted"); // "tool", "folder" or empty
    QTest::addColumn<bool>("message");

    // The file in the folder is absent here, and the path from the tool key must be started all
    // the same.
    QTest::newRow("tool key") << true << false << false << true << "tool" << false;
    QTest::newRow("tool key before folder") << true << true << true << true << "tool" << false;
    // The folder holds a program too, but a failed start must not lead to a second try there; the
    // message comes instead.
    QTest::newRow("tool will not start") << true << true << true << false << "tool" << true;
    QTest::newRow("folder with the program") << false << true << true << true << "folder" << false;
    // A folder that lacks the program must lead to the message without any attempt to start it.
    QTest::newRow("folder without the program") << false << true << false << true << "" << true;
    QTest::newRow("folder program will not start") << false << true << true << false << "folder" << true;
    QTest::newRow("neither key") << false << false << false << true << "" << true;
}

void TestAbout::startSysInfo()
{
    QFETCH(bool, toolKey);
    QFETCH(bool, locationKey);
    QFETCH(bool, fileThere);
    QFETCH(bool, startWorks);
    QFETCH(QString, expectStarted);
    QFETCH(bool, message);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString folderProgram = folder.path() + QDir::separator() + QStringLiteral("MSINFO32.EXE");
    if (fileThere) {
        QFile f(folderProgram);
        // An empty file is enough, since the starter only records the path and runs nothing.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString toolProgram = QStringLiteral("C:\\Program Files\\Shared\\MSInfo\\msinfo32.exe");

    MemoryRegistry registry;
    if (toolKey)
        registry.setText(Registry::Root::LocalMachine, kToolKey, QStringLiteral("PATH"), toolProgram);
    if (locationKey)
        registry.setText(Registry::Root::LocalMachine, kLocationKey, QStringLiteral("MSINFO"),
            QDir::toNativeSeparators(folder.path()));
    RecordingStarter starter;
    starter.works = startWorks;
    ScriptedMessages boxes;

    // Declared after the registry and the starter, so it is destroyed before the objects it points
    // to.
    frmAbout about;
    about.setRegistry(&registry);
    about.setProgramStarter(&starter);
    about.show();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);

    QStringList expected;
    if (expectStarted == QLatin1String("tool"))
        expected << toolProgram;
    else if (expectStarted == QLatin1String("folder"))
        expected << QDir::toNativeSeparators(folderProgram);
    // Comparing the whole list also proves that no second program was tried.
    QCOMPARE(starter.started, expected);
    if (message) {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, kUnavailable);
        QCOMPARE(boxes.last().title, QStringLiteral("Rostela Management"));
        QCOMPARE(boxes.last().icon, Msg::Icon::NoIcon);
        QVERIFY(!boxes.last().question);
    } else {
        QCOMPARE(boxes.count(), 0);
    }
    // The box has to stay open after the click, whether or not the program started.
    QVERIFY(about.isVisible());
    QCOMPARE(registry.openKeys(), 0);
}

void TestAbout::withoutRegistryTheToolIsUnavailable()
{
#ifdef _WIN32
    // On Windows the outcome would depend on what the machine has installed.
    QSKIP("this machine has a registry");
#endif
    RecordingStarter starter;
    ScriptedMessages boxes;
    // No registry is set on purpose: the form must then show the message and start nothing.
    frmAbout about;
    about.setProgramStarter(&starter);
    about.show();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    QVERIFY(starter.started.isEmpty());
    QCOMPARE(boxes.texts(), QStringList {kUnavailable});
}

void TestAbout::showsItsTextsInPlace()
{
    frmAbout about;
    about.show();
    // Sizes and fonts are checked only once the window is on screen, when its layout has been
    // applied.
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QCOMPARE(about.windowTitle(), QStringLiteral("About Rostela Management"));
    QCOMPARE(about.lblTitle->text(), QStringLiteral("Rostela Management"));
    QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 1.0.0"));
    // Two line breaks make three lines of text; the disclaimer has two lines.
    QCOMPARE(about.lblDescription->text().count(QLatin1Char('\n')), 2);
    QCOMPARE(about.lblDisclaimer->text().count(QLatin1Char('\n')), 1);
    QCOMPARE(about.cmdOK->text(), QStringLiteral("OK"));
    QCOMPARE(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
    QVERIFY(about.lblTitle->font().bold());
    // 9.75 points are 13 pixels at 96 dots per inch.
    QCOMPARE(about.lblTitle->font().pointSizeF(), 9.75);

    // A fixed dialog without minimise and maximise buttons.
    QCOMPARE(about.size(), QSize(382, 245));
    // Equal minimum and maximum sizes are what stop the user from resizing the box.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Both buttons end at the same right edge, 283 + 84 = 284 + 83 = 367, with 7 pixels between
    // them: 175 + 23 = 198, and the second starts at 205.
    QCOMPARE(about.cmdOK->geometry(), QRect(283, 175, 84, 23));
    QCOMPARE(about.cmdSysInfo->geometry(), QRect(284, 205, 83, 23));
    QCOMPARE(about.picIcon->geometry(), QRect(18, 12, 36, 36));
    QVERIFY(!about.picIcon->pixmap().isNull());

    // Every text fits its label in the font it is shown in.
    for (QLabel *label : {about.lblTitle, about.lblVersion, about.lblDescription, about.lblDisclaimer}) {
        // No word wrap flag is given, so lines break only at the line breaks in the text, and the
        // longest line must fit the label's width.
        const QRect needed = QFontMetrics(label->font())
                                 .boundingRect(label->contentsRect(), Qt::AlignLeft | Qt::AlignTop, label->text());
        QVERIFY2(label->contentsRect().contains(needed), qPrintable(label->objectName()));
        QVERIFY2(about.rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
}

void TestAbout::enterAndEscClose_data()
{
    QTest::addColumn<int>("key");
    // Qt gives the main Enter key and the one on the keypad different codes, so each needs a row.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestAbout::enterAndEscClose()
{
    QFETCH(int, key);
    // If a key reached the system information button by mistake, the starter would record it and
    // no real program would run.
    RecordingStarter starter;
    ScriptedMessages boxes;
    frmAbout about;
    about.setProgramStarter(&starter);
    about.show();
    // Without an active window there is no focus widget to send the key to.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QVERIFY(about.cmdOK->isDefault());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!about.isVisible());
    QVERIFY(starter.started.isEmpty());
    QCOMPARE(boxes.count(), 0);
}

void TestAbout::mainWindowOpensItModally()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    // The menu item and the toolbar button must lead to the same box. The button's action is
    // looked up by name, which can give null, hence the check that follows.
    for (QAction *command : {main.MnuAbout, main.findChild<QAction *>(QStringLiteral("Toolbar1_Button8"))}) {
        QVERIFY(command);
        // Both results start afresh for each command, so the second cannot pass on what the first
        // one left.
        QString seen;
        bool modal = false;
        // Polls until the box is up, so the test never waits on it.
        QTimer closer;
        closer.setInterval(10);
        // A modal box runs its own event loop inside trigger(), and the timer keeps firing in that
        // loop. The handler notes the title and modality first, then sends Esc, which closes the
        // box and lets trigger() return.
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                seen = w->windowTitle();
                modal = w->isModal();
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        closer.start();
        command->trigger();
        closer.stop();
        QCOMPARE(seen, QStringLiteral("About Rostela Management"));
        QVERIFY(modal);
    }
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
