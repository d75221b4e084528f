// The fuzz target of the customer-file open: each input is the archive the
// installer chooses from another folder. Whatever it holds, the open either
// takes it (and the close writes it back) or refuses it, leaving the chosen
// file as it was and the customer folder without any file of it.
//
// Built twice: as a libFuzzer target (scripts/fuzz.sh customerfile) and, with
// QUARNEL_FUZZ_REPLAY, as a program that replays saved inputs, which ctest
// runs over tests/fuzz/customerfile-corpus (its seeds are the kinds of
// hostile and damaged files the open refuses).

#include "app/customerfile.h"
#include "common/apperror.h"
#include "common/programfolder.h"
#include "common/variables.h"
#include "scriptedprompter.h"
#include "testenvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_customerfile_open: broken invariant: %s\n", what);
        std::abort();
    }
}

struct Program
{
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<QTemporaryDir> elsewhere;
    std::unique_ptr<ScriptedPrompter> prompter;
    CustomerFileHost host;

    Program()
    {
        static int argc = 1;
        static char name[] = "fuzz_customerfile_open";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        env = std::make_unique<TestEnvironment>();
        elsewhere = std::make_unique<QTemporaryDir>();
        prompter = std::make_unique<ScriptedPrompter>();
        Variables::GlobalMode = ControllerKind::Torvik;
    }
};

Program &program()
{
    static Program p;
    return p;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Program &p = program();
    const QString folder = ProgramFolder::customerFolder();
    const QString chosen = p.elsewhere->filePath(QStringLiteral("Dupont.min"));
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(chosen);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the chosen file");
        f.write(input);
    }
    Variables::CheminFichierClient.clear();
    Variables::NomFichierClient.clear();
    bool refused = false;
    try {
        CustomerFile::openChosen(p.host, chosen);
    } catch (const AppError &) {
        refused = true;
    }
    check(bytesOf(chosen) == input, "the chosen file changed");
    if (refused) {
        check(Variables::CheminFichierClient.isEmpty(), "a refused file is open");
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        check(left.isEmpty(), "a refused file left files in the customer folder");
    } else {
        check(Variables::CheminFichierClient == CustomerFile::workingPath(QStringLiteral("Dupont")),
              "the open took another name");
        try {
            CustomerFile::close(p.host, CustomerFile::CloseKind::BeforeOpen);
        } catch (const AppError &) {
            check(false, "an opened file could not be closed");
        }
    }
    for (const QString &f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(folder).filePath(f));
    return 0;
}

#ifdef QUARNEL_FUZZ_REPLAY
#include "replaymain.h"

int main(int argc, char **argv)
{
    return replayInputs(argc, argv, "fuzz_customerfile_open_replay");
}
#endif
