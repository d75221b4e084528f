/*
 * Builds the ten-line error report and passes it to the log and the user. report() stores the text
 * in MessageErreur, appends it to the error log after the program version, clears override cursors
 * and shows a warning box. A std::exception becomes an AppError numbered InvalidProcedureCall, so
 * both kinds share that one path.
 */
#include "common/errortrap.h"

#include "common/errorlog.h"
#include "common/prompter.h"
#include "common/variables.h"

#include <QApplication>
#include <QGuiApplication>

namespace ErrorTrap {

namespace {
QString named(const Where &where, const QString &name)
{
    // Only Style::Plain leaves module and routine names bare.
    return where.style == Style::Plain ? name : QLatin1Char('(') + name + QLatin1Char(')');
}

QString projectLine(Style style)
{
    switch (style) {
    case Style::Plain:
    case Style::PlainProject: return QStringLiteral("Project Name : Quarnel");
    case Style::Bracketed:
    case Style::BracketedNoCursor: return QStringLiteral("Project Name : (Quarnel)");
    case Style::Sebrin: return QStringLiteral("Project Name : (Sebrin)");
    }
    return {};
}
} // namespace

QString buildReport(const Where &where, qint32 number, const QString &description, const QString &source)
{
    // The cast to unsigned makes a negative number print in two's complement: -1 gives FFFFFFFF,
    // and 5 gives 00000005.
    const QString hex = QStringLiteral("%1").arg(quint32(number), 8, 16, QLatin1Char('0')).toUpper();
    QString routine = QStringLiteral("Routine Name : ") + named(where, where.routine);
    if (where.line != 0)
        routine += QStringLiteral(" on line ") + QString::number(where.line);
    const QStringList lines = {
        QStringLiteral("Operation aborted."),
        QString(),
        where.applicatiOnWording ? QStringLiteral("Applicati'On Error message : ")
                                 : QStringLiteral("Application error message : "),
        QStringLiteral("Error (%1) (0x%2)  : %3").arg(number).arg(hex, description),
        QStringLiteral("Error Stack Information : "),
        QString(),
        projectLine(where.style),
        QStringLiteral("Module Name : ") + named(where, where.module),
        routine,
        source,
    };
    return lines.join(QStringLiteral("\r\n"));
}

void report(const Where &where, const AppError &error)
{
    Variables::MessageErreur = buildReport(where, error.number(), error.description(), error.source());
    EcrireErrorLog(QStringLiteral("Version: ") + QLatin1String(ProgramVersion) + QStringLiteral("\r\n\r\n")
                   + Variables::MessageErreur);
    // Only a GUI application has a cursor to restore. Override cursors stack and each restore
    // removes one, so the loop clears them all.
    if (where.style != Style::BracketedNoCursor && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    Prompter::show(Variables::MessageErreur, Prompter::programTitle(), QMessageBox::Ok, Prompter::Icon::Warning);
}

void report(const Where &where, const std::exception &error)
{
    report(where, AppError(ErrorNumber::InvalidProcedureCall, QString::fromLocal8Bit(error.what())));
}

} // namespace ErrorTrap
