#include "common/translation.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/numbers.h"
#include "common/programfolder.h"
#include "common/variables.h"
#include "common/waitpointer.h"

#include <QAction>
#include <QHash>
#include <QSqlQuery>

#include <filesystem>

namespace Translation {

namespace {

struct Cache
{
    QString path;
    std::filesystem::file_time_type modified;
    QHash<int, QStringList> rows; // number -> texts by language position 1..4
};

// The file's time as the file system keeps it: QFileInfo's local-time
// conversion would cost more than the look-up it guards. A file that
// cannot be read has the earliest time.
std::filesystem::file_time_type modificationTime(const QString &path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()), error);
    return error ? std::filesystem::file_time_type::min() : time;
}

Cache &cache()
{
    static Cache c;
    return c;
}

// The whole table is small: it is read once and kept until the file changes.
// Every language is kept, so a language switch shows its texts at once.
const QHash<int, QStringList> &table()
{
    Cache &c = cache();
    const QString path = ProgramFolder::shippedFile(QStringLiteral("Sebrin.001"));
    const auto modified = modificationTime(path);
    if (c.path == path && c.modified == modified && !c.rows.isEmpty())
        return c.rows;
    c.rows.clear();
    c.path = path;
    c.modified = modified;
    try {
        DbConnection connection(path, DbConnection::Mode::ReadOnly);
        QSqlQuery query = connection.exec(QStringLiteral("SELECT * FROM [traduction]"));
        while (query.next()) {
            QStringList texts;
            for (int column = 1; column <= 4; ++column)
                texts << query.value(column).toString();
            c.rows.insert(query.value(0).toInt(), texts);
        }
    } catch (const AppError &) {
        c.rows.clear();
    }
    return c.rows;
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

void setHelpContextId(QAction *action, int number)
{
    action->setProperty(HelpContextIdProperty, number);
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
    const auto &rows = table();
    const auto it = rows.constFind(number);
    if (it == rows.constEnd() || Variables::Langue < 1 || Variables::Langue > 4) {
        recoverFromFailedLookup();
        return QString();
    }
    return it->at(Variables::Langue - 1);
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

} // namespace Translation
