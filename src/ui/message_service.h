#pragma once
// Every message box goes through here, so tests can answer them without a screen.
#include <QString>

namespace Msg {

enum class Icon { NoIcon, Information, Question, Warning, Critical };
enum class Answer { Yes, No, Cancel };

struct Box {
    QString text;
    QString title; // the shown caption: the application title when none was given
    Icon icon = Icon::NoIcon;
    bool question = false;  // Yes and No instead of OK
    bool defaultNo = false; // for questions: No is the default button
    bool cancel = false;    // for questions: a third button, "Batal"
};

class Service {
public:
    virtual ~Service() = default;
    virtual void inform(const Box &box) = 0;
    virtual bool ask(const Box &box) = 0; // true for Yes
    // A question with Yes, No and Cancel; a service that only knows two answers never cancels.
    virtual Answer choose(const Box &box) { return ask(box) ? Answer::Yes : Answer::No; }
};

// Installs a service (nullptr restores the real message boxes).
void setService(Service *service);

QString applicationTitle(); // "Rostela Management"

// A notice with an OK button. An empty title shows the application title.
void inform(const QString &text, const QString &title = QString(), Icon icon = Icon::Information);

// A question with Yes and No (question icon); true when the answer is Yes.
bool ask(const QString &text, const QString &title = QString(), bool defaultNo = false);

// A question with "Ya", "Tidak" and "Batal" (question icon, "Ya" the default).
Answer askYesNoCancel(const QString &text, const QString &title = QString());

} // namespace Msg
