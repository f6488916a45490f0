#pragma once
// A file that cannot be imported, with the reason in the users' words.
#include <QString>

#include <stdexcept>

namespace rostela {

class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) { }
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace rostela
