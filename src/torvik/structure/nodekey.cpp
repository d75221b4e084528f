/*
 * Builds and reads the fixed-width node keys. Builders join "N" and three-digit fields in one
 * QStringBuilder expression, and FieldText writes values 0..999 straight from their digits.
 * Readers take each field back by its 1-based position through numberAt. Keys carry no length
 * field, so kindOf tells node types apart by total length and, past 30 characters, by the kind
 * field.
 */
#include "torvik/structure/nodekey.h"

#include "common/apperror.h"
#include "common/numbers.h"

#include <QStringBuilder>

namespace NodeKey {

namespace {

const QString Dash = QStringLiteral("-");

// Characters first..first+2 (1-based) as a number.
int numberAt(const QString &key, int first)
{
    // A field that starts at first ends at first+2, so the key needs that many characters: kind
    // (first 2) needs 4, and outputNumber (first 26) needs 28.
    if (key.size() < first + 2)
        throw AppError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("Node key too short: %1").arg(key));
    // Three digits, the usual case, are read in place; anything else goes
    // through the general conversion and its errors.
    const QChar *c = key.constData() + first - 1;
    // QChar::isDigit also accepts non-ASCII digits; the unicode() < 128 checks keep those off the
    // fast path, so subtracting '0' only ever sees '0'..'9'.
    if (c[0].isDigit() && c[1].isDigit() && c[2].isDigit() && c[0].unicode() < 128 && c[1].unicode() < 128
        && c[2].unicode() < 128)
        return (c[0].unicode() - '0') * 100 + (c[1].unicode() - '0') * 10 + (c[2].unicode() - '0');
    return Numbers::toInt16(key.mid(first - 1, 3));
}

// A field's text inside a key built in one go: three digits without a
// string of their own for 0 to 999, field() for anything else.
class FieldText
{
public:
    explicit FieldText(int value)
    {
        if (value >= 0 && value < 1000) {
            m_digits[0] = char16_t(u'0' + value / 100);
            m_digits[1] = char16_t(u'0' + value / 10 % 10);
            m_digits[2] = char16_t(u'0' + value % 10);
        } else {
            m_other = field(value);
        }
    }
    FieldText(const FieldText &) = delete;
    FieldText &operator=(const FieldText &) = delete;

    // The view points into this object, so it is valid only while the FieldText lives; each
    // builder uses it within the same full expression.
    QStringView view() const { return m_other.isNull() ? QStringView(m_digits, 3) : QStringView(m_other); }

private:
    char16_t m_digits[3] = {};
    QString m_other;
};

} // namespace

