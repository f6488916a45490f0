#pragma once
// Small timetables for the documents, and ways to read the documents back.
#include "temp_database.h"
#include "timetable_fixture.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>

// 2024 GANJIL: Kalkulus (semester 1, 3 SKS) by Ani on Saturdays, sessions 4-5;
// Basis Data (semester 3, 2 SKS) by Budi on Sundays, sessions 1-2; `weekends` of each.
inline void twoLecturers(const TempDatabase &db, int weekends)
{
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("201"), QStringLiteral("Basis Data"), QStringLiteral("2"), QStringLiteral("3"));
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("201"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"));
    QDate saturday(2024, 9, 7);
    for (int i = 1; i <= weekends; ++i, saturday = saturday.addDays(7)) {
        addMeeting(db, QStringLiteral("10120240"), saturday.toString(Qt::ISODate), 4, i);
        addMeeting(db, QStringLiteral("20120240"), saturday.addDays(1).toString(Qt::ISODate), 1, i);
    }
}

// Runs a program and gives its standard output; fails the test when it does not run.
inline QByteArray runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 %2 failed: %3")
                                    .arg(program, args.join(QLatin1Char(' ')),
                                        QString::fromLocal8Bit(p.readAllStandardError()))),
            __FILE__, __LINE__);
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

// The text of every page of a PDF, as poppler reads it.
inline QStringList pdfPages(const QString &path)
{
    QStringList pages = QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}))
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// One member of a zip file (an .xlsx) as text.
inline QString zipMember(const QString &path, const QString &member)
{
    return QString::fromUtf8(runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member}));
}

// Every text a workbook's cells hold, each as <t>text</t>, wherever the writer keeps
// them: in the table of shared strings or in the sheets themselves.
inline QString workbookTexts(const QString &path)
{
    const QString listing = QString::fromUtf8(runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}));
    QString texts;
    for (const QString &member : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (member == QLatin1String("xl/sharedStrings.xml") || member.startsWith(QLatin1String("xl/worksheets/sheet")))
            texts += zipMember(path, member);
    return texts;
}
