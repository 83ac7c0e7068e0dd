#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <QString>
#include <QStringView>

#include "runtime/FieldStore.h"

// Text boxes held in memory, for running the window's calculation without a
// window: in the tests, the benchmarks and the fuzzers.
class MemoryFieldStore final : public runtime::FieldStore
{
public:
    QString text(const QString &box) const override
    {
        const std::size_t i = indexOf(box);
        return i < m_texts.size() ? m_texts[i].second : QString();
    }

    void setText(const QString &box, QStringView text) override
    {
        const std::size_t i = indexOf(box);
        if (i == m_texts.size()) {
            m_texts.emplace_back(box, text.toString());
            return;
        }
        // Copied into the text it replaces, whose buffer is reused unless a
        // copy of it is still held somewhere.
        QString &stored = m_texts[i].second;
        stored.resize(text.size());
        std::copy(text.begin(), text.end(), stored.begin());
    }

private:
    // The position of the box in m_texts, or its size when it is not there.
    std::size_t indexOf(const QString &box) const
    {
        // Box names are mostly the same constants every time: the same
        // characters in memory are looked for before equal ones.
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            const QString &name = m_texts[i].first;
            if (name.constData() == box.constData() && name.size() == box.size())
                return i;
        }
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            if (m_texts[i].first == box)
                return i;
        }
        return m_texts.size();
    }

    // A dozen boxes at most: a list searched in order beats a hash table.
    std::vector<std::pair<QString, QString>> m_texts;
};
