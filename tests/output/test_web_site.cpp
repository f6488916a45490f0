// The published timetable read in a real browser: headless Chromium loads every
// page of the site at a phone's width, and the test reads what a reader sees.
#include "output_fixture.h"

#include "output/html_site.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

namespace {

// What the browser measured for one page. Both widths come from the page's root element, so
// scrollWidth above clientWidth means the page can be scrolled sideways.
struct SeenPage {
    QString text;
    int scrollWidth = 0;
    int clientWidth = 0;
    QStringList links;
};

// Every page of `folder` at a 360-pixel width, as Chromium shows it. A probe page
// outside the site frames each one and writes down what it finds.
QMap<QString, SeenPage> readInChromium(const QString &folder, const QString &scratch)
{
    // Only HTML files directly in the folder are framed. A calendar file beside them is left out
    // here and turns up only as a link.
    const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // "pending" stays in place if the script fails before its last statement. It is not JSON, so
    // the parse further down yields an empty map instead of half a result.
    QString probe = QStringLiteral("<!DOCTYPE html><html><body><pre id=\"out\">pending</pre>\n");
    // Both values go into one arg() call, which fills them in a single pass. With two chained
    // calls, a "%2" inside a file name would be taken for a place marker.
    for (int i = 0; i < pages.size(); ++i)
        probe += QStringLiteral(
            "<iframe style=\"width:360px;height:640px;border:0\" data-page=\"%1\" src=\"%2\"></iframe>\n")
                     .arg(pages[i], QUrl::fromLocalFile(QDir(folder).filePath(pages[i])).toString());
    // innerText is the text as rendered, so a tag the browser parsed is missing from it while an
    // escaped one shows as characters. getAttribute gives the href as written, not resolved to a
    // full address, which lets the test join it to the site folder.
    probe += QStringLiteral(R"(<script>
// The window's load comes after every frame's, however fast they were.
window.addEventListener('load', function () {
  var seen = {};
  document.querySelectorAll('iframe').forEach(function (f) {
    var d = f.contentDocument;
    seen[f.dataset.page] = {text: d.body.innerText, scrollWidth: d.documentElement.scrollWidth,
      clientWidth: d.documentElement.clientWidth,
      links: Array.from(d.querySelectorAll('a')).map(function (a) { return a.getAttribute('href'); })};
  });
  document.getElementById('out').textContent = JSON.stringify(seen);
});
</script></body></html>)");
    // The probe lies in the scratch folder, not in the site folder, so it is neither listed as a
    // page nor mixed with the exported files.
    const QString probePath = QDir(scratch).filePath(QStringLiteral("probe.html"));
    QFile file(probePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(probe.toUtf8()) < 0)
        return {};
    // Closing flushes Qt's write buffer. Chromium is another process and could otherwise read a
    // cut-off probe.
    file.close();

    // Without file access between local files the probe gets no contentDocument for its frames,
    // and the script stops on null. The profile inside the scratch folder keeps the run apart from
    // the user's own browser settings. The time budget is virtual milliseconds, and --dump-dom
    // prints the document as the script left it.
    QStringList args {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"), QStringLiteral("--allow-file-access-from-files"),
        QStringLiteral("--user-data-dir=") + QDir(scratch).filePath(QStringLiteral("profile")),
        QStringLiteral("--virtual-time-budget=10000"), QStringLiteral("--dump-dom"),
        QUrl::fromLocalFile(probePath).toString()};
    // The browser's sandbox cannot start as root; only then is it left out.
    if (geteuid() == 0)
        args.prepend(QStringLiteral("--no-sandbox"));
    const QString dom = QString::fromUtf8(runProgram(QStringLiteral("chromium"), args));
    // The first "</pre>" after the start is the real end: one inside a page's text would be
    // written by the browser as "&lt;/pre&gt;".
    const int start = dom.indexOf(QStringLiteral("<pre id=\"out\">"));
    const int end = dom.indexOf(QStringLiteral("</pre>"), start);
    if (start < 0 || end < 0)
        return {};
    // 14 is the length of the opening tag <pre id="out">, skipped at the front and taken off the
    // length.
    QString json = dom.mid(start + 14, end - start - 14);
    // "&amp;" has to be undone last. A page that shows "&lt;" arrives as "&amp;lt;"; undoing the
    // ampersand first would make that "&lt;" and then "<", which the reader did not see.
    json.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QMap<QString, SeenPage> seen;
    // Text that does not parse gives an empty object, so the loop does not run and the caller gets
    // an empty map.
    const QJsonObject all = QJsonDocument::fromJson(json.toUtf8()).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        SeenPage p;
        p.text = o.value(QStringLiteral("text")).toString();
        p.scrollWidth = o.value(QStringLiteral("scrollWidth")).toInt();
        p.clientWidth = o.value(QStringLiteral("clientWidth")).toInt();
        for (const QJsonValue &v : o.value(QStringLiteral("links")).toArray())
            p.links << v.toString();
        seen.insert(it.key(), p);
    }
    return seen;
}

} // namespace

// Checks the escaping twice: as a plain function call on single strings, and through the export
// tool and the browser, where a mistake would show as altered text.
class TestWebSite : public QObject {
    Q_OBJECT
private slots:
    void escapesEveryName_data();
    void escapesEveryName();
    void pagesReadOnAPhone();
};

void TestWebSite::escapesEveryName_data()
{
    // The column names are the keys QFETCH looks up in escapesEveryName, so both places have to
    // change together.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("markup") << "<b>Ani</b>"
                            << "&lt;b&gt;Ani&lt;/b&gt;";
    // The double quote becomes a named entity and the apostrophe a numeric one.
    QTest::newRow("quotes and ampersand") << "Budi \"Pak\" & 'Bu'"
                                          << "Budi &quot;Pak&quot; &amp; &#39;Bu&#39;";
    QTest::newRow("control character") << QStringLiteral("A\u0007B") << "AB";
}

