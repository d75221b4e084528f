// Works on customer files without end, so that scripts/killloop.sh can kill
// it at random points of its opens, writes and closes, and then checks that
// every customer file still opens with its last committed data.
//
//   customerfile_killdriver run    <program folder> <journal>
//   customerfile_killdriver verify <program folder> <journal>
//
// The journal is this driver's own record, appended line by line:
// "P <name> <n>" before the transaction that stores value n into the
// customer file <name> commits, "C <name> <n>" once it has committed.
// After a kill the file must hold the last committed value, or the pending
// one when the kill came between the commit and its "C" line.
// verify exits with 0 when every file opens and holds what it must, prints
// what is wrong otherwise, and leaves every file closed (archived).

#include "app/customerfile.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "common/prompter.h"
#include "common/variables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

const QStringList Customers = {QStringLiteral("Dupont"), QStringLiteral("Martin")};

// Answers every question as an installer who knows what to pick would, and
// prints every message box (none is expected).
class DriverPrompter : public Prompter
{
public:
    QString nextName;
    QString nextCustomer; // whose file the open dialog picks
    int messages = 0;

    Prompter::Button message(const Message &message) override
    {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text));
        return Prompter::Yes;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::exchange(nextName, QString());
    }
    QString openFileName(const QString &, const QString &, const QString &) override;
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
};

class Journal
{
public:
    explicit Journal(const QString &path)
        : m_file(path)
    {
    }
    bool open() { return m_file.open(QIODevice::Append | QIODevice::Unbuffered); }
    void line(char kind, const QString &name, int value)
    {
        const QByteArray text = QByteArray(1, kind) + ' ' + name.toUtf8() + ' ' + QByteArray::number(value) + '\n';
        m_file.write(text);
    }

    struct State
    {
        int committed = -1; // -1: never created
        int pending = -1;
    };
    static QMap<QString, State> read(const QString &path)
    {
        QMap<QString, State> states;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return states;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QList<QByteArray> parts = raw.split(' ');
            if (parts.size() != 3) // a line cut by the kill
                continue;
            State &s = states[QString::fromUtf8(parts[1])];
            const int value = parts[2].toInt();
            if (parts[0] == "P") {
                s.pending = value;
            } else if (parts[0] == "C") {
                s.committed = value;
                s.pending = -1;
            }
        }
        return states;
    }

private:
    QFile m_file;
};

QString customerFolder()
{
    return ProgramFolder::customerFolder();
}

// What an installer opens after a crash: the working database when one was
// left, else the archive.
QString fileToOpen(const QString &name)
{
    const QString working = CustomerFile::workingPath(name);
    return QFileInfo::exists(working) ? working : CustomerFile::archivePath(name);
}

QString DriverPrompter::openFileName(const QString &, const QString &, const QString &)
{
    // Asked once the open file is closed: its archive is there by then.
    return fileToOpen(std::exchange(nextCustomer, QString()));
}

bool openCustomer(CustomerFileHost &host, DriverPrompter &prompter, const QString &name)
{
    if (!QFileInfo::exists(fileToOpen(name))) {
        prompter.nextName = name;
        MnuCreerFichier_Click(host);
    } else {
        prompter.nextCustomer = name;
        MnuOuvrirFichier_Click(host);
    }
    return Variables::NomFichierClient == name && !Variables::CheminFichierClient.isEmpty();
}

int readValue(const QString &database)
{
    DbConnection c(database);
    const QVariant v = c.scalar(QStringLiteral("SELECT [Nom] FROM [Parts] WHERE [Parts] = 2"));
    const QString text = v.toString();
    return text.startsWith(QLatin1Char('v')) ? text.mid(1).toInt() : -1;
}

// One committed edit; every few a large one, so that SQLite writes pages
// into the file before the commit and a kill leaves a hot journal.
void writeValue(const QString &database, int value, bool large)
{
    DbConnection c(database);
    c.exec(QStringLiteral("PRAGMA cache_size = 8"));
    c.inTransaction([&] {
        c.exec(QStringLiteral("UPDATE [Parts] SET [Nom] = ? WHERE [Parts] = 2"), {QStringLiteral("v%1").arg(value)});
        if (large) {
            // Noise rows of no module, in a table the file has (a file
            // with tables of its own is refused at the open).
            c.exec(QStringLiteral("DELETE FROM [QelAu_Nom] WHERE [AdresseQel] = 0"));
            c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                  "INSERT INTO [QelAu_Nom] ([AdresseQel], [Nom]) SELECT 0, randomblob(500) FROM n"));
        }
        c.exec(QStringLiteral("UPDATE [Parts] SET [Nom] = ? WHERE [Parts] = 2"), {QStringLiteral("v%1").arg(value)});
    });
}

