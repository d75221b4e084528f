#include "common/translation.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/filestamp.h"
#include "common/numbers.h"
#include "common/programfolder.h"
#include "common/variables.h"
#include "common/waitpointer.h"

#include <QHash>
#include <QSqlQuery>


namespace Translation {

namespace {

struct Cache
{
    QString path;
    FileStamp stamp;
    qint16 langue = 0;
    QHash<int, QString> texts; // number -> text in that language
    // Inside a batch of lookups, whether the file was checked already.
    bool checkedInBatch = false;
};

int &batchDepth()
{
    static int depth = 0;
    return depth;
}

Cache &cache()
{
    static Cache c;
    return c;
}

// The column of each interface language, 1 to 4.
const char *languageColumn(qint16 langue)
{
    static const char *const columns[] = {"[Francais]", "[Anglais]", "[Allemand]", "[Neerlandais]"};
    return columns[langue - 1];
}

// The texts of the current language are read at once and kept until the
// file changes or the language does (a switch reads the other column then).
// Inside a batch of lookups the file is checked once.
const QHash<int, QString> &table()
{
    Cache &c = cache();
    const qint16 langue = Variables::Langue;
    if (c.langue == langue && c.checkedInBatch && batchDepth() > 0)
        return c.texts;
    const QString path = ProgramFolder::shippedFile(QStringLiteral("Sebrin.001"));
    const FileStamp stamp = FileStamp::of(path);
    c.checkedInBatch = true;
    if (c.path == path && c.stamp == stamp && c.langue == langue && !c.texts.isEmpty())
        return c.texts;
    c.texts.clear();
    c.path = path;
    c.stamp = stamp;
    c.langue = langue;
    if (langue < 1 || langue > 4)
        return c.texts;
    try {
        DbConnection connection(path, DbConnection::Mode::ReadOnly);
        QSqlQuery query = connection.exec(QStringLiteral("SELECT [index], %1 FROM [traduction]")
                                              .arg(QLatin1String(languageColumn(langue))));
        while (query.next())
            c.texts.insert(query.value(0).toInt(), query.value(1).toString());
    } catch (const AppError &) {
        c.texts.clear();
    }
    return c.texts;
}

// A lookup that finds nothing is not reported: like every other recovered
// failure of the translation it only puts the mouse pointer back, so that
// an hourglass left by the caller does not stay forever.
void recoverFromFailedLookup()
{
    WaitPointer::restoreNormal();
}

QVariant numberListValue(const QList<int> &numbers)
{
    QVariantList list;
    for (const int n : numbers)
        list << n;
    return list;
}

} // namespace

void setTag(QObject *object, int number)
{
    object->setProperty(TagProperty, QString::number(number));
}

void setToolTipTag(QObject *object, int number)
{
    object->setProperty(ToolTipTagProperty, QString::number(number));
}

void setTabTags(QObject *tabs, const QList<int> &numbers)
{
    tabs->setProperty(TabTagsProperty, numberListValue(numbers));
}

void setTabToolTipTags(QObject *tabs, const QList<int> &numbers)
{
    tabs->setProperty(TabToolTipTagsProperty, numberListValue(numbers));
}

void setHeaderTags(QObject *view, const QList<int> &numbers)
{
    view->setProperty(HeaderTagsProperty, numberListValue(numbers));
}

QString TexteTraduction(int number)
{
    const auto &texts = table();
    const auto it = texts.constFind(number);
    if (it == texts.constEnd()) {
        recoverFromFailedLookup();
        return QString();
    }
    return *it;
}

QString TexteTraduction(const QString &number)
{
    try {
        return TexteTraduction(int(Numbers::toInt16(number)));
    } catch (const AppError &) {
        recoverFromFailedLookup();
        return QString();
    }
}

void clearCache()
{
    cache() = Cache{};
}

LookupBatch::LookupBatch()
{
    if (batchDepth()++ == 0)
        cache().checkedInBatch = false;
}

LookupBatch::~LookupBatch()
{
    --batchDepth();
}

} // namespace Translation
