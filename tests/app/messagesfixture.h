#pragma once

#include "common/database.h"
#include "testenvironment.h"
#include "common/translation.h"

#include <QString>
#include <QStringList>

// Texts of the copied translation database that a test relies on, written
// whatever the shipped catalogue holds. Each number gets the texts
// "F<n>", "E<n>", "D<n>" and "N<n>" (French, English, German, Dutch) unless
// given others.
inline void setMessage(const TestEnvironment &env, int number, const QStringList &texts = {})
{
    const QString n = QString::number(number);
    const QStringList t = texts.isEmpty() ? QStringList{"F" + n, "E" + n, "D" + n, "N" + n} : texts;
    DbConnection db(env.path(QStringLiteral("Sebrin.001")));
    db.exec(QStringLiteral("INSERT OR REPLACE INTO [traduction] VALUES (?, ?, ?, ?, ?)"),
            {number, t.value(0), t.value(1), t.value(2), t.value(3)});
    Translation::clearCache();
}

inline void setMessages(const TestEnvironment &env, std::initializer_list<int> numbers)
{
    for (const int n : numbers)
        setMessage(env, n);
}

inline void removeMessage(const TestEnvironment &env, int number)
{
    DbConnection db(env.path(QStringLiteral("Sebrin.001")));
    db.exec(QStringLiteral("DELETE FROM [traduction] WHERE [index] = ?"), {number});
    Translation::clearCache();
}

// The letter of a language's texts in the fixture.
inline QString languageLetter(int langue)
{
    return QStringLiteral("FEDN").mid(langue - 1, 1);
}
