/*
 * While such an object exists it is the service behind Msg, and every box lands in its list
 * instead of on the screen.
 */
#include "scripted_messages.h"

#include <QTest>

ScriptedMessages::ScriptedMessages()
{
    Msg::setService(this);
}

ScriptedMessages::~ScriptedMessages()
{
    Msg::setService(nullptr);
}

void ScriptedMessages::inform(const Msg::Box &box)
{
    m_boxes << box;
}

bool ScriptedMessages::ask(const Msg::Box &box)
{
    // The box is recorded before the script is consulted, so an unexpected question can still be
    // inspected.
    m_boxes << box;
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + box.text), __FILE__, __LINE__);
        // qFail() only records the failure and the calling code runs on, so it still needs an
        // answer.
        return false;
    }
    const Msg::Answer answer = m_answers.takeFirst();
    if (answer == Msg::Answer::Cancel)
        QTest::qFail(
            qPrintable(QStringLiteral("\"Batal\" scripted for a Yes/No question: ") + box.text), __FILE__, __LINE__);
    return answer == Msg::Answer::Yes;
}

Msg::Answer ScriptedMessages::choose(const Msg::Box &box)
{
    m_boxes << box;
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + box.text), __FILE__, __LINE__);
        // The answer here is Cancel, where ask() gives false.
        return Msg::Answer::Cancel;
    }
    return m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const Msg::Box &b : m_boxes)
        list << b.text;
    return list;
}
