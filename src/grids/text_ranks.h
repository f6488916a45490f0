#pragma once
// The distinct texts of a column, numbered as they come, and their places in the
// database's order: the grids sort many rows by few names, each compared once.
#include "data/text_order.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <algorithm>
#include <numeric>

namespace rostela {

class TextRanks {
public:
    int id(const QString &text)
    {
        const auto it = m_ids.constFind(text);
        if (it != m_ids.cend())
            return *it;
        m_ids.insert(text, int(m_texts.size()));
        m_texts.append(text);
        return int(m_texts.size()) - 1;
    }
    int size() const { return int(m_texts.size()); }
    const QString &text(int id) const { return m_texts[id]; }
    QVector<int> ranks() const
    {
        QVector<int> order(m_texts.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(
            order.begin(), order.end(), [this](int a, int b) { return compareStoredText(m_texts[a], m_texts[b]) < 0; });
        QVector<int> rank(m_texts.size());
        for (int i = 0; i < order.size(); ++i)
            rank[order[i]] = i;
        return rank;
    }

private:
    QHash<QString, int> m_ids;
    QVector<QString> m_texts;
};

} // namespace rostela