QString field(int value)
{
    if (value >= 0 && value < 1000) {
        const char16_t digits[3] = {char16_t(u'0' + value / 100), char16_t(u'0' + value / 10 % 10),
                                    char16_t(u'0' + value % 10)};
        return QString(reinterpret_cast<const QChar *>(digits), 3);
    }
    // Negative values are padded on their magnitude and then signed, so -5 gives "-005". Widening
    // to qint64 keeps the magnitude of the smallest int from overflowing.
    if (value < 0)
        return QLatin1Char('-') + QStringLiteral("%1").arg(-qint64(value), 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QString stepSuffix(const QList<qint16> &steps)
{
    QString out;
    out.reserve(steps.size() * StepStride);
    for (qint16 step : steps)
        appendStep(out, step);
    return out;
}

void appendStep(QString &key, int step)
{
    key += QLatin1Char('-') % FieldText(step).view();
}

QString root(Section section)
{
    return QStringLiteral("N000-") % FieldText(int(section)).view();
}

QString terminal(int terminalNumber)
{
    return root(Section::Terminals) % Dash % FieldText(900 + terminalNumber).view();
}

QString relayGroup(int group)
{
    return root(Section::VirtualRelays) % Dash % FieldText(900 + group).view();
}

QString terminalType(int type, int terminalNumber)
{
    return QLatin1Char('N') % FieldText(type).view() % QStringLiteral("-000-") % FieldText(terminalNumber).view()
           % QStringLiteral("-000");
}

QString virtualRelay(int relayIndex)
{
    return QLatin1Char('N') % FieldText(KindVirtualRelay).view() % QStringLiteral("-001-")
           % FieldText(relayIndex).view() % QStringLiteral("-000");
}

QString pushButton(int button)
{
    return QLatin1Char('N') % FieldText(KindPushButton).view() % QStringLiteral("-002-") % FieldText(button).view()
           % QStringLiteral("-000");
}

QString inputOfStep(int zoneType, int adrEx, int zoneEx, int terminalTypeValue)
{
    switch (zoneType) {
    case 9: return terminalType(terminalTypeValue, zoneEx);
    case 11: return virtualRelay(relayIndex(adrEx, zoneEx));
    case 12: return pushButton(zoneEx);
    default: return {};
    }
}

QString command(int kind, const QString &inputKey, int ordinal)
{
    // The kind replaces "Nkkk", and the input key is kept from its fifth character. For example,
    // kind 8 with input "N004-002-012-000" and ordinal 1 gives "N008-002-012-000-001".
    return QLatin1Char('N') % FieldText(kind).view() % QStringView(inputKey).mid(4) % Dash % FieldText(ordinal).view();
}

QString commandWithSteps(int kind, const QString &inputKey, int ordinal, const QString &steps)
{
    // "-000-000" fills the module and output fields, so the first step's digits start at position
    // 30, where steps() reads them.
    return QLatin1Char('N') % FieldText(kind).view() % QStringView(inputKey).mid(4) % Dash % FieldText(ordinal).view()
           % QStringLiteral("-000-000") % steps;
}

QString condition(const QString &commandKey)
{
    // Everything after the command's kind is copied, steps included; steps() strips the closing
    // "-000" again.
    return QStringLiteral("N001") % QStringView(commandKey).mid(4) % QStringLiteral("-000");
}

QString module(const QString &commandKey, int moduleNumber)
{
    return QStringLiteral("N000") % QStringView(commandKey).mid(4) % Dash % FieldText(moduleNumber).view();
}

QString output(const QString &moduleKey, int outputNumber, int stepsToFollow)
{
    // Both branches give the same text; the second reserves room so that the caller's later
    // appendStep calls need not reallocate.
    if (stepsToFollow <= 0)
        return moduleKey % Dash % FieldText(outputNumber).view();
    QString key;
    key.reserve(moduleKey.size() + (1 + stepsToFollow) * StepStride);
    key += moduleKey;
    appendStep(key, outputNumber);
    return key;
}

QString withKind(const QString &key, int kind)
{
    return QLatin1Char('N') % FieldText(kind).view() % QStringView(key).mid(4);
}

QString withoutSteps(const QString &key)
{
    // 28 is the length through the output field, so the dash before the first step is dropped as
    // well.
    return key.left(FirstStepPosition - 2);
}

QString commandWithKind(const QString &commandKey, int kind)
{
    return QLatin1Char('N') % FieldText(kind).view() % QStringView(commandKey).mid(4, 16);
}

int kind(const QString &key) { return numberAt(key, 2); }
int section(const QString &key) { return numberAt(key, 6); }
int zone(const QString &key) { return numberAt(key, 10); }
int terminalOrGroup(const QString &key) { return zone(key) - 900; }
int ordinal(const QString &key) { return numberAt(key, 18); }
int moduleNumber(const QString &key) { return numberAt(key, 22); }
int outputNumber(const QString &key) { return numberAt(key, 26); }

int relayNameIndex(const QString &key)
{
    return relayNameIndex(moduleNumber(key), outputNumber(key));
}

int relayNameIndex(int module, int output)
{
    return (module - 1) * 8 + output - 1;
}

QString commandIdentity(const QString &key)
{
    return key.mid(5, 15);
}

QList<qint16> steps(const QString &key)
{
    QString k = key;
    // A condition repeats the steps of its command and closes with "-000".
    if (k.size() > 4 && k.mid(1, 3) == QLatin1String("001") && k.endsWith(QLatin1String("-000")))
        k.chop(4);
    QList<qint16> out;
    // The loop keeps pos < size-1, so each read has its full three characters; a 36-character key
    // gives two steps, at 30 and 34.
    for (int pos = FirstStepPosition; pos < k.size() - 1; pos += StepStride)
        out << qint16(numberAt(k, pos));
    return out;
}

QString stepDigits(const QString &key)
{
    QString out;
    for (qint16 step : steps(key))
        out += field(step);
    return out;
}

QList<qint16> stepsFromDigits(const QString &digits)
{
    QList<qint16> out;
    for (int pos = 0; pos < digits.size(); pos += 3)
        out << Numbers::toInt16(digits.mid(pos, 3));
    return out;
}

bool isCommandKind(int kind)
{
    return kind == KindRetourClavier || kind == KindTelerupteur || kind == KindCondGroupe;
}

NodeKind kindOf(const QString &key)
{
    // Lengths of the fixed fields are matched first, without reading any field; every other length
    // under 31 is Other.
    switch (key.size()) {
    case 8: return NodeKind::SectionRoot;
    case 12: return NodeKind::TerminalOrGroup;
    case 16: return NodeKind::Input;
    case 20: return NodeKind::CommandWithoutSteps;
    case 24: return NodeKind::ModuleOrCondition;
    case 28: return NodeKind::OutputNotConnected;
    default: break;
    }
    if (key.size() < 31)
        return NodeKind::Other;
    const int k = kind(key);
    if (isCommandKind(k))
        return NodeKind::CommandWithSteps;
    if (k == KindPlain)
        return NodeKind::ConnectedOutput;
    if (k == KindCondition)
        return NodeKind::Condition;
    return NodeKind::Other;
}

} // namespace NodeKey
