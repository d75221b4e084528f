#include "translation.h"

#include "apperror.h"
#include "database.h"
#include "numbers.h"
#include "programfolder.h"
#include "variables.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace Translation {

namespace {

struct Cache
{
    QString path;
    QDateTime modified;
    QHash<int, QStringList> rows; // number -> texts by language position 1..4
};

Cache &cache()
{
    static Cache c;
    return c;
}

// The whole table is small: it is read once and kept until the file changes.
const QHash<int, QStringList> &table()
{
    Cache &c = cache();
    const QString path = ProgramFolder::file(QStringLiteral("Sebrin.001"));
    const QFileInfo info(path);
    if (c.path == path && c.modified == info.lastModified() && !c.rows.isEmpty())
        return c.rows;
    c.rows.clear();
    c.path = path;
    c.modified = info.lastModified();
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

QString TexteTraduction(int number)
{
    const auto &rows = table();
    const auto it = rows.constFind(number);
    if (it == rows.constEnd() || Variables::Langue < 1 || Variables::Langue > 4)
        return QString();
    return it->at(Variables::Langue - 1);
}

QString TexteTraduction(const QString &number)
{
    try {
        return TexteTraduction(int(Numbers::toInt16(number)));
    } catch (const AppError &) {
        return QString();
    }
}

void clearCache()
{
    cache() = Cache{};
}

} // namespace Translation
