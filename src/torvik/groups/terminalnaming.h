#pragma once

#include "torvik/groups/namingboxes.h"

#include <QList>
#include <QString>
#include <QStringList>

// The terminal naming window without its widgets: the names of the 14
// board terminals (BorneSurCarte, row k in NumBorne order is terminal
// k + 1), all shown at once. Ok writes every row that was read or edited,
// exactly as typed. Failures are reported through the routine's trap.
class TerminalNaming
{
public:
    static constexpr int Terminals = 14;

    explicit TerminalNaming(QString databasePath);

    void InitialiseFromBase();
    void SaveToBase();

    QString name(int terminal) const { return m_names.value(terminal); } // 0-based
    const QStringList &names() const { return m_names; }

    // The user's edit of a box; false (nothing kept) when it does not fit.
    bool typeInBox(int box, const QString &text);

    NamingBoxes &boxes() { return m_boxes; }

private:
    QString m_path;
    QStringList m_names;
    // A row is written back only when its name was read or typed: a reading
    // that stopped half-way must not empty the rows it did not reach.
    QList<bool> m_known;
    NamingBoxes m_boxes{Terminals};
};
