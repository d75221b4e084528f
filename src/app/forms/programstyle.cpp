#include "app/forms/programstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace {

// An icon made by a function the first time it is drawn or measured.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon &icon()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

// The title bar's buttons and menu: the same pictures for every window.
bool isTitleBarIcon(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_TitleBarMenuButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton:
        return true;
    default:
        return false;
    }
}

} // namespace

ProgramStyle::ProgramStyle(const QString &baseStyleName)
    : QProxyStyle(baseStyleName)
{
}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // The windows and the bars ask without an option; an icon made for an
    // option is the option's own.
    if (!option && isTitleBarIcon(standardIcon)) {
        auto made = m_titleBarIcons.constFind(standardIcon);
        if (made == m_titleBarIcons.cend())
            made = m_titleBarIcons.insert(standardIcon, QProxyStyle::standardIcon(standardIcon, option, widget));
        return *made;
    }
    if (option || (standardIcon != SP_ToolBarHorizontalExtensionButton && standardIcon != SP_ToolBarVerticalExtensionButton))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const QPointer<QStyle> base = baseStyle();
    // QPointer takes no pointer to const; the widget is only passed back to
    // the base style, which takes it as const again.
    const QPointer<QWidget> asking = const_cast<QWidget *>(widget);
    const bool hadWidget = widget != nullptr;
    return QIcon(new DeferredIconEngine([base, asking, hadWidget, standardIcon] {
        if (!base || (hadWidget && !asking))
            return QIcon();
        return base->standardIcon(standardIcon, nullptr, asking.data());
    }));
}

void ProgramStyle::install()
{
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}
