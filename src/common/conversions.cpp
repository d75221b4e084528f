/*
 * Turns raw bus bytes into the text forms kept in the database and back, and tracks which forms
 * count as loaded. The parsers run inside an ErrorTrap guard in the bracketed "Routines" style, so
 * bad input is reported there and the caller gets an empty result. Forms that are not top-level
 * windows register in a list of guarded pointers. TestFormChargee searches that list and then the
 * top-level windows, skipping any marked unloaded.
 */
#include "common/conversions.h"

#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/unloadedforms.h"
#include "common/windowlookup.h"

#include <QPointer>

namespace Conversions {

namespace {
// Forms that are not top-level windows (MDI children, hidden helpers such
// as the UDP link object) register here.
QList<QPointer<QObject>> &registeredForms()
{
    static QList<QPointer<QObject>> forms;
    return forms;
}

ErrorTrap::Where routines(const char *routine)
{
    return {ErrorTrap::Style::BracketedNoCursor, QStringLiteral("Routines"), QString::fromLatin1(routine)};
}
} // namespace

QString FncTxtHex(const QByteArray &identifier)
{
    // Only an 8-byte identifier is shown; it gives 16 digits, so bytes 01 0A ... give "010A...".
    if (identifier.size() != 8)
        return QString();
    return QString::fromLatin1(identifier.toHex().toUpper());
}

QString FncTxtAsc(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 4);
    for (const char b : bytes) {
        out += QString::number(static_cast<unsigned char>(b));
        out += QLatin1Char(',');
    }
    return out;
}

QByteArray FncAscTxt(const QString &codes)
{
    QByteArray out;
    const bool ok = ErrorTrap::guard(routines("FncAscTxt"), [&] {
        qsizetype start = 0;
        // Only text followed by a comma is read: "65,66,6" stops after 66 because no comma follows
        // the 6.
        for (qsizetype comma = codes.indexOf(QLatin1Char(','), start); comma >= 0;
             comma = codes.indexOf(QLatin1Char(','), start)) {
            // Each field is parsed with Numbers::val and rounded by Numbers::roundHalfEven before
            // the range check. A value outside 0..255 throws, and the guard reports it.
            const double value = Numbers::roundHalfEven(Numbers::val(codes.mid(start, comma - start)));
            if (value < 0 || value > 255)
                throw AppError::invalidCall();
            out.append(static_cast<char>(static_cast<unsigned char>(value)));
            start = comma + 1;
        }
    });
    // A failed guard discards the bytes already appended, so a bad code anywhere empties the whole
    // result.
    return ok ? out : QByteArray();
}

QString FncTxtAscSelect(const QByteArray &bytes, qint16 position)
{
    QString out;
    ErrorTrap::guard(routines("FncTxtAscSelect"), [&] {
        // The position is 1-based: position 1 reads bytes[0]. Zero, a negative value or one past
        // the size throws.
        if (position < 1 || position > bytes.size())
            throw AppError::invalidCall();
        out = QString::number(static_cast<unsigned char>(bytes.at(position - 1)));
    });
    return out;
}

void markAsForm(QObject *form)
{
    auto &forms = registeredForms();
    // Dropping entries whose objects were destroyed keeps the list from growing. The contains
    // check keeps each form listed once, in the order first marked.
    forms.removeAll(nullptr);
    if (!forms.contains(form))
        forms.append(form);
}

bool TestFormChargee(const QString &name)
{
    const auto matches = [&](const QObject *o) {
        // The null test covers guarded pointers whose form was destroyed. The name comparison
        // ignores case, so "frmmain" finds "FrmMain".
        return o && !UnloadedForms::isUnloaded(o) && o->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    for (const QPointer<QObject> &form : registeredForms()) {
        if (matches(form))
            return true;
    }
    for (const QObject *w : WindowLookup::topLevelWindows()) {
        if (matches(w))
            return true;
    }
    return false;
}

QList<QObject *> markedForms()
{
    QList<QObject *> forms;
    for (const QPointer<QObject> &form : registeredForms()) {
        // Destroyed forms are skipped, leaving the live ones in marking order.
        if (form)
            forms << form.data();
    }
    return forms;
}

} // namespace Conversions