int run(const QString &journalPath)
{
    DriverPrompter prompter;
    Prompter::setInstance(&prompter);
    CustomerFileHost host;
    Journal journal(journalPath);
    if (!journal.open())
        return 2;
    QMap<QString, Journal::State> states = Journal::read(journalPath);
    QRandomGenerator random{quint32(getpid())};
    // Tells the script that the start-up is over: its kill lands in the work.
    QFile ready(journalPath + QStringLiteral(".ready"));
    ready.open(QIODevice::WriteOnly);
    ready.close();
    for (;;) {
        const QString name = Customers.at(int(random.bounded(quint32(Customers.size()))));
        if (!openCustomer(host, prompter, name)) {
            std::fprintf(stderr, "could not open %s\n", qPrintable(name));
            return 1;
        }
        // A kill between an edit's "P" and "C" lines leaves it pending; the
        // file tells whether it committed. Settled here, so that the next
        // edit's "P" line does not hide a value the file may hold.
        Journal::State &left = states[name];
        if (left.pending >= 0) {
            const int held = readValue(Variables::CheminFichierClient);
            if (held == left.pending || held == left.committed) {
                journal.line('C', name, held);
                left.committed = held;
                left.pending = -1;
            }
        }
        const int edits = 1 + int(random.bounded(4u));
        for (int i = 0; i < edits; ++i) {
            Journal::State &s = states[name];
            const int value = std::max(s.committed, s.pending) + 1;
            journal.line('P', name, value);
            s.pending = value;
            writeValue(Variables::CheminFichierClient, value, random.bounded(3u) == 0);
            journal.line('C', name, value);
            s.committed = value;
            s.pending = -1;
        }
        // A close of its own kind: at exit, or before the next open.
        if (random.bounded(2u) == 0) {
            ProcessDeSortie(host);
            Variables::CheminFichierClient.clear(); // as the next start finds it
        }
        if (prompter.messages > 0)
            return 1;
    }
}

int verify(const QString &journalPath)
{
    DriverPrompter prompter;
    Prompter::setInstance(&prompter);
    CustomerFileHost host;
    const QMap<QString, Journal::State> states = Journal::read(journalPath);
    int wrong = 0;
    // What the kill left, for the script's tally.
    int journals = 0;
    for (const QString &name : Customers)
        journals += Database::hasJournal(CustomerFile::workingPath(name)) ? 1 : 0;
    const int scratch = int(QDir(customerFolder()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\."))).size());
    std::printf("found: %d hot journals, %d scratch files\n", journals, scratch);
    for (const QString &name : Customers) {
        const Journal::State s = states.value(name);
        const bool exists = QFileInfo::exists(CustomerFile::workingPath(name))
                            || QFileInfo::exists(CustomerFile::archivePath(name));
        if (!exists) {
            // Killed before its first commit: the create may not have run.
            if (s.committed >= 0) {
                std::printf("%s: committed v%d but no file\n", qPrintable(name), s.committed);
                ++wrong;
            }
            continue;
        }
        Variables::CheminFichierClient.clear();
        if (!openCustomer(host, prompter, name)) {
            std::printf("%s: does not open\n", qPrintable(name));
            ++wrong;
            continue;
        }
        const int value = readValue(Variables::CheminFichierClient);
        const bool expected = value == s.committed || (s.pending >= 0 && value == s.pending)
                              || (s.committed < 0 && value == -1);
        if (!expected) {
            std::printf("%s: holds v%d, committed v%d, pending v%d\n", qPrintable(name), value, s.committed,
                        s.pending);
            ++wrong;
        }
        ProcessDeSortie(host);
        Variables::CheminFichierClient.clear();
    }
    if (prompter.messages > 0)
        ++wrong;
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("run") && args[1] != QLatin1String("verify"))) {
        std::fprintf(stderr, "usage: %s run|verify <program folder> <journal>\n", argv[0]);
        return 2;
    }
    ProgramFolder::setPath(args[2]);
    Variables::GlobalMode = ControllerKind::Torvik;
    Variables::Langue = 2;
    QDir().mkpath(customerFolder());
    return args[1] == QLatin1String("run") ? run(args[3]) : verify(args[3]);
}
