#include "common/unloadedforms.h"

#include <QObject>
#include <QSet>

namespace UnloadedForms {

namespace {
QSet<const QObject *> &marked()
{
    static QSet<const QObject *> forms;
    return forms;
}
} // namespace

void markUnloaded(QObject *form)
{
    if (!form || marked().contains(form))
        return;
    marked().insert(form);
    // A later object may be given the same address: the mark ends with the
    // object it was put on.
    QObject::connect(form, &QObject::destroyed, [form] { marked().remove(form); });
}

bool isUnloaded(const QObject *form)
{
    return form && marked().contains(form);
}

} // namespace UnloadedForms
