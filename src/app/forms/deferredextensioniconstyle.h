#pragma once

#include <QProxyStyle>

// The program's style: the application's own, except that the icons of the
// extension buttons of menu bars and tool bars (the arrow that shows when a
// bar is too narrow for its entries) are made when first drawn instead of
// when the bar is built. Making one reads an image file, and the first image
// read loads every image-format plugin: the main window's menu bar did that
// at every start for a button that is rarely shown.
class DeferredExtensionIconStyle : public QProxyStyle
{
public:
    // Wraps the style of that name (the application's style by default).
    explicit DeferredExtensionIconStyle(const QString &baseStyleName);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

    // Installs it over the application's current style.
    static void install();
};
