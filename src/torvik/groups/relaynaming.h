#pragma once

#include "torvik/groups/namingboxes.h"

#include <QList>
#include <QString>
#include <QStringList>

// The relay naming window without its widgets: the names of the 64 relays
// of QEL modules 1 to 8 (RelaisHelvan, row k in NumRelais order is relay
// k mod 8 + 1 of module k div 8 + 1), eight shown at a time. Ok writes the
// names the user changed, exactly as typed. Failures are reported through
// the routine's trap.
class RelayNaming
{
public:
    static constexpr int Modules = 8;
    static constexpr int Boxes = 8;
    static constexpr int Slots = Modules * Boxes + 1; // the last one is never shown nor written

    explicit RelayNaming(QString databasePath);

    void InitialiseFromBase();
    void SaveToBase();

    int module() const { return m_module; }
    void showModule(int module);
    QString boxText(int box) const { return m_names.value(m_module * Boxes + box); }
    const QStringList &names() const { return m_names; }
    bool changed(int entry) const { return m_changed.value(entry); }

    // The user's edit of a box; false (nothing kept) when it does not fit.
    bool typeInBox(int box, const QString &text);

    NamingBoxes &boxes() { return m_boxes; }

private:
    QString m_path;
    QStringList m_names;
    QList<bool> m_changed;
    int m_module = 0;
    NamingBoxes m_boxes{Boxes};
};
