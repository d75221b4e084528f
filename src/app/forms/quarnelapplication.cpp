/*
 * Gives every window the program's icon and keeps an error that escapes an event handler from
 * ending the program. notify wraps Qt's delivery of each event and reports a caught AppError or
 * standard exception through ErrorTrap, naming the receiver or, when it has no name,
 * "MDIPrincipale".
 */
#include "app/forms/quarnelapplication.h"

#include "app/forms/programicon.h"

#include "common/apperror.h"
#include "common/errortrap.h"

namespace {
ErrorTrap::Where where(QObject *receiver)
{
    const QString name = receiver && !receiver->objectName().isEmpty() ? receiver->objectName()
                                                                        : QStringLiteral("MDIPrincipale");
    return {ErrorTrap::Style::Plain, name, QStringLiteral("(event)")};
}
} // namespace

QuarnelApplication::QuarnelApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setWindowIcon(programIcon());
}

bool QuarnelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError &error) {
        ErrorTrap::report(where(receiver), error);
    } catch (const std::exception &error) {
        ErrorTrap::report(where(receiver), error);
    }
    // Reached only after a report: the event counts as not handled.
    return false;
}
