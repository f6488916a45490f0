#include "ui/year_arrows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>

namespace rostela {

namespace {

// Digits typed while the arrows have the focus show in the label and become the
// year when the fourth is typed and the year is in range; Backspace takes one
// back, Escape, Enter or leaving the arrows gives an unfinished year up.
class TypedYear : public QObject {
public:
    TypedYear(QSpinBox *arrows, QLabel *label) : QObject(arrows), m_arrows(arrows), m_label(label) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && !m_typed.isEmpty()) {
            giveUp();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Enter ends the typing of a year; it never reaches the window's default
        // button, which would close the window or start its work.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            giveUp();
            return true;
        }
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isDigit()) {
            m_typed += text;
            m_label->setText(QLatin1Char(' ') + m_typed);
            if (m_typed.size() == 4) {
                const int year = m_typed.toInt();
                m_typed.clear();
                if (year >= m_arrows->minimum() && year <= m_arrows->maximum() && year != m_arrows->value())
                    m_arrows->setValue(year);
                else
                    m_label->setText(yearLabelText(m_arrows->value()));
            }
            return true;
        }
        if (!m_typed.isEmpty() && key->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            m_label->setText(m_typed.isEmpty() ? yearLabelText(m_arrows->value()) : QLatin1Char(' ') + m_typed);
            return true;
        }
        if (!m_typed.isEmpty() && key->key() == Qt::Key_Escape) {
            giveUp();
            return true;
        }
        // Other keys (the arrow keys among them) work as always; no typing goes into the hidden text.
        return key->text().size() == 1 && key->text().at(0).isPrint();
    }

private:
    void giveUp()
    {
        m_typed.clear();
        m_label->setText(yearLabelText(m_arrows->value()));
    }

    QSpinBox *m_arrows;
    QLabel *m_label;
    QString m_typed;
};

} // namespace

YearArrows makeYearArrows(QWidget *parent, int minimum, int maximum, int value)
{
    YearArrows year;
    year.label = new QLabel(parent);
    year.label->setAutoFillBackground(true);
    QPalette pal = year.label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    year.label->setPalette(pal);
    year.label->setFrameStyle(QFrame::Box | QFrame::Plain);
    year.label->setMinimumWidth(60);
    year.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    year.arrows = new QSpinBox(parent);
    year.arrows->setRange(minimum, maximum);
    year.arrows->setSingleStep(1);
    year.arrows->setValue(value);
    year.arrows->setAlignment(Qt::AlignRight);
    year.arrows->setFixedWidth(18);
    year.arrows->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: transparent;"
                                              " selection-background-color: transparent; }"));

    QLabel *label = year.label;
    QObject::connect(
        year.arrows, &QSpinBox::valueChanged, label, [label](int shown) { label->setText(yearLabelText(shown)); });
    year.arrows->installEventFilter(new TypedYear(year.arrows, label));
    return year;
}

QString yearLabelText(int year)
{
    return year < 0 ? QString::number(year) : QLatin1Char(' ') + QString::number(year);
}

} // namespace rostela