void TestWebSite::escapesEveryName()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(rostela::htmlEscaped(text), escaped);
}

void TestWebSite::pagesReadOnAPhone()
{
    // The export tool runs as a separate process and reaches this database through target(), so
    // all rows have to be in place before it starts.
    TempDatabase db;
    twoLecturers(db, 3);
    // A lecturer whose name is markup, and a long one.
    db.addLecturer(QStringLiteral("3"), QStringLiteral("<i>Citra</i> & \"Co\""));
    db.addCourse(QStringLiteral("202"), QStringLiteral("Pemrograman Berorientasi Objek Terdistribusi II"),
        QStringLiteral("2"), QStringLiteral("3"));
    db.addOffer(QStringLiteral("202"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("3"));
    // The key 20220240 is 202, 2024 and 0 written together, the values of the offer above. The
    // room rows below have to carry the same key and date to belong to this meeting.
    addMeeting(db, QStringLiteral("20220240"), QStringLiteral("2024-09-07"), 6, 1);
    // That meeting in a room with a long code, beside the long name.
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('AULAUTAMA1', 'Aula', 90)"));
    // One meeting gets two room rows, for sessions 6 and 7. The pages are expected to name the
    // room once all the same.
    for (const char *session : {"6", "7"})
        db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG VALUES ('20220240', '2024-09-07', ?, 'AULAUTAMA1')"),
            {QString::fromLatin1(session)});

    QTemporaryDir scratch;
    const QString site = QDir(scratch.path()).filePath(QStringLiteral("web"));
    // ROSTELA_DB_TOOL is a macro that has to expand to a string literal, because QStringLiteral
    // accepts nothing else.
    runProgram(QStringLiteral(ROSTELA_DB_TOOL),
        {QStringLiteral("export"), db.target(), QStringLiteral("--format"), QStringLiteral("html"),
            QStringLiteral("--output"), site});
    const QMap<QString, SeenPage> seen = readInChromium(site, scratch.path());
    // QMap keeps its keys sorted, so the expected names are in alphabetical order. An extra page
    // fails as well as a missing one, and so does the empty map of a failed browser run; the loop
    // below therefore cannot pass by having nothing to check.
    QCOMPARE(seen.keys(),
        (QStringList {"dosen-1.html", "dosen-2.html", "dosen-3.html", "index.html", "jadwal-kuliah.html",
            "semester-1.html", "semester-3.html"}));

    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        // No sideways scrolling on a phone, and every link leads to a file of the site.
        QVERIFY2(it->scrollWidth <= it->clientWidth,
            qPrintable(QStringLiteral("%1 is %2 px wide").arg(it.key()).arg(it->scrollWidth)));
        // Links are relative to the site folder. Calendar files pass through this check too,
        // though they are not pages.
        for (const QString &link : it->links)
            QVERIFY2(QFile::exists(QDir(site).filePath(link)), qPrintable(it.key() + QStringLiteral(" -> ") + link));
        QVERIFY(it->text.contains(QStringLiteral("Tahun 2024 Semester GANJIL")));
    }
    const SeenPage index = seen.value(QStringLiteral("index.html"));
    // The third lecturer's name has to appear with its tags as characters. Had the browser parsed
    // them, the text would read Citra without the <i>.
    for (const char *text : {"Semester 1", "Semester 3", "Ani", "Budi", "<i>Citra</i> & \"Co\""})
        QVERIFY2(index.text.contains(QString::fromUtf8(text)), text);

    // A lecturer's page: his meetings with day, hours and course, and his calendar.
    const SeenPage ani = seen.value(QStringLiteral("dosen-1.html"));
    QVERIFY(ani.text.contains(QStringLiteral("Sabtu, 7 September 2024")));
    QVERIFY(ani.text.contains(QStringLiteral("14:00 \u2013 17:00")));
    // An exact count catches a meeting listed twice as well as one left out.
    QCOMPARE(ani.text.count(QStringLiteral("Kalkulus")), 3);
    QVERIFY(!ani.text.contains(QStringLiteral("Basis Data")));
    // That the calendar file itself exists was settled by the link check in the loop.
    QVERIFY(ani.links.contains(QStringLiteral("1-Ani.ics")));
    const SeenPage citra = seen.value(QStringLiteral("dosen-3.html"));
    QVERIFY(citra.text.contains(QStringLiteral("Jadwal Mengajar <i>Citra</i> & \"Co\"")));

    // A semester's page holds its own courses only.
    const SeenPage third = seen.value(QStringLiteral("semester-3.html"));
    QVERIFY(third.text.contains(QStringLiteral("Minggu, 8 September 2024")));
    QVERIFY(third.text.contains(QStringLiteral("Basis Data")));
    QVERIFY(third.text.contains(QStringLiteral("Pemrograman Berorientasi Objek Terdistribusi II")));
    QVERIFY(!third.text.contains(QStringLiteral("Kalkulus")));
    // The two session rows of the meeting have to be merged into one mention, here and on the
    // lecturer's page.
    QCOMPARE(third.text.count(QStringLiteral("Ruang AULAUTAMA1")), 1);
    QCOMPARE(seen.value(QStringLiteral("dosen-3.html")).text.count(QStringLiteral("Ruang AULAUTAMA1")), 1);
    // Kalkulus, absent from the third semester's page, still has to be in the full timetable.
    QVERIFY(seen.value(QStringLiteral("jadwal-kuliah.html")).text.contains(QStringLiteral("Kalkulus")));
}

QTEST_MAIN(TestWebSite)
#include "test_web_site.moc"
