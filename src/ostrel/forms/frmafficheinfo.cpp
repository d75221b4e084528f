/*
 * Shows a list of text lines in a modal window that deletes itself on close. A guarded pointer
 * keeps the latest such window, so others can find it until it is destroyed.
 */
#include "ostrel/forms/frmafficheinfo.h"

#include "common/forms/windowplacement.h"
#include "common/translation.h"
#include "ostrel/ostrelmessages.h"

#include <QListWidget>
#include <QResizeEvent>

namespace {

QPointer<FrmAfficheInfo> &shownWindow()
{
    // A QPointer, so shown() returns nullptr once the window is deleted instead of a dangling
    // pointer.
    static QPointer<FrmAfficheInfo> window;
    return window;
}

// The list keeps these margins to the window's edges.
constexpr int MarginWidth = twips(375);
constexpr int MarginHeight = twips(1000);

} // namespace

FrmAfficheInfo::FrmAfficheInfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAfficheInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    LstInfo = new QListWidget(this);
    LstInfo->setObjectName(QStringLiteral("LstInfo"));
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    font.setBold(true);
    LstInfo->setFont(font);
    LstInfo->move(0, 0);
}

FrmAfficheInfo *FrmAfficheInfo::shown()
{
    return shownWindow().data();
}

void FrmAfficheInfo::showLines(const QStringList &lines, QWidget *parent)
{
    auto *window = new FrmAfficheInfo(parent);
    // Recorded before exec(), so shown() finds the window while it runs modally.
    shownWindow() = window;
    window->setWindowTitle(TexteTraduction(OstrelMessage::TitreDetail));
    window->LstInfo->addItems(lines);
    // The list is fitted to this size by resizeEvent once the size takes effect.
    window->resize(twips(7000), twips(3500));
    window->exec();
}

void FrmAfficheInfo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize size = event->size();
    // Below the margins the list keeps its last size, so it never gets a negative size.
    if (size.width() > MarginWidth && size.height() > MarginHeight)
        LstInfo->resize(size.width() - MarginWidth, size.height() - MarginHeight);
}
