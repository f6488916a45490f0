#pragma once
// A message-box double: records every box and answers questions from a script.
#include "ui/message_service.h"

#include <QList>
#include <QStringList>

class ScriptedMessages : public Msg::Service {
public:
    ScriptedMessages();           // installs itself
    ~ScriptedMessages() override; // restores the real boxes

    void inform(const Msg::Box &box) override;
    bool ask(const Msg::Box &box) override;
    Msg::Answer choose(const Msg::Box &box) override;

    // Answers for the coming questions, in order; when none is left, a question
    // fails the current test and is answered No.
    void answer(bool yes) { m_answers << (yes ? Msg::Answer::Yes : Msg::Answer::No); }
    void answerCancel() { m_answers << Msg::Answer::Cancel; }
    void answerYes() { answer(true); }
    void answerNo() { answer(false); }

    const QList<Msg::Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    Msg::Box last() const { return m_boxes.isEmpty() ? Msg::Box {} : m_boxes.last(); }
    int count() const { return m_boxes.size(); }
    int pendingAnswers() const { return m_answers.size(); }
    void clear()
    {
        m_boxes.clear();
        m_answers.clear();
    }

private:
    QList<Msg::Box> m_boxes;
    QList<Msg::Answer> m_answers;
};
