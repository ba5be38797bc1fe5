#include "app/shell/Application.h"

#include "app/shell/PressGuard.h"
#include "app/shell/frmAbout.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

namespace qvoj {

void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("qvoj"));
    // Ties the windows to the installed menu entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quovara.qvoj"));
    // A display name would be appended to every window and box title by the platform.

    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);

    QIcon icon;
    for (int side : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(drawLogo(QSize(side, side), 1.0));
    QApplication::setWindowIcon(icon);

    // Presses of the user's own choose; repeats of one do not.
    guardPresses();
}

} // namespace qvoj
